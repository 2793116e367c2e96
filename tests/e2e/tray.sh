#!/usr/bin/env bash
# The tray icon in a tray host (trayer): it appears with the program's icon, a
# left click brings back a minimised reader, a right click opens the reader's
# menu; with "隐藏图标=真" there is no icon.
source "$(dirname "$0")/lib.sh"
start_x
trayer --edge bottom --align right --widthtype request --height 32 >"$WORK/trayer.log" 2>&1 &
pids+=($!)
wait_window_named '^panel$' >/dev/null

# The icon's window: the reader's window inside the tray panel.
tray_icon() {
  xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {p = 1}
                              p && /"Tavrelo": \("Tavrelo" "Tavrelo"\)/ && !id {id = $1} END {print id}'
}
has_icon() { [ -n "$(tray_icon)" ]; }

write_settings '[其他]' '自动更新=假'
start_reader
main=$(wait_main_window)
wait_until has_icon
icon=$(tray_icon)
# The cover of the book mark is dark teal (47, 93, 98).
import -window "$icon" "$WORK/icon.png"
[ "$(count_colour "$WORK/icon.png" 22 30 0 0 'rgb(47,93,98)' 10)" -gt 40 ] || fail "the icon is not the program's"

# A left click brings a minimised reader back.
xdotool windowminimize --sync "$main"
click_at "$icon" 11 15
shown() { xwininfo -id "$main" | grep -q 'IsViewable'; }
wait_until shown

# A right click opens "右键菜单": a popup of the reader that is neither the
# icon nor the main window.
menu_open() {
  local id w
  for id in $(xdotool search --onlyvisible --class '^Tavrelo$' 2>/dev/null || true); do
    [ "$id" = "$((icon))" ] && continue
    xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
    w=$(xwininfo -id "$id" | awk '/Width:/ {print $NF}')
    [ "$w" -ge 80 ] && return 0
  done
  return 1
}
click_at "$icon" 11 15 3
wait_until menu_open
xdotool key Escape

# "隐藏图标=真": the next reader shows no icon.
kill -TERM "$READER_PID"
wait_exit "$READER_PID"
wait_until bash -c "! xwininfo -root -tree | grep -q '\"Tavrelo\": (\"Tavrelo\"'"
write_settings '[其他]' '自动更新=假' '隐藏图标=真'
start_reader
wait_main_window >/dev/null
sleep 1
has_icon && fail "an icon shows although 隐藏图标 is 真"
echo "tray: ok"
