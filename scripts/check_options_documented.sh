#!/usr/bin/env bash
# Fails unless every option and command that the program's --help lists is in the manual page
# and is completed by the bash and zsh completions, and unless each value list that --help
# shows (--display auto|window|...) is what the completions offer for that option.
#   scripts/check_options_documented.sh PROGRAM MANUAL_PAGE BASH_COMPLETION ZSH_COMPLETION
set -euo pipefail
program=$1 manual_page=$2 bash_completion=$3 zsh_completion=$4
here="$(cd "$(dirname "$0")" && pwd)"

help=$("$program" --help)
# As a word of its own: not the tail of a longer option, nor a word with a hyphen inside.
has_word() { grep -qE -- "(^|[^A-Za-z0-9-])$2([^A-Za-z0-9-]|\$)" <<<"$1"; }
offered() { "$here/complete_words.sh" "$bash_completion" "$1"; }

options=$(grep -oE -- '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' <<<"$help" |
          sed 's/^[^-]*//' | sort -u)
commands=$( (grep -oE '(^|[^A-Za-z0-9-])quorlane [a-z][a-z-]*' <<<"$help" || true) |
           awk '{ print $2 }' | sort -u)
# "--display auto|window|terminal|none" or "--display=auto|...": the option, then its values.
value_lists=$( (grep -oE -- '--[A-Za-z][A-Za-z0-9-]*[ =][a-z0-9]+(\|[a-z0-9]+)+' <<<"$help" ||
               true) | sort -u)
[[ -n $options ]] || { echo "documented: --help lists no options" >&2; exit 1; }

# The page as man shows it, on lines too wide to be broken or hyphenated.
manual=$(MANWIDTH=4000 man -l "$manual_page")
zsh_text=$(<"$zsh_completion")
# What bash offers for an option, for the program's own options and for compare's.
bash_options=$( (offered 'quorlane -'; offered 'quorlane compare x.json -') | sed 's/=$//' )
bash_commands=$(offered 'quorlane ')

failures=0
missing() {
  echo "documented: $1 is in --help but not $2" >&2
  failures=$((failures + 1))
}
for option in $options; do
  has_word "$manual" "$option" || missing "$option" "in the manual page"
  grep -qxF -- "$option" <<<"$bash_options" || missing "$option" "completed by bash"
  has_word "$zsh_text" "$option" || missing "$option" "in the zsh completion"
done
for command in $commands; do
  has_word "$manual" "quorlane $command" || missing "the command $command" "in the manual page"
  grep -qxF -- "$command" <<<"$bash_commands" || missing "the command $command" "completed by bash"
  has_word "$zsh_text" "$command" || missing "the command $command" "in the zsh completion"
done
while IFS= read -r list; do
  [[ -n $list ]] || continue
  option=${list%%[ =]*}
  values=$(tr '|' '\n' <<<"${list#*[ =]}" | sort)
  # The program's option, else compare's.
  got=$(offered "quorlane $option=" | sort)
  [[ -n $got ]] || got=$(offered "quorlane compare x.json $option=" | sort)
  if [[ $got != "$values" ]]; then
    echo "documented: --help gives $option the values $(echo $values), bash completes" \
         "$(echo ${got:-nothing})" >&2
    failures=$((failures + 1))
  fi
  grep -qF -- "$option=${list#*[ =]}" <<<"$manual" ||
    missing "$option=${list#*[ =]}" "in the manual page"
  zsh_line=$(grep -F -- "'$option=" <<<"$zsh_text" || true)
  for value in $values; do
    has_word "$zsh_line" "$value" || missing "$option=$value" "in the zsh completion"
  done
done <<<"$value_lists"

if ((failures > 0)); then
  echo "documented: $failures gap(s) between --help, the manual page and the completions" >&2
  exit 1
fi
echo "documented: $(echo $options $commands) are in the manual page and both completions"
