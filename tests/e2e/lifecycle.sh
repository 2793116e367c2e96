#!/usr/bin/env bash
# The reader's life around the user's book, on the real reader under openbox.
#   leave_book: started with a window width of 2147483647 in "Ebook.ini", the
#               reader opens on a window as wide as the screen and shows the
#               book; read to page 40, another book opened with "打开文件.."
#               leaves the first one's new place in "Bookmark.lst"; the file
#               still holds the user's width after the reader ends.
#   settings, sizing, autoturn: the window manager's close (WM_DELETE_WINDOW,
#               as from a taskbar) while the settings window is up, during
#               page sizing, while the auto-turn interval is asked and while
#               pages turn by themselves ends the reader, which saves its place.
source "$(dirname "$0")/lib.sh"
: "${PROBE:?set PROBE to the x11_probe executable}"
mode=${1:?mode}
start_x

# 2100 short lines without a break after the last: 100 pages of 21 lines at
# the first run's layout.
make_book() {
  seq 1 2100 | sed "s/.*/line & of $2/" | sed -z 's/\n/\r\n/g; s/\r\n$//' >"$1"
}
first="$WORK/first.txt"
second="$WORK/second.txt"
make_book "$first" first
make_book "$second" second
settings=('[其他]' '自动更新=假' '自动打开=假' '贴边隐藏=假')

# The first two lines of "Bookmark.lst": the newest book and its position.
newest() { head -n2 "$TAVRELO_HOME/Bookmark.lst" 2>/dev/null | tr -d '\r' | tr '\n' ' '; }
# The newest pair is the first book at the percentage given (a pattern).
# shellcheck disable=SC2027
saved_at() { [[ $(newest) == "first|:|$1 ..."$2"%|:|A "* ]]; }
# The window manager's close reaches the main window; the reader ends at once.
close_and_expect_end() {
  "$PROBE" close "$main" || fail "no close request sent"
  wait_exit "$READER_PID"
  [ "$EXIT_CODE" = 0 ] || fail "the reader ended with $EXIT_CODE after the close ($1)"
}

case $mode in
leave_book)
  write_settings "${settings[@]}" '[窗口]' '窗口宽度=2147483647'
  start_reader "$first"
  main=$(wait_title first)
  read -r _ _ w h <<<"$(window_geometry "$main")"
  [ "$w $h" = "1280 500" ] || fail "window of $w x $h for a width of 2147483647"
  jump_to 40
  menu Down Return
  dialog=$(wait_window_named '请选择文件')
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  xdotool type --delay 5 "$second"
  xdotool key Return
  wait_title second >/dev/null
  wait_until saved_at "$first" 40
  close_and_expect_end "after opening another book"
  [[ $(newest) == "second|:|$second ...1%|:|A "* ]] || fail "the second book's place: $(newest)"
  [ "$(grep -c 'first|:|' "$TAVRELO_HOME/Bookmark.lst")" = 1 ] || fail "the first book is listed twice"
  grep -q '窗口宽度=2147483647' <(iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Ebook.ini") ||
    fail "the user's width was rewritten"
  ;;
settings)
  write_settings "${settings[@]}"
  start_reader "$first"
  main=$(wait_title first)
  jump_to 30
  menu Up Up Up Return
  wait_window_named '通用设置' >/dev/null
  close_and_expect_end "settings window"
  saved_at "$first" 30 || fail "place not saved: $(newest)"
  ;;
sizing)
  write_settings "${settings[@]}"
  start_reader "$first"
  main=$(wait_title first)
  jump_to 30
  menu Down Down Down Right Down Return
  sleep 0.5
  xdotool mousemove_relative 40 40
  sleep 0.3
  close_and_expect_end "page sizing"
  saved_at "$first" 30 || fail "place not saved: $(newest)"
  ;;
autoturn)
  write_settings "${settings[@]}"
  # While the interval is asked.
  start_reader "$first"
  main=$(wait_title first)
  jump_to 30
  menu Down Down Down Right Return
  wait_window_named '自动翻页设置' >/dev/null
  close_and_expect_end "auto-turn's interval box"
  saved_at "$first" 30 || fail "place not saved: $(newest)"
  # While pages turn every second.
  start_reader "$first"
  main=$(wait_title first)
  menu Down Down Down Right Return
  answer_box '自动翻页设置' 1
  sleep 1.5
  close_and_expect_end "auto-turn running"
  saved_at "$first" '[2-9]' || fail "place not saved: $(newest)"
  ;;
*) fail "unknown mode $mode" ;;
esac
echo "$mode: ok"
