# bash completion for quorlane(1): the options and their values, and the compare command with
# its reports.

_quorlane() {
  local cur prev words cword split
  _init_completion -s || return

  if ((cword > 1)) && [[ ${words[1]} == compare ]]; then
    case $prev in
      --format)
        COMPREPLY=($(compgen -W 'text markdown json svg' -- "$cur"))
        return
        ;;
    esac
    $split && return
    if [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W '--format= -h --help' -- "$cur"))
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
  local i
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} == -- ]] && return
  done

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--display= --scale= --terminal-graphics= --screenshot= --report=
                             --runs= --warmup= --precision= --label= --jobs= -h --help -V
                             --version' \
      -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
  elif ((cword == 1)); then
    COMPREPLY=($(compgen -W 'compare' -- "$cur"))
  fi
} && complete -F _quorlane quorlane
