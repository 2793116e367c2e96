#!/usr/bin/env bash
# Two machines (two run directories) share their reading places through a
# folder, or a WebDAV server started here on loopback: machine A reads on and
# quits; machine B opens its own copy of the book (another path) on A's page
# and says where the place came from; both read apart while the place is
# gone, and once it is back the newer place wins on both and each machine's
# file still holds its own.
# Usage: sync_positions.sh folder|lighttpd|apache
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sync_lib.sh"
mode=${1:-folder}
start_x

shared="$WORK/shared"
mkdir -p "$shared"
place="同步目录=$shared"
server_pid=
start_server() { :; }
case $mode in
folder) ;;
lighttpd | apache)
  source "$(dirname "$0")/webdav_servers.sh"
  start_server() { start_webdav "$mode" "$shared"; }
  start_server
  place="同步地址=$DAV_URL"
  ;;
*) fail "unknown mode $mode" ;;
esac

# A book of many pages, the same bytes in each machine's own folder.
many_pages_book "$WORK/a-books/导览.txt" "$WORK/b-books/书/导览.txt"

# Runs one machine: its own run directory, the shared place set.
machine() {
  export TAVRELO_HOME="$WORK/home-$1"
  mkdir -p "$TAVRELO_HOME"
  [ -e "$TAVRELO_HOME/Ebook.ini" ] || write_settings '[其他]' '自动更新=假' "$place" ${DAV_USER:+"同步用户=$DAV_USER"}
  if [ -n "${DAV_PASSWORD:-}" ] && [ ! -e "$TAVRELO_HOME/SyncPassword" ]; then
    # The password file as the reader keeps it: hex fields, mode 0600.
    hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
    (umask 077; printf '%s\t%s\t%s\n' "$(hex "$DAV_URL")" "$(hex "$DAV_USER")" "$(hex "$DAV_PASSWORD")" >"$TAVRELO_HOME/SyncPassword")
  fi
}
turn() { # turns $1 pages with the remote command, waiting for each
  local i
  for i in $(seq 1 "$1"); do "$TAVRELO_BIN" --next || fail "--next failed"; sleep 0.15; done
  sleep 0.3
}
positions() { # every record of the shared place's positions files
  case $mode in
  folder) cat "$shared"/tavrelo-sync/positions/*.tsv 2>/dev/null | grep -v '^tavrelo-positions\|^machine' || true ;;
  *) cat "$DAV_FILES"/tavrelo-sync/positions/*.tsv 2>/dev/null | grep -v '^tavrelo-positions\|^machine' || true ;;
  esac
}
history_top() { iconv -f GB18030 -t UTF-8 "$WORK/home-$1/Bookmark.lst" | sed -n 2p; }

# A reads to page 9 and quits: its place is in the shared place.
machine a
start_reader "$WORK/a-books/导览.txt"
main=$(wait_title '导览')
sleep 0.5
turn 8
shot "$main" "$WORK/a.png"
status_line "$WORK/a.png" "$WORK/a-status.png"
quit_from_menu "$main"
positions | grep -q $'\t''导览'$'\t' || fail "A's place was not shared: $(positions)"
if [ -n "${DAV_PASSWORD:-}" ]; then
  ! iconv -f GB18030 -t UTF-8 "$WORK/home-a/Ebook.ini" | grep -qF "$DAV_PASSWORD" || fail "the password is in Ebook.ini"
  ! grep -qF "$DAV_PASSWORD" "$WORK/reader.log" || fail "the password is in the log"
  [ "$(stat -c %a "$WORK/home-a/SyncPassword")" = 600 ] || fail "the password file is readable by others"
fi

# B opens its copy: it lands on A's page, and the caption says where from.
machine b
expect_opened_from_peer "$WORK/b-books/书/导览.txt" "$WORK/a-status.png"
wait_title '导览' >/dev/null # the note goes after a moment
quit_from_menu "$main"
b_first=$(history_top b)
[ "${b_first%%|:|*}" = "$(history_top a | sed 's/|:|.*//')" ] || fail "B's history: $b_first, A's: $(history_top a)"


# Apart: the shared place is gone (a folder not mounted, a server down).
case $mode in
folder) mv "$shared" "$shared-away" ;;
*) stop_webdav ;;
esac
machine a
start_reader "$WORK/a-books/导览.txt" # opens at page 1: an earlier place, saved first
main=$(wait_title '导览')
sleep 0.5
turn 2
quit_from_menu "$main"
machine b
start_reader "$WORK/b-books/书/导览.txt"
main=$(wait_main_window)
sleep 0.5
turn 20
shot "$main" "$WORK/b-apart.png"
status_line "$WORK/b-apart.png" "$WORK/b-apart-status.png"
quit_from_menu "$main"
b_newer=$(history_top b)
[ "$b_newer" != "$b_first" ] || fail "B's reading apart was not saved"

# Back: B (the newer) shares first, then A takes B's place.
case $mode in
folder) mv "$shared-away" "$shared" ;;
*) start_server ;;
esac
machine b
start_reader
main=$(wait_main_window)
b_percent=${b_newer%%\%*}
b_percent=${b_percent#...}
b_shared() { positions | grep -qF "$(printf '\tA\t%s\t' "$b_percent")"; }
wait_until b_shared
quit_from_menu "$main"
machine a
write_settings '[其他]' '自动更新=假' '自动打开=真' "$place" ${DAV_USER:+"同步用户=$DAV_USER"}
start_reader
main=$(wait_main_window)
# The history's place first, then B's newer one once the start-up run is back.
on_b_page() {
  shot "$main" "$WORK/a-again.png"
  status_line "$WORK/a-again.png" "$WORK/a-again-status.png"
  compare -metric AE "$WORK/b-apart-status.png" "$WORK/a-again-status.png" null: 2>/dev/null
}
wait_until on_b_page
quit_from_menu "$main"
[ "$(history_top a | sed 's/|:|.*//')" = "${b_newer%%|:|*}" ] || fail "A's history: $(history_top a)"
# Each machine's file still holds its own: A's earlier place is offered on B,
# a third row under the book in B's history ("另一台电脑的位置", grey text).
n=$(positions | grep -c $'\t''导览'$'\t')
[ "$n" -ge 2 ] || fail "the shared place lost a machine's record: $(positions)"
machine b
start_reader
main=$(wait_main_window)
xdotool mousemove 1200 700
offer_row() {
  "$TAVRELO_BIN" --history || return 1
  sleep 0.3
  shot "$main" "$WORK/history.png"
  [ "$(count_colour "$WORK/history.png" 190 14 6 56 'rgb(236,236,236)')" -gt 50 ]
}
wait_until offer_row
[ "$(count_colour "$WORK/history.png" 190 14 6 40 'rgb(236,236,236)')" -gt 50 ] || fail "no position row"
[ "$(count_colour "$WORK/history.png" 190 14 6 72 'rgb(236,236,236)')" -lt 5 ] || fail "more rows than the book's two and the offer"
click_ink "$main" 300 300 # hides the list
sleep 0.3
quit_from_menu "$main"
echo "sync positions ($mode): ok"
