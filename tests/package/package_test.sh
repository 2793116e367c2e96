#!/usr/bin/env bash
# The Debian package: CPack builds it; Debian's package checker finds no error
# and no warning in it; it holds the reader on the PATH (stripped), its manual
# page, copyright file and changelog, the menu entry, the icons and the
# AppStream file, which pass their validators; its dependencies come from
# dpkg-shlibdeps. The unpacked package, mapped onto
# /usr/local in a private mount namespace (or installed with dpkg where that
# is not allowed), starts under Xvfb with a fresh HOME, opens a book from the
# command line and keeps its files in ~/.config/Tavrelo, never beside itself,
# although it runs as root; and it asks no update server.
source "$(dirname "$0")/../e2e/lib.sh"
: "${BUILD_DIR:?}" "${SAMPLE:?}" "${SERVER:?}"
app_id=io.github.tavrelo.Tavrelo

cpack -G DEB -B "$WORK/deb" --config "$BUILD_DIR/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 20 "$WORK/cpack.log")"
deb=$(ls "$WORK"/deb/*.deb)

dpkg-deb -c "$deb" | awk '{print $6}' >"$WORK/files.txt"
lintian --fail-on none "$deb" >"$WORK/lintian.log" 2>&1 || fail "lintian did not run: $(cat "$WORK/lintian.log")"
! grep -E '^[EW]: ' "$WORK/lintian.log" || fail "lintian found errors or warnings (above)"
# Built with Debian's hardening flags: not even an informational tag about them.
lintian --pedantic -I --fail-on none "$deb" >"$WORK/lintian-info.log" 2>&1 ||
  fail "lintian did not run: $(cat "$WORK/lintian-info.log")"
! grep -E 'hardening-no-' "$WORK/lintian-info.log" || fail "the reader lacks hardening (above)"

for f in ./usr/bin/tavrelo ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml \
  ./usr/share/man/man1/tavrelo.1.gz ./usr/share/doc/tavrelo/copyright ./usr/share/doc/tavrelo/changelog.gz \
  ./usr/share/icons/hicolor/{16x16,32x32,64x64,256x256}/apps/tavrelo.png \
  ./usr/share/icons/hicolor/scalable/apps/tavrelo.svg; do
  grep -qxF "$f" "$WORK/files.txt" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6network6 libcurl4 libsodium23 libminizip1 fonts-noto-cjk; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q fonts-noto-color-emoji || fail "Recommends lacks the emoji font"

root="$WORK/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
  fail "appstreamcli: $(cat "$WORK/appstream.log")"
# It names the project's license and its developer.
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$root/usr/share/metainfo/$app_id.metainfo.xml" &&
  grep -q '<developer id=' "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "no license or developer in the AppStream file"
grep -qx 'Exec=tavrelo %f' "$desktop" || fail "Exec line: $(grep Exec "$desktop")"
zcat "$root/usr/share/man/man1/tavrelo.1.gz" | grep -q 'B \\-\\-boss' || fail "the manual page lacks the commands"
grep -qx 'MimeType=text/plain;application/epub+zip;' "$desktop" || fail "MimeType line"

# Where the installed reader will be (run_installed replaces the calling
# process, so a background call's pid is the reader's): the package's /usr mapped onto /usr/local
# in a mount namespace of its own, else the package installed for real.
if unshare -m true 2>/dev/null; then
  reader=/usr/local/bin/tavrelo
  run_installed() { exec unshare -m bash -c 'mount --bind "$0/usr" /usr/local && exec /usr/local/bin/tavrelo "$@"' "$root" "$@"; }
elif [ "$(id -u)" = 0 ] && ! dpkg-query -W tavrelo >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$WORK/apt.log" 2>&1 || fail "apt-get install: $(cat "$WORK/apt.log")"
  trap 'dpkg -r tavrelo >/dev/null 2>&1; cleanup' EXIT
  root=/
  reader=/usr/bin/tavrelo
  run_installed() { exec /usr/bin/tavrelo "$@"; }
else
  echo "SKIP: neither a mount namespace nor root to install the package"
  exit 77
fi
before=$(ls -A "$root/usr/bin")
[ "$(run_installed --version)" = "tavrelo 7.1" ] || fail "--version of the installed reader: $(run_installed --version 2>&1)"

unset TAVRELO_HOME XDG_CONFIG_HOME
export HOME="$WORK/fresh-home"
mkdir -p "$HOME"
book="$WORK/导览.txt"
cp "$SAMPLE" "$book"
start_x

run_installed "$book" >>"$WORK/reader.log" 2>&1 &
READER_PID=$!
pids+=($READER_PID)
box=$(wait_window_named '信息：') # the first run writes the reset values and says so
config="$HOME/.config/Tavrelo"
wait_file "$config/Ebook.ini"
press_return_in "$box"
wait_title '导览' >/dev/null
kill -TERM "$READER_PID"
wait_exit "$READER_PID"
wait_file "$config/Bookmark.lst"
iconv -f GBK -t UTF-8 "$config/Bookmark.lst" | grep -q '导览' || fail "the history lacks the book"
[ "$(ls -A "$root/usr/bin")" = "$before" ] || fail "the reader wrote beside itself: $(ls -A "$root/usr/bin")"

# An installed reader leaves updating to the package manager: no request, even with an address set.
mkdir -p "$WORK/srv"
printf 'Ver 9.9' >"$WORK/srv/update.txt"
python3 "$SERVER" --root "$WORK/srv" --port-file "$WORK/port" >"$WORK/server.log" 2>&1 &
pids+=($!)
wait_file "$WORK/port"
printf '[其他]\r\n更新地址=http://127.0.0.1:%s\r\n' "$(cat "$WORK/port")" | iconv -f UTF-8 -t GBK >>"$config/Ebook.ini"
run_installed >>"$WORK/reader.log" 2>&1 &
READER_PID=$!
pids+=($READER_PID)
wait_main_window >/dev/null
[ ! -s "$WORK/server.log" ] || fail "the installed reader asked the update server: $(cat "$WORK/server.log")"
[ "$(ls -A "$root/usr/bin")" = "$before" ] || fail "the reader wrote beside itself: $(ls -A "$root/usr/bin")"
echo "package: ok ($(basename "$deb"), reader $reader)"
