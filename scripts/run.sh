#!/usr/bin/env bash
# Installs what is missing, builds and starts Plumora.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${PLUMORA_BUILD_DIR:-$root/build}/plumora" "$@"
