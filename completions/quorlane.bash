# bash completion for quorlane(1): the options and their values, and the compare command with
# its reports.

# Prints the options of "$@" that are not given yet among words[first] ... words[cword - 1]:
# each argument is one option, its spellings joined by "|" ("-h|--help"), a name ending in "="
# where it takes a value. The program takes each option at most once. Stops at "--".
_quorlane_options_left() {
  local first=$1 option spelling i word
  shift
  local given=" "
  for ((i = first; i < cword; i++)); do
    word=${words[i]}
    [[ $word == -- ]] && break
    [[ $word == -* ]] || continue
    given+="${word%%=*} "
    # A value given as the next word is no option, whatever it looks like.
    [[ $word != *=* && " $* " == *" $word= "* ]] && ((i++))
  done
  for option in "$@"; do
    for spelling in ${option//|/ }; do
      [[ $given == *" ${spelling%=} "* ]] && continue 2
    done
    echo "${option//|/ }"
  done
}

# Whether "--" stands among words[first] ... words[cword - 1]: everything after it is an operand.
_quorlane_after_end_of_options() {
  local i
  for ((i = $1; i < cword; i++)); do
    [[ ${words[i]} == -- ]] && return 0
  done
  return 1
}

_quorlane() {
  local cur prev words cword split
  _init_completion -s || return

  if ((cword > 1)) && [[ ${words[1]} == compare ]]; then
    if _quorlane_after_end_of_options 2; then
      _filedir json
      return
    fi
    case $prev in
      --format)
        COMPREPLY=($(compgen -W 'text markdown json csv svg' -- "$cur"))
        return
        ;;
    esac
    $split && return
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "$(_quorlane_options_left 2 --format= '-h|--help')" -- "$cur"))
      [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
      return
    fi
    _filedir json
    return
  fi

  case $prev in
    --display)
      COMPREPLY=($(compgen -W 'auto window terminal none' -- "$cur"))
      return
      ;;
    --scale)
      COMPREPLY=($(compgen -W '1 2 3 4 5 6 7 8' -- "$cur"))
      return
      ;;
    --terminal-graphics)
      COMPREPLY=($(compgen -W 'auto kitty sixel cells' -- "$cur"))
      return
      ;;
    --screenshot)
      _filedir png
      return
      ;;
    --report)
      _filedir json
      return
      ;;
    --runs)
      COMPREPLY=($(compgen -W 'auto' -- "$cur"))
      return
      ;;
    --jobs)
      COMPREPLY=($(compgen -W 'all' -- "$cur"))
      return
      ;;
    --warmup | --precision | --label)
      return
      ;;
  esac
  $split && return

  # Nothing is read as an option after "--", and the program takes no other arguments.
  _quorlane_after_end_of_options 1 && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_quorlane_options_left 1 --display= --scale= --terminal-graphics= \
                                 --screenshot= --report= --runs= --warmup= --precision= --label= --jobs= \
                                 '-h|--help' \
                                 '-V|--version')" -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
  elif ((cword == 1)); then
    COMPREPLY=($(compgen -W 'compare' -- "$cur"))
  fi
} && complete -F _quorlane quorlane
