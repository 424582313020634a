#!/bin/bash
# CPU share of one core that the game takes while it idles on the title at its
# paced 60 frames a second, next to a program that only clears and presents at
# the same pace, both measured in this run under the same virtual X server
# (Mesa's software OpenGL: the drawing is done by the CPU too).
#   MG_IDLE_SECONDS  seconds measured for each (default 10)
source "$(dirname "$0")/../tests/program/lib.sh"
seconds=${MG_IDLE_SECONDS:-10}
# One rasteriser thread: Mesa's thread pool otherwise spins on every core and
# the figure says more about the machine than about the game.
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
mg_start_x 1024x768
ticks_per_second=$(getconf CLK_TCK)

# utime + stime of a process, in clock ticks (fields 14 and 15 of its stat).
cpu_ticks() {
	awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# Starts a command, waits for it to settle, measures, then ends it.
measure() {
	"$@" >/dev/null 2>&1 &
	local pid=$!
	MG_PIDS+=("$pid")
	sleep 3
	kill -0 "$pid" 2>/dev/null || mg_fail "$1 ended early"
	local before after
	before=$(cpu_ticks "$pid")
	sleep "$seconds"
	after=$(cpu_ticks "$pid")
	kill "$pid" 2>/dev/null
	wait "$pid" 2>/dev/null
	awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

printf 'answer no\nat 100000000 end\n' >"$MG_WORK/idle.txt"
game=$(cd "$MG_WORK" && measure "$MG_BUILD_DIR/morrowgate-runner" --paced "$MG_WORK/idle.txt")
baseline=$(measure "$MG_BUILD_DIR/morrowgate-runner" --baseline $((seconds + 10)))
echo "idle CPU, percent of one core over ${seconds} s:"
echo "  clear and present only: ${baseline}%"
echo "  game on the title:      ${game}%"
awk -v g="$game" -v b="$baseline" 'BEGIN { if (b > 0) printf "  ratio game/baseline:   %.2f\n", g / b }'
