#!/usr/bin/env bash
# Lists what each folder of src/ includes and fails on an include that goes up a layer, or on
# a header from outside the C++ standard library in the machine or the benchmark.
#   scripts/check_layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}/src"

# The layers from the bottom up; a file may include its own folder and the folders below it.
layers=(
  machine/errors machine/numeric machine/screen machine/text machine/keys machine/lifecycle
  benchmark
  report
  platform/web
  platform/process platform/console platform/display platform/files
  platform/facts app/command_line app/run app/jobs app/compare
  app
)
# The report stands under both hosts, so that each writes it with the same code. The web host
# (platform/web) stands beside the native platform's pieces, not below them: neither includes
# the other.
native_platform="platform/process platform/console platform/display platform/files platform/facts app/command_line app/run app/jobs app/compare"

rank_of() {
  local path=$1 i
  # machine/platform.h and machine/startup_state.h, the machine's face to the host, stand with
  # its lowest floor.
  [[ $path == machine/*.h && $path != machine/*/* ]] && path=machine/errors/${path#machine/}
  for i in "${!layers[@]}"; do
    [[ $path == "${layers[$i]}"/* ]] && { echo "$i"; return; }
  done
  echo -1
}

# The headers of the C++ standard library that the machine and the benchmark may use.
standard_headers=" algorithm array atomic bit cctype cfenv charconv cmath compare concepts
  cstddef cstdint cstdlib cstring functional iterator limits numeric optional
  source_location span string string_view type_traits utility vector "

failures=0
declare -A listed
while IFS= read -r file; do
  from=$(rank_of "$file")
  if ((from < 0)); then
    echo "layers: $file is in no layer" >&2
    failures=$((failures + 1))
    continue
  fi
  folder=${layers[$from]}
  while IFS= read -r line; do
    if [[ $line =~ ^#include\ \"([^\"]+)\" ]]; then
      included=${BASH_REMATCH[1]}
      to=$(rank_of "$included")
      listed["$folder -> ${layers[$to]:-?}"]=1
      if ((to < 0 || to > from)); then
        echo "layers: $file includes $included, which is above it" >&2
        failures=$((failures + 1))
      elif [[ ${layers[$to]} == platform/web && " $native_platform " == *" $folder "* ]]; then
        echo "layers: $file includes $included, which is the web host beside it" >&2
        failures=$((failures + 1))
      fi
    elif [[ $line =~ ^#include\ \<([^\>]+)\> ]] && ((from <= $(rank_of benchmark/x))); then
      header=${BASH_REMATCH[1]}
      if [[ " $(echo $standard_headers) " != *" $header "* ]]; then
        echo "layers: $file includes <$header>, which is not the C++ standard library" >&2
        failures=$((failures + 1))
      fi
    fi
  done < "$file"
done < <(find . -name '*.h' -o -name '*.cpp' -o -name '*.inc' | sed 's|^\./||' | sort)

printf '%s\n' "${!listed[@]}" | sort
if ((failures > 0)); then
  echo "layers: $failures include(s) out of order" >&2
  exit 1
fi
