#!/usr/bin/env bash
# Prints what the completion of vrs5ctl offers for a command line, one
# candidate a line, as bash would ask for it on Tab.
#   complete.sh COMPLETION_FILE VRS5CTL WORD...
# The words follow the program; the last one is the word being completed
# (may be empty).
set -u
completion=$1
program=$2
shift 2
source /usr/share/bash-completion/bash_completion
source "$completion"
COMP_WORDS=("$program" "$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
COMPREPLY=()
_vrs5ctl "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
