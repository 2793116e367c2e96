#!/usr/bin/env bash
# A burst of commands from this user: 200 "tavrelo --next" started at once,
# while the reader is held busy (stopped) until they have all connected or
# are trying to, all end with status 0, and the reader turns 200 pages, from
# page 1 to page 201.
source "$(dirname "$0")/lib.sh"
start_x
write_settings '[其他]' '自动更新=假'
# 6300 lines of one length: 300 pages of 21 lines at the first run's layout,
# so that a page is a third of a percent of the book.
book="$WORK/burst.txt"
seq -w 1 6300 | sed "s/.*/line & of burst/" | sed -z 's/\n/\r\n/g; s/\r\n$//' >"$book"
start_reader "$book"
main=$(wait_title burst)
sleep 0.5

burst=()
kill -STOP "$READER_PID"
for _ in $(seq 200); do
  "$TAVRELO_BIN" --next 2>>"$WORK/burst.err" &
  burst+=($!)
done
sleep 0.5
kill -CONT "$READER_PID"
failed=0
for pid in "${burst[@]}"; do wait "$pid" || failed=$((failed + 1)); done
[ "$failed" = 0 ] || fail "$failed of 200 commands failed: $(sort "$WORK/burst.err" | uniq -c)"

# The answers come before the pages turn: the page settles first.
settled() {
  shot "$main" "$WORK/a.png"
  status_line "$WORK/a.png" "$WORK/status-a.png"
  sleep 0.4
  shot "$main" "$WORK/b.png"
  status_line "$WORK/b.png" "$WORK/status-b.png"
  compare -metric AE "$WORK/status-a.png" "$WORK/status-b.png" null: 2>/dev/null
}
wait_until settled
# The place the reader keeps when it ends is page 201 of 300.
kill -TERM "$READER_PID"
wait_exit "$READER_PID"
[ "$EXIT_CODE" = 0 ] || fail "the reader ended with $EXIT_CODE"
place=$(sed -n 2p "$TAVRELO_HOME/Bookmark.lst" | tr -d '\r')
[[ $place == "...67%|:|A "* ]] || fail "the reader is not at page 201 of 300 after 200 commands: $place"
echo "command burst: ok"
