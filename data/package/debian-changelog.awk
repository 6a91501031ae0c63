# SPDX-License-Identifier: GPL-3.0-or-later
# Turns CHANGELOG.md (Keep a Changelog) into a Debian changelog, as the
# package's changelog.gz: one entry for each released version, its groups
# (Added, Changed, Fixed) as headings, its items as the entry's items. The
# section of what is not yet released is left out.
#   awk -v package=NAME -v maintainer="NAME <ADDRESS>" -f debian-changelog.awk CHANGELOG.md
function close_entry() {
    if (open) {
        cmd = "date -u -R -d '" date " 12:00:00'"
        cmd | getline stamp
        close(cmd)
        printf "\n -- %s  %s\n", maintainer, stamp
        open = 0
    }
}
/^## \[[0-9]/ {
    close_entry()
    version = $2
    gsub(/[][]/, "", version)
    date = $4
    if (entries++)
        print ""
    printf "%s (%s) unstable; urgency=medium\n", package, version
    open = 1
    next
}
/^## / { close_entry(); next }
/^\[/ { next }
open && /^### / { printf "\n  [ %s ]\n", substr($0, 5); next }
open && /^- / { printf "  * %s\n", substr($0, 3); next }
open && /^  [^ ]/ { printf "    %s\n", substr($0, 3); next }
END { close_entry() }
