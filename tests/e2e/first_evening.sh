#!/usr/bin/env bash
# A new user's first evening, from an empty run directory (no "Ebook.ini", no
# cache), on X11 ("x11", with a tray) or in a Wayland session with KDE's
# desktop portal ("wayland", composited as those always are):
# - the first start writes the default hotkeys: "`" hides and shows the
#   reader, Alt+2 turns a page;
# - edge hiding is on at once: the reader moved to the left edge tucks, and
#   its strip can be seen on the see-through page;
# - "tavrelo --show", the boss key, a book handed over by a second start (and
#   on X11 the tray icon's left click) bring the tucked reader back whole;
# - a book that fails to load leaves the welcome page, not "loading", and the
#   book read before keeps its place in "Bookmark.lst".
source "$(dirname "$0")/lib.sh"
SAMPLE=${SAMPLE:?set SAMPLE to the sample book}
session=${1:-x11}
start_x
if [ "$session" = wayland ]; then
  start_wayland_session KDE
  start_compositor
else
  trayer --edge bottom --align right --widthtype request --height 32 >"$WORK/trayer.log" 2>&1 &
  pids+=($!)
  wait_window_named '^panel$' >/dev/null
fi
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"
: >"$WORK/empty.txt"
[ ! -e "$TAVRELO_HOME/Ebook.ini" ] || fail "the run directory is not empty"

# Qt may give the window a new native window when it shows it again: the
# reader's window (not a dialog, nor the tray icon's small window) is looked
# up anew each time.
mapped() {
  local id
  for id in $(xdotool search --onlyvisible --class '^Tavrelo$' 2>/dev/null || true); do
    is_dialog "$id" && continue
    [ "$(xwininfo -id "$id" | awk '/Width:/ {print $NF}')" -gt 100 ] || continue
    main=$id
    return 0
  done
  return 1
}
unmapped() { ! mapped; }

start_reader
box=$(wait_window_named '信息：')
press_return_in "$box"
# The window comes back on top after the message: Qt gives it a new native window.
wait_until eval '! xwininfo -id "$box" >/dev/null 2>&1'
sleep 0.5
wait_until mapped
iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Ebook.ini" >"$WORK/ini.txt"
grep -qxF $'字符键_Boss=192\r' "$WORK/ini.txt" || fail "no boss key written: $(cat "$WORK/ini.txt")"
sleep 0.5
shot "$main" "$WORK/welcome.png"

geometry_is() { [ "$(window_geometry "$main")" = "$*" ]; }
# The pointer over the reader's text and away again: on a Wayland desktop only
# the crossings of its edge tell where the pointer is.
pointer_over_and_away() {
  local at
  at=$(ink_near "$main" 200 250 380 480)
  [ -n "$at" ] || { cp "$WORK/ink.png" /tmp/i25ink.png; fail "no text on the reader to point at"; }
  # shellcheck disable=SC2086
  xdotool mousemove --window "$main" $at
  sleep 0.3
  xdotool mousemove 900 600
}
tucked() { geometry_is 0 100 2 500; }
whole() { geometry_is 0 100 400 500; }
# The strip at screen columns 0 and 1 shows something other than the desktop
# (black ink would count as the desktop to count_ink: the desktop is counted).
strip_seen() {
  import -window root -crop 10x500+0+100 +repage "$WORK/strip.png"
  [ "$(count_colour "$WORK/strip.png" 2 500 0 0 "$DESKTOP" 3)" -lt 100 ]
}
# A window back from its strip does not hear the pointer leave for half a
# second (its own shape change would look like one): the user's pointer comes
# later.
tuck() {
  sleep 0.6
  pointer_over_and_away
  wait_until tucked
  wait_until strip_seen
}

# A book from a second start: the reader opens it.
"$TAVRELO_BIN" "$book"
main=$(wait_title '导览')
sleep 0.5

# The boss key, from the first start on.
xdotool key grave
wait_until unmapped
sleep 0.6
xdotool key grave
wait_until mapped

# Alt+2, with the reader active, turns the page.
status_of() {
  shot "$main" "$WORK/shot.png"
  status_line "$WORK/shot.png" "$1"
}
same_picture() { compare -metric AE "$1" "$2" null: 2>/dev/null; }
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
status_of "$WORK/page1.png"
xdotool key alt+2
wait_until eval 'status_of "$WORK/now.png"; ! same_picture "$WORK/page1.png" "$WORK/now.png"'

# The left edge: it tucks, and its strip is seen over the desktop.
# On X11 the pointer away from it is seen at once; in a Wayland session the
# pointer crossing its edge tells: over it and away.
xdotool mousemove 900 600
xdotool windowmove "$main" 0 100
if [ "$session" = x11 ]; then
  wait_until tucked
  wait_until strip_seen
else
  wait_until whole
  tuck
fi

# Each way of showing it brings it back whole at the edge, where it stays
# with the pointer away until the pointer has been over it.
"$TAVRELO_BIN" --show
wait_until whole
sleep 0.5
whole || fail "tucked again after --show with the pointer away"
tuck

xdotool key grave
wait_until unmapped
sleep 0.6
xdotool key grave
wait_until mapped
wait_until whole
# Mapped again (with a new native window), its size is still fixed: a tiling
# window manager floats it again.
fixed_size "$main" 400 500 || fail "size hints after showing: $(xprop -id "$main" WM_NORMAL_HINTS)"
tuck

"$TAVRELO_BIN" "$book"
wait_until whole
tuck

if [ "$session" = x11 ]; then
  icon=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {p = 1}
                                     p && /"Tavrelo": \("Tavrelo" "Tavrelo"\)/ && !id {id = $1} END {print id}')
  [ -n "$icon" ] || fail "no tray icon"
  click_at "$icon" 11 15
  wait_until whole
  tuck
fi

# A book that cannot load, handed over by a second start: after the message,
# the welcome page under the program's name, and the book read before keeps
# its place.
"$TAVRELO_BIN" "$WORK/empty.txt"
error=$(wait_window_named '^Error$')
press_return_in "$error"
main=$(wait_title Tavrelo)
sleep 0.5
shot "$main" "$WORK/failed.png"
same_picture "$WORK/welcome.png" "$WORK/failed.png" || fail "the welcome page is not shown after the failed load"
iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Bookmark.lst" | grep -qF "导览|:|$book" ||
  fail "the book read before lost its place: $(iconv -f GBK -t UTF-8 "$TAVRELO_HOME/Bookmark.lst")"
kill -0 "$READER_PID" || fail "the reader ended"
echo "first evening ($session): ok"
