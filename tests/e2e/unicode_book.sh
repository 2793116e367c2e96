#!/usr/bin/env bash
# A UTF-8 book with characters GBK lacks, named "한국어.txt": its page draws
# those characters (not the "?" a GBK program drew in their place), and it
# reopens from the history at its page after a restart, its record written in
# GB18030.
source "$(dirname "$0")/lib.sh"
start_x
write_settings '[其他]' '自动更新=假' '自动打开=真'

# Lines of characters GBK lacks (Hangul, an emoji, CJK Extension B), enough
# of them for several pages; the twin has "?" wherever GBK has no character.
book="$WORK/한국어.txt"
twin="$WORK/twin.txt"
: >"$book"; : >"$twin"
# Each line runs across the page, so that a click anywhere finds text.
filler=天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜
for i in $(seq 60); do
  printf '한국어 😂 𠮷𡈽 한국어 %02d %s\r\n' "$i" "$filler" >>"$book"
  printf '??? ? ?? ??? %02d %s\r\n' "$i" "$filler" >>"$twin"
done

# The first lines of a page, where the text starts.
page_lines() { convert "$1" -crop 300x60+18+28 +repage "$2"; }

start_reader "$twin"
main=$(wait_title 'twin')
sleep 0.5
shot "$main" "$WORK/twin.png"
page_lines "$WORK/twin.png" "$WORK/twin-lines.png"
kill -TERM "$READER_PID"; wait_exit "$READER_PID"

start_reader "$book"
main=$(wait_title '한국어')
sleep 0.5
shot "$main" "$WORK/page1.png"
page_lines "$WORK/page1.png" "$WORK/lines.png"
ink=$(count_ink "$WORK/lines.png" 300 60 0 0)
[ "$ink" -gt 300 ] || fail "no text drawn on the first lines ($ink pixels)"
if compare -metric AE "$WORK/lines.png" "$WORK/twin-lines.png" null: 2>/dev/null; then
  fail "the characters GBK lacks are drawn as '?'"
fi

# Two pages on, then quit from the menu.
click_ink "$main" 300 300
click_ink "$main" 300 300
sleep 0.5
shot "$main" "$WORK/page3.png"
status_line "$WORK/page3.png" "$WORK/status3.png"
quit_from_menu "$main"
iconv -f GB18030 -t UTF-8 "$TAVRELO_HOME/Bookmark.lst" | head -n1 | grep -qF "한국어|:|$book" ||
  fail "history: $(iconv -f GB18030 -t UTF-8 "$TAVRELO_HOME/Bookmark.lst")"

# Start again: the same book at the same page.
expect_reopened_at '한국어' "$WORK/status3.png"
echo "unicode book: ok"
