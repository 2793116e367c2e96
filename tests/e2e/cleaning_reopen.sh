#!/usr/bin/env bash
# A place kept across a switch of "文本净化": a novel whose advertising lines
# trail its text is read to page 3 without cleaning, the reader quits, the
# switch is turned on in "Ebook.ini", and the reader started again reopens the
# book on the page that begins with the same paragraph, though the book is now
# shorter and its saved percentage leads to page 1.
source "$(dirname "$0")/lib.sh"
start_x
book="$WORK/小说.txt"
{
  # Long enough to reach the page's right half, where a click turns forward.
  for i in $(seq 1 300); do printf '第%s段正文，夜色渐深，城中灯火一盏盏亮起来\r\n' "$i"; done
  # A whole number of pages at 21 and at 23 lines a page: the pages begin on
  # the same paragraphs with cleaning on and off.
  for i in $(seq 1 483); do printf '本书首发某某网，请记住本站网址%s\r\n' "$i"; done
} >"$book"
printf '# 广告\n本书首发\n' >"$TAVRELO_HOME/净化规则.txt"
write_settings '[其他]' '自动更新=假' '自动打开=真' '文本净化=假'

# The first line of the page saved last, without its indentation.
saved_first_line() {
  sed -n 2p "$TAVRELO_HOME/PlaceLines.tsv" | cut -f4 | sed 's/^　*//'
}

start_reader "$book"
main=$(wait_title '小说')
sleep 0.5
click_ink "$main" 300 300
click_ink "$main" 300 300
sleep 0.3
quit_from_menu "$main"
before=$(saved_first_line)
case "$before" in 第*段正文，*) ;; *) fail "first line saved: '$before'" ;; esac
[ "${before%%，*}" != 第1段正文 ] || fail "the pages were not turned"

write_settings '[其他]' '自动更新=假' '自动打开=真' '文本净化=真'
start_reader
main=$(wait_title '小说')
sleep 1.5
quit_from_menu "$main"
cut -f3 <(sed -n 2p "$TAVRELO_HOME/PlaceLines.tsv") | grep -q '^1:' || fail "not cleaned: $(cat "$TAVRELO_HOME/PlaceLines.tsv")"
after=$(saved_first_line)
[ "$after" = "$before" ] || fail "reopened at '$after', was at '$before'"
echo "cleaning_reopen: ok ($before)"
