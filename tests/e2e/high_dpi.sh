#!/usr/bin/env bash
# A high-resolution screen: the desktop sets "Xft.dpi: 192" (GNOME or KDE at
# 200 %) or QT_SCALE_FACTOR=1.5. The same book is read first at 1x, then at
# the ratio, reopened on the same page: the page's ink spans the ratio times
# its 1x extent, it holds the same lines broken at the same places, the status
# line is where it belongs, a click on a cut-out pixel reaches the window
# below, a click on the text and the wheel turn the page, the reader tucks to
# a strip at the left and the top edge and comes back when the pointer
# arrives, and the menu opens at the pointer.
source "$(dirname "$0")/lib.sh"
# A failure says where the window was and what the reader said.
trap 'st=$?; [ $st = 0 ] || { echo "window: $(window_geometry "${main:-0}" 2>/dev/null)" >&2; tail -5 "$WORK/reader.log" >&2; }; cleanup' EXIT
mode=${1:-dpi192}
case $mode in
  dpi192) ratio=2 ;;
  scale15) ratio=1.5 ;;
  *) fail "unknown mode $mode" ;;
esac
# Room for a 400 x 500 window at 2x.
E2E_SCREEN=2560x1600 start_x
write_settings '[其他]' '自动更新=假' '贴边隐藏=真'
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"
r() { awk -v v="$1" -v r="$ratio" 'BEGIN { printf "%d", v * r + 0.5 }'; }

# Each text line of a page: "top bottom left right" of its ink, from a
# screenshot ($1) of a window $2 x $3 pixels.
text_lines() {
  local file=$1 w=$2 h=$3
  convert "$file" -alpha off -fuzz 5% -fill white -opaque "$DESKTOP" -fill black +opaque white -negate \
    -scale "1x${h}!" -depth 16 txt:- | awk -F'[,: ()]+' 'NR > 1 { print $2, ($4 > 0) }' |
    awk 'BEGIN { top = -1 } $2 && top < 0 { top = $1 } !$2 && top >= 0 { print top, $1 - 1; top = -1 }
         END { if (top >= 0) print top, NR - 1 }' |
    # Rows of one line a pixel or two apart (the list icon's strokes) are one line.
    awk 'NR > 1 && $1 - bottom <= 3 { bottom = $2; next } NR > 1 { print top, bottom } { top = $1; bottom = $2 }
         END { if (NR) print top, bottom }' |
    while read -r top bottom; do
      local band
      band=$(convert "$file" -crop "${w}x$((bottom - top + 1))+0+${top}" +repage -alpha off -fuzz 5% \
        -fill white -opaque "$DESKTOP" -trim -format '%X %w' info: 2>/dev/null | tr -d '+')
      echo "$top $bottom $band"
    done
}

# Takes a screenshot ($2) of the window ($1) once its page is cut out and
# two shots in a row are the same.
settled_shot() {
  shot "$1" "${2%.png}-before.png"
  sleep 0.2
  shot "$1" "$2"
  [ "$(count_colour "$2" 400 200 0 60 "$DESKTOP" 5)" -gt 20000 ] &&
    compare -metric AE "${2%.png}-before.png" "$2" null: 2>/dev/null
}

# 1x: the reference page.
start_reader "$book"
main=$(wait_title '导览')
read -r _ _ w1 h1 <<<"$(window_geometry "$main")"
[ "$w1 $h1" = "400 500" ] || fail "the 1x window is $w1 x $h1"
wait_until settled_shot "$main" "$WORK/one.png"
text_lines "$WORK/one.png" "$w1" "$h1" >"$WORK/lines1.txt"
convert "$WORK/one.png" -alpha off -fuzz 5% -fill white -opaque "$DESKTOP" -trim -format '%w %h\n' info: >"$WORK/ink1.txt"
# Ended as a logout ends it (its exit status is not this test's concern).
kill -TERM "$READER_PID"
wait_exit "$READER_PID"

# At the ratio, reopened on the same page.
case $mode in
  dpi192) echo 'Xft.dpi: 192' | xrdb -merge ;;
  scale15) export QT_SCALE_FACTOR=1.5 ;;
esac
start_magenta_target
start_reader "$book"
main=$(wait_title '导览')
sized() { read -r x y w h <<<"$(window_geometry "$main")"; [ "$w $h" = "$(r 400) $(r 500)" ]; }
sized || wait_until sized
# Once the window's shape is cut, the window below (a Qt program too, scaled
# alike) shows through the page's lower half.
see_through() {
  shot "$main" "$WORK/page.png"
  [ "$(count_colour "$WORK/page.png" "$w" "$(r 200)" 0 "$(r 290)" "$MAGENTA" 5)" -gt $((w * $(r 200) / 2)) ]
}
read -r iw ih <"$WORK/ink1.txt"
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; exit !(d <= t && d >= -t) }'; }
# The whole page drawn and cut out (a loaded desktop shows it a moment later).
page_shown() {
  see_through || return 1
  read -r jw jh <<<"$(convert "$WORK/page.png" -alpha off -fuzz 5% -fill white -opaque "$DESKTOP" \
    -fill white -opaque "$MAGENTA" -trim -format '%w %h' info: 2>/dev/null)" || return 1
  echo "the ink spans ${jw:-?} x ${jh:-?}, $ratio times $iw x $ih is wanted" >"$WORK/ink.txt"
  [ -n "$jw" ] && near "$jw" "$(r "$iw")" 4 && near "$jh" "$(r "$ih")" 4
}
deadline=$((SECONDS + E2E_TIMEOUT))
until page_shown; do
  [ $SECONDS -lt $deadline ] || fail "$(cat "$WORK/ink.txt")"
  sleep 0.2
