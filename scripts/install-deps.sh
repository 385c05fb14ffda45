#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing Plumora needs.
# Does nothing (and needs no network) when they are all present already.
set -euo pipefail

packages=(
    cmake g++ ninja-build pkg-config
    qt6-base-dev qt6-svg-dev qt6-pdf-dev qt6-charts-dev libpoppler-qt6-dev libqpdf-dev
    libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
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
