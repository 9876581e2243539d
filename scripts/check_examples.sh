#!/usr/bin/env bash
# Fails unless the program's option parser accepts every command line of the examples in the
# README and the manual page: each line of a code block (Markdown's indented or fenced blocks,
# scdoc's ``` blocks) that runs quorlane, or scripts/run.sh, which passes its arguments on. Each
# is run with --help put before its arguments, which has the program read the whole command
# line and then end without running anything.
#   scripts/check_examples.sh PROGRAM FILE...
set -euo pipefail
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prints "LINE<tab>TEXT" for each line of a code block in FILE.
code_lines() {
  awk '
    /^[[:blank:]]*```/ { fenced = !fenced; next }
    fenced { print FNR "\t" $0; next }
    # An indented block starts after a blank line and goes on while lines stay indented.
    /^    / && (blank || indented) { indented = 1; print FNR "\t" $0; next }
    { indented = 0; blank = ($0 ~ /^[[:blank:]]*$/) }
  ' "$1"
}

failures=0
checked=0
for file in "$@"; do
  in_file=0
  while IFS=$'\t' read -r number line; do
    # The command line without its indentation or comment.
    line=${line%%[[:blank:]]#*}
    line=${line#"${line%%[![:blank:]]*}"}
    case ${line%%[[:blank:]]*} in
      quorlane | */quorlane | scripts/run.sh) ;;
      *) continue ;;  # another command, or what a command printed
    esac
    # Its words as the shell would split them, quotes taken away, up to the first redirection,
    # pipe or list operator.
    if ! split=$(xargs -n 1 printf '%s\n' <<<"$line" 2>/dev/null); then
      echo "examples: $file:$number: '$line' cannot be split into words" >&2
      failures=$((failures + 1))
      continue
    fi
    mapfile -t words <<<"$split"
    for ((i = 0; i < ${#words[@]}; i++)); do
      if [[ ${words[i]} =~ ^[0-9]*[\<\>] || ${words[i]} =~ ^(\||\|\||&|&&|\;)$ ]]; then
        words=("${words[@]:0:i}")
        break
      fi
    done
    arguments=("${words[@]:1}")
    command=()
    if [[ ${arguments[0]-} == compare || ${arguments[0]-} == history ]]; then
      command=("${arguments[0]}")
      arguments=("${arguments[@]:1}")
    fi
    asks_help=false
    for argument in "${arguments[@]}"; do
      [[ $argument == -- ]] && break
      [[ $argument =~ ^(-h|--help|-V|--version)$ ]] && asks_help=true
    done
    $asks_help || arguments=(--help "${arguments[@]}")
    checked=$((checked + 1))
    in_file=$((in_file + 1))
    status=0
    (cd "$work" && timeout 10 "$program" "${command[@]}" "${arguments[@]}") \
      </dev/null >/dev/null 2>"$work/refusal" || status=$?
    if ((status != 0)); then
      echo "examples: $file:$number: '$line' is refused (status $status):" \
           "$(head -n 1 "$work/refusal")" >&2
      failures=$((failures + 1))
    fi
  done < <(code_lines "$file")
  if ((in_file == 0)); then
    echo "examples: $file has no example that runs quorlane" >&2
    failures=$((failures + 1))
  fi
done

if ((failures > 0)); then
  echo "examples: $failures of the examples' command lines are not accepted" >&2
  exit 1
fi
echo "examples: the $checked command lines of the examples in $# files are accepted"
