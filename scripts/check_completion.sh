#!/usr/bin/env bash
# Checks what the bash completion offers, line by line, in a folder of its own that holds three
# reports (one named like an option), a text file, a PNG and a sub-folder: the options not given
# yet, their values, and the files that each option or the compare command takes, and the
# history command's actions.
#   scripts/check_completion.sh BASH_COMPLETION
set -euo pipefail
completion="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
touch alpha.json beta.json ./-dash.json notes.txt shot.png
mkdir runs

# The line as typed, then the words offered for its last word (in any order); "* but WORD..."
# is every option that 'quorlane -' offers (the documented check holds those to --help) but
# the words named.
cases=(
  'quorlane --dis'                       '--display='
  'quorlane --display=n'                 'none'
  'quorlane --display w'                 'window'
  'quorlane --terminal-graphics=s'       'sixel'
  'quorlane --scale '                    '1 2 3 4 5 6 7 8'
  'quorlane --runs='                     'auto'
  'quorlane --runs=4 --pre'              '--precision='
  'quorlane --label='                    ''
  'quorlane --screenshot='               'shot.png runs'
  'quorlane --report '                   'alpha.json beta.json -dash.json runs'
  'quorlane -V'                          '-V'
  'quorlane c'                           'compare'
  'quorlane -- -'                        ''
  'quorlane --display=none --runs 3 -'   '* but --display= --runs='
  'quorlane -h --report -x.json -'       '* but -h --help --report='
  'quorlane --version --help -'          '* but -h --help -V --version'
  'quorlane compare '                    'alpha.json beta.json -dash.json runs'
  'quorlane compare alpha.json b'        'beta.json'
  'quorlane compare alpha.json --f'      '--format='
  'quorlane compare alpha.json --format=' 'text markdown json csv svg'
  'quorlane compare --format json -'     '-h --help --baseline= --threshold='
  'quorlane compare -h a.json --'        '--format= --baseline= --threshold='
  'quorlane compare alpha.json -- -'     '-dash.json'
  'quorlane compare -- '                 'alpha.json beta.json -dash.json runs'
  'quorlane h'                           'history'
  'quorlane history '                    'show add remove'
  'quorlane history --host=x --'         '--label= --since= --format= --help'
  'quorlane history --format '           'text json csv svg'
  'quorlane history add '                'alpha.json beta.json -dash.json runs'
)
failures=0
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  line=${cases[i]}
  expected=$(tr ' ' '\n' <<<"${cases[i + 1]}" | sed '/^$/d' | sort)
  if [[ ${cases[i + 1]} == '* but '* ]]; then
    expected=$("$here/complete_words.sh" "$completion" 'quorlane -' |
               grep -vxF -- "$(tr ' ' '\n' <<<"${cases[i + 1]#'* but '}")" | sort)
  fi
  got=$("$here/complete_words.sh" "$completion" "$line" | sort)
  if [[ $got != "$expected" ]]; then
    echo "completion: '$line' offers '${got//$'\n'/ }', not '${expected//$'\n'/ }'" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) || exit 1
echo "completion: $((${#cases[@]} / 2)) lines complete as they should"
