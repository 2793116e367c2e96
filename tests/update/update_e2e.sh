#!/usr/bin/env bash
# The update road with the real programs under Xvfb: a reader built with the
# tests' key finds "Ver 7.2" on the tests' server, offers it, and on Yes writes
# "up" and ends; the updater downloads the signed package, checks it and swaps
# in the new reader, which it starts. Then a reader built without a key, as
# "up", refuses the same package and changes nothing.
source "$(dirname "$0")/../e2e/lib.sh"
: "${TESTKEY_BIN:?}" "${SIGN_BIN:?}" "${SECRET_KEY:?}" "${SERVER:?}"

# The server and what it publishes: the new "Tavrelo" is a script that says it ran.
mkdir -p "$WORK/srv" "$WORK/prog"
printf 'Ver 7.2' >"$WORK/srv/update.txt"
python3 - "$WORK/srv/Tavrelo.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    reader = zipfile.ZipInfo("Tavrelo")
    reader.external_attr = 0o100755 << 16
    z.writestr(reader, '#!/bin/sh\necho "$@" >"$(dirname "$0")/new-reader-started"\n')
    z.writestr("doc/NEWS.txt", "Ver 7.2\n")
PY
"$SIGN_BIN" sign "$SECRET_KEY" "$WORK/srv/Tavrelo.zip"
python3 "$SERVER" --root "$WORK/srv" --port-file "$WORK/port" >"$WORK/server.log" 2>&1 &
pids+=($!)
wait_file "$WORK/port"
url="http://127.0.0.1:$(cat "$WORK/port")"

# Clicks the updater's button (at the bottom right of its window) until the
# server sees the package asked for once more than before.
start_download() {
  local id=$1 asked attempt x y w h
  asked=$(grep -c 'GET /Tavrelo.zip$' "$WORK/server.log" || true)
  for attempt in 1 2 3 4; do
    read -r x y w h <<<"$(window_geometry "$id")"
    xdotool mousemove --window "$id" $((w - 50)) $((h - 25)) click 1
    for _ in $(seq 25); do
      [ "$(grep -c 'GET /Tavrelo.zip$' "$WORK/server.log" || true)" -gt "$asked" ] && return 0
      sleep 0.2
    done
  done
  fail "the updater's button started no download"
}

cp "$TESTKEY_BIN" "$WORK/prog/Tavrelo"
write_settings '[其他]' "更新地址=$url" '标题栏=真'
start_x
TAVRELO_BIN="$WORK/prog/Tavrelo" start_reader

offer=$(wait_window_named '^Tavrelo Update$')
[ -x "$WORK/prog/up" ] || fail "the reader did not write an executable updater"
cmp -s "$WORK/prog/up" "$WORK/prog/Tavrelo" || fail "the updater is not the reader's copy"
press_return_in "$offer"
wait_exit "$READER_PID"
[ "$EXIT_CODE" = 0 ] || fail "the reader ended with $EXIT_CODE"

updater=$(wait_window_named '^Tavrelo更新程序$')
updater_pid=$(xdotool getwindowpid "$updater")
pids+=("$updater_pid")
start_download "$updater"
wait_file "$WORK/prog/new-reader-started"
wait_until bash -c "! kill -0 $updater_pid 2>/dev/null"
[ "$(head -c 9 "$WORK/prog/Tavrelo")" = '#!/bin/sh' ] || fail "the new reader is not in place"
[ "$(stat -c %a "$WORK/prog/Tavrelo")" = 755 ] || fail "the new reader has mode $(stat -c %a "$WORK/prog/Tavrelo")"
[ "$(cat "$WORK/prog/doc/NEWS.txt")" = 'Ver 7.2' ] || fail "the package's other files are not in place"
[ ! -e "$WORK/prog/.tavrelo-staging" ] || fail "the staging directory was left"
cmp -s "$WORK/prog/Tavrelo.zip" "$WORK/srv/Tavrelo.zip" || fail "the downloaded package differs from the served one"

# A reader built without a key refuses the same, well-signed package.
mkdir -p "$WORK/nokey"
cp "$TAVRELO_BIN" "$WORK/nokey/up"
cp "$TAVRELO_BIN" "$WORK/nokey/Tavrelo"
# Without an argument the updater ends at once.
"$WORK/nokey/up" >>"$WORK/updater.log" 2>&1 &
bare_pid=$!
pids+=($bare_pid)
wait_exit "$bare_pid"
[ "$EXIT_CODE" = 0 ] || fail "the updater without an argument ended with $EXIT_CODE"
"$WORK/nokey/up" "$url/Tavrelo.zip" >>"$WORK/updater.log" 2>&1 &
nokey_pid=$!
pids+=($nokey_pid)
nokey_window=$(wait_window_named '^Tavrelo更新程序$') # the first updater has ended
start_download "$nokey_window"
# The package arrives (the signature is asked for once it is whole), is refused
# and deleted; the updater stays open to say why.
wait_until bash -c "[ \$(grep -c 'Tavrelo.zip.sig' '$WORK/server.log') -ge 2 ]"
wait_until bash -c "[ ! -e '$WORK/nokey/Tavrelo.zip' ]"
kill -0 "$nokey_pid" 2>/dev/null || fail "the keyless updater ended"
cmp -s "$WORK/nokey/Tavrelo" "$TAVRELO_BIN" || fail "the keyless updater changed the reader"
[ -z "$(ls -A "$WORK/nokey" | grep -vxE 'up|Tavrelo')" ] || fail "the keyless updater wrote: $(ls -A "$WORK/nokey")"
echo "update: ok"
