# Prints the matches zsh's completion system offers at the end of a command line, one a line, as
# Tab would offer them: an interactive zsh on a pseudo-terminal (zpty) with compinit and the
# functions of FOLDER on its fpath, where every match the completion functions add is printed.
#   zsh -f zsh_complete.zsh FOLDER LINE
zmodload zsh/zpty

folder=$1
line=$2
dump=$(mktemp)
zpty completing zsh -f -i
zpty -w completing "PS1='' PROMPT_EOL_MARK='' fpath=(${(q)folder} \$fpath)"
zpty -w completing "autoload -Uz compinit && compinit -u -d ${(q)dump}"
zpty -w completing "zstyle ':completion:*' list-grouped false; zstyle ':completion:*' insert-tab false"
# compadd that prints what it adds: the calls that only ask which words match (-O, -A, -D) pass
# through; matches print with their prefixes, between markers.
zpty -w completing 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return $?; fi
  local -a hits
  builtin compadd -A hits "$@"
  local hit
  for hit in $hits; do print -rn -- $'"'"'\nMATCH:'"'"'$hit$'"'"'\n'"'"'; done
  builtin compadd "$@"
}'
zpty -w completing 'finished() { zle -I; print -rn -- $'"'"'\nDONE\n'"'"' }; zle -N finished; bindkey "^X" finished'
# The terminal echoes each line as it is written: READY is matched only once zsh has run the set-up
# and printed it (the echo shows RE""ADY), so the line to complete meets a ready line editor.
zpty -w completing 'print RE""ADY'
zpty -r -m completing setup '*READY*'
zpty -w -n completing "$line"$'\t'
zpty -w -n completing $'\C-X'
zpty -r -m completing output '*DONE*'
zpty -d completing
rm -f "$dump" "$dump.zwc"
print -r -- "$output" | tr -d '\r' | sed -n 's/^MATCH://p'
