#!/usr/bin/env bash
# First start with a fresh run directory: the reset message, the borderless
# 400 x 500 window of class Tavrelo at 50,50, and Ebook.ini with the reset values.
source "$(dirname "$0")/lib.sh"
desktop_at() {
  shot "$1" "$WORK/shot.png"
  [ "$(convert "$WORK/shot.png" -format "%[pixel:p{$2,$3}]" info:)" = "srgb(216,228,236)" ]
}
start_x
start_reader

box=$(wait_window_named '信息：')
wait_file "$TAVRELO_HOME/Ebook.ini"
iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Ebook.ini" >"$WORK/ini.txt"
for line in '[其他]' '标题栏=真' '贴边隐藏=真' '自动更新=真' '隐藏图标=假' 'RJ_鼠标中键=519' '字体大小='; do
  grep -qxF "$line"$'\r' "$WORK/ini.txt" || fail "Ebook.ini lacks '$line': $(cat "$WORK/ini.txt")"
done
press_return_in "$box"

main=$(wait_main_window)
read -r x y w h <<<"$(window_geometry "$main")"
[ "$w $h" = "400 500" ] || fail "window is $w x $h"
[ "$x $y" = "50 50" ] || fail "window is at $x,$y"
xprop -id "$main" WM_CLASS | grep -q '"Tavrelo", "Tavrelo"' || fail "class: $(xprop -id "$main" WM_CLASS)"
# Borderless: the window asks for no decorations, and openbox drew no frame.
xprop -id "$main" _MOTIF_WM_HINTS | grep -qE '= 0x2, 0x[0-9a-f]+, 0x0' || fail "decorations: $(xprop -id "$main" _MOTIF_WM_HINTS)"
xprop -id "$main" _NET_FRAME_EXTENTS | grep -qE '= 0, 0, 0, 0' || fail "frame: $(xprop -id "$main" _NET_FRAME_EXTENTS)"
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not on top: $(xprop -id "$main" _NET_WM_STATE)"
[ "$(xdotool getwindowname "$main")" = "Tavrelo" ] || fail "title: $(xdotool getwindowname "$main")"
# Its size is fixed, which tiling window managers take as a wish to float.
fixed_size "$main" 400 500 || fail "size hints: $(xprop -id "$main" WM_NORMAL_HINTS)"

# The welcome page: its near-black background 0x40000 is keyed out, so the
# desktop shows through it, and only the text is drawn.
wait_until desktop_at "$main" 390 490
[ "$(count_ink "$WORK/shot.png" 300 120 10 30)" -gt 300 ] || fail "no welcome text"
echo "first run: ok"
