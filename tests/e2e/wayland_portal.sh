#!/usr/bin/env bash
# The boss key on a Wayland desktop (WAYLAND_DISPLAY set; the reader itself
# runs through X11), on a private session bus:
#   kde   the real desktop portal with KDE's backend and kglobalaccel: the
#         reader asks the portal for the key, and a press of "`" reaches it
#         through the desktop's shortcut, never through a grab of its own;
#   bind  a portal of our own that binds only through BindShortcuts, as GNOME
#         48 does (KDE's backend binds at CreateSession): the key offered
#         there, and the desktop's Activated hides and shows the reader;
#   none  the real desktop portal with no backend at all: the reader falls
#         back to its own grab (which sees X11 windows only) and says so once;
#   reshaped  our portal, restarted three times, answering with "shortcuts"
#         of other shapes (a(ss), a{sv}, an integer): the reader holds nothing
#         of them, binds, and asks again each time the portal comes back;
#   silent  our portal answering in the wrong form, then not at all, then
#         well: the reader falls back to its grab after a few seconds, and
#         hands the key to the desktop (dropping its grab) when it comes back.
source "$(dirname "$0")/lib.sh"
mode=${1:?kde, bind, none, reshaped or silent}
start_x
write_settings '[其他]' '自动更新=假' '[热键]' '字符键_Boss=192' '功能键_Boss=0' \
  '字符键_下一页=50' '功能键_下一页=4'

case $mode in
kde) start_wayland_session KDE ;;
none) start_wayland_session none ;;
*) start_wayland_session GNOME ;;
esac
# Starts our portal, misbehaving as told (fake_portal.py); its pid in portal.
start_portal() {
  : >"$WORK/portal.out"
  /usr/bin/python3 "$(dirname "$0")/fake_portal.py" "$WORK/portal.log" "$1" >>"$WORK/portal.out" 2>&1 &
  portal=$!
  pids+=($portal)
  wait_until grep -q ready "$WORK/portal.out"
}
stop_portal() { kill -TERM "$portal"; wait_exit "$portal"; }
# How often the reader has said a line (grep -c, without its status).
said() { grep -c "$1" "$WORK/reader.log" || true; }
HELD="the desktop's global shortcuts hold the boss key"
FALLBACK='the desktop does not hold the boss key'
case $mode in
  bind) start_portal bind ;;
  reshaped) start_portal ass ;;
  silent) start_portal wrongsig ;;
esac

start_reader
main=$(wait_main_window)
mapped() { xwininfo -id "$main" | grep -q IsViewable; }
unmapped() { ! mapped; }
# Another X11 window has the focus, as any program would.
"$PROBE" window "$WORK/probe.log" >"$WORK/probe.out" 2>&1 &
pids+=($!)
wait_until grep -q ready "$WORK/probe.out"
probe=$(awk '/^ready/ { print $2 }' "$WORK/probe.out")
xdotool windowactivate --sync "$probe" 2>/dev/null || xdotool windowfocus --sync "$probe"

if [ "$mode" = kde ]; then
  wait_until grep -q "the desktop's global shortcuts hold the boss key" "$WORK/reader.log"
  # The desktop holds "`" now: the reader has no grab of its own on it.
  ! grep -q 'stays off' "$WORK/reader.log" || fail "the reader also tried to grab: $(cat "$WORK/reader.log")"
  # KDE bound the key when the session was made (the backend logs its calls):
  # BindShortcuts, which opens KDE's shortcut settings, is not asked for.
  grep -q 'CreateSession called' "$WORK/bus.log" || fail "the KDE backend was not asked"
  ! grep -q 'BindShortcuts called' "$WORK/bus.log" || fail "BindShortcuts opened the shortcut settings"
elif [ "$mode" = bind ]; then
  wait_until grep -q "the desktop's global shortcuts hold the boss key" "$WORK/reader.log"
  grep -q '^CreateSession boss=grave$' "$WORK/portal.log" || fail "$(cat "$WORK/portal.log")"
  grep -q '^BindShortcuts boss=grave$' "$WORK/portal.log" || fail "$(cat "$WORK/portal.log")"
elif [ "$mode" = reshaped ]; then
  # Each shape is no list of shortcuts: the reader binds, and lives.
  for shape in ass asv int; do
    [ "$shape" = ass ] || start_portal "$shape"
    n=$(grep -c '^CreateSession' "$WORK/portal.log")
    wait_test said "$HELD" -- -ge "$n"
    [ "$(grep -c '^BindShortcuts boss=grave$' "$WORK/portal.log")" = "$n" ] || fail "$(cat "$WORK/portal.log")"
    kill -0 "$READER_PID" || fail "the reader ended on shortcuts of shape $shape: $(cat "$WORK/reader.log")"
    [ "$shape" = int ] || { stop_portal; wait_test said "$FALLBACK" -- -ge "$n"; }
  done
  [ "$(grep -c '^CreateSession' "$WORK/portal.log")" = 3 ] || fail "$(cat "$WORK/portal.log")"
elif [ "$mode" = silent ]; then
  # An answer of another form: the fallback at once, and the grab works.
  wait_until grep -q "$FALLBACK: the desktop portal answered with (us)" "$WORK/reader.log"
  xdotool key grave
  wait_until unmapped
  xdotool key grave
  wait_until mapped
  # A portal that comes back and never answers: the fallback after its deadline.
  stop_portal
  start_portal silent
  asked=$SECONDS
  wait_until grep -q "$FALLBACK: the desktop portal did not answer within" "$WORK/reader.log"
  [ $((SECONDS - asked)) -le 8 ] || fail "the deadline took $((SECONDS - asked)) s"
  # And one that answers: the desktop holds the key, the grab is gone.
  stop_portal
  start_portal bind
  wait_until grep -q "$HELD" "$WORK/reader.log"
  xdotool windowactivate --sync "$probe" 2>/dev/null || xdotool windowfocus --sync "$probe"
  xdotool key grave
  wait_until grep -q '^key 96 ' "$WORK/probe.log"
  mapped || fail "the reader's own grab outlived the desktop's shortcut"
  : >"$WORK/probe.log"
else
  wait_until grep -q "$FALLBACK" "$WORK/reader.log"
fi
# The user presses the boss key: the desktop's shortcut, or the reader's grab.
boss_key() { if [ -n "${portal:-}" ]; then kill -USR1 "$portal"; else xdotool key grave; fi; }
sleep 0.3
boss_key
wait_until unmapped
boss_key
wait_until mapped
! grep -q '^key 96 ' "$WORK/probe.log" || fail "the boss key reached the other window"

# Activations register the window hotkeys again and again; the boss key is
# said once.
for _ in 1 2 3; do
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool windowactivate --sync "$probe" 2>/dev/null || true
done
if [ "$mode" = none ]; then
  [ "$(grep -c 'the desktop does not hold the boss key' "$WORK/reader.log")" = 1 ] ||
    fail "the fallback was not told exactly once: $(cat "$WORK/reader.log")"
  grep -q 'tavrelo --boss' "$WORK/reader.log" || fail "the user was not told what to bind"
fi
kill -0 "$READER_PID" || fail "the reader ended"
echo "wayland portal ($mode): ok"
