#!/usr/bin/env bash
# A hotkey follows its key when the keyboard layout changes: with the boss key
# on "Q", switching to Dvorak moves q to another keycode; the new q hides and
# shows the reader, and the key that used to be q (now "'") does nothing.
source "$(dirname "$0")/lib.sh"
PROBE=${PROBE:?set PROBE to the x11_probe test client}
start_x
setxkbmap -layout us
write_settings '[其他]' '自动更新=假' '[热键]' '字符键_Boss=81' '功能键_Boss=0'
start_reader "$SAMPLE"
main=$(wait_main_window)
mapped() { xwininfo -id "$main" | grep -q IsViewable; }
unmapped() { ! mapped; }
# The reader holds q (keysym 0x71, no modifier) on the key that makes q now.
q_held() { ! "$PROBE" free 0x71 0 2>/dev/null; }

# (Probing grabs the key for an instant: give the reader time to take it first.)
sleep 0.5
wait_until q_held
xdotool key q
wait_until unmapped
xdotool key q
wait_until mapped

setxkbmap -layout us -variant dvorak
sleep 0.5
wait_until q_held
xdotool key apostrophe # where q was
sleep 0.5
mapped || fail "the old key of the boss key still hides the reader"
xdotool key q
wait_until unmapped
xdotool key q
wait_until mapped
echo "keyboard layout: ok"
