#!/usr/bin/env bash
# Searching a book and the chapter list at the reader's place, on the real
# reader from an empty run directory:
#   - Ctrl+F asks for a word; the list shows one row per hit (full-width,
#     differently cased and cut by a line end); a double click shows the hit's
#     page with the hit underlined; F3 and Shift+F3 go on from there; a word
#     the book lacks leaves the one row "未找到".
#   - at 50 % of a book of chapters the chapter list opens scrolled to the
#     chapter being read, marked: a double click on the marked row shows that
#     chapter's first page.
#   - a chapter rule typed in the settings window's "其他" tab and saved
#     changes the chapter list of a UTF-16 book.
#   - an EPUB book's text is searched, and F3 shows a hit marked.
source "$(dirname "$0")/lib.sh"
start_x
write_settings '[其他]' '自动更新=假' '自动打开=假' '贴边隐藏=假'

# 630 short lines: 30 pages of 21 lines at the first run's layout. The word
# is on line 50 (page 3) in full-width capitals, on line 150 (page 8) in small
# letters, and cut by the line end of lines 300 and 301 (page 15).
book="$WORK/灯笼.txt"
for i in $(seq 1 630); do
  case $i in
  50) printf '第%d行 挂着ＬＡＮＴＥＲＮ的门\r\n' "$i" ;;
  150) printf '第%d行 a lantern here\r\n' "$i" ;;
  300) printf '第%d行 the Lan\r\n' "$i" ;;
  301) printf 'tern 第%d行\r\n' "$i" ;;
  *) printf '第%d行 普通的一行\r\n' "$i" ;;
  esac
done | iconv -f UTF-8 -t GBK >"$book"

