#!/usr/bin/env bash
# Making the page comfortable, on the real reader under xcompmgr: Alt+3 goes
# to the level of half transparency the settings file chose, Ctrl and the
# wheel over the reader change that level (and turn no page), the tinted page
# shows the dark page's background blended with the desktop while its text
# stays solid, and a face picked in the settings window's list is saved and
# lays the book out again.
source "$(dirname "$0")/lib.sh"
start_x
start_compositor
write_settings '[其他]' '自动更新=假' '贴边隐藏=假' '透明度=30' '半透明底色=真' '底色不透明度=40' \
  '[热键]' '字符键_透明=51' '功能键_透明=4'
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"
start_reader "$book"
main=$(wait_title '导览')
sleep 0.5
activate() { xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"; }
activate

# The window's alpha as the compositor is told it, in percent.
opacity() {
  local value
  value=$(xprop -id "$main" _NET_WM_WINDOW_OPACITY 2>/dev/null | awk -F' = ' '/=/ {print $2}')
  [ -n "$value" ] || value=4294967295
  echo $(((value * 100 + 2147483647) / 4294967295))
}
# (Functions, so each wait asks again.)
opacity_is() { [ "$(opacity)" = "$1" ]; }
setting_is() { [ "$(setting "$1")" = "$2" ]; }
status_differs() { [ "$(status)" != "$1" ]; }
status() { shot "$main" "$WORK/s.png" && convert "$WORK/s.png" -crop 360x14+24+6 +repage -format '%#' info:; }
setting() { iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Ebook.ini" | tr -d '\r' | grep "^$1=" | cut -d= -f2-; }

[ "$(opacity)" = 100 ] || fail "the reader starts at $(opacity) %"
# Text to hold the pointer over (the see-through page takes it only there).
at=$(ink_near "$main" 200 100 300 150)
[ -n "$at" ] || fail "no text on the page"
page1=$(status)
xdotool key alt+3
wait_until opacity_is 30

# Ctrl and the wheel, over the reader in front: 5 % a notch.
# shellcheck disable=SC2086
xdotool mousemove --window "$main" $at
xdotool keydown ctrl click 4 keyup ctrl
wait_until opacity_is 35
xdotool keydown ctrl click 5 click 5 click 5 keyup ctrl
wait_until opacity_is 20
wait_until setting_is 透明度 20
# Alt+3 goes to opaque and back to the level the wheel left.
xdotool key alt+3
wait_until opacity_is 100
[ "$(status)" = "$page1" ] || fail "Ctrl and the wheel turned the page"
xdotool key alt+3
wait_until opacity_is 20
xdotool key alt+3
wait_until opacity_is 100
# The wheel alone turns the page and leaves the opacity.
xdotool click 5
wait_until status_differs "$page1"
[ "$(opacity)" = 100 ] || fail "the wheel alone changed the opacity"

# The tinted page ("常规设置.." > "取消透明.." switches to it): the background blends the
# dark page's 48,53,54 at 40 % with the desktop, the text stays solid.
open_menu "$main" 200 150
xdotool key Down Down Down Right
sleep 0.3
xdotool key Up Return
read -r dr dg db <<<"$(echo "$DESKTOP" | tr -dc '0-9,' | tr ',' ' ')"
expected="$(((48 * 102 + dr * 153) / 255)) $(((53 * 102 + dg * 153) / 255)) $(((54 * 102 + db * 153) / 255))"
pixel() { convert "$WORK/tint.png" -crop "1x1+$1+$2" +repage -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:; }
near() {
  local a=($1) e=($2) i
  for i in 0 1 2; do [ $((a[i] - e[i])) -le 8 ] && [ $((e[i] - a[i])) -le 8 ] || return 1; done
}
tinted() {
  shot "$main" "$WORK/tint.png"
  near "$(pixel 395 490)" "$expected" &&
    [ "$(count_colour "$WORK/tint.png" 380 440 10 40 'rgb(236,236,234)' 3)" -gt 300 ]
}
wait_until tinted
echo "the tinted page: background $(pixel 395 490) (expected about $expected), solid text pixels" \
  "$(count_colour "$WORK/tint.png" 380 440 10 40 'rgb(236,236,234)' 3)"

# A face from the list, found by typing part of its name.
open_menu "$main" 200 150
xdotool key Up Up Up Return
dialog=$(wait_window_named '通用设置')
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.3
click_at "$dialog" 140 105 # the face list's search box
xdotool key ctrl+a
xdotool type --delay 20 'Noto Sans Mono CJK SC'
xdotool key Return
click_at "$dialog" 107 275 # 保存设置
wait_until sh -c "! xdotool search --onlyvisible --name '通用设置' >/dev/null 2>&1"
wait_until setting_is 字体名称 'Noto Sans Mono CJK SC'
main=$(wait_title '导览')
wait_until tinted
kill -0 "$READER_PID" || fail "the reader ended"
echo "reading comfort: ok"
