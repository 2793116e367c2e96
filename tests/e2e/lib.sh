# Shared by the end-to-end tests: a private X server with a window manager, the
# reader started on it with a fresh run directory, waits with time limits, and
# a trap that ends every process started here.
set -euo pipefail

: "${TAVRELO_BIN:?set TAVRELO_BIN to the reader executable}"
E2E_TIMEOUT=${E2E_TIMEOUT:-20}
pids=()
WORK=$(mktemp -d /tmp/tavrelo-e2e-XXXXXX)
export TAVRELO_HOME="$WORK/home"
mkdir -p "$TAVRELO_HOME"
export XDG_CACHE_HOME="$WORK/cache"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

cleanup() {
  local p
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  sleep 0.2
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  [ -n "${E2E_KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The desktop's colour: light, so that screenshots show where the page is cut out.
DESKTOP='rgb(216,228,236)'

# Starts Xvfb on a display it picks itself, gives the desktop its colour, then
# starts openbox (unless told "bare": no window manager). With E2E_SECOND_SCREEN
# set, the server has a second screen (:N.1, 800 x 600) beside the first;
# E2E_SCREEN gives the first screen another size (default 1280x800).
start_x() {
  local fdfile="$WORK/display"
  exec 3>"$fdfile"
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x800}x24" ${E2E_SECOND_SCREEN:+-screen 1 800x600x24} -nolisten tcp -noreset \
    >"$WORK/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ ! -s "$fdfile" ] && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  [ -s "$fdfile" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fdfile")"
  # -noreset: without a window manager the desktop colour outlives xsetroot.
  if [ "${1:-}" = bare ]; then xsetroot -solid '#d8e4ec'; return 0; fi
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  pids+=($!)
  while [ $SECONDS -lt $deadline ]; do
    # openbox paints the root black as it starts: the colour comes after.
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && {
      xsetroot -solid '#d8e4ec'
      return 0
    }
    sleep 0.05
  done
  fail "openbox did not start"
}

# Starts xcompmgr (its pid in COMPOSITOR) once a window manager runs, and
# sets DESKTOP to what it shows away from every window: it paints the desktop
# itself (grey, without a root picture).
start_compositor() {
  xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
  COMPOSITOR=$!
  pids+=($COMPOSITOR)
  wait_until sh -c "xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null &&
    [ \"\$(import -window root -crop 1x1+1200+700 +repage -format '%[pixel:p{0,0}]' info:)\" != 'srgb(216,228,236)' ]"
  DESKTOP=$(import -window root -crop 1x1+1200+700 +repage -format '%[pixel:p{0,0}]' info: | sed 's/^s//')
}

# Starts the reader in the background; its pid is in READER_PID.
start_reader() {
  "$TAVRELO_BIN" "$@" >>"$WORK/reader.log" 2>&1 &
  READER_PID=$!
  pids+=($READER_PID)
}

# Prints the id of the first visible window whose title matches, waiting for it.
wait_window_named() {
  local name=$1 deadline=$((SECONDS + E2E_TIMEOUT)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window named '$name' within ${E2E_TIMEOUT}s"
}

# True when the window is a dialog (message boxes share the reader's class).
is_dialog() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG; }

# Prints the id of the reader's visible main window (class Tavrelo, not a dialog).
wait_main_window() {
  local deadline=$((SECONDS + E2E_TIMEOUT)) id
  while [ $SECONDS -lt $deadline ]; do
    for id in $(xdotool search --onlyvisible --class '^Tavrelo$' 2>/dev/null || true); do
      is_dialog "$id" || { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  fail "the main window did not appear within ${E2E_TIMEOUT}s"
}

# Waits until a file exists.
wait_file() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -lt $deadline ]; do [ -e "$1" ] && return 0; sleep 0.1; done
  fail "$1 did not appear"
}

# Waits until a child process has ended; its exit code is left in EXIT_CODE.
# (Not to be called inside $(...): only this shell can wait for its children.)
wait_exit() {
  local pid=$1 deadline=$((SECONDS + E2E_TIMEOUT))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "process $pid did not end"
    sleep 0.1
  done
  EXIT_CODE=0
  wait "$pid" || EXIT_CODE=$?
}

# Presses Return in a window after giving it the focus.
press_return_in() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers Return
}

# The window's "x y w h" as the X server sees it.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                            /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# Writes Ebook.ini from UTF-8 lines (converted to GBK, CR LF line ends).
write_settings() {
  printf '%s\r\n' "$@" | iconv -f UTF-8 -t GBK >"$TAVRELO_HOME/Ebook.ini"
}

# Prints the id of a visible window whose title is exactly the given text.
wait_title() {
  local title=$1 deadline=$((SECONDS + E2E_TIMEOUT)) id
  while [ $SECONDS -lt $deadline ]; do
    for id in $(xdotool search --onlyvisible --class '^Tavrelo$' 2>/dev/null || true); do
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  fail "no reader window titled '$title' within ${E2E_TIMEOUT}s"
}

