#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the programs and the tests need (only the missing ones).
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config curl
    qt6-base-dev qt6-webengine-dev libgl-dev libqt6svg6
    libcurl4-openssl-dev libcpp-httplib-dev libsodium-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-wqy-microhei
    desktop-file-utils dpkg-dev qt6-qpa-plugins
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
