#!/usr/bin/env bash
# The start-up update check against a hostile or slow server, with the real
# reader under Xvfb: markup in the version text is shown as text (an image
# naming a FIFO would block the reader before any window), a signal ends the
# reader during the request and during the offer, and headers without end
# cost no more than the request's time limit.
source "$(dirname "$0")/../e2e/lib.sh"
: "${SERVER:?}"

mkdir -p "$WORK/srv" "$WORK/prog"
mkfifo "$WORK/fifo"
printf '<img src="%s">Ver 7.2' "$WORK/fifo" >"$WORK/srv/update.txt"
python3 "$SERVER" --root "$WORK/srv" --port-file "$WORK/port" >"$WORK/server.log" 2>&1 &
pids+=($!)
wait_file "$WORK/port"
url="http://127.0.0.1:$(cat "$WORK/port")"
# A copy of its own: the check writes the updater beside the reader.
cp "$TAVRELO_BIN" "$WORK/prog/Tavrelo"
TAVRELO_BIN="$WORK/prog/Tavrelo"
start_x

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Sends SIGTERM to the reader and expects it gone, with code 0, within 2 s.
terminate_promptly() {
  local what=$1 sent
  sent=$(now_ms)
  kill -TERM "$READER_PID"
  wait_exit "$READER_PID"
  [ "$EXIT_CODE" = 0 ] || fail "$what: the reader ended with $EXIT_CODE"
  [ $(($(now_ms) - sent)) -lt 2000 ] || fail "$what: the reader took $(($(now_ms) - sent)) ms to end"
}

# The offer shows the markup as text, and the reader hears a signal while it shows.
write_settings '[其他]' "更新地址=$url" '标题栏=真'
start_reader
wait_window_named '^Tavrelo Update$' >/dev/null
terminate_promptly "during the offer"

# A signal while the request waits for a server that never answers.
write_settings '[其他]' "更新地址=$url/stall" '标题栏=真'
start_reader
wait_until grep -q 'GET /stall/update.txt' "$WORK/server.log"
terminate_promptly "during the request"

# A header without end, and headers without end, cost the time limit (3 s) at most.
for mode in hugeheader manyheaders; do
  write_settings '[其他]' "更新地址=$url/$mode" '标题栏=真'
  started=$(now_ms)
  start_reader
  wait_main_window >/dev/null
  [ $(($(now_ms) - started)) -lt 6000 ] || fail "$mode: the window took $(($(now_ms) - started)) ms"
  terminate_promptly "$mode"
done
echo "update check: ok"
