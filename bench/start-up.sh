#!/usr/bin/env bash
# Start-up benchmark: from exec of the real reader to its first page painted,
# under a private Xvfb with openbox, with no book (the welcome page) and with a
# book given on the command line, runs interleaved, medians printed, with each
# run's peak memory (VmHWM) once the start-up work, chapter search included,
# is done.
#
#   bench/start-up.sh [-n RUNS] [--big] [BUILD_DIR]
#
# Books come from tavrelo-genbook (20 MiB GBK and its UTF-8 form, and 20 MiB in
# UTF-16 LE and in Big5 made from its UTF-8 text; with --big
# also 100 MiB books in GBK and UTF-8, a 1 GiB GBK book and a 1 GiB file of NUL
# bytes; the cases "manual" and "manualtxt" open the Debian Live manual's
# English EPUB and its text as a plain-text book (its content files through
# pandoc);
# TAVRELO_BENCH_CASES picks cases by name) and are kept in
# $TAVRELO_BENCH_BOOKS (default /tmp/tavrelo-bench-books). Time is taken from
# bash's EPOCHREALTIME just before exec and from the reader's own
# TAVRELO_TRACE_START lines (paint/idle, same clock): the page counts as shown
# at the first paint of what the page widget holds when the reader goes idle.
#
# The reader keeps the glyph measures of its fonts in a cache directory
# (XDG_CACHE_HOME, here the run's own): every case runs once unrecorded
# first, so the figures are those of a reader that has laid out a book in its
# font before; the "-cold" case empties the cache before each of its runs (a
# first start ever, or one in a new font or size). The "-sync" cases share
# positions through a folder that holds 4 other machines' files of 1,000
# records each (made by tavrelo-bench-sync), against the same case without.
set -euo pipefail

runs=5
big=
build=
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    --big) big=1; shift ;;
    *) build=$1; shift ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=${build:-$root/build/release}
bin="$build/Tavrelo"
genbook="$build/bench/tavrelo-genbook"
[ -x "$bin" ] && [ -x "$genbook" ] || { echo "build Tavrelo and tavrelo-genbook in $build first" >&2; exit 2; }

books=${TAVRELO_BENCH_BOOKS:-/tmp/tavrelo-bench-books}
mkdir -p "$books"
cases=(none gbk20 utf8 utf16 big5 gbk20-cold none-sync gbk20-sync)
[ -z "$big" ] || cases+=(gbk100 utf8100 gbk1g nul1g)
# TAVRELO_BENCH_CASES picks cases by name, e.g. "gbk100 nul1g" (the start without a book always runs).
if [ -n "${TAVRELO_BENCH_CASES:-}" ]; then
  read -r -a picked <<<"$TAVRELO_BENCH_CASES"
  cases=(none)
  for c in "${picked[@]}"; do [ "$c" = none ] || cases+=("$c"); done
fi
for c in "${cases[@]}"; do
  c=${c%-cold}
  c=${c%-sync}
  [ -e "$books/$c.txt" ] || [ -e "$books/$c.epub" ] && continue
  case "$c" in
    none) ;;
    gbk20) "$genbook" -o "$books/gbk20.txt" --size 20M >/dev/null ;;
    utf8) "$genbook" -o "$books/utf8.txt" --size 20M --utf8 >/dev/null ;;
    # 20 MiB in UTF-16 LE with its mark, and in Big5 (Traditional through
    # opencc), made from the generator's UTF-8 text.
    utf16)
      "$genbook" -o "$books/utf16-source.txt" --size 31M --utf8 >/dev/null
      # head stops reading at 20 MiB: the writer's SIGPIPE is expected.
      (set +o pipefail; { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$books/utf16-source.txt"; } | head -c 20M >"$books/utf16.txt")
      rm -f "$books/utf16-source.txt" ;;
    big5)
      "$genbook" -o "$books/big5-source.txt" --size 30M --utf8 >/dev/null
      (set +o pipefail; opencc -c s2t.json -i "$books/big5-source.txt" | iconv -c -f UTF-8 -t CP950 | head -c 20M >"$books/big5.txt")
      rm -f "$books/big5-source.txt" ;;
    gbk100) "$genbook" -o "$books/gbk100.txt" --size 100M >/dev/null ;;
    utf8100) "$genbook" -o "$books/utf8100.txt" --size 100M --utf8 >/dev/null ;;
    gbk1g) "$genbook" -o "$books/gbk1g.txt" --size 1024M >/dev/null ;;
    manual) cp /usr/share/doc/live-manual/epub/live-manual.en.epub "$books/manual.epub" ;;
    # pandoc's own EPUB reader trips over the manual's links: its content files go through its HTML reader.
    manualtxt)
      m=/usr/share/doc/live-manual/epub/live-manual.en.epub
      for f in $(unzip -Z1 "$m" | grep 'html$'); do unzip -p "$m" "$f"; done | pandoc -f html -t plain -o "$books/manualtxt.txt" ;;
    nul1g) truncate -s 1G "$books/nul1g.txt" ;;
    *) echo "unknown case $c" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d /tmp/tavrelo-start-XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  sleep 0.2
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

# TAVRELO_BENCH_BASE=OTHER_BUILD_DIR runs every case with that build's reader
# too, interleaved ("base-" cases), for a before-and-after in one run.
if [ -n "${TAVRELO_BENCH_BASE:-}" ]; then
  for c in "${cases[@]}"; do cases+=("base-$c"); done
