#!/usr/bin/env bash
# Search benchmark: a 100 MiB book searched for a two-character word found
# about 10,000 times ("然一") and for one it never holds ("未见"), from the
# search's start to its last row, against grep -c -F over the same book in
# UTF-8 in the same run (medians), with the first row's time and the longest
# stretch without serving window events. The book comes from tavrelo-genbook
# in UTF-8 and, converted by iconv, in GBK; both are kept in
# $TAVRELO_BENCH_BOOKS (default /tmp/tavrelo-bench-books).
#
#   bench/search.sh [-n RUNS] [BUILD_DIR]
set -euo pipefail

runs=5
build=
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=${build:-$root/build/release}
bench="$build/bench/tavrelo-bench-search"
genbook="$build/bench/tavrelo-genbook"
[ -x "$bench" ] && [ -x "$genbook" ] || { echo "build tavrelo-bench-search and tavrelo-genbook in $build first" >&2; exit 2; }

books=${TAVRELO_BENCH_BOOKS:-/tmp/tavrelo-bench-books}
mkdir -p "$books"
[ -e "$books/search-utf8.txt" ] || "$genbook" -o "$books/search-utf8.txt" --size 100M --utf8 >/dev/null
[ -e "$books/search-gbk.txt" ] || iconv -f UTF-8 -t GBK "$books/search-utf8.txt" >"$books/search-gbk.txt"

for book in search-utf8 search-gbk; do
  "$bench" "$books/$book.txt" --utf8 "$books/search-utf8.txt" --runs "$runs" 然一 未见 2>/dev/null
done
