#!/usr/bin/env bash
# The see-through page at the reset values: the screen shows the desktop (and a
# window below) through the page background with the text on top; a click on
# the background reaches the window below, a click on the text turns the page;
# the menu's "取消透明.." gives the solid dark page and then the see-through
# page again. With "composited", a compositing manager runs throughout.
source "$(dirname "$0")/lib.sh"
mode=${1:-plain}
start_x
if [ "$mode" = composited ]; then
  xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
  pids+=($!)
  # The compositor paints the desktop itself (grey, without a root picture):
  # the colour to look for is what it shows away from every window.
  compositor_desktop() {
    DESKTOP=$(import -window root -crop 1x1+1200+700 +repage -format '%[pixel:p{0,0}]' info:)
    [ "$DESKTOP" != "srgb(216,228,236)" ] && [ "$DESKTOP" != "black" ]
  }
  wait_until compositor_desktop
fi
write_settings '[其他]' '自动更新=假'
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"

start_magenta_target
clicks="$WORK/clicks.txt"

start_reader "$book"
main=$(wait_title '导览')
# The window has an alpha channel (depth 32) either way, so a compositor that
# starts later can show it; without one the holes are cut by its shape.
depth=$(xwininfo -id "$main" | awk '/Depth:/ {print $NF}')
[ "$depth" = 32 ] || fail "window depth $depth in $mode mode"
# The page is cut out once the desktop shows where it lies.
see_through() {
  shot "$main" "$WORK/page.png"
  [ "$(count_colour "$WORK/page.png" 400 200 0 60 "$DESKTOP" 5)" -gt 20000 ]
}
wait_until see_through

# Upper part: desktop and text; lower part: the window below and text; nowhere
# the page colour itself.
[ "$(count_ink "$WORK/page.png" 380 200 18 60)" -gt 1000 ] || fail "no text over the desktop"
[ "$(count_colour "$WORK/page.png" 400 200 0 290 "$MAGENTA" 5)" -gt 20000 ] || fail "the window below does not show"
[ "$(count_colour "$WORK/page.png" 400 500 0 0 'rgb(0,0,4)' 0)" = 0 ] || fail "page colour pixels remain"
text_below=$(count_colour "$WORK/page.png" 380 180 18 290 'rgb(0,0,0)' 30)
[ "$text_below" -gt 500 ] || fail "no text over the window below ($text_below dark pixels)"

# A click on the page background reaches the window below.
at=$(convert "$WORK/page.png" -crop 200x60+250+300 +repage -alpha off -fuzz 5% -fill black -opaque "$MAGENTA" \
  -fill white +opaque black txt:- | awk -F'[,: ]+' '!found && /#000000/ {print $1 + 250, $2 + 300; found = 1}')
[ -n "$at" ] || fail "no background pixel to click"
read -r bx by <<<"$at"
click_at "$main" "$bx" "$by"
wait_until grep -q press "$clicks"

# A click on the text turns the page (right half: forward); the window below hears nothing.
convert "$WORK/page.png" -crop 360x14+24+6 +repage "$WORK/status1.png"
click_ink "$main" 300 150
turned() {
  shot "$main" "$WORK/page2.png"
  convert "$WORK/page2.png" -crop 360x14+24+6 +repage "$WORK/status2.png"
  ! compare -metric AE "$WORK/status1.png" "$WORK/status2.png" null: 2>/dev/null
}
wait_until turned
[ "$(grep -c press "$clicks")" = 1 ] || fail "a click on the text went through: $(cat "$clicks")"

# "常规设置.." > "取消透明..": the solid dark page, light text, nothing of the desktop.
choose_see_through_item() {
  open_menu "$main" 200 150
  xdotool key Down Down Down Right
  sleep 0.3
  xdotool key Down Down Return
}
choose_see_through_item
dark() {
  shot "$main" "$WORK/dark.png"
  [ "$(count_colour "$WORK/dark.png" 400 500 0 0 'rgb(48,53,54)' 3)" -gt 100000 ]
}
wait_until dark
[ "$(count_colour "$WORK/dark.png" 400 500 0 0 "$DESKTOP" 0)" = 0 ] || fail "the dark page is not solid"
[ "$(count_colour "$WORK/dark.png" 400 500 0 0 "$MAGENTA" 0)" = 0 ] || fail "the dark page is not solid"
[ "$(count_colour "$WORK/dark.png" 380 440 18 30 'rgb(234,236,236)' 20)" -gt 1000 ] || fail "no light text"
# Solid: a click on an empty part of the page turns back, the window below hears nothing.
click_at "$main" 100 470
sleep 0.5
[ "$(grep -c press "$clicks")" = 1 ] || fail "a click on the dark page went through"

# The item again: see-through with black text.
choose_see_through_item
wait_until see_through
[ "$(count_colour "$WORK/page.png" 380 440 18 30 'rgb(0,0,0)' 30)" -gt 1000 ] || fail "no black text"
echo "see through ($mode): ok"
