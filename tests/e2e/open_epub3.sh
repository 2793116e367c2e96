#!/usr/bin/env bash
# An EPUB 3 book with only its navigation document (pandoc's, with "toc.ncx"
# taken out) opens from the command line with its text and its chapters; a
# double click on the last chapter of the list shows that chapter, and the
# place saved on quitting is in the book's last third.
source "$(dirname "$0")/lib.sh"
command -v pandoc >/dev/null || fail "pandoc is missing (scripts/install-deps.sh installs it)"
start_x
write_settings '[其他]' '自动更新=假'

python3 - "$WORK/book.md" <<'PY'
import sys
chapters = [("第一章 入山", "山路弯弯，云雾缭绕，行人稀少。"), ("第二章 遇雨", "雨落山林，溪水渐涨，鸟雀无声。"),
            ("第三章 归来", "天色放晴，炊烟升起，故人相迎。")]
text = "---\ntitle: 山中小记\nlang: zh-CN\n---\n\n"
for heading, line in chapters:
    text += "# " + heading + "\n\n" + "".join(f"{line}第{i}段。\n\n" for i in range(1, 121))
open(sys.argv[1], "w").write(text)
PY
pandoc -f markdown -t epub3 -o "$WORK/full.epub" "$WORK/book.md"
book="$WORK/山中小记.epub"
python3 - "$WORK/full.epub" "$book" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as source, zipfile.ZipFile(sys.argv[2], "w") as target:
    for entry in source.infolist():
        if not entry.filename.endswith("toc.ncx"):
            target.writestr(entry, source.read(entry.filename))
PY

start_reader "$book"
main=$(wait_title '山中小记')
sleep 0.5
shot "$main" "$WORK/page1.png"
[ "$(count_ink "$WORK/page1.png" 370 400 18 30)" -gt 500 ] || fail "no page text"
is_dialog "$main" && fail "a message instead of the book"

click_ink "$main" 12 12 1 16 16 # the corner: the chapter list
sleep 0.5
shot "$main" "$WORK/chapters.png"
grey=$(count_colour "$WORK/chapters.png" 190 100 6 20 'rgb(236,236,236)')
[ "$grey" -gt 30 ] || fail "no chapter rows in the list ($grey grey pixels)"
# The list begins below the status line (y 20), its rows 16 pixels high.
xdotool mousemove --window "$main" 60 60 click --repeat 2 --delay 80 1
sleep 0.5
shot "$main" "$WORK/chapter3.png"
compare -metric AE "$WORK/page1.png" "$WORK/chapter3.png" null: 2>/dev/null && fail "the page did not change"

quit_from_menu "$main"
percent=$(iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Bookmark.lst" | sed -n 's/^\.*\([0-9][0-9.]*\)%|:|.*/\1/p' | head -n1)
[ -n "$percent" ] || fail "no place saved: $(iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Bookmark.lst" 2>&1)"
awk -v p="$percent" 'BEGIN { exit !(p >= 60) }' || fail "saved at $percent %, not in the last chapter"
echo "open epub 3: ok"
