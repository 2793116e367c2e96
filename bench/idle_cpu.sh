#!/usr/bin/env bash
# The CPU an idle reader uses, with edge hiding on (its 100 ms poll runs) and
# off, measured one after the other in the same run under a private Xvfb with
# openbox: bench/idle_cpu.sh [SECONDS] (default 60 each).
#   TAVRELO_BIN=build/release/Tavrelo bench/idle_cpu.sh
set -euo pipefail
seconds=${1:-60}
: "${TAVRELO_BIN:=$(dirname "$0")/../build/release/Tavrelo}"
export TAVRELO_BIN
source "$(dirname "$0")/../tests/e2e/lib.sh"
start_x
ticks_per_second=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Runs an idle reader with edge hiding set so; its CPU in percent of one core
# goes to PERCENT. (Not inside $(...): that subshell would end the X server.)
measure() {
  write_settings '[其他]' '自动更新=假' "贴边隐藏=$1"
  start_reader
  wait_main_window >/dev/null
  xdotool mousemove 900 600
  sleep 2
  local before after
  before=$(cpu_ticks "$READER_PID")
  sleep "$seconds"
  after=$(cpu_ticks "$READER_PID")
  kill -TERM "$READER_PID"
  wait_exit "$READER_PID"
  PERCENT=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN {printf "%.3f", 100 * t / hz / s}')
}
measure 真
on=$PERCENT
measure 假
off=$PERCENT
echo "idle reader over ${seconds} s: edge hiding on ${on} % of one core, off ${off} % (difference $(awk -v a="$on" -v b="$off" 'BEGIN {printf "%.3f", a - b}') points)"
