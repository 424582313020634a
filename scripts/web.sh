#!/bin/bash
# The browser build: WebGL 2 through Emscripten, SDL2 and SDL2_image built for
# the browser, Emscripten's own OpenAL on Web Audio.
#
#   scripts/web.sh                 set up what is missing, build the libraries once, build the game into build-web/
#   scripts/web.sh --tools         only set up and build the libraries (what the browser tests need)
#   scripts/web.sh --env           print where the cached pieces are, as NAME=VALUE lines a shell can eval
#   scripts/web.sh --serve [PORT]  serve build-web/ on 127.0.0.1 (default port 8000)
#
# Everything that outlives a build sits outside the checkout, in
# ${MORROWGATE_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/morrowgate-web}:
#   node/                               the browser driver (puppeteer-core) for the tests, as locked
#                                       by tests/web/package-lock.json
#   emscripten-V/LIB-SOURCEVERSION/     each library built for the browser, keyed by the Emscripten
#                                       version and the Debian source version it was built from
# A library's folder appears only when its build has finished, so an
# interrupted run builds it again and a finished one is never built twice.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=setup.sh
source "$source_dir/scripts/setup.sh"

cache=${MORROWGATE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morrowgate-web}
build_dir=$source_dir/build-web
node_dir=$cache/node
# The driver and everything it needs, at the versions and with the checksums of
# tests/web/package-lock.json, so that every machine drives the browser the same
# way (puppeteer-core's 24 line runs on Node 18, Debian's, and later).
# To move to another version: in tests/web/, edit package.json and run
# npm install --package-lock-only --omit-lockfile-registry-resolved
driver_lock=$source_dir/tests/web/package-lock.json

# Debian's Node modules (acorn, which Emscripten's optimiser needs) are not on
# the path of a Node from elsewhere.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The Debian release whose sources the libraries are built from.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "web.sh: this system names no release (VERSION_CODENAME)" >&2; exit 1; }

mode=build
case "${1:-}" in
"") ;;
--tools) mode=tools ;;
--env) mode=env ;;
--serve) mode=serve ;;
*)
	sed -n '2,8s/^# \{0,1\}//p' "$0" >&2
	exit 2
	;;
esac

# --- Debian packages and the source entry ------------------------------------

setup_packages() {
	local packages=(emscripten chromium nodejs dpkg-dev cmake ninja-build imagemagick)
	# A Node from elsewhere may bring its own npm; Debian's would replace that Node.
	command -v npm >/dev/null || packages+=(npm)
	install_packages "${packages[@]}"
}

