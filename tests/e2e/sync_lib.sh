# Shared by the position sync's end-to-end tests. Sourced after lib.sh.

# Writes a book of many pages to each path given, the same bytes in each.
many_pages_book() {
  local first=$1 i
  mkdir -p "$(dirname "$first")"
  for i in $(seq 1 1500); do echo "第${i}行，故事在这里继续，一行一行地往下走。"; done >"$first"
  shift
  for copy in "$@"; do mkdir -p "$(dirname "$copy")"; cp "$first" "$copy"; done
}

# Starts the reader with book $1 and checks that it opens on the page whose
# status line is in $2, with the caption saying the place came from this host;
# leaves the window's id in main.
expect_opened_from_peer() {
  start_reader "$1"
  main=$(wait_title "导览（位置来自$(hostname)）")
  sleep 0.3
  shot "$main" "$WORK/peer.png"
  status_line "$WORK/peer.png" "$WORK/peer-status.png"
  compare -metric AE "$2" "$WORK/peer-status.png" null: 2>/dev/null || fail "the book did not open on the other machine's page"
}
