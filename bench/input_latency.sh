#!/usr/bin/env bash
# Runs tavrelo-bench-input against the reader on a private Xvfb with openbox:
#   bench/input_latency.sh [BUILD_DIR] [EVENTS]
# Prints the latency medians of the boss key, a wheel notch and Alt+2, and the
# reader's CPU use while the mouse moves.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
events=${2:-50}
export TAVRELO_BIN=$build/Tavrelo
source "$here/../tests/e2e/lib.sh"
start_x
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
