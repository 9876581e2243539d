#!/usr/bin/env bash
# Fails unless every option and command that the program's --help lists (and each command's own
# --help) is in the manual page and is completed by the bash and zsh completions, and unless
# each value list that a help shows (--display auto|window|...) is what the completions offer
# for that option. Each value of such a list of the run's (a display, a terminal form) has an
# entry of its own in the manual page: a paragraph that begins with it. The README's table of
# options holds each of the run's options too, with its list of values or a placeholder for it;
# the commands are the manual page's and --help's to list.
#   scripts/check_options_documented.sh PROGRAM MANUAL_PAGE BASH_COMPLETION ZSH_COMPLETION README
set -euo pipefail
program=$1 manual_page=$2 bash_completion=$3 zsh_completion=$4 readme=$5
here="$(cd "$(dirname "$0")" && pwd)"

# As a word of its own: not the tail of a longer option, nor a word with a hyphen inside.
has_word() { grep -qE -- "(^|[^A-Za-z0-9-])$2([^A-Za-z0-9-]|\$)" <<<"$1"; }
offered() { "$here/complete_words.sh" "$bash_completion" "$1"; }
# A help's rows of options: the lines that start with an option, up to the description.
option_rows() { sed -nE 's/^[[:blank:]]+(-[^[:blank:]].*)$/\1/p' <<<"$1" | sed -E 's/  .*//'; }
options_in() {
  (grep -oE -- '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z0-9-]*' <<<"$(option_rows "$1")" || true) |
    sed 's/^[^-]*//' | sort -u
}
# "--display auto|window|terminal|none" or "--display=auto|...": the option, then its values.
value_lists_in() {
  (grep -oE -- '--[A-Za-z][A-Za-z0-9-]*[ =][a-z0-9]+(\|[a-z0-9]+)+' <<<"$(option_rows "$1")" ||
   true) | sort -u
}

help=$("$program" --help)
[[ -n $(options_in "$help") ]] || { echo "documented: --help lists no options" >&2; exit 1; }
commands=$( (grep -oE '(^|[^A-Za-z0-9-])quorlane [a-z][a-z-]*' <<<"$help" || true) |
           awk '{ print $2 }' | sort -u)

# The page as man shows it, on lines too wide to be broken or hyphenated.
manual=$(LC_ALL=C.UTF-8 MANWIDTH=4000 man -l "$manual_page")
zsh_text=$(<"$zsh_completion")
# The README's table of options: its rows, their first cell, "|" inside a cell as Markdown
# writes it.
readme_options=$(sed -nE 's/^\| (`.*)/\1/p' "$readme" | sed -E 's/ \| .*//; s/\\\|/|/g; s/`//g')

failures=0
missing() {
  echo "documented: $1 is in $2 but not $3" >&2
  failures=$((failures + 1))
}

# One help's options and values, against what the completions offer after PREFIX, the words
# that lead to them ("quorlane" or "quorlane compare").
check_help() {
  local text=$1 prefix=$2 source="'$2 --help'" bash_options option list values got zsh_line
  bash_options=$(offered "$prefix -" | sed 's/=$//')
  for option in $(options_in "$text"); do
    has_word "$manual" "$option" || missing "$option" "$source" "in the manual page"
    grep -qxF -- "$option" <<<"$bash_options" || missing "$option" "$source" "completed by bash"
    has_word "$zsh_text" "$option" || missing "$option" "$source" "in the zsh completion"
    [[ $prefix != quorlane ]] || has_word "$readme_options" "$option" ||
      missing "$option" "$source" "in the README's options"
  done
  while IFS= read -r list; do
    [[ -n $list ]] || continue
    option=${list%%[ =]*}
    values=$(tr '|' '\n' <<<"${list#*[ =]}" | sort)
    got=$(offered "$prefix $option=" | sort)
    if [[ $got != "$values" ]]; then
      got=${got:-nothing}
      echo "documented: $source gives $option the values ${values//$'\n'/ }, bash completes" \
           "${got//$'\n'/ }" >&2
      failures=$((failures + 1))
    fi
    grep -qF -- "$option=${list#*[ =]}" <<<"$manual" ||
      missing "$option=${list#*[ =]}" "$source" "in the manual page"
    # The README may name the value by a placeholder (--display=MODE) and leave the list to
    # --help and the manual page; a list it gives is the whole list.
    [[ $prefix != quorlane ]] || grep -qxE -- "$option=[A-Z][A-Z.]*" <<<"$readme_options" ||
      grep -qxF -- "$option=${list#*[ =]}" <<<"$readme_options" ||
      missing "$option=${list#*[ =]}" "$source" "in the README's options"
    zsh_line=$(grep -F -- "'$option=" <<<"$zsh_text" || true)
    for value in $values; do
      has_word "$zsh_line" "$value" || missing "$option=$value" "$source" "in the zsh completion"
      [[ $prefix != quorlane ]] || grep -qE -- "^[[:blank:]]+$value(:|[[:blank:]]|\$)" <<<"$manual" ||
        missing "$option=$value" "$source" "an entry of the manual page"
    done
  done <<<"$(value_lists_in "$text")"
}

check_help "$help" quorlane
bash_commands=$(offered 'quorlane ')
for command in $commands; do
  has_word "$manual" "quorlane $command" ||
    missing "the command $command" "'quorlane --help'" "in the manual page"
  grep -qxF -- "$command" <<<"$bash_commands" ||
    missing "the command $command" "'quorlane --help'" "completed by bash"
  has_word "$zsh_text" "$command" ||
    missing "the command $command" "'quorlane --help'" "in the zsh completion"
  check_help "$("$program" "$command" --help)" "quorlane $command"
done

if ((failures > 0)); then
  echo "documented: $failures gap(s) between the helps, the manual page and the completions" >&2
  exit 1
fi
echo "documented: $(options_in "$help" | xargs) $(for command in $commands; do
  echo "$command $(options_in "$("$program" "$command" --help)" | xargs)"; done)" \
  "are in the manual page and both completions"
