#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the programs and the tests need (only the missing ones).
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config curl
    qt6-base-dev qt6-webengine-dev libgl-dev libqt6svg6 libqt6sql6-sqlite qt6-image-formats-plugins
    libcurl4-openssl-dev libcpp-httplib-dev libsodium-dev libgumbo-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libfontconfig-dev fonts-wqy-microhei
    desktop-file-utils dpkg-dev qt6-qpa-plugins
    clang locales
    xvfb
)
# What only the benchmarks need beyond these (scripts/deps.sh --bench): ImageMagick, which bench_slicer runs
# beside the slicer on the same picture.
if [ "${1:-}" = --bench ]; then
    packages+=(imagemagick)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
# The number tests run under a decimal-comma locale, which a fresh machine does not have.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