done

# The same lines, each as long (in logical pixels) as at 1x, none at 1x scale
# in a corner; the status line is the first, at its place times the ratio.
convert "$WORK/page.png" -alpha off -fill "$DESKTOP" -opaque "$MAGENTA" "$WORK/page-desk.png"
text_lines "$WORK/page-desk.png" "$w" "$h" >"$WORK/lines2.txt"
[ "$(wc -l <"$WORK/lines1.txt")" = "$(wc -l <"$WORK/lines2.txt")" ] ||
  fail "$(wc -l <"$WORK/lines2.txt") text lines at ratio $ratio, $(wc -l <"$WORK/lines1.txt") at 1x"
paste -d ' ' "$WORK/lines1.txt" "$WORK/lines2.txt" | while read -r t1 b1 l1 w1x t2 b2 l2 w2x; do
  near "$t2" "$(r "$t1")" 3 && near "$b2" "$(r "$b1")" 3 && near "$l2" "$(r "$l1")" 3 &&
    near "$w2x" "$(r "$w1x")" 4 || fail "line at $t1-$b1 ($l1 +$w1x) is at $t2-$b2 ($l2 +$w2x) at ratio $ratio"
done
read -r st sb _ <"$WORK/lines2.txt"
[ "$st" -ge "$(r 4)" ] && [ "$sb" -le "$(r 24)" ] || fail "the status line spans rows $st-$sb"

# A click on a cut-out pixel reaches the window below.
at=$(convert "$WORK/page.png" -crop "$(r 200)x$(r 60)+$(r 200)+$(r 300)" +repage -alpha off -fuzz 5% \
  -fill black -opaque "$MAGENTA" -fill white +opaque black txt:- |
  awk -F'[,: ]+' -v l="$(r 200)" -v t="$(r 300)" '!found && /#000000/ {print $1 + l, $2 + t; found = 1}')
[ -n "$at" ] || fail "no cut-out pixel over the window below"
# shellcheck disable=SC2086
click_at "$main" $at
wait_until grep -q press "$WORK/clicks.txt"

# A click on the text in the right half turns the page; the wheel turns it back.
status() { shot "$main" "$WORK/s.png"; convert "$WORK/s.png" -crop "$(r 360)x$(r 14)+$(r 24)+$(r 6)" +repage \
  -alpha off -fill "$DESKTOP" -opaque "$MAGENTA" "$WORK/status-$1.png"; }
status 1
click_ink "$main" "$(r 300)" "$(r 150)"
turned() { status 2; ! compare -metric AE "$WORK/status-1.png" "$WORK/status-2.png" null: 2>/dev/null; }
wait_until turned
[ "$(grep -c press "$WORK/clicks.txt")" = 1 ] || fail "a click on the text went through"
at=$(ink_near "$main" "$(r 200)" "$(r 150)")
# shellcheck disable=SC2086
xdotool mousemove --window "$main" $at click 4
back() { status 3; compare -metric AE "$WORK/status-1.png" "$WORK/status-3.png" null: 2>/dev/null; }
wait_until back

# The left edge: the pointer away, the window becomes a strip at x = 0 as wide
# as two logical pixels; the pointer on it brings the whole window back.
geometry_is() { [ "$(window_geometry "$main")" = "$*" ]; }
xdotool mousemove 2000 1200
xdotool windowmove "$main" 0 200
# Qt rounds a fractional strip's width down: 2 device pixels at 1.5.
strip() { read -r sx sy sw sh <<<"$(window_geometry "$main")"; [ "$sx $sy $sh" = "0 200 $h" ] && [ "$sw" -ge 2 ] && [ "$sw" -le "$(r 2)" ]; }
wait_until strip
xdotool mousemove 1 500
wait_until geometry_is 0 200 "$w" "$h"
# The top edge likewise: moved there with the pointer over it (else it would
# tuck at the left again before the window manager moves it), then the pointer leaves.
xdotool mousemove 500 300
xdotool windowmove "$main" 300 0
wait_until geometry_is 300 0 "$w" "$h"
xdotool mousemove 2000 1200
top_strip() { read -r sx sy sw sh <<<"$(window_geometry "$main")"; [ "$sx $sy $sw" = "300 0 $w" ] && [ "$sh" -ge 2 ] && [ "$sh" -le "$(r 2)" ]; }
top_strip || wait_until top_strip
xdotool mousemove 500 1
wait_until geometry_is 300 0 "$w" "$h"

# The menu opens where the pointer is (its top-left at the pointer).
xdotool windowmove "$main" 100 100
wait_until geometry_is 100 100 "$w" "$h"
at=$(ink_near "$main" "$(r 200)" "$(r 200)")
read -r px py <<<"$at"
xdotool mousemove --window "$main" "$px" "$py" click 3
menu_at_pointer() {
  local id mx my
  for id in $(xdotool search --onlyvisible --class '^Tavrelo$' 2>/dev/null); do
    [ "$id" != "$main" ] || continue
    read -r mx my _ <<<"$(window_geometry "$id")"
    near "$mx" $((100 + px)) 3 && near "$my" $((100 + py)) 3 && return 0
  done
  return 1
}
wait_until menu_at_pointer
xdotool key Escape
echo "high dpi ($mode): ok"