# Takes a screenshot of what the screen shows where a window is: its text and,
# where its page is cut out, the desktop.
shot() {
  local x y w h
  read -r x y w h <<<"$(window_geometry "$1")"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$2"
}

# Counts the pixels of a region (w h x y) of a screenshot that are not the
# colour given (default: the desktop, which shows through the page background).
count_ink() {
  local file=$1 w=$2 h=$3 x=$4 y=$5 colour=${6:-$DESKTOP}
  convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -alpha off \
    -fill black -opaque "$colour" -fill white +opaque black \
    -format '%[fx:round(mean*w*h)]' info:
}

# Counts the pixels of a region that have the given colour, or one near it
# (anti-aliased text): within fuzz percent (default 30).
count_colour() {
  local file=$1 w=$2 h=$3 x=$4 y=$5 colour=$6 fuzz=${7:-30}
  convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -alpha off -fuzz "${fuzz}%" \
    -fill white -opaque "$colour" -fuzz 0 -fill black +opaque white \
    -format '%[fx:round(mean*w*h)]' info:
}

# Clicks a mouse button at window-relative coordinates.
click_at() {
  local id=$1 x=$2 y=$3 button=${4:-1}
  xdotool mousemove --window "$id" "$x" "$y" click "$button"
}

# The settings window's tabs ("通用", "热键", "关于", "阅读", "其他", "同步"): the
# tab bar spreads them evenly over its 214 pixels, one pixel from the
# window's left. click_settings_tab DIALOG INDEX clicks the middle of one.
SETTINGS_TABS=6
click_settings_tab() {
  click_at "$1" $((1 + 214 * (2 * $2 + 1) / (2 * SETTINGS_TABS))) 12
}

# Prints "x y" of the pixel nearest to x,y (window-relative) within a box of
# w x h around it that is not the desktop: text or a control of the window.
# Clicks on the see-through page reach the reader only there.
ink_near() {
  local id=$1 x=$2 y=$3 w=${4:-120} h=${5:-120} left top
  left=$((x - w / 2)); top=$((y - h / 2))
  [ $left -ge 0 ] || left=0
  [ $top -ge 0 ] || top=0
  shot "$id" "$WORK/ink.png"
  convert "$WORK/ink.png" -crop "${w}x${h}+${left}+${top}" +repage -alpha off -fuzz 20% \
    -fill white -opaque "$DESKTOP" -fill black +opaque white txt:- |
    awk -F'[,: ]+' -v l=$left -v t=$top -v x=$x -v y=$y '
      /#000000/ { px = $1 + l; py = $2 + t; d = (px - x) ^ 2 + (py - y) ^ 2
                  if (best == "" || d < best) { best = d; bx = px; by = py } }
      END { if (best != "") print bx, by }'
}

# Clicks on the text nearest to x,y (see ink_near).
click_ink() {
  local id=$1 x=$2 y=$3 button=${4:-1} at
  at=$(ink_near "$id" "$x" "$y" "${5:-120}" "${6:-120}")
  [ -n "$at" ] || fail "no text near $x,$y to click"
  # shellcheck disable=SC2086
  click_at "$id" $at "$button"
}

# Waits until a command succeeds.
wait_until() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "timed out waiting for: $*"
    sleep 0.1
  done
}

# Waits until test holds for the output of a command, run anew at each try
# (wait_until test "$(cmd)" = x would compare the one output it was given):
#   wait_test status -- = "$page1"      wait_test said "$HELD" -- -ge 2
wait_test() {
  local cmd=()
  while [ "$1" != -- ]; do
    cmd+=("$1")
    shift
  done
  shift
  local op=$1 want=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  until test "$("${cmd[@]}" 2>/dev/null)" "$op" "$want"; do
    [ $SECONDS -lt $deadline ] || fail "timed out waiting for: ${cmd[*]} $op $want (last: $("${cmd[@]}" 2>/dev/null))"
    sleep 0.1
  done
}

