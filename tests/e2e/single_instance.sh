#!/usr/bin/env bash
# A second start says so and exits 0 while the first keeps running (its
# message stays while the key that started it is held down); a reader
# killed with SIGKILL does not block the next start.
source "$(dirname "$0")/lib.sh"
start_x
# A settings file so no first-run message gets in the way.
printf '[\xc6\xe4\xcb\xfb]\r\n\xd7\xd4\xb6\xaf\xb8\xfc\xd0\xc2=\xbc\xd9\r\n' >"$TAVRELO_HOME/Ebook.ini"

start_reader
first=$READER_PID
wait_main_window >/dev/null

start_reader
second=$READER_PID
box=$(wait_window_named '信息：')
# Behind its message the second reader shows no window of its own.
mains=0
for id in $(xdotool search --onlyvisible --class '^Tavrelo$' 2>/dev/null || true); do
  is_dialog "$id" || mains=$((mains + 1))
done
[ "$mains" = 1 ] || fail "$mains main windows while the second reader's message is up"
press_return_in "$box"
wait_exit "$second"; code=$EXIT_CODE
[ "$code" = 0 ] || fail "second start exited $code"
kill -0 "$first" 2>/dev/null || fail "the first reader ended"

# Started by Return in a launcher or a file manager, the second start's
# message comes up while that key may still be down and repeating: the
# message stays until a fresh press.
xdotool keydown Return
start_reader
second=$READER_PID
box=$(wait_window_named '信息：')
sleep 1
xdotool keyup Return
kill -0 "$second" 2>/dev/null || fail "the held Return closed the second start's message"
press_return_in "$box"
wait_exit "$second"
[ "$EXIT_CODE" = 0 ] || fail "second start exited $EXIT_CODE"

kill -KILL "$first"
wait_exit "$first"
start_reader
third=$READER_PID
wait_main_window >/dev/null
sleep 0.5
xdotool search --onlyvisible --name '信息：' >/dev/null 2>&1 && fail "a message box came up after the kill"
kill -0 "$third" 2>/dev/null || fail "the reader after a kill ended"

# SIGTERM ends the reader normally.
kill -TERM "$third"
wait_exit "$third"; code=$EXIT_CODE
[ "$code" = 0 ] || fail "SIGTERM exit code $code"
echo "single instance: ok"
