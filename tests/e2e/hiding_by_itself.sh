#!/usr/bin/env bash
# Hiding by itself on the real reader under xcompmgr: with "离开隐藏" the
# window's alpha goes to 0 when the pointer leaves it and back when the
# pointer returns over its place; with "闲置隐藏=2" the reader hides after two
# seconds without use, and the boss key brings it back.
source "$(dirname "$0")/lib.sh"
start_x
start_compositor
write_settings '[其他]' '自动更新=假' '贴边隐藏=假' '离开隐藏=真' '[热键]' '字符键_Boss=192' '功能键_Boss=0'
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"
start_reader "$book"
main=$(wait_title '导览')
opacity() {
  local value
  value=$(xprop -id "$main" _NET_WM_WINDOW_OPACITY 2>/dev/null | awk -F' = ' '/=/ {print $2}')
  echo $(((${value:-4294967295} * 100 + 2147483647) / 4294967295))
}
# (Functions, so each wait asks again.)
opacity_is() { [ "$(opacity)" = "$1" ]; }
read -r x y w h <<<"$(window_geometry "$main")"
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.5
xdotool mousemove 1200 700
wait_until opacity_is 0
xdotool mousemove $((x + 40)) $((y + 60))
wait_until opacity_is 100
echo "leave-hiding: faded out and back"

quit_from_menu "$main"
write_settings '[其他]' '自动更新=假' '贴边隐藏=假' '闲置隐藏=2' '[热键]' '字符键_Boss=192' '功能键_Boss=0'
xdotool mousemove 1200 700
start_reader "$book"
main=$(wait_title '导览')
mapped() { xwininfo -id "$main" 2>/dev/null | grep -q IsViewable; }
start=$SECONDS
wait_until sh -c "! xwininfo -id $main 2>/dev/null | grep -q IsViewable"
[ $((SECONDS - start)) -ge 1 ] || fail "the reader hid at once"
xdotool key grave
main=$(wait_title '导览')
wait_until mapped
kill -0 "$READER_PID" || fail "the reader ended"
echo "hiding by itself: ok"
