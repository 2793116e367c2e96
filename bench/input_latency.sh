#!/usr/bin/env bash
# Runs tavrelo-bench-input against the reader on a private Xvfb with openbox:
#   bench/input_latency.sh [BUILD_DIR] [EVENTS]
# Prints the latency medians of the boss key, a wheel notch and Alt+2, and the
# reader's CPU use while the mouse moves. A plain window lies under the reader:
# a notch over a cut-out pixel of the see-through page reaches it, not the bare
# desktop, where openbox would switch to another desktop (and the reader, left
# behind, would paint nothing); openbox keeps a single desktop for the same reason.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
events=${2:-50}
export TAVRELO_BIN=$build/Tavrelo
target=$build/tests/e2e/click_target
[ -x "$target" ] || { echo "build the tests first (TAVRELO_BUILD_TESTS=ON): $target is missing" >&2; exit 1; }
source "$here/../tests/e2e/lib.sh"
start_x
# Asked until openbox, still starting, has done it.
one_desktop() {
  xdotool set_num_desktops 1
  sleep 0.1
  [ "$(xprop -root _NET_NUMBER_OF_DESKTOPS | awk '{print $NF}')" = 1 ]
}
wait_until one_desktop
"$target" 0 0 1280 800 '#808080' /dev/null &
pids+=($!)
wait_window_named click-target >/dev/null
write_settings '[其他]' '自动更新=假' '[热键]' 'RJ_鼠标中键=519' '字符键_Boss=192' '字符键_上一页=49' \
  '字符键_下一页=50' '功能键_Boss=0' '功能键_上一页=4' '功能键_下一页=4'
# A book of far more than 2 × events pages.
awk 'BEGIN { for (c = 1; c <= 400; c++) { printf "第%d章\r\n", c;
  for (i = 1; i <= 20; i++) printf "第%d章的第%d段，一段用来量一量翻页快慢的文字。\r\n", c, i } }' |
  iconv -f UTF-8 -t GBK >"$WORK/book.txt"
start_reader "$WORK/book.txt"
main=$(wait_title 'book')
xdotool windowactivate --sync "$main"
sleep 1
"$build/bench/tavrelo-bench-input" "$main" "$READER_PID" "$events"
