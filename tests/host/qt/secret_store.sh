#!/usr/bin/env bash
# Runs the secret store tests under a private session bus with GNOME Keyring
# serving the Secret Service, its login keyring made and unlocked in a fresh home.
set -euo pipefail
test_binary=$1
shift
home=$(mktemp -d /tmp/tavrelo-secret-XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- bash -c '
  printf "test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || exit 1
  TAVRELO_SECRET_STORE_UP=1 "$0" "$@"' "$test_binary" "$@"
