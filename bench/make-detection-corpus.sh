#!/usr/bin/env bash
# Makes a corpus for measuring encoding detection: text files filed under the
# encoding they are truly written in,
#
#   OUT_DIR/gbk/ OUT_DIR/big5/ OUT_DIR/utf8/ OUT_DIR/utf16le/ OUT_DIR/utf16be/
#
#   bench/make-detection-corpus.sh OUT_DIR [BUILD_DIR]
#
# - books from tavrelo-genbook at a few sizes and seeds, in every encoding it
#   writes (the Big5 ones in Traditional characters from its own word lists);
# - Simplified text turned Traditional by OpenCC (s2tw), then written with
#   iconv in Big5 (the way a Taiwanese book comes) and in GBK (which holds
#   Traditional characters too: a detector must not take it for Big5), book-sized
#   and page-sized;
# - the program's sample book and any .txt file under tests/;
# - short texts of one to three lines in each encoding, where detectors guess
#   from little.
# UTF-16 files begin with their byte-order mark; utf8/ also holds a few files
# with one. The same build gives the same corpus; it takes a few seconds.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 OUT_DIR [BUILD_DIR]" >&2; exit 2; }
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/release}
genbook="$build/bench/tavrelo-genbook"
[ -x "$genbook" ] || { echo "build tavrelo-genbook in $build first" >&2; exit 2; }
command -v opencc >/dev/null || { echo "opencc is missing (scripts/install-deps.sh)" >&2; exit 2; }

encodings=(gbk big5 utf8 utf16le utf16be)
for e in "${encodings[@]}"; do
  mkdir -p "$out/$e"
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

gen() { # ENCODING SIZE SEED FILE
  "$genbook" -o "$2" --encoding "$1" --size "$3" --seed "$4" >/dev/null
}

# Generated books in every encoding.
for e in "${encodings[@]}"; do
  for size in 4K 64K 1M; do
    for seed in 1 2; do
      gen "$e" "$out/$e/genbook-$size-seed$seed.txt" "$size" "$seed"
    done
  done
done

# Traditional text through OpenCC, in Big5 and in GBK. The generator's rarer
# characters include a few (radicals, chemistry) Big5 lacks; they are left out,
# as no Big5 book holds them.
traditional() { # SIMPLIFIED_UTF8 TRADITIONAL_UTF8
  opencc -c s2tw -i "$1" -o "$scratch/s2tw.txt"
  iconv -f UTF-8 -t BIG5 -c "$scratch/s2tw.txt" | iconv -f BIG5 -t UTF-8 >"$2"
}
for seed in 3 4; do
  gen utf8 "$scratch/simplified.txt" 1M "$seed"
  traditional "$scratch/simplified.txt" "$scratch/traditional.txt"
  head -c 2500 "$scratch/traditional.txt" | iconv -f UTF-8 -t UTF-8 -c >"$scratch/page.txt"
  for e in big5 gbk; do
    iconv -f UTF-8 -t "${e^^}" "$scratch/traditional.txt" >"$out/$e/opencc-traditional-book-seed$seed.txt"
    iconv -f UTF-8 -t "${e^^}" "$scratch/page.txt" >"$out/$e/opencc-traditional-page-seed$seed.txt"
  done
done

# The sample book and the tests' books (GBK).
cp "$root/samples/guide.txt" "$out/gbk/sample-guide.txt"
while IFS= read -r -d '' book; do
  name=${book#"$root"/tests/}
  cp "$book" "$out/gbk/tests-${name//\//-}"
done < <(find "$root/tests" -name '*.txt' ! -name CMakeLists.txt -print0)

# Short texts: the first one, two and three lines of a book, Simplified and
# Traditional, in every encoding.
gen utf8 "$scratch/short-source.txt" 16K 5
traditional "$scratch/short-source.txt" "$scratch/short-traditional.txt"
write() { # UTF8_FILE ENCODING OUT_FILE
  case "$2" in
    utf8) cp "$1" "$3" ;;
    utf16le) { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$1"; } >"$3" ;;
    utf16be) { printf '\xFE\xFF'; iconv -f UTF-8 -t UTF-16BE "$1"; } >"$3" ;;
    *) iconv -f UTF-8 -t "${2^^}" "$1" >"$3" ;;
  esac
}
for lines in 1 2 3; do
  head -n "$lines" "$scratch/short-source.txt" >"$scratch/short.txt"
  head -n "$lines" "$scratch/short-traditional.txt" >"$scratch/short-t.txt"
  for e in gbk utf8 utf16le utf16be; do
    write "$scratch/short.txt" "$e" "$out/$e/short-$lines-lines.txt"
  done
  for e in gbk big5 utf8 utf16le utf16be; do
    write "$scratch/short-t.txt" "$e" "$out/$e/short-traditional-$lines-lines.txt"
  done
  { printf '\xEF\xBB\xBF'; cat "$scratch/short.txt"; } >"$out/utf8/short-bom-$lines-lines.txt"
done

for e in "${encodings[@]}"; do
  printf '%-8s %3d files\n' "$e" "$(find "$out/$e" -type f | wc -l)"
done
