#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PLUMORA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
# The tests run in the locale of the program's users, which the C library
# and Qt then follow as they do on an Italian desktop: numbers with a decimal
# comma, Italian dates, Qt's own texts in Italian.
export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
unset LANGUAGE
cd "$build"
ctest --output-on-failure --parallel "${PLUMORA_JOBS:-$(nproc)}" --timeout 300
