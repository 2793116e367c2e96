#!/usr/bin/env bash
# Desktop-wide input: Alt+1 / Alt+2 turn pages only while the reader is the
# active window, and otherwise reach the other program; the boss key "`" and a
# middle click anywhere hide and show the reader (the click still reaching the
# window under the mouse, a second click within half a second doing nothing);
# one wheel notch turns one page after several books were opened, and with the
# list open the wheel scrolls the list; a hotkey another program holds is
# refused while the rest work, and said once however often the reader is
# activated; a modifier code with unknown bits grabs nothing.
source "$(dirname "$0")/lib.sh"
PROBE=${PROBE:?set PROBE to the x11_probe test client}
start_x
write_settings '[其他]' '自动更新=假' '[热键]' 'RJ_鼠标中键=519' \
  '字符键_Boss=192' '字符键_上一页=49' '字符键_下一页=50' '字符键_透明=51' '字符键_增加书签=69' '字符键_历史书签=53' \
  '功能键_Boss=0' '功能键_上一页=4' '功能键_下一页=4' '功能键_透明=4' '功能键_增加书签=8' '功能键_历史书签=4'

# Books of many pages and 60 chapters, so the chapter list scrolls.
make_book() {
  awk -v word="$2" 'BEGIN { for (c = 1; c <= 60; c++) { printf "第%d章 %s\r\n", c, word;
    for (i = 1; i <= 12; i++) printf "%s第%d章的第%d段文字，用来试一试翻页。\r\n", word, c, i } }' |
    iconv -f UTF-8 -t GBK >"$1"
}
make_book "$WORK/book.txt" 甲
make_book "$WORK/other.txt" 乙

# Another program holds Alt+3 (keysym "3", Mod1) before the reader starts.
"$PROBE" grab 0x33 8 >"$WORK/grab.out" 2>&1 &
pids+=($!)
wait_until grep -q ready "$WORK/grab.out"
"$PROBE" window "$WORK/probe.log" >"$WORK/probe.out" 2>&1 &
pids+=($!)
wait_until grep -q ready "$WORK/probe.out"
probe=$(awk '/^ready/ { print $2 }' "$WORK/probe.out")
wait_until xdotool getwindowname "$probe"
touch "$WORK/probe.log"

start_reader "$WORK/book.txt"
main=$(wait_title 'book')
wait_until grep -q 'hotkey Alt+3 stays off: another program has taken it' "$WORK/reader.log"

# The status line names the page: its pixels tell pages apart.
status() {
  import -window "$main" "$WORK/status.png" 2>/dev/null &&
    convert "$WORK/status.png" -crop 360x14+24+6 +repage -format '%#' info: 2>/dev/null || echo none
}
wait_status() { wait_test status -- = "$1"; }
mapped() { xwininfo -id "$main" | grep -q IsViewable; }
unmapped() { ! mapped; }
activate() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
wait_active() { wait_test xdotool getactivewindow -- = "$1"; }
# Whether Alt+2 is free to grab: the reader holds it exactly while it is active.
alt2_free() { "$PROBE" free 0x32 8 2>/dev/null; }
alt2_held() { ! alt2_free; }
# The reader is the active window and holds its page keys, and still does a
# moment later (the window manager's focus changes have settled).
reader_ready() {
  activate "$main"
  wait_active "$main"
  # Probing grabs the key for an instant: let the reader take it first.
  sleep 0.3
  wait_until alt2_held
  sleep 0.5
  wait_until alt2_held
}

activate "$main"
wait_test status -- != none
page1=$(status)
click_ink "$main" 300 300
wait_test status -- != "$page1"
page2=$(status)
click_ink "$main" 100 300
wait_status "$page1"

# Page hotkeys while the reader is active.
reader_ready
xdotool key alt+2
wait_status "$page2"
xdotool key alt+1
wait_status "$page1"
# The bookmark key "E" with modifier 8 (no modifier of ours) is no binding:
# the bare "e" stays with the other programs.
"$PROBE" free 0x65 0 || fail "modifier 8 grabbed the bare E key"

# Another window is active: the keys are its own.
activate "$probe"
wait_active "$probe"
wait_until alt2_free
sleep 0.5
wait_until alt2_free
xdotool key alt+2
wait_until grep -q '^key 50 8$' "$WORK/probe.log"
sleep 0.3
[ "$(status)" = "$page1" ] || fail "Alt+2 turned a page while another window was active"

# The boss key, with the other window active and with the reader active.
geometry=$(window_geometry "$main")
xdotool key grave
wait_until unmapped
xdotool key grave
wait_until mapped
[ "$(window_geometry "$main")" = "$geometry" ] || fail "the reader came back elsewhere: $(window_geometry "$main")"
activate "$main"
wait_active "$main"
xdotool key grave
wait_until unmapped
xdotool key grave
wait_until mapped
! grep -q '^key 96 ' "$WORK/probe.log" || fail "the boss key reached the other window"

# A middle click over the other window hides the reader; a second one within
# half a second does nothing; the window under the mouse gets both.
sleep 0.6
xdotool mousemove --window "$probe" 200 150 click --repeat 2 --delay 150 2
wait_until unmapped
wait_test grep -c '^button 2$' "$WORK/probe.log" -- = 2
sleep 0.3
unmapped || fail "a second middle click within 500 ms showed the reader again"
sleep 0.5
xdotool click 2
wait_until mapped

# Open two more books through the menu's open dialog.
open_in_dialog() {
  activate "$main"
  open_menu "$main" 200 200
  xdotool key Down Return
  local dialog
  dialog=$(wait_window_named '请选择文件')
  activate "$dialog"
  sleep 0.3
  xdotool type --delay 5 "$1"
  xdotool key Return
}
open_in_dialog "$WORK/other.txt"
main=$(wait_title 'other')
open_in_dialog "$WORK/book.txt"
main=$(wait_title 'book')
reader_ready
# Over the text: a wheel over a cut-out pixel reaches the desktop, where
# openbox switches workspaces.
# shellcheck disable=SC2046
xdotool mousemove --window "$main" $(ink_near "$main" 250 300)
wait_status "$page1"

# One notch, one page (several observers would turn several).
xdotool click 5
wait_status "$page2"
sleep 0.5
[ "$(status)" = "$page2" ] || fail "one wheel notch turned more than one page"
# shellcheck disable=SC2046
xdotool mousemove --window "$main" $(ink_near "$main" 250 300) # the new page's text
xdotool click 4
wait_status "$page1"

# With the chapter list open the wheel scrolls the list, not the pages.
click_ink "$main" 12 12 1 16 16 # the corner mark
sleep 0.5
list() { import -window "$main" "$WORK/list.png" && convert "$WORK/list.png" -crop 190x400+6+20 +repage -format '%#' info:; }
before=$(list)
xdotool mousemove --window "$main" 100 200 click 5
wait_test list -- != "$before"
sleep 0.3
[ "$(status)" = "$page1" ] || fail "the wheel turned a page while the list was open"

kill -0 "$READER_PID" || fail "the reader ended"
# Each binding that stays off is told once, after many activations.
[ "$(grep -c 'hotkey Alt+3 stays off' "$WORK/reader.log")" = 1 ] || fail "Alt+3 told more than once"
[ "$(grep -c 'hotkey E stays off: its modifier code 8' "$WORK/reader.log")" = 1 ] ||
  fail "the modifier 8 binding was not told exactly once"
echo "desktop input: ok"
