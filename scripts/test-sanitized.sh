#!/usr/bin/env bash
# Builds Plumora with AddressSanitizer and UndefinedBehaviorSanitizer into a
# folder of its own (./build-sanitized; PLUMORA_SANITIZED_DIR names another)
# and runs every test through CTest; the first finding stops its test and
# fails the run. PLUMORA_JOBS caps the parallel jobs, as for scripts/build.sh.
# Several times slower than the plain build and suite: not part of CI.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PLUMORA_SANITIZED_DIR:-$root/build-sanitized}"
jobs="${PLUMORA_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [[ ! -f "$build/build.ninja" ]]; then
    options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMORA_BUILD_BENCHMARKS=OFF
        "-DCMAKE_CXX_FLAGS=$sanitize" "-DCMAKE_EXE_LINKER_FLAGS=$sanitize"
        "-DCMAKE_SHARED_LINKER_FLAGS=$sanitize")
    if command -v ccache >/dev/null; then
        options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$root" -B "$build" "${options[@]}"
fi
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Leaks of system libraries that keep their caches until the process ends
# (fonts, graphics drivers, D-Bus); none of Plumora's own.
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-leaks.supp:print_suppressions=0"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 1500
