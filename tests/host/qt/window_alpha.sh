#!/usr/bin/env bash
# The colour key and the alpha on a real X server, with a compositing manager
# ("composited") or without ("plain"): the key colour shows the desktop; at
# alpha 125 the solid block blends with the desktop behind it when a
# compositor runs, and stays solid without one. "tinted" and "tinted_plain":
# the block is the tinted page's background at alpha 102 over an opaque
# window, which blends under a compositor and stays solid without one, while
# the text-coloured block stays solid either way.
# ALPHA_PROBE is the probe program (WindowAlphaProbe.cpp).
: "${ALPHA_PROBE:?the probe program}"
TAVRELO_BIN=$ALPHA_PROBE
source "$(dirname "$0")/../../e2e/lib.sh"
mode=${1:?composited, plain, tinted or tinted_plain}
composited=false
case $mode in composited | tinted) composited=true ;; esac
start_x
if $composited; then
  xcompmgr >"$WORK/xcompmgr.log" 2>&1 &
  pids+=($!)
fi
root_pixel() { import -window root -crop "1x1+$1+$2" +repage -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:; }
# What the screen shows away from every window (a compositor paints its own grey).
desktop_settled() {
  desktop=$(root_pixel 1200 700)
  ! $composited || [ "$desktop" != "216 228 236" ]
}
wait_until desktop_settled

case $mode in
  tinted*) alpha=102 probe_args=(255 102) ;;
  *) alpha=125 probe_args=(125) ;;
esac
"$ALPHA_PROBE" "${probe_args[@]}" >"$WORK/probe.log" 2>&1 &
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
if $composited; then
  rest=$((255 - alpha))
  expected="$(((48 * alpha + dr * rest) / 255)) $(((53 * alpha + dg * rest) / 255)) $(((54 * alpha + db * rest) / 255))"
else
  expected="48 53 54"
fi
blended() { near "$(root_pixel 250 200)" "$expected"; }
deadline=$((SECONDS + E2E_TIMEOUT))
until blended; do
  [ $SECONDS -lt $deadline ] || fail "the block shows $(root_pixel 250 200), expected about $expected"
  sleep 0.1
done
case $mode in
  tinted*)
    text=$(root_pixel 250 320)
    near "$text" "234 236 236" || fail "the text-coloured block shows $text, expected it solid" ;;
esac
echo "window alpha ($mode): ok, the block shows $(root_pixel 250 200) over the desktop $desktop"
