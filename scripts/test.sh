#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the fuzz targets of the ZIP
# reader and the EPUB conversion for a short while (clang, libFuzzer); then the
# unit, Qt host and end-to-end tests in the release build and again in the
# ASan + UBSan build. Ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
status=0

echo "=== fuzzing"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} tests/fuzz/run.sh || status=1

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for preset in release asan; do
  echo "=== $preset build"
  # Tests on, whatever an earlier configure of this tree left in its cache.
  cmake --preset "$preset" -DTAVRELO_BUILD_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j"$jobs" --no-tests=error || status=1
done
exit $status
