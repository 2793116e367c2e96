#!/usr/bin/env bash
# Edge hiding ("贴边隐藏=真"), under openbox or, with "bare", without a window
# manager: a reader moved to the left edge tucks away when the pointer leaves,
# leaving a strip at screen columns 0 and 1 (a bar in the text colour), and comes back
# when the pointer touches them; the same upwards at the top edge; a reader at
# 5,5 stays.
source "$(dirname "$0")/lib.sh"
mode=${1:-openbox}
start_x "$mode"
write_settings '[其他]' '自动更新=假' '贴边隐藏=真'
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"
start_reader "$book"
main=$(wait_title '导览')

# The dark page: "常规设置.." > "取消透明..".
xdotool mousemove 900 600
sleep 0.5
open_menu "$main" 200 150
xdotool key Down Down Down Right
sleep 0.3
xdotool key Down Down Return
dark() {
  shot "$main" "$WORK/dark.png"
  [ "$(count_colour "$WORK/dark.png" 400 500 0 0 'rgb(48,53,54)' 3)" -gt 100000 ]
}
wait_until dark

geometry_is() { [ "$(window_geometry "$main")" = "$*" ]; }
root_pixel() {
  import -window root -crop "1x1+$1+$2" +repage -format '%[pixel:p{0,0}]' info:
}

# Left edge, the pointer on screen column 0 (below the window): it stays whole.
xdotool mousemove 0 700
xdotool windowmove "$main" 0 100
wait_until geometry_is 0 100 400 500
sleep 0.5
geometry_is 0 100 400 500 || fail "tucked with the pointer on column 0: $(window_geometry "$main")"
# The pointer away: it tucks to the strip of its last two columns.
xdotool mousemove 900 600
wait_until geometry_is 0 100 2 500
# The strip is a bar in the text colour, seen over any desktop.
[ "$(root_pixel 0 300)" = "srgb(234,236,236)" ] || fail "column 0 does not show the bar: $(root_pixel 0 300)"
[ "$(root_pixel 1 300)" = "srgb(234,236,236)" ] || fail "column 1 does not show the bar: $(root_pixel 1 300)"
[ "$(root_pixel 2 300)" = "srgb(216,228,236)" ] || fail "column 2 is not the desktop: $(root_pixel 2 300)"
# The pointer on its columns: the whole window comes back at x = 0.
xdotool mousemove 1 300
wait_until geometry_is 0 100 400 500
shot "$main" "$WORK/back.png"
[ "$(count_colour "$WORK/back.png" 400 500 0 0 'rgb(48,53,54)' 3)" -gt 100000 ] || fail "the page did not come back whole"

# Top edge (moved while the pointer is still on it, then the pointer leaves).
xdotool windowmove "$main" 300 0
xdotool mousemove 900 600
wait_until geometry_is 300 0 400 2
xdotool mousemove 500 1
wait_until geometry_is 300 0 400 500

# A reader at 5,5 never moves.
xdotool windowmove "$main" 5 5
xdotool mousemove 900 600
wait_until geometry_is 5 5 400 500
sleep 0.6
geometry_is 5 5 400 500 || fail "the reader at 5,5 moved: $(window_geometry "$main")"
echo "edge hiding ($mode): ok"
