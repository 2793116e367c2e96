#!/usr/bin/env bash
# The colour key and the alpha on a real X server, with a compositing manager
# ("composited") or without ("plain"): the key colour shows the desktop; at
# alpha 125 the solid block blends with the desktop behind it when a
# compositor runs, and stays solid without one.
# ALPHA_PROBE is the probe program (WindowAlphaProbe.cpp).
: "${ALPHA_PROBE:?the probe program}"
TAVRELO_BIN=$ALPHA_PROBE
source "$(dirname "$0")/../../e2e/lib.sh"
mode=${1:?composited or plain}
start_x
if [ "$mode" = composited ]; then
  xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
  pids+=($!)
fi
root_pixel() { import -window root -crop "1x1+$1+$2" +repage -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:; }
# What the screen shows away from every window (a compositor paints its own grey).
desktop_settled() {
  desktop=$(root_pixel 1200 700)
  [ "$mode" = plain ] || [ "$desktop" != "216 228 236" ]
}
wait_until desktop_settled

"$ALPHA_PROBE" 125 >"$WORK/probe.log" 2>&1 &
pids+=($!)
keyed() { [ "$(root_pixel 200 400)" = "$desktop" ]; }
wait_until keyed

read -r dr dg db <<<"$desktop"
# The block at screen 250,200 (window 200,150): dark page colour 48, 53, 54.
near() { # actual expected: within 8 on each channel
  local a=($1) e=($2) i
  for i in 0 1 2; do
    [ $((a[i] - e[i])) -le 8 ] && [ $((e[i] - a[i])) -le 8 ] || return 1
  done
}
if [ "$mode" = composited ]; then
  expected="$(((48 * 125 + dr * 130) / 255)) $(((53 * 125 + dg * 130) / 255)) $(((54 * 125 + db * 130) / 255))"
else
  expected="48 53 54"
fi
blended() { near "$(root_pixel 250 200)" "$expected"; }
deadline=$((SECONDS + E2E_TIMEOUT))
until blended; do
  [ $SECONDS -lt $deadline ] || fail "the block shows $(root_pixel 250 200), expected about $expected"
  sleep 0.1
done
echo "window alpha ($mode): ok, the block shows $(root_pixel 250 200) over the desktop $desktop"
