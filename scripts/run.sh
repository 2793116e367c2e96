#!/usr/bin/env bash
# Sets everything up, builds a release and starts the reader; arguments pass
# through (a book to open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -DTAVRELO_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release -j"$(nproc)"
exec build/release/Tavrelo "$@"
