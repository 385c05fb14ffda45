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
# One clang-format per file, as many at once as there are cores; each names
# the file it finds unformatted.
mapfile -t differ < <(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -I{} \
    sh -c 'clang-format --dry-run --Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)
if ((${#differ[@]})); then
    echo "Not formatted as .clang-format asks:"
    printf '  %s\n' "${differ[@]}"
    exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format asks."