# The reader's keys reach it while it is the active window.
keys() {
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
}
# Saves the status line and the page's text of the window as $1-status.png and $1-page.png.
snap() {
  shot "$main" "$WORK/$1.png"
  status_line "$WORK/$1.png" "$WORK/$1-status.png"
  convert "$WORK/$1.png" -crop 370x440+18+28 +repage "$WORK/$1-page.png"
}
same() { compare -metric AE "$WORK/$1" "$WORK/$2" null: 2>/dev/null; }
# The list's rows: how many of the first ten 16-pixel bands hold light text
# (grey, or tinted by the highlight bar) on the list's dark background.
list_rows() {
  local n=0 k light
  shot "$main" "$WORK/list.png"
  for k in $(seq 0 9); do
    light=$(convert "$WORK/list.png" -crop 190x12+10+$((22 + 16 * k)) +repage -alpha off \
      -fx 'r + g + b > 1.8 ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
    [ "$light" -gt 15 ] && n=$((n + 1))
  done
  echo "$n"
}
# The band (from 0) of the list holding the blue highlight bar; -1 for none.
highlighted_band() {
  local k blue best=-1 most=0
  shot "$main" "$WORK/bar.png"
  for k in $(seq 0 27); do
    blue=$(convert "$WORK/bar.png" -crop 180x10+16+$((23 + 16 * k)) +repage -alpha off \
      -fx 'b > r + 0.25 ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
    [ "$blue" -gt "$most" ] && { most=$blue; best=$k; }
  done
  [ "$most" -gt 200 ] && echo "$best" || echo -1
}

start_reader "$book"
main=$(wait_title '灯笼')
sleep 0.5
# The pages as they look unmarked, through the page dialog.
for p in 3 8 15; do
  jump_to "$p"
  snap "plain$p"
done
jump_to 1

# Ctrl+F and the word in ASCII: every form of it is a hit.
keys ctrl+f
answer_box '查找' 'Lantern'
wait_test list_rows -- = 3
[ "$(list_rows)" = 3 ] || fail "the results list does not show 3 rows"

# A double click on the first row shows page 3, the hit underlined.
xdotool mousemove --window "$main" 80 28
sleep 0.3
xdotool click --repeat 2 --delay 80 1
sleep 0.5
snap hit3
same plain3-status.png hit3-status.png || fail "the first row did not show page 3"
same plain3-page.png hit3-page.png && fail "the hit on page 3 is not marked"

# F3: the next hits; Shift+F3 back.
keys F3
sleep 0.5
snap hit8
same plain8-status.png hit8-status.png || fail "F3 did not go on to page 8"
same plain8-page.png hit8-page.png && fail "the hit on page 8 is not marked"
keys F3
sleep 0.5
snap hit15
same plain15-status.png hit15-status.png || fail "F3 did not find the word cut by a line end"
keys shift+F3
sleep 0.5
snap back8
same plain8-status.png back8-status.png || fail "Shift+F3 did not go back to page 8"

# A word the book lacks: the one row "未找到".
keys ctrl+f
answer_box '查找' 'nowhere'
wait_test list_rows -- = 1
kill -TERM "$READER_PID"
wait_exit "$READER_PID"

# A book of 60 chapters, each a heading and 104 lines: 5 pages a chapter,
# chapter k beginning on page 5 (k - 1) + 1.
novel="$WORK/长篇.txt"
for k in $(seq 1 60); do
  printf '第%d章 风起\r\n' "$k"
  for i in $(seq 1 104); do printf '正文%d\r\n' "$i"; done
done >"$novel"
start_reader "$novel"
main=$(wait_title '长篇')
sleep 0.5
jump_to 146
snap chapter30
# "比率跳转..": 50 % is page 150, in chapter 30 (pages 146 to 150).
menu Down Down Right Down Down Down Return
answer_box '请输入欲跳至进度' 50
sleep 0.5
click_ink "$main" 12 12 1 16 16 # the corner mark
sleep 0.5
band=$(highlighted_band)
[ "$band" -ge 0 ] || fail "no chapter marked in the list"
[ "$(list_rows)" -gt 0 ] || fail "no chapter rows"
# The list was scrolled to it: chapter 30 is not within the first rows.
[ "$band" -lt 27 ] || fail "the marked row is not in view ($band)"
xdotool mousemove --window "$main" 80 $((28 + 16 * band))
sleep 0.3
xdotool click --repeat 2 --delay 80 1
sleep 0.5
snap landed
same chapter30-status.png landed-status.png || fail "the marked chapter was not the one read at 50 %"
kill -TERM "$READER_PID"
wait_exit "$READER_PID"

# A chapter rule of the user's, typed in the settings window's "其他" tab,
# changes the list: a UTF-16 book with a heading mentioned mid-line, a
# preface and an extra.
short="$WORK/短篇.txt"
{
  printf '\xFF\xFE'
  printf '序章 开始\r\n正文\r\n第1章 起\r\n他翻到第3章：看\r\n第2章 承\r\n番外 一\r\n正文\r\n' | iconv -f UTF-8 -t UTF-16LE
} >"$short"
start_reader "$short"
main=$(wait_title '短篇')
sleep 0.5
click_ink "$main" 12 12 1 16 16
wait_test list_rows -- = 3 # 第1章, 第3章：看 (mid-line), 第2章
click_ink "$main" 100 10 1 60 8 # the status line: the list closes
sleep 0.3
menu Up Up Up Return
dialog=$(wait_window_named '通用设置')
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.3
click_settings_tab "$dialog" 4 # "其他"
sleep 0.3
xdotool mousemove --window "$dialog" 24 146 click 1 # the rule's box
xdotool type '^\S+ \S'
sleep 0.5
xdotool mousemove --window "$dialog" 100 275 click 1 # "保存设置"
wait_until sh -c "! xdotool search --onlyvisible --name '通用设置' >/dev/null 2>&1"
iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Ebook.ini" | tr -d '\r' | grep -qxF '章节规则=^\S+ \S' ||
  fail "the rule is not in Ebook.ini"
main=$(wait_title '短篇')
sleep 0.5
click_ink "$main" 12 12 1 16 16
wait_test list_rows -- = 4 # 序章, 第1章, 第2章, 番外
kill -TERM "$READER_PID"
wait_exit "$READER_PID"

# An EPUB book made by a real tool: its converted text is searched too.
manual=/usr/share/doc/live-manual/epub/live-manual.en.epub
[ -f "$manual" ] || fail "$manual is missing (scripts/install-deps.sh installs live-manual-epub)"
cp "$manual" "$WORK/手册.epub"
start_reader "$WORK/手册.epub"
main=$(wait_title '手册')
sleep 0.5
snap epub1
keys ctrl+f
answer_box '查找' 'LIVE SYSTEM'
wait_test list_rows -- = 10 # more hits than the first ten rows
click_ink "$main" 100 10 1 60 8 # the status line: the list closes
keys F3
sleep 0.5
snap epubhit
# The first hit may be on page 1 itself: either way the page now shows a hit marked.
same epub1-page.png epubhit-page.png && fail "F3 showed no hit of the EPUB book"
echo "search and chapter list: ok"
