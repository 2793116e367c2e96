#!/usr/bin/env bash
# The reader on a tiling Wayland desktop: sway, run headless with XWayland.
# With another window open and no rule in sway's configuration, the reader
# floats at its own size (its size hints ask for that) instead of being tiled
# beside the other window, and floats again after the boss key hid and showed
# it (sway takes the window mapped again for a new one). A book handed over by
# a second start marks the reader urgent; with "focus_on_window_activation
# focus", as the README says, it gets the focus.
source "$(dirname "$0")/lib.sh"
PROBE=${PROBE:?set PROBE to the x11_probe test client}
SAMPLE=${SAMPLE:?set SAMPLE to the sample book}

cp "$SAMPLE" "$WORK/book.txt"
write_settings '[其他]' '自动更新=假'
start_sway "$TAVRELO_BIN" "$PROBE"
reader="$WORK/$(basename "$TAVRELO_BIN")"
probe="$WORK/$(basename "$PROBE")"

# "floating W H", "tiled", "urgent" or "focused" of the window titled $1, as sway has it.
sway_state() {
  "${in_sway[@]}" swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n, floating):
    if n.get("pid") and n.get("name") == sys.argv[1]:
        r = n["rect"]
        print("floating %d %d" % (r["width"], r["height"]) if floating else "tiled",
              "urgent" if n.get("urgent") else "", "focused" if n.get("focused") else "")
    for c in n.get("nodes", []): walk(c, False)
    for c in n.get("floating_nodes", []): walk(c, True)
walk(json.load(sys.stdin), False)' "$1"
}
state_is() { sway_state "$1" | grep -q "$2"; }

# Another window first, which sway tiles.
"${in_sway[@]}" "$probe" window "$WORK/probe.log" >"$WORK/probe.out" 2>&1 &
pids+=($!)
wait_until state_is probe tiled
"${in_sway[@]}" "$reader" >"$WORK/reader.log" 2>&1 &
READER_PID=$!
pids+=($READER_PID)
wait_until state_is Tavrelo 'floating 400 500'
state_is probe tiled || fail "the other window: $(sway_state probe)"

# Hidden and shown again: floating still. (A toggle in the reader's first half
# second is not taken, as a bouncing button's would not be.)
sleep 0.6
"${in_sway[@]}" "$reader" --boss || fail "--boss: status $?"
wait_until eval '[ -z "$(sway_state Tavrelo)" ]'
sleep 0.6
"${in_sway[@]}" "$reader" --boss || fail "--boss: status $?"
wait_until state_is Tavrelo 'floating 400 500'

# A book from a second start while the other window has the focus.
"${in_sway[@]}" swaymsg '[title="probe"] focus' >/dev/null
wait_until state_is probe focused
"${in_sway[@]}" "$reader" "$WORK/book.txt"
wait_until state_is book urgent
"${in_sway[@]}" swaymsg focus_on_window_activation focus >/dev/null
"${in_sway[@]}" swaymsg '[title="probe"] focus' >/dev/null
wait_until state_is probe focused
"${in_sway[@]}" "$reader" "$WORK/book.txt"
wait_until state_is book focused
state_is book 'floating 400 500' || fail "the reader: $(sway_state book)"
echo "tiling (sway): ok"