# apt-get source needs a deb-src entry for this release. It is added beside the
# deb entry, in a file of its own, from the same mirror, and only when no entry
# gives this release's sources yet.
setup_sources() {
	local mirror file=/etc/apt/sources.list.d/morrowgate-deb-src.sources
	if [ -n "$(apt-get indextargets --format '$(RELEASE)' "Release: $codename" 'Target-Of: deb-src' 2>/dev/null)" ]; then
		return 0
	fi
	mirror=$(apt-get indextargets --format '$(REPO_URI)' "Release: $codename" 'Target-Of: deb' 'Created-By: Packages' | head -n 1)
	[ -n "$mirror" ] || { echo "web.sh: no deb entry for $codename to take the mirror from" >&2; return 1; }
	echo "Adding the $codename source entry: $file"
	{
		echo "Types: deb-src"
		echo "URIs: $mirror"
		echo "Suites: $codename"
		echo "Components: main"
		[ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
			echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
	} | as_root tee "$file" >/dev/null
	as_root apt-get update
}

# The version of a source package in this release, as apt-get source would fetch it.
source_version() {
	local dsc
	dsc=$(apt-get source --print-uris "$1/$codename" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2; exit }') || true
	dsc=${dsc%.dsc}
	[ -n "$dsc" ] || { echo "web.sh: no source package $1 in $codename" >&2; return 1; }
	echo "${dsc#*_}"
}

# --- The browser driver ------------------------------------------------------

setup_driver() {
	cmp -s "$driver_lock" "$node_dir/package-lock.json" && [ -d "$node_dir/node_modules/puppeteer-core" ] && return 0
	echo "Installing the browser driver into $node_dir"
	rm -rf "$node_dir"
	mkdir -p "$node_dir"
	cp "$source_dir/tests/web/package.json" "$driver_lock" "$node_dir/"
	# No install scripts: the driver uses the system's Chromium and needs nothing built or fetched.
	(cd "$node_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
}

# --- Libraries for the browser -----------------------------------------------

work=
cleanup() { [ -z "$work" ] || rm -rf "$work"; }
trap cleanup EXIT

# library_prefix NAME PACKAGE FUNCTION: sets prefix to the folder of NAME built
# from Debian's source PACKAGE, and builds it there first (FUNCTION SOURCE_DIR
# PREFIX) unless it is cached. With MG_LOOKUP_ONLY set it only looks.
library_prefix() {
	local name=$1 package=$2 build=$3 version
	version=$(source_version "$package")
	prefix=$lib_root/$name-$version
	[ -d "$prefix" ] && return 0
	if [ -n "${MG_LOOKUP_ONLY:-}" ]; then
		echo "web.sh: $name $version is not built yet: run scripts/web.sh --tools" >&2
		return 1
	fi
	echo "Building $name $version for the browser into $prefix"
	[ -n "$work" ] || work=$(mktemp -d "${TMPDIR:-/tmp}/morrowgate-web.XXXXXX")
	local src=$work/$name tree log=$work/$name.log
	mkdir -p "$src"
	(cd "$src" && apt-get source -q "$package/$codename") >"$log" 2>&1 || { tail -n 20 "$log" >&2; return 1; }
	tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d | head -n 1)
	rm -rf "$prefix.partial"
	if ! ("$build" "$tree" "$prefix.partial") >>"$log" 2>&1; then
		tail -n 40 "$log" >&2
		echo "web.sh: building $name failed (log above)" >&2
		return 1
	fi
	mv "$prefix.partial" "$prefix"
}

# Each step needs the one before it, so each is chained to it (these run where
# errexit does not hold).
build_sdl2() {
	emcmake cmake -S "$1" -B "$1/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
		-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF &&
		cmake --build "$1/build-web" && cmake --install "$1/build-web"
}

# With the built-in image decoder SDL2_image needs neither libpng nor zlib.
build_sdl2_image() {
	emcmake cmake -S "$1" -B "$1/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
		-DCMAKE_FIND_ROOT_PATH="$sdl2_prefix" -DSDL2_DIR="$sdl2_prefix/lib/cmake/SDL2" \
		-DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
		-DSDL2IMAGE_BACKEND_STB=ON &&
		cmake --build "$1/build-web" && cmake --install "$1/build-web"
}

# zlib's CMake build wants a file Debian's source leaves out; its own configure works.
build_zlib() {
	cd "$1" && emconfigure ./configure --static --prefix="$2" && emmake make -j"$(nproc)" libz.a &&
		mkdir -p "$2/lib" "$2/include" && cp libz.a "$2/lib/" && cp zlib.h zconf.h "$2/include/"
}

build_libdeflate() {
	cd "$1" && emmake make -j"$(nproc)" CC=emcc AR=emar libdeflate.a &&
		mkdir -p "$2/lib" "$2/include" && cp libdeflate.a "$2/lib/" && cp libdeflate.h "$2/include/"
}

setup_libraries() {
	local prefix
	lib_root=$cache/emscripten-$(emcc -dumpversion)
	mkdir -p "$lib_root"
	# One build at a time: a second run waits, then finds the first one's libraries.
	exec 9>"$lib_root/.lock"
	flock 9
	library_prefix sdl2 libsdl2 build_sdl2
	sdl2_prefix=$prefix
	library_prefix sdl2-image libsdl2-image build_sdl2_image
	sdl2_image_prefix=$prefix
	library_prefix zlib zlib build_zlib
	zlib_prefix=$prefix
	library_prefix libdeflate libdeflate build_libdeflate
	libdeflate_prefix=$prefix
	web_prefixes="$sdl2_prefix;$sdl2_image_prefix;$zlib_prefix;$libdeflate_prefix"
	flock -u 9
}

# --- The game ----------------------------------------------------------------

# The content generator is a program of this machine: its output is packed
# into the page. Only the content is built here, without tests or benchmarks,
# in build-web/host/, or in the desktop build MORROWGATE_WEB_HOST_BUILD names
# (scripts/test.sh gives its own, which has built it already).
build_content() {
	if [ -n "${MORROWGATE_WEB_HOST_BUILD:-}" ]; then
		host_build=$MORROWGATE_WEB_HOST_BUILD
	else
		host_build=$build_dir/host
		cmake -S "$source_dir" -B "$host_build" -G Ninja -DMORROWGATE_TESTS=OFF -DMORROWGATE_BENCH=OFF \
			-DMORROWGATE_SANITIZE=OFF >/dev/null
	fi
	cmake --build "$host_build" --target content
}

build_game() {
	build_content
	emcmake cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DMORROWGATE_WEB_PREFIXES="$web_prefixes" -DMORROWGATE_WEB_CONTENT="$host_build/content"
	cmake --build "$build_dir"
}

serve() {
	local port=${1:-8000}
	[[ $port =~ ^[0-9]+$ ]] || { echo "web.sh: the port must be a number: $port" >&2; exit 2; }
	[ -d "$build_dir" ] || { echo "web.sh: nothing to serve: build-web/ does not exist (run scripts/web.sh)" >&2; exit 1; }
	local page
	for page in index.html runner.html; do
		[ ! -f "$build_dir/$page" ] || echo "page: http://127.0.0.1:$port/$page"
	done
	exec node "$source_dir/scripts/web-serve.mjs" "$build_dir" "$port"
}

case $mode in
serve)
	serve "${2:-}"
	;;
env)
	MG_LOOKUP_ONLY=1 setup_libraries
	printf 'MG_WEB_NODE_MODULES=%q\n' "$node_dir/node_modules"
	printf 'MG_WEB_PREFIXES=%q\n' "$web_prefixes"
	printf 'MG_WEB_SDL2_PREFIX=%q\n' "$sdl2_prefix"
	;;
*)
	setup_packages
	setup_sources
	setup_driver
	setup_libraries
	[ "$mode" = tools ] || build_game
	;;
esac
