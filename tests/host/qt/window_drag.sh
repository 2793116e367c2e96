#!/usr/bin/env bash
# The window drag of the Qt host on a real X server, with openbox ("openbox")
# or without a window manager ("bare"): a press, moves and a release move the
# window by the pointer's movement, and the drag returns only after the
# release; a click without movement returns at once and moves nothing, and the
# window does not follow the pointer afterwards.
# With a second argument of 2, on a screen of ratio 2 (QT_SCALE_FACTOR): the
# pointer and the X server count device pixels, the probe logical ones.
# DRAG_PROBE is the probe program (WindowDragProbe.cpp).
set -euo pipefail
mode=${1:?openbox or bare}
R=${2:-1}
[ "$R" = 1 ] || export QT_SCALE_FACTOR=$R
# A device-pixel figure of the 1x run.
d() { echo $(($1 * R)); }
: "${DRAG_PROBE:?the probe program}"
TIMEOUT=20
pids=()
WORK=$(mktemp -d /tmp/tavrelo-drag-XXXXXX)
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# Ends what was started, the latest first (the probe before its X server),
# each given a moment to end by itself.
cleanup() {
  local i p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[i]}
    kill -TERM "$p" 2>/dev/null || continue
    for _ in $(seq 40); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL ($mode): $*" >&2
  { cat "$WORK/probe.log"; xwininfo -root -children; } >&2 || true
  exit 1
}
wait_until() {
  local deadline=$((SECONDS + TIMEOUT))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "timed out waiting for: $*"
    sleep 0.05
  done
}

exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 "$(d 1280)x$(d 800)x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_until test -s "$WORK/display"
export DISPLAY=":$(head -n1 "$WORK/display")"
if [ "$mode" = openbox ]; then
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  pids+=($!)
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until wm_ready
fi

log="$WORK/probe.log"
"$DRAG_PROBE" >"$log" 2>&1 &
pids+=($!)
wait_until grep -q '^ready' "$log"
main_window() {
  local ids
  ids=$(xdotool search --onlyvisible --class '^Tavrelo$' 2>/dev/null) || return 1
  echo "${ids%%$'\n'*}"
}
wait_until main_window >/dev/null
main=$(main_window)

lines() { grep -c "^$1" "$log" || true; }
count_is() { [ "$(lines "$1")" = "$2" ]; }
place() { xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'; }
at_place() { [ "$(place)" = "$1" ]; }
# Moves the pointer to x y with the button held until the window has reached
# place; each nudge is a new motion for a window manager that has just taken over.
drag_to() {
  local x=$1 y=$2 expected=$3 deadline=$((SECONDS + TIMEOUT))
  xdotool mousemove --sync "$x" "$y"
  until at_place "$expected"; do
    [ $SECONDS -lt $deadline ] || fail "window at $(place), not at $expected during the drag"
    xdotool mousemove --sync "$((x - 1))" "$y" mousemove --sync "$x" "$y"
    sleep 0.05
  done
}

read -r x0 y0 <<<"$(place)"
[ "$x0 $y0" = "$(d 50) $(d 50)" ] || fail "window starts at $x0,$y0"

# A drag by (+100, +70) in steps.
xdotool mousemove --sync "$(d 200)" "$(d 200)" mousedown 1
wait_until count_is press 1
xdotool mousemove --sync "$(d 230)" "$(d 220)"
drag_to "$(d 300)" "$(d 270)" "$(d 150) $(d 120)"
[ "$(lines returned)" = 0 ] || fail "the drag returned while the button was down"
xdotool mouseup 1
wait_until count_is returned 1
grep -qx 'returned 150 120' "$log" || fail "probe saw the window at: $(grep returned "$log")"
at_place "$(d 150) $(d 120)" || fail "window at $(place) after the drag"

# Clicks without movement, one released before the program sees the press and
# one held until it has: each returns, moves nothing, and leaves nothing
# following the pointer.
xdotool mousemove --sync "$(d 250)" "$(d 250)" click 1
wait_until count_is returned 2
xdotool mousedown 1
wait_until count_is press 3
xdotool mouseup 1
wait_until count_is returned 3
xdotool mousemove --sync "$(d 400)" "$(d 380)" mousemove --sync "$(d 420)" "$(d 400)"
sleep 0.3 # a window glued to the pointer would have followed by now
at_place "$(d 150) $(d 120)" || fail "window at $(place) after clicks and a move"
xdotool mousemove --sync "$(d 250)" "$(d 250)"

# Dragging again works, back by (-100, -70).
xdotool mousedown 1
wait_until count_is press 4
xdotool mousemove --sync "$(d 200)" "$(d 220)"
drag_to "$(d 150)" "$(d 180)" "$(d 50) $(d 50)"
xdotool mouseup 1
wait_until count_is returned 4
[ "$(grep returned "$log" | tail -n1)" = 'returned 50 50' ] || fail "probe saw the window at: $(grep returned "$log")"
xdotool mousemove --sync "$(d 500)" "$(d 500)"
at_place "$(d 50) $(d 50)" || fail "window at $(place) after the second drag"
echo "window drag ($mode, ratio $R): ok"
