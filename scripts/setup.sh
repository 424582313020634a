#!/bin/bash
# Installs the Debian packages the game needs to build and run (and, with
# --test, those the tests need), skipping what is already installed.
# scripts/web.sh sources this file for as_root and install_packages alone.
set -euo pipefail

# Runs a command as root: directly when root, else through sudo.
as_root() {
	if [ "$(id -u)" -eq 0 ]; then
		"$@"
	elif command -v sudo >/dev/null; then
		sudo "$@"
	else
		echo "Run as root or install sudo to run: $*" >&2
		return 1
	fi
}

# Installs those of the given Debian packages that are not installed yet.
install_packages() {
	local missing=() package
	for package in "$@"; do
		if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
			missing+=("$package")
		fi
	done
	[ ${#missing[@]} -eq 0 ] && return 0

	echo "Installing: ${missing[*]}"
	as_root apt-get update
	as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
	packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libepoxy-dev libopenal-dev zlib1g-dev libdeflate-dev
		libgtest-dev libgmock-dev libbenchmark-dev libstb-dev fonts-dejavu-core ccache)
	if [ "${1:-}" = "--test" ]; then
		packages+=(xvfb xauth openbox xdotool imagemagick x11-utils libgl1-mesa-dri xfonts-base sox clang libclang-rt-14-dev clang-format clang-tidy
			desktop-file-utils appstream lintian python3)
	fi
	install_packages "${packages[@]}"
fi
