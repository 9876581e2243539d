#!/usr/bin/env bash
# Checks the include graph of src/ as the compiler reads it: each folder includes only its own
# layer and the layers below it, the web host and the native platform stand beside each other,
# and the machine and the benchmark include nothing but the C++ standard library.
#   scripts/check_layers.sh [SOURCE_DIR] [BUILD_DIR...]
#   SOURCE_DIR  the tree whose src/ is checked (default: this one)
#   BUILD_DIR   a CMake build of it (its compile_commands.json): each file of src/ that a build
#               compiles is read with each of its compile commands (give the native build and
#               the WebAssembly one to read the branches that each takes), every other file with
#               the first build's compiler and include folders. Without one, each file is read
#               with `${CXX:-c++} -std=c++20 -I SOURCE_DIR/src`.
# Every file of src/ (but CMakeLists.txt) is preprocessed as a translation unit of its own, so
# headers that no source includes and sources that this build leaves out (the window's in a
# build without SDL, the web host's in the native one) are read as well. Prints the edges
# between the folders; fails, naming each include, on any that breaks a rule.
set -euo pipefail
source_dir=$(realpath "${1:-$(dirname "$0")/..}")
src=$source_dir/src
if [[ ! -d $src ]]; then
  echo "layers: $src is not a folder" >&2
  exit 2
fi
commands=()
for build_dir in "${@:2}"; do
  commands+=("$(realpath "$build_dir")/compile_commands.json")
  if [[ ! -f ${commands[-1]} ]]; then
    echo "layers: ${commands[-1]} is missing (CMAKE_EXPORT_COMPILE_COMMANDS)" >&2
    exit 2
  fi
