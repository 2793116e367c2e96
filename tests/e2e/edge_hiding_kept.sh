#!/usr/bin/env bash
# Edge hiding under a window manager that does not let a window place itself
# (as sway does with X11 windows, or a tiling window manager): every move the
# reader asks for lands the window in the centre of the screen. A reader at
# the edge whose tuck lands in the centre comes back whole, says so once, and
# tucks no more: it stays on the screen, shows its page and still turns it.
# With "late", the window manager puts windows where they ask, but only 1.5 s
# after each request (a loaded desktop): the reader still tucks and comes back.
source "$(dirname "$0")/lib.sh"
: "${CENTRING_WM:?set CENTRING_WM to the centring window manager}"
mode=${1:-centring}
start_x bare
if [ "$mode" = late ]; then
  "$CENTRING_WM" --late 1500 >"$WORK/wm.log" 2>&1 &
  pids+=($!)
  wait_until grep -q ready "$WORK/wm.log"
  write_settings '[其他]' '自动更新=假' '贴边隐藏=真'
  book="$WORK/导览.txt"
  cp "$SAMPLE" "$book"
  xdotool mousemove 0 700
  start_reader "$book"
  main=$(wait_title '导览')
  geometry_is() { [ "$(window_geometry "$main")" = "$*" ]; }
  geometry_is 0 100 400 500 || fail "the reader did not start at the left edge: $(window_geometry "$main")"
  xdotool mousemove 1200 700
  wait_until geometry_is 0 100 2 500
  ! grep -q 'keeps the window away' "$WORK/reader.log" || fail "a late window manager counted as keeping it away"
  xdotool mousemove 1 300
  wait_until geometry_is 0 100 400 500
  echo "edge hiding under a late window manager: ok"
  exit 0
fi
"$CENTRING_WM" >"$WORK/wm.log" 2>&1 &
pids+=($!)
wait_until grep -q ready "$WORK/wm.log"
write_settings '[其他]' '自动更新=假' '贴边隐藏=真'
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"
# The pointer on column 0 keeps the reader whole until the test lets it go.
xdotool mousemove 0 700
start_reader "$book"
main=$(wait_title '导览')
geometry_is() { [ "$(window_geometry "$main")" = "$*" ]; }
said() { grep -c 'keeps the window away from the screen edge' "$WORK/reader.log" || true; }

# The window manager mapped it at the left edge.
geometry_is 0 100 400 500 || fail "the reader did not start at the left edge: $(window_geometry "$main")"

# The pointer away: the tuck lands in the centre, and the whole window comes back.
xdotool mousemove 1200 700
wait_until sh -c "grep -q 'keeps the window away from the screen edge' '$WORK/reader.log'"
wait_until geometry_is 440 150 400 500

# It tucks no more: the pointer comes over the page and goes again.
# shellcheck disable=SC2046
xdotool mousemove --window "$main" $(ink_near "$main" 200 200)
sleep 0.3
xdotool mousemove 1200 700
sleep 0.6
geometry_is 440 150 400 500 || fail "the reader moved again: $(window_geometry "$main")"
[ "$(said)" -eq 1 ] || fail "said $(said) times"

# It shows its page over the desktop, and a click on the text turns it.
shot "$main" "$WORK/before.png"
[ "$(count_ink "$WORK/before.png" 400 500 0 0)" -gt 1000 ] || fail "no text on the screen"
click_ink "$main" 200 250
turned() {
  shot "$main" "$WORK/after.png"
  [ "$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1 || true)" -gt 1000 ]
}
wait_until turned
echo "edge hiding kept from the edge: ok"
