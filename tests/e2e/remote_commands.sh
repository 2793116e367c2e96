#!/usr/bin/env bash
# Later starts reach the running reader: "tavrelo --next" and the other
# commands end at once with status 0 and the reader acts; with no reader they
# say so and fail; a second start with a book hands it over, and the reader
# opens it and comes to the front, even from hiding. Clients that send garbage,
# too much, or nothing at all get no answer and hold nothing up.
source "$(dirname "$0")/lib.sh"
SAMPLE=${SAMPLE:?set SAMPLE to the sample book}
start_x
write_settings '[其他]' '自动更新=假'
first="$WORK/导览.txt"
second="$WORK/second book.txt"
cp "$SAMPLE" "$first"
cp "$SAMPLE" "$second"

# No reader yet: an error on stderr, a non-zero status.
code=0
"$TAVRELO_BIN" --boss 2>"$WORK/err.txt" || code=$?
[ "$code" != 0 ] || fail "--boss with no reader ended with status 0"
grep -q 'no reader is running' "$WORK/err.txt" || fail "--boss with no reader said: $(cat "$WORK/err.txt")"

# The command line is read before anything needs a display: an unknown option
# is a usage error (status 2), and Qt's own options with their arguments are
# no book.
code=0
env -u DISPLAY -u WAYLAND_DISPLAY "$TAVRELO_BIN" --bogus 2>"$WORK/err.txt" || code=$?
[ "$code" = 2 ] || fail "--bogus without a display ended with status $code: $(cat "$WORK/err.txt")"
grep -q "unknown option --bogus" "$WORK/err.txt" || fail "--bogus said: $(cat "$WORK/err.txt")"
for qt in -platform --platform; do
  code=0
  "$TAVRELO_BIN" $qt xcb --boss 2>"$WORK/err.txt" || code=$?
  [ "$code" = 1 ] && grep -q 'no reader is running' "$WORK/err.txt" ||
    fail "$qt xcb --boss ended with $code: $(cat "$WORK/err.txt")"
done

start_reader "$first"
reader=$READER_PID
main=$(wait_title '导览')
sleep 0.5

status_of() { # the status line of the page shown, as a picture
  shot "$main" "$WORK/shot.png"
  convert "$WORK/shot.png" -crop 360x14+24+6 +repage "$1"
}
same_picture() { compare -metric AE "$1" "$2" null: 2>/dev/null; }
remote() { "$TAVRELO_BIN" "$@" || fail "tavrelo $* ended with status $?"; }
visible() { xdotool search --onlyvisible --class '^Tavrelo$' 2>/dev/null | grep -qx "$main"; }
hidden() { ! visible; }

status_of "$WORK/page1.png"
remote --next
wait_until eval 'status_of "$WORK/now.png"; ! same_picture "$WORK/page1.png" "$WORK/now.png"'
remote --prev
wait_until eval 'status_of "$WORK/now.png"; same_picture "$WORK/page1.png" "$WORK/now.png"'

# The boss toggle: hides, and after the half second that keeps a repeating
# key from undoing it, shows again.
remote --boss
wait_until hidden
sleep 0.6
remote --boss
wait_until visible
remote --hide
wait_until hidden
remote --show
wait_until visible

# Hostile clients on the reader's socket: garbage, an oversized message, and
# one that connects and says nothing. None gets "ok"; the reader stays well.
socket=$(ls "$XDG_RUNTIME_DIR"/myappname_Tavrelo-* | grep -v '\.lock$')
[ "$(stat -c %a "$socket")" = 600 ] || fail "the socket is open to others: $(stat -c %a "$socket")"
python3 - "$socket" <<'PY' >"$WORK/hostile.txt" 2>&1 || fail "hostile clients: $(cat "$WORK/hostile.txt")"
import socket, sys, time
path = sys.argv[1]
def client():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    s.settimeout(5)
    return s
def answer(s):
    try:
        return s.recv(16)
    except (ConnectionResetError, socket.timeout) as e:
        return repr(e).encode()
silent = client()                                   # says nothing: held up no one
for payload in (b"\xff\xfe garbage\n\x00", b"boss\nextra\x00", b"open\nrelative.txt\x00"):
    s = client(); s.sendall(payload)
    assert not answer(s).startswith(b"ok"), payload
big = client()
try:
    big.sendall(b"x" * 1_000_000)                   # cut off long before the end
except (BrokenPipeError, ConnectionResetError):
    pass
assert not answer(big).startswith(b"ok")
s = client(); s.sendall(b"next\x00")               # an honest one, while the silent one waits
assert answer(s) == b"ok\n", "no answer while a silent client was connected"
silent.settimeout(5)
assert silent.recv(16) == b"", "the silent client was not cut off"
PY
wait_until eval 'status_of "$WORK/now.png"; ! same_picture "$WORK/page1.png" "$WORK/now.png"'
kill -0 "$reader" 2>/dev/null || fail "the reader ended after the hostile clients"

# A second start with a book while the reader hides: handed over, status 0,
# no message, and the reader comes back with that book.
remote --boss
wait_until hidden
start_reader "$second"
handing=$READER_PID
wait_exit "$handing"; code=$EXIT_CODE
[ "$code" = 0 ] || fail "the second start with a book ended with status $code"
wait_title 'second book' >/dev/null
visible || fail "the reader did not come back for the book handed over"
xdotool search --onlyvisible --name '信息：' >/dev/null 2>&1 && fail "a message box came up for the book handed over"
kill -0 "$reader" 2>/dev/null || fail "the reader ended"

kill -TERM "$reader"
wait_exit "$reader"
[ ! -e "$socket" ] || fail "the socket outlived the reader"
echo "remote commands: ok"
