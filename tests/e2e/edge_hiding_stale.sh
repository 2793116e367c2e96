#!/usr/bin/env bash
# Edge hiding on the see-through page without polling the pointer where its
# position goes stale. "x11": the pointer leaves the reader for a second X
# screen, where the position the server reports lies inside the reader's
# rectangle on the first: the reader tucks away all the same. "wayland": the
# reader runs as in a Wayland session (composited, as those always are), where
# it follows only the pointer crossing its edge. Either way the tucked strip's
# input shape covers it whole (its pixels are mostly the key colour), and the
# pointer touching it brings the whole window back.
source "$(dirname "$0")/lib.sh"
PROBE=${PROBE:?set PROBE to the x11_probe test client}
session=${1:-x11}
E2E_SECOND_SCREEN=1 start_x
if [ "$session" = wayland ]; then
  export XDG_SESSION_TYPE=wayland
  start_compositor
fi
write_settings '[其他]' '自动更新=假' '贴边隐藏=真'
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"
start_reader "$book"
main=$(wait_title '导览')
geometry_is() { [ "$(window_geometry "$main")" = "$*" ]; }

# At the left edge with the pointer on its text: it stays whole.
xdotool mousemove 200 400
xdotool windowmove "$main" 0 100
wait_until geometry_is 0 100 400 500
# shellcheck disable=SC2046
xdotool mousemove --window "$main" $(ink_near "$main" 200 300)
sleep 0.5
geometry_is 0 100 400 500 || fail "tucked with the pointer on it: $(window_geometry "$main")"

# The pointer leaves: to the second screen (at 200,300 of its own), or to the desktop.
if [ "$session" = x11 ]; then
  xdotool mousemove --screen 1 200 300
else
  xdotool mousemove 900 600
fi
wait_until geometry_is 0 100 2 500
shape=$("$PROBE" input-shape "$main")
[ "$shape" = "1 0 0 2 500" ] || fail "the strip does not take the pointer everywhere: $shape"
# Back on the first screen, on the strip: the whole window returns.
xdotool mousemove --screen 0 1 300
wait_until geometry_is 0 100 400 500
# And stays: its own shape changing under a pointer that now rests on a
# cut-out pixel is no leave (it tucked again at once under load).
sleep 1
geometry_is 0 100 400 500 || fail "tucked again at once: $(window_geometry "$main")"
echo "edge hiding with a stale pointer ($session): ok"
