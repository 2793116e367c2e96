#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build/fuzz and
# runs each for a bounded time (FUZZ_SECONDS each, 25 by default) from its
# seeds, after replaying the inputs that once made it crash
# (tests/fuzz/regressions/<target>/). Exits non-zero when a target crashes;
# the input that did it is left in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-25}
build=build/fuzz

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2 --target fuzz_zip_reader fuzz_epub fuzz_profile_writer fuzz_book_decoders \
  fuzz_search tavrelo_fuzz_seeds

work=$(mktemp -d)
# The targets write every input's files below TMPDIR; memory is faster than a
# disk for that.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work" "$scratch"' EXIT
"$build/tavrelo_fuzz_seeds" "$work/seeds"
mkdir -p "$build/artifacts"

export TMPDIR=$scratch
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in zip_reader epub profile_writer book_decoders search; do
  fuzzer="$build/fuzz_$target"
  regressions=tests/fuzz/regressions/$target
  if compgen -G "$regressions/*" >/dev/null; then
    echo "=== fuzz_$target: replaying $(ls "$regressions" | wc -l) earlier crashes"
    "$fuzzer" "$regressions"/* || status=1
  fi
  echo "=== fuzz_$target: ${seconds}s from $(ls "$work/seeds/$target" | wc -l) seeds"
  mkdir -p "$work/corpus/$target"
  "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$work/corpus/$target" "$work/seeds/$target" || status=1
done
exit $status
