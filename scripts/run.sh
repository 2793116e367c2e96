#!/usr/bin/env bash
# Sets everything up, builds a release and starts the reader; arguments pass
# through (a book to open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Builds only the reader's target in the shared release tree, leaving its cache
# alone, so a later scripts/test.sh finds its tests configured as before.
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target Tavrelo
exec build/release/Tavrelo "$@"
