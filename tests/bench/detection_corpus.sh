#!/usr/bin/env bash
# bench/make-detection-corpus.sh: every file is valid in the encoding it is
# filed under, UTF-16 files open with their byte-order mark, and the Big5
# and GBK files are not all the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$root/bench/make-detection-corpus.sh" "$work/corpus" "$BUILD_DIR" >/dev/null
for e in gbk big5 utf8 utf16le utf16be; do
  n=$(find "$work/corpus/$e" -type f | wc -l)
  [ "$n" -ge 10 ] || fail "$e holds $n files"
  for f in "$work/corpus/$e"/*; do
    [ -s "$f" ] || fail "$f is empty"
    case $e in
      utf16le) [ "$(head -c 2 "$f" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "$f has no BOM" ;;
      utf16be) [ "$(head -c 2 "$f" | od -An -tx1 | tr -d ' ')" = feff ] || fail "$f has no BOM" ;;
    esac
    from=${e^^}
    case $e in utf8) from=UTF-8 ;; utf16*) from=UTF-16 ;; esac
    iconv -f "$from" -t UTF-8 "$f" >/dev/null 2>&1 || fail "$f is not valid $from"
  done
done
# Traditional text in Big5 reads as other characters in GBK.
big5=$work/corpus/big5/opencc-traditional-page-seed3.txt
gbk=$work/corpus/gbk/opencc-traditional-page-seed3.txt
[ "$(iconv -f BIG5 -t UTF-8 "$big5")" = "$(iconv -f GBK -t UTF-8 "$gbk")" ] || fail "the page differs"
cmp -s "$big5" "$gbk" && fail "Big5 and GBK bytes are the same"
echo ok
