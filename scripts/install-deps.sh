#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Plumora
# need, then checks that the build finds everything it looks for.
# Installs nothing (and needs no network) when they are all present already.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    # tools
    cmake g++ ninja-build pkg-config ccache clang-format mold
    # Qt 6 and what its CMake packages look for (installed without the
    # packages Debian recommends, which would pull some of them in)
    qt6-base-dev qt6-svg-dev qt6-pdf-dev qt6-charts-dev libqt6opengl6-dev
    libgl-dev libxkbcommon-dev libvulkan-dev
    libpoppler-qt6-dev libzip-dev libqpdf-dev
    # spell checking, with the Italian and English dictionaries
    libhunspell-dev hunspell-it hunspell-en-us
    # the desktop's sounds, with the freedesktop sound theme
    libcanberra-dev sound-theme-freedesktop
    # the library file's streaming JSON reader (headers only)
    rapidjson-dev
    # tests and benchmarks (OpenSSL signs a PDF as a signing program would),
    # run in the Italian locale a user has
    libgtest-dev libgmock-dev libbenchmark-dev libssl-dev locales
    # other programs' Markdown readers, which the tests read the exports with
    cmark pandoc
    # at run time: Qt's own texts in Italian, the type and the icons
    qt6-translations-l10n
    fonts-dejavu-core fonts-liberation2 fonts-comfortaa fonts-dancingscript fonts-comic-neue
    fonts-materialdesignicons-webfont fonts-wqy-microhei fonts-noto-color-emoji
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locale of the program's users: the tests run in it, so numbers, dates
# and Qt's own texts come out as they do on an Italian desktop. Debian's base
# system has none but C and C.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'it_IT.utf8'; then
    echo "Generating the it_IT.UTF-8 locale"
    if ! grep -qx 'it_IT.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'it_IT.UTF-8 UTF-8' >>/etc/locale.gen
    fi
    locale-gen >/dev/null
fi

# The configure check: configure the project in a scratch folder, so that a
# package the list above lacks is named now rather than found missing later
# by the build. CMake names each missing piece with its Debian package.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
if ! cmake -S "$root" -B "$check" -G Ninja -Wno-dev >"$check/configure.log" 2>&1; then
    echo "install-deps: the build cannot be configured." >&2
    if grep -q '^Plumora: missing' "$check/configure.log"; then
        grep '^Plumora: missing' "$check/configure.log" >&2
        echo "install-deps: add the packages named above to scripts/install-deps.sh." >&2
    else
        cat "$check/configure.log" >&2
    fi
    exit 1
fi
