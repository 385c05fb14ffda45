#!/usr/bin/env bash
# Installs what is missing, builds the program (not its tests and benchmarks,
# which scripts/test.sh builds) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" plumora
exec "${PLUMORA_BUILD_DIR:-$root/build}/plumora" "$@"