# Whether a popup menu of the reader is on the screen: a visible window of
# the reader's that bypasses the window manager (a menu does; its windows and
# message boxes do not).
menu_shown() {
  local w
  for w in $(xdotool search --onlyvisible --classname '[Tt]avrelo' 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}

# Right-clicks the text of window $1 near $2,$3 and waits for the popup menu,
# so keys sent next reach it however slowly it comes up.
open_menu() {
  click_ink "$1" "$2" "$3" 3
  wait_until menu_shown
  sleep 0.2
}

# Opens the popup menu of the reader's window $main (right-clicked at MENU_AT,
# "x y" of its text) and presses the keys given: the path to an item.
menu() {
  local at
  read -r -a at <<<"${MENU_AT:-60 200}"
  open_menu "$main" "${at[0]}" "${at[1]}"
  xdotool key "$@"
  sleep 0.3
}
# Types $2 into the input box titled $1 (all its text replaced) and accepts it.
answer_box() {
  local box
  box=$(wait_window_named "$1")
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type "$2"
  xdotool key Return
}
# The page dialog ("书签跳转.." > "跳转页面..") asked for page $1.
jump_to() {
  menu Down Down Right Down Down Return
  answer_box '请输入欲跳至页数' "$1"
  sleep 0.5
}

# Quits through "退出.." (second from the bottom) of the right-click menu of window $1 and waits
# for the reader to end with status 0.
quit_from_menu() {
  open_menu "$1" 200 200
  xdotool key Up Up Return
  wait_exit "$READER_PID"
  [ "$EXIT_CODE" = 0 ] || fail "quit exited $EXIT_CODE"
}

# Crops the status line of a screenshot ($1) into $2.
status_line() { convert "$1" -crop 360x14+24+6 +repage "$2"; }

# Starts the reader again and checks that it reopens the book titled $1 on the
# page whose status line was saved in $2 (by status_line).
expect_reopened_at() {
  start_reader
  main=$(wait_title "$1")
  sleep 1.5
  shot "$main" "$WORK/again.png"
  status_line "$WORK/again.png" "$WORK/status-again.png"
  compare -metric AE "$2" "$WORK/status-again.png" null: 2>/dev/null || fail "reopened on another page"
}

# Shows a magenta window below the lower half of the reader (screen y 330 to
# 590) that writes every click it gets to $WORK/clicks.txt; sets MAGENTA.
start_magenta_target() {
  : >"$WORK/clicks.txt"
  "${CLICK_TARGET:?set CLICK_TARGET to the click recording window}" 20 330 500 260 '#ff00ff' "$WORK/clicks.txt" &
  pids+=($!)
  wait_window_named click-target >/dev/null
  MAGENTA='rgb(255,0,255)'
}

# Makes the reader's environment that of a Wayland session of this desktop
# (KDE, GNOME, or "none": no portal backend at all), on a private session bus;
# the reader itself still runs through the X display. The bus and what it
# starts get this environment: the X display, the desktop's name, and a
# configuration of their own in the work directory.
start_wayland_session() {
  export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
  export WAYLAND_DISPLAY=wayland-tavrelo-test
  if [ "$1" = none ]; then
    export XDG_CURRENT_DESKTOP=none
    mkdir -p "$WORK/no-portals"
    export XDG_DESKTOP_PORTAL_DIR="$WORK/no-portals"
  else
    export XDG_CURRENT_DESKTOP=$1
  fi
  dbus-daemon --session --nofork --print-address=5 5>"$WORK/bus" 2>"$WORK/bus.log" &
  pids+=($!)
  wait_until test -s "$WORK/bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")
  export DBUS_SESSION_BUS_ADDRESS
  trap 'end_bus_services; cleanup' EXIT
}

# The services the bus started outlive it: each is ended by its process id.
end_bus_services() {
  local name pid
  for name in $(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames 2>/dev/null | awk -F'"' '/string "[^:]/ { print $2 }'); do
    [ "$name" = org.freedesktop.DBus ] && continue
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | awk '/uint32/ { print $2 }')
    [ -n "$pid" ] && [ "$pid" != "$READER_PID" ] && pids+=("$pid")
  done
  return 0
}

# True when the window's WM_NORMAL_HINTS make w x h its minimum and its
# maximum size: tiling window managers float such a window.
fixed_size() {
  local hints
  hints=$(xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null) || return 1
  grep -q "program specified minimum size: $2 by $3" <<<"$hints" &&
    grep -q "program specified maximum size: $2 by $3" <<<"$hints"
}

# Starts sway, headless, with XWayland, on one output of 1280 x 800. sway
# refuses to run as root: it and what runs on it ("${in_sway[@]}" CMD...) then
# run as nobody, from copies it may read: each FILE given is copied into $WORK
# (write the settings first). Sets display to XWayland's display.
start_sway() {
  chmod 755 "$WORK"
  as_user=()
  [ "$(id -u)" != 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  cp "$@" "$WORK/"
  printf 'xwayland enable\noutput HEADLESS-1 resolution 1280x800\n' >"$WORK/sway.conf"
  chmod -R a+rX "$WORK"
  rm -rf "$XDG_RUNTIME_DIR"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  [ "$(id -u)" != 0 ] || chown -R nobody:nogroup "$XDG_RUNTIME_DIR" "$TAVRELO_HOME"
  session=(env -i PATH=/usr/bin:/bin HOME="$WORK" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" TAVRELO_HOME="$TAVRELO_HOME")
  "${as_user[@]}" "${session[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
  pids+=($!)
  wait_until eval 'ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock >/dev/null 2>&1 && [ -S "$XDG_RUNTIME_DIR/wayland-1" ]'
  in_sway=("${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY=wayland-1 QT_QPA_PLATFORM=xcb
    SWAYSOCK="$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)")
  # XWayland's display, as sway hands it to what it starts (another sway's
  # X socket may be as new as this one's).
  "${in_sway[@]}" swaymsg exec "echo \"\$DISPLAY\" >$XDG_RUNTIME_DIR/display" >/dev/null
  wait_until test -s "$XDG_RUNTIME_DIR/display"
  display=$(cat "$XDG_RUNTIME_DIR/display")
  in_sway+=(DISPLAY="$display")
}
