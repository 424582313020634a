#!/bin/bash
# Installs the Debian packages the game needs to build and run (and, with
# --test, those the tests need), skipping what is already installed.
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libepoxy-dev libopenal-dev zlib1g-dev libdeflate-dev
	libgtest-dev libgmock-dev libbenchmark-dev libstb-dev fonts-dejavu-core ccache)
if [ "${1:-}" = "--test" ]; then
	packages+=(xvfb xauth openbox xdotool imagemagick x11-utils libgl1-mesa-dri xfonts-base sox clang libclang-rt-14-dev clang-format
		desktop-file-utils appstream lintian)
fi

missing=()
for package in "${packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
		missing+=("$package")
	fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
	command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
	sudo=(sudo)
fi
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
