#!/usr/bin/env bash
# Prints what a bash completion offers for a command line, one word a line, as bash would have
# it complete the line's last word (the line ends where the cursor stands).
#   scripts/complete_words.sh COMPLETION_FILE 'quorlane --display='
set -euo pipefail
completion_file=$1
line=$2

exec bash --norc --noprofile -c '
  set -u
  source /usr/share/bash-completion/bash_completion
  # Outside a completion that bash started, compopt refuses to run; the options it would set
  # (no space after "--display=") do not change the words offered.
  compopt() { :; }
  source "$1"
  line=$2
  # The words as bash splits them with its default COMP_WORDBREAKS: at blanks, and "=" a word
  # of its own.
  words=()
  for word in $line; do
    while [[ $word == *=* ]]; do
      [[ -n ${word%%=*} ]] && words+=("${word%%=*}")
      words+=("=")
      word=${word#*=}
    done
    [[ -n $word ]] && words+=("$word")
  done
  [[ $line == *[[:blank:]] || $line == *= ]] && words+=("")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  function=$(complete -p "${words[0]}" | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
  [[ -n $function ]] || { echo "complete_words: no completion function for ${words[0]}" >&2; exit 1; }
  previous=${words[COMP_CWORD - 1]:-}
  "$function" "${words[0]}" "${words[COMP_CWORD]}" "$previous"
  ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"
' complete_words "$completion_file" "$line"
