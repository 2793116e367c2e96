#!/usr/bin/env bash
# A plain-text book of several chunks, read at both ends, whose file is then
# rewritten under the reader (same size, other characters, only its
# modification time tells): pages whose chunk the reader let go and reads
# again from the file show before the change; after it, the page whose chunk
# is gone shows empty lines, never the new file's text, with one "Error" box
# "载入TXT失败！" for the load; the pages it still holds show as before, and
# further turns and jumps bring no second box.
source "$(dirname "$0")/lib.sh"
start_x
write_settings '[其他]' '自动更新=假' '自动打开=假' '贴边隐藏=假'

# 125990 numbered lines of 37 bytes in GBK: 4.4 MiB, nine chunks of half a MiB;
# the last page holds 11 of them and the empty line after the last break.
lines() {
  awk -v f="$1" 'BEGIN { for (i = 1; i <= 125990; i++) printf "第%06d行 %s\r\n", i, f }' | iconv -f UTF-8 -t GBK
}
book="$WORK/长卷.txt"
lines '天地玄黄宇宙洪荒日月盈昃' >"$book"

# The message box for a book that cannot be read, as a failed load shows it
# (an empty file), from a run directory of its own: the one to expect below.
# A box is painted once its error icon, red, shows.
painted() { shot "$1" "$2" && [ "$(count_colour "$2" 40 40 0 0 'rgb(255,0,0)' 5)" -gt 400 ]; }
# Answered with Return, as users do: the box comes up while the Return that
# closed the jump's dialog is still down, and hears the next one all the same.
press_ok_in() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers Return
}
mkdir -p "$WORK/other-home"
cp "$TAVRELO_HOME/Ebook.ini" "$WORK/other-home/"
: >"$WORK/empty.txt"
TAVRELO_HOME="$WORK/other-home" start_reader "$WORK/empty.txt"
box=$(wait_window_named '^Error$')
wait_until painted "$box" "$WORK/expected-box.png"
press_ok_in "$box"
kill -TERM "$READER_PID"
wait_exit "$READER_PID"
same_box() { shot "$1" "$WORK/box.png" && compare -metric AE "$WORK/expected-box.png" "$WORK/box.png" null: 2>/dev/null; }

# The status line's checksum; the ink of the page's text below it.
status() {
  shot "$main" "$WORK/now.png"
  convert "$WORK/now.png" -crop 360x14+24+6 +repage -format '%#' info:
}
text_ink() { count_ink "$1" 370 400 18 30; }
# Through "书签跳转.." > "跳转页面.." ("page") or "比率跳转.." ("ratio"), to
# $2, waiting until the page shows; its screenshot is $WORK/$3.png. The menu
# is opened on the status line: a page may have no text to click.
go() {
  local before
  before=$(status)
  open_menu "$main" 150 13
  case $1 in
  page) xdotool key Down Down Right Down Down Return; answer_box '请输入欲跳至页数' "$2" ;;
  ratio) xdotool key Down Down Right Down Down Down Return; answer_box '请输入欲跳至进度' "$2" ;;
  esac
  wait_test status -- != "$before"
  shot "$main" "$WORK/$3.png"
}
no_error_box() { ! xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1; }
# True when an Error box comes up, false once the reader takes a right click
# on the status line instead: a box is modal, so the menu shows that none
# came. The menu is closed again.
menu_gone() { ! menu_shown; }
error_box_after() {
  click_ink "$main" 150 13 3
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until menu_shown; do
    no_error_box || return 0
    [ $SECONDS -lt $deadline ] || fail "neither the menu nor a box after $1"
    sleep 0.1
  done
  xdotool key Escape
  wait_until menu_gone
  return 1
}

start_reader "$book"
main=$(wait_title '长卷')
# The loading screen has the title alone where the page numbers come.
numbered() { shot "$main" "$WORK/first.png" && [ "$(count_ink "$WORK/first.png" 80 14 60 6)" -gt 50 ]; }
wait_until numbered
[ "$(text_ink "$WORK/first.png")" -gt 2000 ] || fail "page 1 shows no text"
# The window shows page 1 as it did then (once the jump's dialog has gone).
shows_page_1() { shot "$main" "$WORK/$1.png" && compare -metric AE "$WORK/first.png" "$WORK/$1.png" null: 2>/dev/null; }

# The last page, then two in the middle: the first chunk's text is let go,
# and page 1 reads it again from the file.
go ratio 100 last
[ "$(text_ink "$WORK/last.png")" -gt 50 ] || fail "the last page shows no text"
go ratio 50 middle
go ratio 75 later
go page 1 again
wait_until shows_page_1 again
error_box_after "page 1 read again" && fail "an Error box for the unchanged file"

# The file rewritten in place: the same size, other characters; only its
# modification time tells.
lines '疆域鼎盛馨馥麓巅霸业鑫龘' >"$book"

# The last page's chunk was let go: empty lines, and one box saying so.
go ratio 100 changed
box=$(wait_window_named '^Error$')
[ "$(xdotool search --onlyvisible --name '^Error$' | wc -l)" = 1 ] || fail "more than one Error box"
wait_until same_box "$box"
press_ok_in "$box"
wait_until no_error_box
kill -0 "$READER_PID" || fail "the reader ended"
# Where the box was, the page is painted again once it has gone.
page_shows_no_text() { shot "$main" "$WORK/$1.png" && [ "$(text_ink "$WORK/$1.png")" -lt 20 ]; }
wait_until page_shows_no_text changed

# A page back with the wheel (the same chunk): empty, and no second box.
before=$(status)
# shellcheck disable=SC2046
xdotool mousemove --window "$main" $(ink_near "$main" 150 13) click 4
wait_test status -- != "$before"
error_box_after "the wheel" && fail "a second Error box after a page turn"
wait_until page_shows_no_text back

# Page 1's chunk is still held: the old text, as before the change.
go page 1 held
wait_until shows_page_1 held
go ratio 100 lost
error_box_after "the jump" && fail "a second Error box after a jump"
kill -0 "$READER_PID" || fail "the reader ended"
echo "book file changed: ok"
