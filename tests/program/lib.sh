# Shared by the whole-program tests: a private X server (Xvfb) with a small
# window manager (openbox), software OpenGL and silent OpenAL, cleaned up on
# exit. Source it, then call mg_start_x. The player's settings and progress of every program it runs are
# kept in the work folder ($XDG_CONFIG_HOME, $XDG_STATE_HOME).
#
#   mg_start_x [WIDTHxHEIGHT]   start the server (default 1024x768; MG_XVFB_ARGS adds arguments) and wait until it is ready
#   mg_find_window NAME [SECS]  id of the visible top-level window titled NAME
#   mg_window_geometry ID       "width height x y" of a window's client area on screen
#   mg_wait_exit PID [SECS]     wait for a process; its exit code, or 124 on timeout
#   mg_press_key ID KEY         a person's press on a window: held long enough for a frame to see it
#   mg_run_script SCRIPT        run morrowgate-runner on a script file
#   mg_fail MESSAGE             report and fail the test

set -u

# The game speaks the language of the system's locale; the tests read its English, whatever the machine's.
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
# The full-screen question's window title, and the game's line for a stage that did not load.
MG_QUESTION="Full screen"
MG_STAGE_ERROR="The stage could not be set up"

MG_BUILD_DIR=${MG_BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../build" && pwd)}
# Absolute, so tests that change directory still find the programs.
MG_BUILD_DIR=$(cd "$MG_BUILD_DIR" && pwd)
MG_WORK=$(mktemp -d "${TMPDIR:-/tmp}/mg-test.XXXXXX")
MG_PIDS=()
# The player's own files (settings, progress) of every program the test runs live in its work folder,
# never in the machine's home: a test starts from the defaults unless it writes a settings file there.
export XDG_CONFIG_HOME="$MG_WORK/config"
export XDG_STATE_HOME="$MG_WORK/state"

mg_cleanup() {
	local pid
	for ((i = ${#MG_PIDS[@]} - 1; i >= 0; i--)); do
		pid=${MG_PIDS[i]}
		kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
	done
	if [ -n "${MG_KEEP:-}" ]; then
		echo "kept $MG_WORK"
	else
		rm -rf "$MG_WORK"
	fi
}
trap mg_cleanup EXIT

mg_fail() {
	echo "FAIL: $*" >&2
	exit 1
}

mg_free_display() {
	local n
	for ((n = 90 + RANDOM % 100; n < 400; n++)); do
		if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
			echo "$n"
			return 0
		fi
	done
	return 1
}

mg_start_x() {
	local size=${1:-1024x768} n attempt
	for attempt in 1 2 3 4 5; do
		n=$(mg_free_display) || mg_fail "no free X display number"
		# shellcheck disable=SC2086 # MG_XVFB_ARGS: further arguments for the server, split on spaces
		Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset ${MG_XVFB_ARGS:-} >"$MG_WORK/xvfb.log" 2>&1 &
		local xpid=$!
		local t
		for ((t = 0; t < 100; t++)); do
			if xdpyinfo -display ":$n" >/dev/null 2>&1; then break; fi
			if ! kill -0 "$xpid" 2>/dev/null; then break; fi
			sleep 0.1
		done
		if kill -0 "$xpid" 2>/dev/null && xdpyinfo -display ":$n" >/dev/null 2>&1; then
			MG_PIDS+=("$xpid")
			export DISPLAY=":$n"
			break
		fi
		kill "$xpid" 2>/dev/null
		wait "$xpid" 2>/dev/null
	done
	[ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 || mg_fail "Xvfb did not start"

	openbox >"$MG_WORK/openbox.log" 2>&1 &
	MG_PIDS+=("$!")
	local t
	for ((t = 0; t < 100; t++)); do
		if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
		sleep 0.1
	done
	xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || mg_fail "openbox did not start"

	export LIBGL_ALWAYS_SOFTWARE=1
	printf '[general]\ndrivers=null\n' >"$MG_WORK/alsoft.conf"
	export ALSOFT_CONF="$MG_WORK/alsoft.conf"
}

# Window titles may be UTF-8 (the full-screen question), which xdotool's
# pattern search does not match in every locale: read the window tree instead.
mg_find_window() {
	local name=$1 secs=${2:-30} t line
	for ((t = 0; t < secs * 10; t++)); do
		line=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$name\":" | head -1)
		if [ -n "$line" ]; then
			local id
			id=$(echo "$line" | awk '{print $1}')
			if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
				echo "$id"
				return 0
			fi
		fi
		sleep 0.1
	done
	return 1
}

mg_window_geometry() {
	xwininfo -id "$1" | awk '
		/Absolute upper-left X/ { x = $4 }
		/Absolute upper-left Y/ { y = $4 }
		/^ *Width:/ { w = $2 }
		/^ *Height:/ { h = $2 }
		END { print w, h, x, y }'
}

mg_wait_exit() {
	local pid=$1 secs=${2:-30} t
	for ((t = 0; t < secs * 10; t++)); do
		if ! kill -0 "$pid" 2>/dev/null; then
			wait "$pid"
			return $?
		fi
		sleep 0.1
	done
	return 124
}

mg_press_key() {
	xdotool windowactivate --sync "$1" >/dev/null 2>&1
	sleep 0.5
	xdotool keydown "$2"
	sleep 0.3
	xdotool keyup "$2"
}

mg_run_script() {
	"$MG_BUILD_DIR/morrowgate-runner" "$@"
}

# Stage routes: tests/program/routes/*.route list a player's steps through one
# stage (tools/route/route.py), starting on its first frame of play.
MG_SOURCE_DIR=${MG_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
MG_ROUTE_TOOL="$MG_SOURCE_DIR/tools/route/route.py"
# Frames from the first frame to the first frame of play in stage 1, when Start
# is chosen on the title at frame 20 (the route tool's start step).
MG_TITLE_TO_PLAY=192

# mg_stage_root DIR STAGE_FILE: a content root in DIR, the build's own with
# STAGE_FILE in the place of stage 1.
mg_stage_root() {
	local dir=$1 stage=$2
	mkdir -p "$dir"
	cp -r "$MG_BUILD_DIR/content/." "$dir/"
	cp "$stage" "$dir/Data/Stage1.txt"
}

# mg_route_script OUT ROUTE...: a runner script that chooses Start on the title,
# then walks the routes one after the other (a route file, or "-" for standard input).
mg_route_script() {
	local out=$1
	shift
	{
		printf 'start\n'
		cat "$@"
	} >"$out.route"
	python3 "$MG_ROUTE_TOOL" --content "$MG_BUILD_DIR/content" "$out.route" -o "$out"
}
