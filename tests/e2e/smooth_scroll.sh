#!/usr/bin/env bash
# Wheel paging from a pointer that scrolls smoothly: sway's virtual pointer,
# which XWayland gives scroll valuators, as libinput gives a touchpad or a
# mouse on X11 (Xvfb's pointers have none). The pointer appears only after the
# reader started, as a plugged-in mouse does, so the reader must hear the new
# device. Its scrolling is added up: a notch's worth turns one page (the wheel
# buttons the server makes up from it do not turn another), two halves turn one.
source "$(dirname "$0")/lib.sh"
VIRTUAL_WHEEL=${VIRTUAL_WHEEL:?set VIRTUAL_WHEEL to the virtual_wheel test client}

# A book of many pages.
awk 'BEGIN { for (c = 1; c <= 40; c++) { printf "第%d章\r\n", c;
  for (i = 1; i <= 20; i++) printf "第%d章的第%d段，一段用来翻页的文字。\r\n", c, i } }' |
  iconv -f UTF-8 -t GBK >"$WORK/book.txt"
write_settings '[其他]' '自动更新=假'
start_sway "$TAVRELO_BIN" "$VIRTUAL_WHEEL"
reader="$WORK/$(basename "$TAVRELO_BIN")"
# X clients run as sway's user, the only one XWayland lets in; what they
# write goes where that user may write.
xdotool() { "${in_sway[@]}" xdotool "$@"; }
xwininfo() { "${in_sway[@]}" xwininfo "$@"; }
import() { "${in_sway[@]}" import "$@"; }
shots=$XDG_RUNTIME_DIR

"${in_sway[@]}" "$reader" "$WORK/book.txt" >"$WORK/reader.log" 2>&1 &
READER_PID=$!
pids+=("$READER_PID")
main=$(wait_title book)
"${in_sway[@]}" swaymsg '[title="book"] focus' >/dev/null

# The status line names the page: its pixels tell pages apart.
status() {
  import -window "$main" "$shots/status.png" 2>/dev/null &&
    convert "$shots/status.png" -crop 360x14+24+6 +repage -format '%#' info: 2>/dev/null || echo none
}
wait_status() { wait_test status -- = "$1"; }
wait_test status -- != none
page1=$(status)

# The pointer, plugged in now, over a letter of the page (the cut-out page
# lets the pointer through elsewhere).
coproc WHEEL { exec "${in_sway[@]}" "$WORK/$(basename "$VIRTUAL_WHEEL")" 1280 800 2>&1; }
pids+=("$WHEEL_PID")
said() {
  local line
  read -r -t "$E2E_TIMEOUT" line <&"${WHEEL[0]}" || fail "the virtual pointer did not answer"
  [ "$line" = "$1" ] || fail "the virtual pointer: $line"
}
wheel() {
  echo "$*" >&"${WHEEL[1]}"
  said ok
}
said ready
import -window "$main" "$shots/page.png"
# (XWayland hands the page over with its cut-out pixels black.)
at=$(convert "$shots/page.png" -crop 200x200+100+150 +repage txt:- |
  awk -F'[,: ]+' 'NR > 1 && !/#000000/ && !found { print $1 + 100, $2 + 150; found = 1 }')
[ -n "$at" ] || fail "no text to point at"
read -r x y <<<"$at"
read -r wx wy _ <<<"$(window_geometry "$main")"
wheel move $((wx + x)) $((wy + y))
sleep 0.3

# A notch's worth: one page on.
wheel scroll 10
wait_test status -- != "$page1"
page2=$(status)
sleep 0.5
[ "$(status)" = "$page2" ] || fail "one notch's worth of scrolling turned more than one page"
# Half of one waits for the other half.
wheel scroll 5
sleep 0.5
[ "$(status)" = "$page2" ] || fail "half a notch's worth turned a page"
wheel scroll 5
wait_test status -- != "$page2"
# And back, away from the user.
page3=$(status)
[ "$page3" != "$page1" ] || fail "the second notch went back"
wheel scroll -10
wait_status "$page2"
kill -0 "$READER_PID" || fail "the reader ended"
echo "smooth scroll: ok"
