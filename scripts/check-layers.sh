#!/usr/bin/env bash
# Checks that every include of the program runs down the layers written in
# docs/ARCHITECTURE.md:
#
#   main/ -> app/ -> reader/ -> window/ -> update/ -> sync/ -> bookmarks/ -> book/ -> pages/ -> state/ -> host/
#
# A room includes only rooms of a lower rank (and itself). The parts are ranked
# among themselves, lowest first: pages, book, bookmarks, sync, update, window. host/
# includes only host/; the logic never includes the Qt host or the fake one.
# Inside the Qt host the folders run one way too (qt_allowed below): widgets/
# puts the others together; x11/, desktop/, net/ and speech/ use only common/.
# Prints each offending file and include, and fails when there is one.
# Usage: check-layers.sh [source root]   (default: the repository of this script)
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# The rank of the room a path (of a file or an include) lies in; empty for
# paths outside the layered rooms (tests, tools, bench, system headers).
rank() {
    case $1 in
    host/api/* | host/text/* | host/files/* | host/instance/*) echo 0 ;;
    host/*) echo 100 ;; # the hosts and their shared pieces: only host/ may include them
    state/*) echo 1 ;;
    pages/*) echo 2 ;;
    book/*) echo 3 ;;
    bookmarks/*) echo 4 ;;
    sync/*) echo 5 ;;
    update/*) echo 6 ;;
    window/*) echo 7 ;;
    reader/*) echo 8 ;;
    app/*) echo 9 ;;
    main/*) echo 10 ;;
    esac
}

# The room of a path: its first folder, or its first two under host/.
room() {
    case $1 in
    host/*) echo "$1" | cut -d/ -f1-2 ;;
    *) echo "${1%%/*}" ;;
    esac
}

# The Qt host's folders each folder may include besides itself.
declare -A qt_allowed=(
    [common]=""
    [wrap]=""
    [x11]="common"
    [desktop]="common"
    [net]="common"
    [speech]="common"
    [updater]="net common"
    [widgets]="x11 desktop net speech wrap updater common"
)

# The folder under host/qt/ of a path; empty outside the Qt host.
qt_folder() {
    case $1 in
    host/qt/*/*) echo "$1" | cut -d/ -f3 ;;
    host/qt/*) echo "(none)" ;; # a file that belongs in one of the folders
    esac
}

# Whether a file of the Qt host may include this header of the Qt host.
qt_include_allowed() {
    local from to
    from=$(qt_folder "$1")
    to=$(qt_folder "$2")
    [ -n "$from" ] && [ -n "$to" ] || return 0
    [ "$from" = "$to" ] && return 0
    [ -n "${qt_allowed[$from]+set}" ] || return 1 # a folder not in the table yet
    [[ " ${qt_allowed[$from]} " == *" $to "* ]]
}

failures=0
while IFS= read -r file; do
    from=$(rank "$file")
    [ -n "$from" ] || continue
    while IFS= read -r include; do
        to=$(rank "$include")
        [ -n "$to" ] || continue
        bad=
        if [ "$(room "$include")" = "$(room "$file")" ]; then
            qt_include_allowed "$file" "$include" || bad=1
            [ -n "$bad" ] || continue
        fi
        case $file in
        host/*) [[ $include == host/* ]] || bad=1 ;;
        main/*) ;; # the composition root may include any room, the Qt host too
        *) [ "$to" -lt "$from" ] || bad=1 ;;
        esac
        if [ -n "$bad" ]; then
            echo "$file: includes \"$include\" against the layers"
            failures=$((failures + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find host state pages book bookmarks sync update window reader app main \
    \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) against the layers"
    exit 1
fi
echo "layers: every include runs down"
