#!/usr/bin/env bash
# The Qt host's speech engine over speech-dispatcher and espeak-ng, speaking
# into ALSA's null device from a private configuration: the engine goes from
# ready to speaking and back, reports the end of a text once, and none for a
# text that was stopped.
set -euo pipefail
: "${SPEECH_PROBE:?the probe program}"
WORK=$(mktemp -d /tmp/tavrelo-speech-XXXXXX)
# libspeechd parses the voice list with strstr, which ASan's check of every
# call makes quadratic in the list's length (minutes for espeak-ng's voices).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strstr=0
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")/../../support" && pwd)/lsan-speechd.supp
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
printf '%s\n' 'AudioOutputMethod "alsa"' 'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"' \
  'DefaultModule espeak-ng' 'LanguageDefaultModule "zh" "espeak-ng"' 'DefaultLanguage "zh"' \
  >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
stop() {
  local pidfile=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid
  [ -s "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
  rm -rf "$WORK"
}
trap stop EXIT
out=$(QT_QPA_PLATFORM=offscreen "$SPEECH_PROBE") || { echo "FAIL: $out" >&2; exit 1; }
echo "$out"
case $out in
  "engine speechd states ready speaking ready"*" finished 1") ;;
  *) echo "FAIL: unexpected states: $out" >&2; exit 1 ;;
esac
