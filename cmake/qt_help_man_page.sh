#!/bin/sh
# Writes a manual page from a template and the --help of a Qt program: the template's line
# @DESCRIPTION@ becomes the program's description and @OPTIONS@ its options, as --help prints
# them (QCommandLineParser's layout), and @VERSION@ the version. So the page cannot name other
# options than the program takes.
#   qt_help_man_page.sh PROGRAM TEMPLATE OUTPUT VERSION
set -eu
program=$1
template=$2
output=$3
version=$4

help=$(QT_QPA_PLATFORM=offscreen "$program" --help)
parts=$(printf '%s\n' "$help" | awk '
  function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    sub(/^[.\047]/, "\\\\&&", text)
    return text
  }
  function flush() {
    if (names != "") print "O:.TP\nO:" names "\nO:" roff(text)
    names = ""; text = ""
  }
  NR == 1 { next }
  section == "" && /^$/ { section = "gap"; next }
  section == "" { print "D:" roff($0); next }
  /^Options:$/ { section = "options"; next }
  section == "options" && /^  -/ {
    flush()
    line = substr($0, 3)
    split_at = index(line, "  ")
    optionNames = substr(line, 1, split_at - 1)
    text = substr(line, split_at); sub(/^ +/, "", text)
    n = split(optionNames, words, ", ")
    for (i = 1; i <= n; i++) {
      word = words[i]; value = ""
      if (match(word, / <[^>]+>$/)) { value = substr(word, RSTART + 1); word = substr(word, 1, RSTART - 1) }
      names = names (i > 1 ? ", " : "") "\\fB" roff(word) "\\fR" (value != "" ? " \\fI" roff(value) "\\fR" : "")
    }
    next
  }
  section == "options" && /^   +/ { sub(/^ +/, ""); text = text " " $0; next }
  END { flush() }
')
tmp="$output.tmp"
: > "$tmp"
while IFS= read -r line; do
  case $line in
    @DESCRIPTION@) printf '%s\n' "$parts" | sed -n 's/^D://p' >> "$tmp" ;;
    @OPTIONS@) printf '%s\n' "$parts" | sed -n 's/^O://p' >> "$tmp" ;;
    *) printf '%s\n' "$line" | sed "s/@VERSION@/$version/g" >> "$tmp" ;;
  esac
done < "$template"
mv "$tmp" "$output"
