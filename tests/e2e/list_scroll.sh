#!/usr/bin/env bash
# The list panel scrolls: on a book of 900 chapters and on a long history, the
# wheel over the list and the scroll bar's arrow move the rows on screen.
source "$(dirname "$0")/lib.sh"
start_x

# 40 books in the history, each with its position row: 80 rows, far more than fit.
for i in $(seq 1 40); do
  printf '书%02d|:|/nowhere/书%02d.txt\r\n...%d%%|:|A 1-1 0:0:0\r\n' "$i" "$i" "$i"
done | iconv -f UTF-8 -t GBK >"$TAVRELO_HOME/Bookmark.lst"
write_settings '[其他]' '自动更新=假' '自动打开=假'

book="$WORK/长篇.txt"
# A paragraph that fills whole lines, so the page has text to click on.
body=$(printf '正文%.0s' $(seq 1 60))
for i in $(seq 1 900); do
  printf '第%d章 第%d回\r\n%s\r\n' "$i" "$i" "$body"
done | iconv -f UTF-8 -t GBK >"$book"

# Crops the list's rows (window x 6..206, y 20..470) from a screenshot.
list_rows() { shot "$main" "$WORK/shot.png"; convert "$WORK/shot.png" -crop 190x440+10+20 +repage "$1"; }
# Succeeds when two crops differ.
differ() { ! compare -metric AE "$1" "$2" null: 2>/dev/null; }
# Keeps taking crops until one differs from the given one (the list redraws
# after the event is handled).
wait_rows_move() {
  local before=$1 after=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -lt $deadline ]; do
    list_rows "$after"
    differ "$before" "$after" && return 0
    sleep 0.1
  done
  fail "$3: the rows did not move"
}

check_scrolling() {
  local what=$1
  xdotool mousemove --window "$main" 100 300
  sleep 0.3
  list_rows "$WORK/$what-0.png"
  xdotool click 5 click 5 click 5 # three notches of the wheel, away from the user
  wait_rows_move "$WORK/$what-0.png" "$WORK/$what-1.png" "$what, wheel"
  # The bar's lower arrow (the bar runs down the list's right edge).
  xdotool mousemove --window "$main" 213 462 click 1
  wait_rows_move "$WORK/$what-1.png" "$WORK/$what-2.png" "$what, scroll bar arrow"
  xdotool mousemove --window "$main" 100 300 click 4 click 4 click 4 click 4
  wait_rows_move "$WORK/$what-2.png" "$WORK/$what-3.png" "$what, wheel back"
  compare -metric AE "$WORK/$what-0.png" "$WORK/$what-3.png" null: 2>/dev/null ||
    fail "$what: four notches back did not return to the top"
}

# The history list, shown by the corner before any book is open.
start_reader
main=$(wait_main_window)
sleep 0.5
click_ink "$main" 12 12 1 16 16 # the corner mark
sleep 0.5
check_scrolling history
kill -TERM "$READER_PID"
wait_exit "$READER_PID"

# The chapter list: open the book, turn a page, then the corner.
start_reader "$book"
main=$(wait_title '长篇')
sleep 0.5
click_ink "$main" 300 300
sleep 0.3
click_ink "$main" 12 12 1 16 16 # the corner mark
sleep 0.5
check_scrolling chapters
echo "list scroll: ok"
