#!/usr/bin/env bash
# Runs tavrelo-bench-remote against the reader on a private Xvfb with openbox:
#   bench/remote_latency.sh [BUILD_DIR] [EVENTS]
# Prints the medians of "tavrelo --boss" to the window unmapped or mapped and
# to the command's end, against "tavrelo --version" as the floor.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
events=${2:-20}
export TAVRELO_BIN=$build/Tavrelo
source "$here/../tests/e2e/lib.sh"
start_x
write_settings '[其他]' '自动更新=假'
cp "$here/../samples/guide.txt" "$WORK/book.txt"
start_reader "$WORK/book.txt"
main=$(wait_title 'book')
sleep 1
"$build/bench/tavrelo-bench-remote" "$TAVRELO_BIN" "$main" "$events"