fi

# One start: prints "SECONDS VMHWM_KB".
one_run() {
  local book=$1 bin=$bin cache="$work/cache"
  if [[ $book == base-* ]]; then
    book=${book#base-}
    bin="$TAVRELO_BENCH_BASE/Tavrelo"
    cache="$work/cache-base" # each reader empties only its own in the cold case
  fi
  local home="$work/home-$RANDOM$RANDOM" trace="$work/trace"
  mkdir -p "$home"
  # Every run but the first starts with the settings the first one wrote: a
  # returning reader, whom no first-start message stops.
  [ ! -e "$work/Ebook.ini" ] || cp "$work/Ebook.ini" "$home/"
  : >"$trace"
  if [[ $book == *-sync ]]; then
    book=${book%-sync}
    [ -d "$work/shared" ] || "$build/bench/tavrelo-bench-sync" --place "$work/shared"
    if [ -e "$home/Ebook.ini" ]; then
      iconv -f GB18030 -t UTF-8 "$home/Ebook.ini" | sed "s|^\[其他\]\r\?\$|&\n同步目录=$work/shared\r|" |
        iconv -f UTF-8 -t GB18030 >"$home/Ebook.ini.new" && mv "$home/Ebook.ini.new" "$home/Ebook.ini"
    else
      printf '[其他]\r\n同步目录=%s\r\n' "$work/shared" | iconv -f UTF-8 -t GB18030 >"$home/Ebook.ini"
    fi
  fi
  if [[ $book == *-cold ]]; then
    book=${book%-cold}
    rm -rf "$cache"
  fi
  local args=()
  [ "$book" = none ] || args=("$books/$book.txt")
  [ ! -e "$books/$book.epub" ] || args=("$books/$book.epub")
  (
    printf 'exec %s 0\n' "$EPOCHREALTIME" >&2
    exec env TAVRELO_HOME="$home" XDG_CACHE_HOME="$cache" TAVRELO_TRACE_START=1 ${TAVRELO_BENCH_WRAP:-} "$bin" "${args[@]}"
  ) 2>"$trace" >/dev/null &
  local pid=$! idle= paint= deadline=$((SECONDS + 120))
  while [ $SECONDS -lt $deadline ]; do
    idle=$(awk '$1 == "idle" { print $3; exit }' "$trace")
    if [ -n "$idle" ]; then
      paint=$(awk -v g="$idle" '$1 == "paint" && $3 == g { print $2; exit }' "$trace")
      [ -n "$paint" ] && break
    else
      # A book that cannot be loaded says so in a message box, and the very
      # first start says it wrote the default settings: answer them.
      local box
      box=$(xdotool search --all --pid "$pid" --name '^(Error|信息：)$' 2>/dev/null | head -n1 || true)
      [ -n "$box" ] && xdotool key --window "$box" Return 2>/dev/null || true
    fi
    sleep 0.02
  done
  local hwm
  hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -e "$work/Ebook.ini" ] || cp "$home/Ebook.ini" "$work/" 2>/dev/null || true
  rm -rf "$home"
  # TAVRELO_BENCH_TRACE=1 shows every run's trace, times from exec.
  [ -z "${TAVRELO_BENCH_TRACE:-}" ] ||
    awk 'NR == 1 { t = $2 } { printf "  %s %.3f %s\n", $1, $2 - t, $3 }' "$trace" | grep -v QStandard >&2
  [ -n "$paint" ] || { echo "no page painted for $book" >&2; return 1; }
  local start
  start=$(awk '$1 == "exec" { print $2; exit }' "$trace")
  awk -v a="$start" -v b="$paint" -v m="$hwm" 'BEGIN { printf "%.3f %d\n", b - a, m }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for c in "${cases[@]}"; do : >"$work/$c.times"; : >"$work/$c.mem"; done
for c in "${cases[@]}"; do one_run "$c" >/dev/null; done # warm-up: disk cache and measures
for ((i = 1; i <= runs; i++)); do
  for c in "${cases[@]}"; do
    read -r t m < <(one_run "$c")
    echo "$t" >>"$work/$c.times"
    echo "$m" >>"$work/$c.mem"
    echo "run $i $c: ${t} s, VmHWM $((m / 1000)) MB" >&2
  done
done

floor=$(median <"$work/none.times")
basefloor=$floor
[ -z "${TAVRELO_BENCH_BASE:-}" ] || basefloor=$(median <"$work/base-none.times")
printf '%-16s %12s %12s %14s\n' case "first page" "book adds" "peak (VmHWM)"
for c in "${cases[@]}"; do
  t=$(median <"$work/$c.times")
  m=$(median <"$work/$c.mem")
  f=$floor
  [[ $c != base-* ]] || f=$basefloor
  if [ "$c" = none ] || [ "$c" = base-none ]; then adds=floor; elif [[ $c == *-sync ]]; then
    adds=$(awk -v a="$t" -v b="$(median <"$work/${c%-sync}.times")" 'BEGIN { printf "%.3fx off", a / b }'); else adds=$(awk -v a="$t" -v b="$f" 'BEGIN { printf "%.3f s", a - b }'); fi
  printf '%-16s %10.3f s %12s %11.1f MB\n' "$c" "$t" "$adds" "$(awk -v m="$m" 'BEGIN { print m * 1024 / 1e6 }')"
done
