#!/usr/bin/env bash
# Checks what the zsh completion does, line by line, in a real interactive zsh on a
# pseudo-terminal (zsh's zpty), in a folder of its own that holds three reports (one named like an
# option), a text file, a PNG and a sub-folder: the line as Tab completes it, and the words Tab
# lists.
#   scripts/check_zsh_completion.sh ZSH_COMPLETION_DIR
set -euo pipefail
completion_dir="$(cd "$1" && pwd)"
[[ -f $completion_dir/_quorlane ]] || { echo "zsh completion: no _quorlane in $1" >&2; exit 1; }
command -v zsh >/dev/null || { echo "zsh completion: zsh is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/files" "$work/files/runs"
touch "$work/files/alpha.json" "$work/files/beta.json" "$work/files/-dash.json" \
      "$work/files/notes.txt" "$work/files/shot.png"

# Types LINE and Tab into an interactive zsh whose fpath leads to the completion, then a key
# whose widget writes the edited line to a file; prints that line, then what the terminal showed.
cat >"$work/complete.zsh" <<'ZSH'
zmodload zsh/zpty
completion_dir=$1 work=$2 line=$3
rm -f $work/line
cat >$work/.zshrc <<RC
fpath=($completion_dir \$fpath)
PS1='%% '
bindkey -e
autoload -Uz compinit && compinit -u -d $work/compdump
LISTMAX=1000
quorlane() { :; }
write-line() { print -r -- "\$BUFFER" >$work/line.new && mv $work/line.new $work/line; }
zle -N write-line
bindkey '^X^L' write-line
RC
zpty shell "cd $work/files && ZDOTDIR=$work TERM=dumb zsh -i"
zpty -w shell 'print -r -- READY-$((1))'
zpty -r -m shell started '*READY-1*'
zpty -w -n shell "$line"$'\t\C-x\C-l'
for i in {1..100}; do [[ -e $work/line ]] && break; sleep 0.1; done
shown=; while zpty -r -t shell chunk; do shown+=$chunk; done
zpty -d shell
print -r -- "$(<$work/line)"
print -r -- "$shown"
ZSH

# The line as typed; the line after Tab, or "" where Tab only lists; the words it lists; and
# words it must not list.
cases=(
  'quorlane --dis'                        'quorlane --display='  ''                          ''
  'quorlane --display=n'                  'quorlane --display=none' ''                     ''
  'quorlane --terminal-graphics=s'        'quorlane --terminal-graphics=sixel' ''            ''
  'quorlane -'                            ''  '--display --help --label --precision --report --runs --scale --screenshot --terminal-graphics --version --warmup -h -V' ''
  'quorlane --runs=a'                     'quorlane --runs=auto' ''                          ''
  'quorlane c'                            'quorlane compare'     ''                          ''
  'quorlane --screenshot='                ''  'shot.png runs/'                               'alpha.json notes.txt'
  'quorlane compare '                     ''  'alpha.json beta.json runs/'                   'notes.txt shot.png'
  'quorlane compare alpha.json --format=' ''  'csv json markdown svg text'                   ''
  'quorlane --display=none --runs=3 -'    ''  '--help --report --scale --screenshot --terminal-graphics --version --warmup' '--display --runs'
  'quorlane compare --format=json -'      ''  '--help -h'                                    '--format'
  'quorlane compare alpha.json -- -'      'quorlane compare alpha.json -- -dash.json' ''     ''
  'quorlane compare -- '                  ''  'alpha.json beta.json -dash.json runs/'        'notes.txt --format'
)
failures=0
for ((i = 0; i < ${#cases[@]}; i += 4)); do
  line=${cases[i]} completed=${cases[i + 1]} listed=${cases[i + 2]} unlisted=${cases[i + 3]}
  output=$(timeout 20 zsh -f "$work/complete.zsh" "$completion_dir" "$work" "$line" |
           sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r') || true
  got_line=$(head -n 1 <<<"$output")
  shown=$(tail -n +2 <<<"$output")
  expected_line=${completed:-$line}
  if [[ ${got_line% } != "${expected_line% }" ]]; then
    echo "zsh completion: '$line' completes to '$got_line', not '$expected_line'" >&2
    failures=$((failures + 1))
  fi
  for word in $listed; do
    grep -qE -- "(^|[[:space:]])$word([[:space:]]|\$)" <<<"$shown" ||
      { echo "zsh completion: '$line' does not list $word" >&2; failures=$((failures + 1)); }
  done
  for word in $unlisted; do
    ! grep -qE -- "(^|[[:space:]])$word([[:space:]]|\$)" <<<"$shown" ||
      { echo "zsh completion: '$line' lists $word" >&2; failures=$((failures + 1)); }
  done
done
((failures == 0)) || exit 1
echo "zsh completion: $((${#cases[@]} / 4)) lines complete as they should"
