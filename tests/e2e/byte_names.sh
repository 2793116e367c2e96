#!/usr/bin/env bash
# Books whose names are neither UTF-8 nor GBK (Latin-1 "café.txt", and bytes
# FF FE): each opens from the command line, its position goes to
# "Bookmark.lst" under the name's own bytes, and a restart reopens it at that
# page; the other book's record stays byte for byte. A second start hands a
# book over by its bytes through the channel.
source "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
start_x
write_settings '[其他]' '自动更新=假' '自动打开=真'

filler=天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜
replacement=$'\xEF\xBF\xBD'       # U+FFFD, as the title shows a bad byte
replacement_gb=$'\x84\x31\xA4\x37' # U+FFFD in GB18030, as the history writes it

previous=
for name in $'caf\xE9' $'\xFF\xFE'; do
  book="$WORK/$name.txt"
  : >"$book"
  for i in $(seq 80); do printf 'line %02d %s\r\n' "$i" "$filler" | iconv -f UTF-8 -t GBK >>"$book"; done
  case $name in
  caf*) title="caf$replacement" title_gb="caf$replacement_gb" ;;
  *) title="$replacement$replacement" title_gb="$replacement_gb$replacement_gb" ;;
  esac

  start_reader "$book"
  main=$(wait_title "$title")
  sleep 0.5
  click_ink "$main" 300 300
  click_ink "$main" 300 300
  sleep 0.5
  shot "$main" "$WORK/page.png"
  status_line "$WORK/page.png" "$WORK/status.png"
  quit_from_menu "$main"

  # The record names the book by its bytes (the title is only shown).
  first=$(head -n1 "$TAVRELO_HOME/Bookmark.lst")
  [ "$first" = "$title_gb|:|$book"$'\r' ] ||
    fail "history's first record: $(head -n1 "$TAVRELO_HOME/Bookmark.lst" | od -c | head -5)"
  # The other book keeps its record, byte for byte (its position may have
  # been saved again as this book replaced it).
  if [ -n "$previous" ]; then
    sed -n 3p "$TAVRELO_HOME/Bookmark.lst" | cmp -s - "$WORK/previous.lst" ||
      fail "the other book's record changed: $(od -c "$TAVRELO_HOME/Bookmark.lst" | head)"
  fi

  # Start again: the same book at the same page, and the file as it was.
  cp "$TAVRELO_HOME/Bookmark.lst" "$WORK/before.lst"
  expect_reopened_at "$title" "$WORK/status.png"
  kill -TERM "$READER_PID"; wait_exit "$READER_PID"
  # (Leaving saved the position again, with its time.)
  head -n1 "$TAVRELO_HOME/Bookmark.lst" | cmp -s - <(head -n1 "$WORK/before.lst") ||
    fail "the book record changed across the restart"
  head -n1 "$TAVRELO_HOME/Bookmark.lst" >"$WORK/previous.lst"
  previous=$name
done

# A second start hands the first book over by its bytes to the reader running.
start_reader
wait_title "$replacement$replacement" >/dev/null
"$TAVRELO_BIN" "$WORK/caf"$'\xE9'".txt" >>"$WORK/reader.log" 2>&1 || fail "the hand-over failed"
wait_title "caf$replacement" >/dev/null
echo "byte names: ok"
