#!/usr/bin/env bash
# Another user on the machine (nobody) cannot stop this user's reader or take
# its commands:
#   1. it binds the abstract socket name that readers once locked on: the
#      reader still starts, and "tavrelo --next" reaches it;
#   2. without a runtime directory, it has made the temporary directory's
#      name ours would have: the reader still gets commands, through a
#      directory in its own cache, which nobody can enter.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || { echo "another user: skipped (needs root to run as nobody)"; exit 0; }
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
start_x
write_settings '[其他]' '自动更新=假'
chmod 711 "$WORK"
mkdir -m 1777 "$WORK/tmp"
chmod 1777 "$WORK/tmp"
export TMPDIR="$WORK/tmp"

# The name this user's guard once had: "myappname_Tavrelo-<uid>-<FNV-1a of the run directory>".
python3 - "$TAVRELO_HOME" "$(id -u)" >"$WORK/guard-name" <<'PY'
import os, sys
h = 1469598103934665603
for b in os.path.realpath(sys.argv[1]).encode():
    h = ((h ^ b) * 1099511628211) % (1 << 64)
print("myappname_Tavrelo-%s-%d" % (sys.argv[2], h))
PY
as_nobody /usr/bin/python3 - "$(cat "$WORK/guard-name")" "$WORK/tmp/tavrelo-$(id -u)" >"$WORK/squatter.out" 2>&1 <<'PY' &
import os, socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0" + sys.argv[1])
s.listen(4)
os.mkdir(sys.argv[2], 0o777)
os.chmod(sys.argv[2], 0o777)
print("ready", flush=True)
time.sleep(120)
PY
pids+=($!)
wait_until grep -q ready "$WORK/squatter.out"

book="$WORK/book.txt"
cp "$SAMPLE" "$book"
# Each way in: with a runtime directory of this user's, and without one.
for runtime in "$XDG_RUNTIME_DIR" ""; do
  if [ -n "$runtime" ]; then export XDG_RUNTIME_DIR=$runtime; else unset XDG_RUNTIME_DIR; fi
  : >"$WORK/reader.log"
  start_reader "$book"
  wait_title book >/dev/null
  ! grep -q '程序已经运行' "$WORK/reader.log" || fail "the reader was refused (runtime '$runtime')"
  "$TAVRELO_BIN" --next 2>"$WORK/err.txt" || fail "--next (runtime '$runtime'): $(cat "$WORK/err.txt")"
  # Nobody reaches nothing of ours: the socket is not in its directory.
  [ -z "$(ls -A "$WORK/tmp/tavrelo-$(id -u)")" ] || fail "the reader used the other user's directory"
  kill -TERM "$READER_PID"
  wait_exit "$READER_PID"
  [ "$EXIT_CODE" = 0 ] || fail "the reader ended with $EXIT_CODE"
done
socket_dir="$XDG_CACHE_HOME/Tavrelo/run-$(hostname | tr -cd 'A-Za-z0-9._-' | cut -c1-32)"
[ "$(stat -c '%a %u' "$socket_dir")" = "700 $(id -u)" ] || fail "$socket_dir: $(stat -c '%a %u' "$socket_dir")"
echo "another user: ok"
