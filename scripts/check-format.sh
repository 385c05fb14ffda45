#!/usr/bin/env bash
# Fails when a C++ source differs from what .clang-format makes of it, and
# names the files. Fix them with: clang-format -i <file>...
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
fi
# clang-format on batches of files, as many at once as there are cores; it
# names each unformatted file in its complaints.
mapfile -t differ < <(printf '%s\0' "${files[@]}" |
    xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run --Werror 2>&1 >/dev/null |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if ((${#differ[@]})); then
    echo "Not formatted as .clang-format asks:"
    printf '  %s\n' "${differ[@]}"
    exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format asks."
