#!/usr/bin/env bash
# Builds Plumora with AddressSanitizer and UndefinedBehaviorSanitizer into a
# folder of its own (./build-sanitized; PLUMORA_SANITIZED_DIR names another)
# and runs the tests through CTest (every test, or those of the CTest labels
# given as arguments, such as "journeys"). PLUMORA_JOBS caps the parallel
# jobs, as for scripts/build.sh. Several times slower than the plain build.
#
# The second runs of the widget tests on a screen of two pixels per point
# (label "ratio2") are left out (ctest -LE ratio2): they run the same code
# as the first runs, and would double the time. --ratio2 (or
# PLUMORA_SANITIZED_RATIO2=1) runs them too, as does naming the label.
#
# Every finding fails the run: the first one stops its process, and each
# process that starts, the helpers a test runs included, writes its
# AddressSanitizer and LeakSanitizer reports to a file of its own, which the
# run reads at the end whatever the test's outcome. UndefinedBehaviorSanitizer
# (a library of its own with GCC) writes to the process's error output
# whatever its log_path says: the run reads every test's output for its
# reports. Only the leaks of system libraries that
# scripts/sanitizer-leaks.supp names, each by one function, are left out;
# the run says how often each entry was used.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PLUMORA_SANITIZED_DIR:-$root/build-sanitized}"
jobs="${PLUMORA_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# The value of a cache entry of the build folder, or nothing.
cached() {
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null
}

# A folder configured without the sanitizers (the plain ./build, say) is never
# taken over: its objects would be reused as they are, and whatever it was
# kept for would be lost.
if [[ -f "$build/CMakeCache.txt" && "$(cached CMAKE_CXX_FLAGS)" != *-fsanitize=address,undefined* ]]; then
    echo "test-sanitized: $build was configured without the sanitizers;" \
        "remove it or name another folder with PLUMORA_SANITIZED_DIR." >&2
    exit 1
fi
# Optimised as the sanitizers' makers advise (-O1), with line tables only
# (-g1): reports still name functions, files and lines, and the build takes
# about half the time full debug information does.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMORA_BUILD_BENCHMARKS=OFF
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS=$sanitize" "-DCMAKE_EXE_LINKER_FLAGS=$sanitize"
    "-DCMAKE_SHARED_LINKER_FLAGS=$sanitize" "-DCMAKE_MODULE_LINKER_FLAGS=$sanitize")
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    options+=(-G Ninja)
    if command -v ccache >/dev/null && [[ -z "${CI:-}" ]]; then
        options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
fi
# Configured at every run, so flags changed by hand meanwhile are set back.
cmake -S "$root" -B "$build" "${options[@]}" >/dev/null
for entry in CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS; do
    if [[ "$(cached $entry)" != "$sanitize" ]]; then
        echo "test-sanitized: $entry of $build is not \"$sanitize\"." >&2
        exit 1
    fi
done
ratio2="${PLUMORA_SANITIZED_RATIO2:-0}"
selection=()
targets=()
for label in "$@"; do
    case "$label" in
    --ratio2) ratio2=1 ;;
    -*)
        echo "test-sanitized: unknown option $label (only --ratio2)." >&2
        exit 1
        ;;
    ratio2)
        ratio2=1
        selection+=(-L "$label")
        ;;
    *) selection+=(-L "$label") ;;
    esac
done
if [[ "$ratio2" != 1 ]]; then
    selection+=(-LE ratio2)
fi
if [[ " ${selection[*]} " == *" -L "* ]]; then
    # Only the test programs of the labels are built: each test's program is
    # named where CMake adds the test.
    mapfile -t names < <(cd "$build" && ctest -N "${selection[@]}" | sed -n 's/^ *Test *#[0-9]*: //p')
    for name in "${names[@]}"; do
        program=$(find "$build" -name CTestTestfile.cmake -exec sed -n \
            "s/^add_test(\[=\[$name\]=\] \"\([^\"]*\)\".*/\1/p" {} +)
        program=${program%%$'\n'*}
        if [[ -n "$program" ]]; then
            targets+=("$(basename "$program")")
        fi
    done
    mapfile -t targets < <(printf '%s\n' "${targets[@]}" | sort -u | sed '/^$/d')
    if ((${#targets[@]} == 0)); then
        echo "test-sanitized: no test carries the label(s) $*." >&2
        exit 1
    fi
    targets=(--target "${targets[@]}")
fi
cmake --build "$build" --parallel "$jobs" "${targets[@]}"

reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: LeakSanitizer's own scan of thread-local memory
# crashes in some processes (the Italian locale's onboarding tests) when it
# follows the blocks __tls_get_addr hands out.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0:log_path=$reports/asan:log_exe_name=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan:log_exe_name=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-leaks.supp:print_suppressions=1"

cd "$build"
status=0
ctest --output-on-failure --parallel "$jobs" --timeout 1500 "${selection[@]}" | tee "$reports/ctest.log" || status=1
if [[ "$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of.*/\1/p' "$reports/ctest.log")" == "" ]]; then
    status=1 # no tests ran at all
fi

# Each file is one process's reports; a file that only lists the
# suppressions used is no finding.
shopt -s nullglob
logs=("$reports"/asan.* "$reports"/ubsan.*)
findings=0
for file in "${logs[@]}"; do
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: ' "$file"; then
        findings=$((findings + 1))
        echo "===== finding: $file" >&2
        cat "$file" >&2
    fi
done
# A process stops at its first undefined behaviour: one report, one finding.
ubsan=$(grep -c 'runtime error:' "$build/Testing/Temporary/LastTest.log" || true)
if ((ubsan)); then
    findings=$((findings + ubsan))
    echo "===== findings of UndefinedBehaviorSanitizer in the tests' output:" >&2
    grep -h -A3 'runtime error:' "$build/Testing/Temporary/LastTest.log" >&2
fi
# Under "Suppressions used:", one line per entry: count, bytes, entry.
cat /dev/null "${logs[@]}" | sed -n '/Suppressions used:/,/^-----/p' |
    awk '$1 ~ /^[0-9]+$/ && $2 ~ /^[0-9]+$/ { leaks[$3] += $1; bytes[$3] += $2; runs[$3]++ }
         END { for (e in leaks) printf "test-sanitized: suppressed %s: %d leak(s), %d bytes, in %d process(es)\n", e, leaks[e], bytes[e], runs[e] }'

summary=$(grep -E 'tests passed|tests failed out of' "$reports/ctest.log" | tail -n 1 || true)
echo "test-sanitized: ${summary:-no test ran}; sanitizer findings: $findings"
if ((findings)); then
    status=1
fi
exit "$status"
