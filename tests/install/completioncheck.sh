#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the installed bash completion (the file given) as bash-completion
# would for a few command lines, and checks what it offers. Without
# bash-completion on the machine only the file's syntax is checked.
set -o pipefail
completion=$1
bash -n "$completion" || exit 1
framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
    exit 0
fi
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$completion"

failed=0
# offers "LINE" WORD...: completing the last word of LINE offers every WORD.
offers()
{
    local line=$1
    shift
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _vorevudoder vorevudoder "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local want
    for want in "$@"; do
        if [[ " ${COMPREPLY[*]} " != *" $want "* ]]; then
            echo "completing '$line' offers '${COMPREPLY[*]}', not $want" >&2
            failed=1
        fi
    done
}

offers "vorevudoder " upload download set-clock send-texts list verify ports check agenda export import diff sun fleet
offers "vorevudoder up" upload
offers "vorevudoder --v" --version
offers "vorevudoder upload x.dat --" --port --verify --backup --no-backup-ok --trace
offers "vorevudoder list x.dat --bank " 1 2
offers "vorevudoder agenda x.dat --day " Mo Su
offers "vorevudoder fleet " status sync set-clock journal
offers "vorevudoder fleet journal --" --device --since --csv
offers "vorevudoder fleet set-clock --" --devices --if-stale --csv --jobs --trace
offers "vorevudoder sun in.dat out.dat --" --rule --week --zone --times --place --from --days --csv
offers "vorevudoder fleet sync --" --devices --dry-run --jobs
offers "vorevudoder set-clock --port " COM1 COM9
exit $failed