done
if ((${#commands[@]} > 0)) && ! command -v jq >/dev/null; then
  echo "layers: reading a build's compile commands takes jq (scripts/setup.sh --test)" >&2
  exit 2
fi

# The layers from the bottom up, each a folder: a file may include its own folder's files and
# those of the folders below it. A folder of src/ that is in no layer is refused.
layers=(
  machine/errors machine/numeric machine/screen machine/text machine/keys machine/lifecycle
  benchmark
  report
  platform/web
  platform/process platform/console platform/display platform/files
  platform/facts platform/history app/command_line app/run app/jobs app/compare app/compare/export
  app/history
  app
)
# machine/platform.h and machine/startup_state.h, the machine's face to the host, stand with its
# lowest floor.
machine_face=machine/errors
# The layers that may include only the C++ standard library.
standard_only="machine/errors machine/numeric machine/screen machine/text machine/keys
  machine/lifecycle benchmark"
# The report stands under both hosts, so that each writes it with the same code. The web host
# stands beside the native platform, not below it: nothing native (above it) includes the web
# host or the web program's main.
web_layer=platform/web
web_host="$web_layer app/web_main.cpp"

work=$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/check_layers.XXXXXX")")
trap 'rm -rf "$work"' EXIT
mkdir "$work/jobs" "$work/resolve"

# A job is one translation unit: JOB holds its working folder and its file, JOB.flags its
# command without the file, one argument a line.
job_count=0
add_job() { # DIR FILE ARGUMENT...
  local job=$work/jobs/$((job_count += 1))
  printf '%s\n' "$1" "$2" >"$job"
  shift 2
  printf '%s\n' "$@" >"$job.flags"
}

declare -A compiled=() seen_option=()
default_flags=()
# add_default_options FLAG...: the include folders of FLAG... to the flags of the files that
# no build compiles, each once, in the order they first come.
add_default_options() {
  local i option=()
  for ((i = 1; i <= $#; i++)); do
    case ${!i} in
      -I | -isystem | -iquote | -idirafter)
        option=("${!i}")
        ((i += 1))
        option+=("${!i}")
        ;;
      -I?* | -isystem?* | -iquote?* | -idirafter?*) option=("${!i}") ;;
      *) continue ;;
    esac
    [[ -z ${seen_option["${option[*]}"]:-} ]] || continue
    seen_option["${option[*]}"]=1
    default_flags+=("${option[@]}")
  done
}
for commands_file in "${commands[@]}"; do
  while IFS= read -r -d '' dir && IFS= read -r -d '' listed_file && IFS= read -r -d '' command; do
    file=$listed_file
    [[ $file == /* ]] || file=$dir/$file
    [[ $file != *//* && $file != */./* && $file != */../* ]] || file=$(realpath -m "$file")
    [[ $file == "$src"/* ]] || continue
    compiled[$file]=1
    # CMake writes each command for a shell; its words are read back as that shell would.
    eval "words=($command)"
    flags=("${words[0]}")
    for ((i = 1; i < ${#words[@]}; i++)); do
      word=${words[i]}
      case $word in
        -o | -MF | -MT | -MQ) ((i += 1)) ;;
        -c | -MD | -MMD) ;;
        *) [[ $word == "$listed_file" || $word == "$file" ]] || flags+=("$word") ;;
      esac
    done
    add_job "$dir" "$file" "${flags[@]}"
    # The files that no build compiles are read with the compiler of the first build's first
    # source and the include folders of that build's sources.
    if [[ $commands_file == "${commands[0]}" ]]; then
      ((${#default_flags[@]} > 0)) || default_flags=("${flags[0]}" -std=c++20)
      add_default_options "${flags[@]:1}"
    fi
  done < <(jq -j '.[] | .directory, "\u0000", .file, "\u0000",
                 (.command // (.arguments | map(@sh) | join(" "))), "\u0000"' "$commands_file")
done
((${#default_flags[@]} > 0)) || default_flags=("${CXX:-c++}" -std=c++20)
default_flags+=(-I "$src" -x c++)

files=$(find "$src" -type f ! -name CMakeLists.txt ! -name '.*' | sort)
while IFS= read -r file; do
  [[ -n ${compiled[$file]:-} ]] || add_job "$source_dir" "$file" "${default_flags[@]}"
done <<<"$files"

# The preprocessor's output, as -dI writes it: each include directive where the preprocessor
# takes it, whatever its spelling, and the line markers, which tell which file it stands in and
# which file was read for it. Of the lines that begin with '#', prints tab-separated
#   read JOB FROM PATH INCLUDE  FROM's INCLUDE, for which the compiler read PATH
#   skipped JOB FROM INCLUDE    FROM's INCLUDE of a file that the compiler had read already
# and writes into the file `trace` the files read, indented as -H writes them.
marks_program='
  function absolute(path) { return path ~ /^\// ? path : dir "/" path }
  function end_include() {
    if (include != "") print "skipped\t" job "\t" absolute(include_from) "\t" include
    include = ""
  }
  /^# [0-9]+ "/ {
    rest = substr($0, index($0, "\"") + 1)
    end = match(rest, /"( [1-4])*$/)
    name = substr(rest, 1, end - 1)
    flags = substr(rest, end + 1)
    if (flags ~ / 1( |$)/) {
      stack[++depth] = name
      # -H leaves out the compiler built-ins, <built-in> and <command-line>, and what they read.
      builtin[depth] = builtin[depth - 1] || name ~ /^</
      if (!builtin[depth]) {
        dots = ""
        for (i = 2; i <= depth; i++) dots = dots "."
        print dots " " name > trace
      }
      if (include != "")
        print "read\t" job "\t" absolute(stack[depth - 1]) "\t" absolute(name) "\t" include
      include = ""
    } else if (flags ~ / 2( |$)/) {
      end_include()
      while (depth > 1 && stack[depth] != name) depth--
    } else if (depth <= 1) {
      depth = 1
      stack[1] = name
      builtin[1] = name ~ /^</
    }
    next
  }
  /^#(include|include_next|import) / {
    end_include()
    include = $0
    sub(/ \/\* clang -E -dI \*\/$/, "", include)
    include_from = stack[depth]
  }
  END { end_include() }'
# read_includes JOB: preprocesses JOB's file into JOB.records, or writes why it cannot into
# JOB.failure.
read_includes() {
  local job=$1 dir file flags=() missing=() entry
  { IFS= read -r dir && IFS= read -r file; } <"$job"
  mapfile -t flags <"$job.flags"
  cd "$dir"
  preprocess() { # EXTRA_FLAG...
    : >"$job.trace"
    "${flags[@]}" "$@" -E -dI -H "$file" 2>"$job.err" | grep '^#' |
      awk -v job="${job##*/}" -v dir="$dir" -v trace="$job.trace" "$marks_program" \
        >"$job.records"
  }
  if ! preprocess; then
    # A header that the compiler does not find (SDL's on a machine without it, one that the
    # build generates when there is no build) gets an empty stand-in, last on the search path,
    # so that the includes after it are read all the same.
    for entry in $("${flags[@]}" -M -MG "$file" 2>/dev/null | sed -e 's/\\$//' -e 's/^[^:]*://'); do
      [[ -e $entry ]] || missing+=("$entry")
    done
    for entry in "${missing[@]}"; do
      mkdir -p "$(dirname "$job.not_found/$entry")"
      : >"$job.not_found/$entry"
    done
    if ((${#missing[@]} == 0)) || ! preprocess -idirafter "$job.not_found"; then
      {
        echo "layers: the compiler cannot read ${file#"$src"/}:"
        grep -v '^\.' "$job.err" | head -n 20 || true
      } >"$job.failure"
      return 0
    fi
  fi
  # The line markers are read from the preprocessed text, where a string could hold a line that
  # reads as one; -H writes the files read on a stream of its own, and the two must agree.
  if ! cmp -s <(grep '^\.\+ ' "$job.err" || true) "$job.trace"; then
    echo "layers: ${file#"$src"/} holds text that reads as the compiler's line markers; its includes cannot be told" >"$job.failure"
  fi
}
export -f read_includes
export src marks_program
run_jobs() { # JOB...
  printf '%s\0' "$@" | xargs -0 -r -n 1 -P "$(nproc)" bash -c 'set -euo pipefail; read_includes "$1"' _ ||
    { echo "layers: preprocessing stopped short" >&2; exit 2; }
}

# read_failures DIR: shows the files of DIR's jobs that the compiler could not read, and fails.
read_failures() {
  local failure found=false
  for failure in "$1"/*.failure; do
    [[ -e $failure ]] || continue
    cat "$failure" >&2
    found=true
  done
  if $found; then
    echo "layers: the include graph cannot be read" >&2
    exit 1
  fi
}
# add_real_paths: each absolute path on standard input with the file that it names, whatever
# the spelling that reached it, into real_paths.
add_real_paths() {
  grep '^/' | sort -u >"$work/paths" || true
  tr '\n' '\0' <"$work/paths" | xargs -0 -r realpath -m -- | paste "$work/paths" - \
    >>"$work/real_paths"
}
# add_resolution ID JOB DIRECTIVE FOLDER: a job that asks the compiler, with JOB's flags, which
# file DIRECTIVE reads when it stands in a file of FOLDER (a quoted include is looked for in its
# own file's folder first).
add_resolution() {
  local job=$work/resolve/$1 dir flags=()
  IFS= read -r dir <"$work/jobs/$2"
  mapfile -t flags <"$work/jobs/$2.flags"
  mkdir "$job.folder"
  printf '%s\n' "$3" >"$job.folder/include.cpp"
  printf '%s\n' "$dir" "$job.folder/include.cpp" >"$job"
  printf '%s\n' "${flags[0]}" -iquote "$4" "${flags[@]:1}" >"$job.flags"
}

run_jobs "$work"/jobs/*[0-9]
read_failures "$work/jobs"
cat "$work"/jobs/*.records >"$work/records"
cut -f 3,4 "$work/records" | tr '\t' '\n' | add_real_paths
md5sum "$work"/jobs/*.flags |
  awk '{ job = $2; sub(/.*\//, "", job); sub(/\.flags$/, "", job); print job "\t" $1 }' \
  >"$work/job_flag_sets"

# The rules, over the records of the jobs and the answers of the resolutions. In the mode
# "resolve" it lists the skipped includes that must be asked about; in the mode "check" it
# checks every include and prints the edges between the folders.
rules='
  function relative(path) {
    return substr(path, 1, length(src)) == src ? substr(path, length(src) + 1) : ""
  }
  function folder_of(path) { return sub(/\/[^\/]*$/, "", path) ? path : "" }
  # The layer of a file of src/, or "" for one in no layer.
  function layer_of(path,   folder) {
    folder = folder_of(path)
    if (folder == "machine" && path ~ /\.h$/) folder = face
    return folder in rank ? folder : ""
  }
  function on_web_side(path) { return path in web_side || layer_of(path) in web_side }
  function spelled(directive) { return substr(directive, index(directive, " ") + 1) }
  function fail(line) {
    if (!(line in failed)) {
      failed[line] = 1
      failures++
      print "layers: " line > "/dev/stderr"
    }
  }
  # A header of the C++ standard library is a file of the folder that the compiler, with these
  # flags, reads <version> from, whose name has no dot and does not begin with an underscore:
  # not bits/ nor ext/, not the C library, not a library installed beside it.
  function standard(job, path,   name) {
    name = substr(path, length(folder_of(path)) + 2)
    return folder_of(path) == standard_folder[job_flags[job]] && name !~ /[.]/ && name !~ /^_/
  }
  function check(job, from, to, directive,   target) {
    target = relative(to)
    if (target != "") {
      if (layer_of(target) == "") {
        fail(from " includes " target ", which is in no layer")
        return
      }
      listed[layer_of(from) " -> " layer_of(target)] = 1
      if (rank[layer_of(target)] > rank[layer_of(from)])
        fail(from " includes " target ", which is above it")
      else if (rank[layer_of(from)] > rank[web_layer] && !on_web_side(from) &&
               on_web_side(target))
        fail(from " includes " target ", which is the web host beside it")
    } else if (layer_of(from) in limited) {
      if (index(to, work "/") == 1)
        fail(from " includes " spelled(directive) ", which the compiler does not find (so not the C++ standard library)")
      else if (!standard(job, to))
        fail(from " includes " spelled(directive) " (" to "), which is not the C++ standard library")
    }
  }
  BEGIN {
    FS = "\t"
    n = split(layer_list, list, " ")
    for (i = 1; i <= n; i++) rank[list[i]] = i
    n = split(web_host, list, " ")
    for (i = 1; i <= n; i++) web_side[list[i]] = 1
    n = split(standard_only, list, /[ \n]+/)
    for (i = 1; i <= n; i++) if (list[i] != "") limited[list[i]] = 1
    if (mode == "check") {
      n = split(files, list, "\n")
      for (i = 1; i <= n; i++)
        if (layer_of(relative(list[i])) == "") fail(relative(list[i]) " is in no layer")
    }
  }
  FILENAME == ARGV[1] { real[$1] = $2; next }
  FILENAME == ARGV[2] { job_flags[$1] = $2; next }
  FILENAME == ARGV[3] { resolution[$1] = $0; next }
  # The answers: each resolution reads one file from its include.cpp.
  FILENAME == ARGV[4] {
    if ($3 !~ /\/include\.cpp$/ || !($2 in resolution)) next
    split(resolution[$2], asked, "\t")
    if (asked[2] == "standard") standard_folder[asked[3]] = folder_of(real[$4])
    else resolved[asked[3] "\t" asked[4] "\t" asked[5]] = real[$4]
    next
  }
  $1 == "read" && mode == "check" {
    from = relative(real[$3])
    if (from != "") check($2, from, real[$4], $5)
  }
  # An include that the preprocessor skips, since it had read that file already, reaches the
  # file along the path by which it was read, whose every edge is checked: the order of the
  # layers holds for it too. Only the rule of the standard library needs each include of a file
  # named, so those of the machine and the benchmark are asked about one by one.
  $1 == "skipped" {
    from = relative(real[$3])
    if (!(layer_of(from) in limited)) next
    key = job_flags[$2] "\t" folder_of(real[$3]) "\t" $4
    if (mode == "resolve") print key
    else if (key in resolved) check($2, from, resolved[key], $4)
    else fail(from ": " spelled($4) " was not asked about")
  }
  END {
    if (mode != "check") exit 0
    for (edge in listed) print edge | "sort"
    close("sort")
    if (failures > 0) {
      print "layers: " failures " broken rule(s)" > "/dev/stderr"
      exit 1
    }
  }'
apply_rules() { # MODE
  touch "$work/resolutions" "$work/resolved"
  awk -v mode="$1" -v src="$src/" -v work="$work" -v files="$files" \
    -v layer_list="${layers[*]}" -v face="$machine_face" -v standard_only="$standard_only" \
    -v web_layer="$web_layer" -v web_host="$web_host" "$rules" \
    "$work/real_paths" "$work/job_flag_sets" "$work/resolutions" "$work/resolved" "$work/records"
}

# The resolutions: the folder of <version> for each set of flags, and the skipped includes,
# each asked once for each set of flags that reads it.
resolution=0
declare -A job_with=()
while IFS=$'\t' read -r job flag_set; do
  job_with[$flag_set]=$job
  add_resolution $((resolution += 1)) "$job" '#include <version>' /
  printf '%s\tstandard\t%s\n' "$resolution" "$flag_set" >>"$work/resolutions"
done < <(awk -F '\t' '!seen[$2]++' "$work/job_flag_sets")
while IFS=$'\t' read -r flag_set folder directive; do
  add_resolution $((resolution += 1)) "${job_with[$flag_set]}" "$directive" "$folder"
  printf '%s\tskipped\t%s\t%s\t%s\n' "$resolution" "$flag_set" "$folder" "$directive" \
    >>"$work/resolutions"
done < <(apply_rules resolve | sort -u)
run_jobs "$work"/resolve/*[0-9]
read_failures "$work/resolve"
cat "$work"/resolve/*.records >"$work/resolved"
cut -f 4 "$work/resolved" | add_real_paths

apply_rules check
