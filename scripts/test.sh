#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the release build runs the
# unit, Qt host and end-to-end tests; the ASan + UBSan build runs them again
# (end-to-end included) to catch memory and undefined-behaviour faults.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
for preset in release asan; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j"$jobs" || status=1
done
exit $status
