#!/usr/bin/env bash
# Configures (once) and builds Plumora in ./build, through ccache when it is
# installed: everything, or only the targets named as arguments (such as
# "plumora", the program alone). PLUMORA_JOBS caps the parallel jobs (every
# core by default); PLUMORA_CMAKE_OPTIONS adds cache settings, such as
# -DPLUMORA_WERROR=ON.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PLUMORA_BUILD_DIR:-$root/build}"
read -ra extra <<<"${PLUMORA_CMAKE_OPTIONS:-}"
if [[ ! -f "$build/build.ninja" ]]; then
    options=(-DCMAKE_BUILD_TYPE="${PLUMORA_BUILD_TYPE:-Release}")
    # CI builds each fresh clone once, in a folder of its own, where a cache
    # could only cost time.
    if command -v ccache >/dev/null && [[ -z "${CI:-}" ]]; then
        options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$root" -B "$build" -G Ninja "${options[@]}" "${extra[@]}"
elif ((${#extra[@]})); then
    cmake -S "$root" -B "$build" "${extra[@]}"
fi
targets=()
if (($#)); then
    targets=(--target "$@")
fi
cmake --build "$build" --parallel "${PLUMORA_JOBS:-$(nproc)}" "${targets[@]}"
