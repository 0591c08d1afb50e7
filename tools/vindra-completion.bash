# bash completion for vindra: the commands and each command's options, read from the program's own help so
# that they never fall behind it.
_vindra() {
  local cur=${COMP_WORDS[COMP_CWORD]} command="" word
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case $word in -*) ;; *) command=$word; break ;; esac
  done
  local environment="--prefix --reg --host --drive --appdata --sample --settings --help --version"
  if [ -z "$command" ]; then
    local commands
    commands=$(vindra --help 2>/dev/null | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }')
    mapfile -t COMPREPLY < <(compgen -W "$commands $environment" -- "$cur")
    return
  fi
  # The values of the options that take a fixed set.
  case ${COMP_WORDS[COMP_CWORD-1]} in
    --layout) mapfile -t COMPREPLY < <(compgen -W "ansi iso" -- "$cur"); return ;;
    --kind) mapfile -t COMPREPLY < <(compgen -W "os prefix same ide" -- "$cur"); return ;;
    --keys) mapfile -t COMPREPLY < <(compgen -W "letters digits function navigation all" -- "$cur"); return ;;
    --layer)
      mapfile -t COMPREPLY < <(compgen -W "none Shift Ctrl Ctrl+Shift Alt Alt+Shift Ctrl+Alt Ctrl+Alt+Shift" -- "$cur")
      return ;;
  esac
  case $cur in
    -*)
      local options
      options=$(vindra help "$command" 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
      mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
      ;;
    *) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
  esac
}
complete -o filenames -F _vindra vindra
