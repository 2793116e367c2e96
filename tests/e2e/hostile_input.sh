#!/usr/bin/env bash
# Hostile input at start: the newest history book is a FIFO named like a book,
# with 自动打开 on, a history line carries a NUL byte, and the font size is one
# fonts cannot render. The reader starts and says the book could not be
# reopened instead of blocking or crashing; a SIGTERM while that message is up
# ends it at once, with exit code 0, and every history record is kept.
source "$(dirname "$0")/lib.sh"
start_x
write_settings '[其他]' '自动打开=真' '自动更新=假' '[字体]' '字体大小=49152'
mkfifo "$WORK/pipe.txt"
printf 'pipe|:|%s\r\n...10%%|:|A 1-1 0:0:0\r\nda\0maged\r\nbook|:|/nowhere/book.txt\r\n...20%%|:|M 1-2 0:0:0\r\n' \
  "$WORK/pipe.txt" >"$TAVRELO_HOME/Bookmark.lst"

start_reader
wait_window_named '^Error$' >/dev/null
kill -TERM "$READER_PID"
wait_exit "$READER_PID"; code=$EXIT_CODE
[ "$code" = 0 ] || fail "SIGTERM exit code $code"

kept=$(cat "$TAVRELO_HOME/Bookmark.lst")
for record in "pipe|:|$WORK/pipe.txt" '...10%|:|A 1-1 0:0:0' 'damaged' 'book|:|/nowhere/book.txt' '...20%|:|M 1-2 0:0:0'; do
  case "$kept" in *"$record"*) ;; *) fail "history lost '$record'" ;; esac
done
echo "hostile input: ok"
