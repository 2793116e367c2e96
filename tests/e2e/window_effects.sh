#!/usr/bin/env bash
# The see-through page through what happens around the reader. The settings
# window turns always-on-top off and on, and so does the hotkey reset's message
# inside it; Qt then makes a new native window at the next show: after the boss
# key hides and shows the reader, its page is still cut out and a click on the
# background still reaches the window below. The wheel over the settings
# window (which carries the reader's class) turns no page. A compositing
# manager that starts ("plain") or stops ("composited") during the run leaves
# the page see-through. The horizontal wheel turns pages as on Windows.
source "$(dirname "$0")/lib.sh"
PROBE=${PROBE:?set PROBE to the x11_probe test client}
mode=${1:-plain}
start_x
[ "$mode" = composited ] && start_compositor
write_settings '[其他]' '自动更新=假' '贴边隐藏=假' '[热键]' '字符键_Boss=192' '功能键_Boss=0'
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"

start_magenta_target
clicks="$WORK/clicks.txt"

start_reader "$book"
main=$(wait_title '导览')
# The page is cut out: the desktop shows above, the window below underneath,
# and nowhere the key colour (near black) of the page.
see_through() {
  shot "$main" "$WORK/page.png"
  [ "$(count_colour "$WORK/page.png" 400 200 0 60 "$DESKTOP" 5)" -gt 20000 ] &&
    [ "$(count_colour "$WORK/page.png" 400 200 0 290 "$MAGENTA" 5)" -gt 20000 ]
}
# A click on a background pixel over the window below reaches it (also through
# the window manager's frame, which must follow the shape of a new window).
clicks_pass() {
  local before at bx by
  before=$(grep -c press "$clicks" || true)
  at=$(convert "$WORK/page.png" -crop 200x60+250+300 +repage -alpha off -fuzz 5% -fill black -opaque "$MAGENTA" \
    -fill white +opaque black txt:- | awk -F'[,: ]+' '!found && /#000000/ {print $1 + 250, $2 + 300; found = 1}')
  [ -n "$at" ] || fail "$1: no background pixel to click"
  read -r bx by <<<"$at"
  click_at "$main" "$bx" "$by"
  for _ in $(seq 50); do
    [ "$(grep -c press "$clicks")" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "$1: a click on the page's background did not reach the window below"
}
# The page's holes take no clicks: its input shape is cut (a compositor shows
# the holes before the shape arrives).
input_cut() { [ "$("$PROBE" input-shape "$main" | cut -d' ' -f1)" -gt 1 ]; }
check_page() {
  wait_until see_through
  wait_until input_cut
  [ "$(count_colour "$WORK/page.png" 400 500 0 0 'rgb(0,0,4)' 0)" -lt 1000 ] || fail "$1: the page is a dark box"
  clicks_pass "$1"
}
status() { shot "$main" "$WORK/s.png" && convert "$WORK/s.png" -crop 360x14+24+6 +repage -format '%#' info:; }
mapped() { xwininfo -id "$main" 2>/dev/null | grep -q IsViewable; }
boss_twice() {
  xdotool key grave
  wait_until sh -c "! xwininfo -id $main 2>/dev/null | grep -q IsViewable"
  xdotool key grave
  main=$(wait_title '导览')
  wait_until mapped
}
check_page "at start"
page1=$(status)

# The horizontal wheel over the active reader: tilted left (-120, like the
# wheel rolled toward the user) it turns forward, tilted right back.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
# shellcheck disable=SC2046
xdotool mousemove --window "$main" $(ink_near "$main" 250 300)
xdotool click 6
wait_test status -- != "$page1"
xdotool click 7
wait_test status -- = "$page1"

# The settings window ("通用设置..") with the wheel turned over it, then closed.
open_menu "$main" 200 150
xdotool key Up Up Up Return
dialog=$(wait_window_named '通用设置')
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
wait_test xdotool getactivewindow -- = "$dialog"
xdotool mousemove --window "$dialog" 100 200 click 5
sleep 0.3
xdotool click 5
sleep 0.3
xdotool key Escape
wait_until sh -c "! xdotool search --onlyvisible --name '通用设置' >/dev/null 2>&1"
[ "$(status)" = "$page1" ] || fail "the wheel over the settings window turned the page"
boss_twice
check_page "after the settings window and the boss key"

# The hotkey reset's message ("已重置所有热键!") inside the settings window.
open_menu "$main" 200 150
xdotool key Up Up Up Return
dialog=$(wait_window_named '通用设置')
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.3
click_settings_tab "$dialog" 1 # "热键", whose button resets the hotkeys
sleep 0.3
click_at "$dialog" 107 275
message=$(wait_window_named '信息')
press_return_in "$message"
wait_until sh -c "! xdotool search --onlyvisible --name '信息' >/dev/null 2>&1"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key Escape
wait_until sh -c "! xdotool search --onlyvisible --name '通用设置' >/dev/null 2>&1"
boss_twice
check_page "after the hotkey reset's message and the boss key"

# A compositing manager that starts or stops now.
if [ "$mode" = composited ]; then
  kill "$COMPOSITOR"
  wait "$COMPOSITOR" 2>/dev/null || true
  DESKTOP='rgb(216,228,236)'
  check_page "after the compositor stopped"
else
  start_compositor
  check_page "after a compositor started"
fi
# A page turn redraws it: still see-through.
click_ink "$main" 300 150
wait_test status -- != "$page1"
check_page "after a page turn"
kill -0 "$READER_PID" || fail "the reader ended"
echo "window effects ($mode): ok"
