#!/usr/bin/env bash
# Reading with the mouse alone: a book given on the command line opens at page 1
# with its status line and its title on the window; clicks turn pages; the
# corner lists the history, then the chapters; "退出.." saves the place; the
# next start with automatic opening lands on the same page, and the menu lists
# the history.
source "$(dirname "$0")/lib.sh"
SAMPLE=${SAMPLE:?set SAMPLE to the sample book}
start_x
write_settings '[其他]' '自动更新=假' '自动打开=真'
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"

start_reader "$book"
main=$(wait_title '导览')
sleep 0.5
shot "$main" "$WORK/page1.png"
status=$(count_ink "$WORK/page1.png" 360 14 24 6)
text=$(count_ink "$WORK/page1.png" 370 400 18 30)
[ "$status" -gt 50 ] || fail "no status line drawn ($status pixels)"
[ "$text" -gt 500 ] || fail "no page text drawn ($text pixels)"

# Forward to page 2, back to page 1, forward again.
click_ink "$main" 300 300
click_ink "$main" 100 300
click_ink "$main" 300 300
sleep 0.5
shot "$main" "$WORK/page2.png"
status_line "$WORK/page2.png" "$WORK/status2.png"
status_line "$WORK/page1.png" "$WORK/status1.png"
if compare -metric AE "$WORK/status1.png" "$WORK/status2.png" null: 2>/dev/null; then
  fail "the status line did not change after turning pages"
fi

# The corner lists the chapters once a page has been turned: grey rows.
click_ink "$main" 12 12 1 16 16
sleep 0.5
shot "$main" "$WORK/chapters.png"
grey=$(count_colour "$WORK/chapters.png" 190 100 6 20 'rgb(236,236,236)')
[ "$grey" -gt 30 ] || fail "no chapter rows in the list ($grey grey pixels)"
click_ink "$main" 300 300 # hides the list (page 2 is the last)

# Quit from the menu: the last item of "右键菜单".
quit_from_menu "$main"
iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Bookmark.lst" | head -n1 | grep -qF "导览|:|$book" ||
  fail "history: $(iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Bookmark.lst")"

# Start again: the same book at the same page.
expect_reopened_at '导览' "$WORK/status2.png"

# "书签跳转.." > "历史书签.." lists the history: yellow book rows.
open_menu "$main" 200 200
xdotool key Down Down Right
sleep 0.3
xdotool key Down Return
sleep 0.5
# The highlight bar follows the mouse: move it to the position row, off the book row.
xdotool mousemove --window "$main" 100 44
sleep 0.3
shot "$main" "$WORK/history.png"
yellow=$(count_colour "$WORK/history.png" 190 100 6 20 'rgb(255,255,0)')
[ "$yellow" -gt 20 ] || fail "no history rows in the list ($yellow yellow pixels)"
echo "read book: ok"
