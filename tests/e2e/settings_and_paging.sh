#!/usr/bin/env bash
# "页面调整..", "自动翻页.." and "通用设置.." on the real reader. Page adjustment
# runs with and without a window manager ("bare"): the pointer drags the
# corner, a click ends it, and the window, the settings file and the wrapping
# follow the new size. Under openbox also: pages turn every second until
# automatic turning is chosen again, and the settings window saves Arial 16
# with the same first line on screen.
source "$(dirname "$0")/lib.sh"
mode=${1:-openbox}
start_x "$mode"

# A book of thin lines ("一") with heavy ones ("■") where they can be seen: a
# paragraph of 90 at the start, which fills the page's width, and five lines
# with 5 each, one of which begins page 3 at 10 points (21 lines a page).
make_book() {
  {
    printf '%s\r\n' "$(printf '■%.0s' $(seq 90))"
    for i in $(seq 2 39); do printf '一一一一一一一一一一\r\n'; done
    for i in $(seq 40 44); do printf '■一■一■一■一■一\r\n'; done
    for i in $(seq 45 400); do printf '一一一一一一一一一一\r\n'; done
  } | iconv -f UTF-8 -t GBK >"$1"
}
book="$WORK/书.txt"
make_book "$book"
write_settings '[其他]' '自动更新=假' '自动打开=假' '贴边隐藏=假' '[窗口]' '窗口宽度=400' '窗口高度=500'

# Items of "右键菜单" are opened with a right click in the page's middle.
MENU_AT="200 200"
setting() { iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Ebook.ini" | tr -d '\r' | grep -F "$1=" | cut -d= -f2; }
# Black pixels of the rows 5 and 6 of the page: thin lines, or the heavy paragraph
# wrapped on to them.
rows56() { shot "$main" "$WORK/rows.png"; count_colour "$WORK/rows.png" 150 36 20 110 'rgb(0,0,0)'; }

start_reader "$book"
main=$(wait_title '书')
sleep 0.5
before=$(rows56)

# "常规设置.." > "页面调整..": the pointer is on the corner; drag it, click.
menu Down Down Down Right Down Return
read -r x y w h <<<"$(window_geometry "$main")"
sleep 0.5
xdotool mousemove $((x + 219)) $((y + 359))
sleep 0.3
xdotool click 1
window_size() { window_geometry "$1" | cut -d' ' -f3-; }
wait_test window_size "$main" -- = "220 360"
# The size hints follow the new size.
wait_until fixed_size "$main" 220 360
wait_test setting 窗口宽度 -- = 220
[ "$(setting 窗口高度)" = 360 ] || fail "height stored: $(setting 窗口高度)"
sleep 1
after=$(rows56)
# At 400 pixels the paragraph takes three rows; at 220, seven.
[ "$after" -gt $((before * 3)) ] || fail "not wrapped at the new width ($before -> $after ink pixels)"
echo "page adjustment ($mode): ok"
[ "$mode" = openbox ] || exit 0

# Back to 400 x 500 with Return instead of a click.
menu Down Down Down Right Down Return
read -r x y w h <<<"$(window_geometry "$main")"
sleep 0.5
xdotool mousemove $((x + 399)) $((y + 499))
sleep 0.3
xdotool key Return
wait_test setting 窗口宽度 -- = 400

# "自动翻页.." at 1 second turns pages; chosen again, it stops.
status() { shot "$main" "$WORK/s.png"; convert "$WORK/s.png" -crop 360x14+24+6 +repage "$WORK/$1.png"; }
same() { compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>/dev/null; }
status p1
menu Down Down Down Right Return
dialog=$(wait_window_named '自动翻页设置')
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a 1 Return
sleep 2.5
status p2
same p1 p2 && fail "no page turned in 2.5 s"
menu Down Down Down Right Return
sleep 0.3
status stop1
sleep 2.5
status stop2
same stop1 stop2 || fail "pages still turn after stopping"
echo "automatic turning: ok"

# "跳转页面.." to page 2 (no heavy line), then 3 (the heavy line first).
page_ink() { shot "$main" "$WORK/page.png"; count_colour "$WORK/page.png" 200 440 18 30 'rgb(0,0,0)'; }
jump() {
  menu Down Down Right Down Down Return
  dialog=$(wait_window_named '请输入欲跳至页数')
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a "$1" Return
  sleep 0.8
}
jump 2
thin=$(page_ink)
jump 3
heavy=$(page_ink)
[ "$heavy" -gt $((thin + 200)) ] || fail "page 3 does not show the heavy line ($thin / $heavy)"

# "通用设置..": size "，16" and "Arial", saved.
menu Up Up Up Return
dialog=$(wait_window_named '通用设置')
sleep 0.5
xdotool mousemove --window "$dialog" 143 79 click 1
sleep 0.5
xdotool key Down Down Down Down Down Down Return # 10 to 16, a size a step
sleep 0.3
xdotool mousemove --window "$dialog" 143 105 click 1
sleep 0.5
xdotool key Down Return
sleep 0.3
xdotool mousemove --window "$dialog" 107 275 click 1
wait_test setting 字体大小 -- = 16
[ "$(setting 字体名称)" = Arial ] || fail "face stored: $(setting 字体名称)"
wait_until sh -c "! xdotool search --onlyvisible --name '通用设置' >/dev/null 2>&1"
sleep 1
# 14 lines a page now: the page holding that line shows the heavy lines, and
# not the paragraph of 90 of page 1, the only ink on the right of a page.
again=$(page_ink)
[ "$again" -gt $((thin + 200)) ] || fail "the first line is not on screen after saving ($thin / $again)"
right=$(count_colour "$WORK/page.png" 140 400 250 30 'rgb(0,0,0)')
[ "$right" -lt 50 ] || fail "the book's first page is shown after saving ($right pixels on the right)"
echo "settings window: ok"
