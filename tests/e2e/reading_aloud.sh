#!/usr/bin/env bash
# Reading aloud on the real reader with a real engine: speech-dispatcher with
# espeak-ng, speaking into ALSA's null device (a private configuration in the
# test's own home). "tavrelo --read" reads the first page; when the engine
# has spoken it the page turns, and reading goes on to the book's end.
source "$(dirname "$0")/lib.sh"
start_x
# libspeechd parses the voice list with strstr, which ASan's check of every
# call makes quadratic in the list's length (minutes for espeak-ng's voices).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strstr=0
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")/../support" && pwd)/lsan-speechd.supp
export HOME=$WORK/speech-home XDG_CONFIG_HOME=$WORK/speech-home/.config
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
LanguageDefaultModule "zh" "espeak-ng"
DefaultLanguage "zh"
CONF
# The server the engine starts for itself goes when the test ends.
stop_speech_server() {
  local pidfile=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid
  [ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
  cleanup
}
trap stop_speech_server EXIT

write_settings '[其他]' '自动更新=假' '贴边隐藏=假' '朗读语速=10'
book="$WORK/朗读.txt"
for i in $(seq 1 50); do printf '第%s行。\r\n' "$i"; done >"$book"
start_reader "$book"
main=$(wait_title '朗读')
status() { shot "$main" "$WORK/s.png" && convert "$WORK/s.png" -crop 360x14+24+6 +repage -format '%#' info:; }
sleep 0.5
page1=$(status)
"$TAVRELO_BIN" --read || fail "--read was not taken"
status_is_not() { local now; now=$(status); [ "$now" != "$1" ] && { turned=$now; return 0; }; return 1; }
E2E_TIMEOUT=40 wait_until status_is_not "$page1"
page2=$turned
echo "the page turned once the engine had spoken it"
E2E_TIMEOUT=40 wait_until status_is_not "$page2"
page3=$turned
# The last page spoken, reading ends: the page stays.
sleep 3
[ "$(status)" = "$page3" ] || fail "the page turned past the book's end"
kill -0 "$READER_PID" || fail "the reader ended"
echo "reading aloud: ok"
