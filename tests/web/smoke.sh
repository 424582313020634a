#!/bin/bash
# The browser toolchain and the test driver, before any game code runs there:
# a tiny program built with the libraries built for the browser opens a WebGL 2
# context in headless Chromium, clears to blue, to amber after a key, and ends
# on Escape. The driver must hand on the page's exit code, fail a wait that
# times out, and leave no browser or server behind however it ends.
set -u
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/mg-web-smoke.XXXXXX")
driver_pid=
cleanup() {
	[ -z "$driver_pid" ] || kill "$driver_pid" 2>/dev/null
	if [ -n "${MG_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
	echo "FAIL: $*" >&2
	exit 1
}
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
# The driver's browser profile, and so its processes' command lines, live under here.
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"

"$source_dir/scripts/web.sh" --tools >"$work/tools.log" 2>&1 || { cat "$work/tools.log"; fail "scripts/web.sh --tools"; }
eval "$("$source_dir/scripts/web.sh" --env)" || fail "scripts/web.sh --env"
export MG_WEB_NODE_MODULES

emcmake cmake -S "$source_dir/tests/web/smoke" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
	-DMORROWGATE_WEB_PREFIXES="$MG_WEB_PREFIXES" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build"; }

# drive NAME STEP...: runs the driver on the page; its exit code is in $code, its lines in $work/NAME.log.
drive() {
	local name=$1
	shift
	node "$source_dir/tests/web/drive.mjs" --root "$work/build" --page smoke.html --log "$work/$name.log" "$@" \
		>/dev/null 2>"$work/$name.err" &
	driver_pid=$!
	wait "$driver_pid"
	code=$?
	driver_pid=
}

# Nothing the driver started may outlive it: its profile folder names each browser process.
no_leftovers() {
	sleep 0.5
	local browser server
	browser=$(pgrep -f "$TMPDIR/mg-web-drive")
	server=$(pgrep -f "web-serve.mjs $work/build")
	# What is left is stopped here, by its ids, before the test fails.
	# shellcheck disable=SC2086
	[ -z "$browser$server" ] || kill -KILL $browser $server 2>/dev/null
	[ -z "$browser" ] || fail "$1: browser processes outlived the driver"
	[ -z "$server" ] || fail "$1: the server outlived the driver"
	return 0
}

# colour FILE: the colour of the middle and of two corners of a picture, as "r,g,b r,g,b r,g,b".
colour() {
	convert "$1" -format '%[pixel:p{320,240}] %[pixel:p{0,0}] %[pixel:p{639,479}]' info: | tr -d 'srgb()'
}

echo "== a key changes the picture, Escape ends well"
drive play 'wait:^smoke: drawn blue' "shot:$work/blue.png" press:Space 'wait:^smoke: drawn amber' \
	"shot:$work/amber.png" press:Escape end
[ "$code" -eq 0 ] || { cat "$work/play.log" "$work/play.err"; fail "the page ended with $code, not 0"; }
grep -q '^smoke: OpenGL ES 3.0 (WebGL 2.0' "$work/play.log" || fail "no WebGL 2 context: $(grep '^smoke' "$work/play.log")"
grep -q '^smoke: key Space$' "$work/play.log" || fail "the page did not see the key"
# What the program read back and what the page shows are the same colours.
grep -q '^smoke: drawn blue 26 77 204$' "$work/play.log" || fail "blue read back as $(grep 'drawn blue' "$work/play.log")"
grep -q '^smoke: drawn amber 230 153 26$' "$work/play.log" || fail "amber read back as $(grep 'drawn amber' "$work/play.log")"
[ "$(identify -format '%wx%h' "$work/blue.png")" = 640x480 ] || fail "the canvas picture is not 640x480"
[ "$(colour "$work/blue.png")" = "26,77,204 26,77,204 26,77,204" ] || fail "blue picture: $(colour "$work/blue.png")"
[ "$(colour "$work/amber.png")" = "230,153,26 230,153,26 230,153,26" ] || fail "amber picture: $(colour "$work/amber.png")"
grep -E '^driver: fetched /smoke\.(html|js|wasm) 200' "$work/play.log"
no_leftovers "a good run"

echo "== the page's failure is the driver's exit code"
drive failing 'wait:^smoke: drawn blue' press:KeyF end
[ "$code" -eq 3 ] || { cat "$work/failing.log"; fail "the page's end 3 came out as $code"; }
no_leftovers "a failing page"

echo "== a line that never comes fails the wait"
drive waiting --timeout 3 'wait:^smoke: drawn blue' 'wait:^never said$'
[ "$code" -eq 125 ] || fail "a timed-out wait ended with $code, not 125"
grep -q '^driver: FAIL no line matching' "$work/waiting.log" || fail "the timeout was not told"
no_leftovers "a timed-out wait"

echo "== a driver stopped from outside still stops what it started"
node "$source_dir/tests/web/drive.mjs" --root "$work/build" --page smoke.html --log "$work/stopped.log" \
	'wait:^smoke: drawn blue' 'wait:^never said$' >/dev/null 2>&1 &
driver_pid=$!
for ((t = 0; t < 100; t++)); do
	grep -q '^smoke: drawn blue' "$work/stopped.log" 2>/dev/null && break
	sleep 0.1
done
grep -q '^smoke: drawn blue' "$work/stopped.log" || fail "the page did not start"
kill -TERM "$driver_pid"
wait "$driver_pid"
driver_pid=
no_leftovers "a stopped driver"

echo "PASS"
