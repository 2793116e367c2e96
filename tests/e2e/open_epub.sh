#!/usr/bin/env bash
# An EPUB book given on the command line opens at page 1 with its title on the
# window, its chapters are listed in the corner, nothing of the unpacked book
# stays in the run directory, and SIGTERM saves the place like the menu's quit.
source "$(dirname "$0")/lib.sh"
manual=/usr/share/doc/live-manual/epub/live-manual.en.epub
[ -f "$manual" ] || fail "$manual is missing (scripts/install-deps.sh installs live-manual-epub)"
start_x
write_settings '[其他]' '自动更新=假'
book="$WORK/手册.epub"
cp "$manual" "$book"

start_reader "$book"
main=$(wait_title '手册')
sleep 0.5
shot "$main" "$WORK/page1.png"
[ "$(count_ink "$WORK/page1.png" 360 14 24 6)" -gt 50 ] || fail "no status line"
[ "$(count_ink "$WORK/page1.png" 370 400 18 30)" -gt 500 ] || fail "no page text"
leftovers=$(find "$TAVRELO_HOME" -mindepth 1 -maxdepth 1 -type d | wc -l)
[ "$leftovers" = 0 ] || fail "the unpacked book stayed: $(ls "$TAVRELO_HOME")"

click_ink "$main" 12 12 1 16 16
sleep 0.5
shot "$main" "$WORK/chapters.png"
grey=$(count_colour "$WORK/chapters.png" 190 100 6 20 'rgb(236,236,236)')
[ "$grey" -gt 30 ] || fail "no chapter rows in the list ($grey grey pixels)"

click_ink "$main" 300 300 # hides the list, turns to page 2
kill -TERM "$READER_PID"
wait_exit "$READER_PID"
[ "$EXIT_CODE" = 0 ] || fail "SIGTERM exit code $EXIT_CODE"
iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Bookmark.lst" | head -n1 | grep -qF "手册|:|$book" ||
  fail "history after SIGTERM: $(iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Bookmark.lst" 2>&1)"
echo "open epub: ok"
