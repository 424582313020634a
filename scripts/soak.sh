#!/bin/bash
# Long careless play: for three seeds at once, 100 000 frames each of the monkey player
# (tools/monkey/monkey.py: random keys and mouse, back to the title and Start again now and then),
# under a private X server with software OpenGL and silent OpenAL. The game's memory is sampled
# all along; the peak of the first fifth of the run and the peak of the last fifth are printed, with
# the floor of each (the least it held), and the soak fails when the end has grown past the start
# (memory must stay flat from stage to stage).
#
#   scripts/soak.sh [BUILD_DIR]     (default build/; SOAK_FRAMES, SOAK_SEEDS, SOAK_DRAW_EVERY change the run)
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$source_dir/build}" && pwd) || exit 1
frames=${SOAK_FRAMES:-100000}
seeds=${SOAK_SEEDS:-"1 2 3"}
# One frame in this many is drawn: the draw passes run all through, and a soak takes minutes, not hours.
draw_every=${SOAK_DRAW_EVERY:-50}
# Growth forgiven between the start and the end. Within a fifth the peak swings by some 10 MiB with
# what is on the screen and in the allocator (measured over three seeds), the floor by some 5 MiB:
# neither is a leak, which raises the floor with every stage.
allowed_peak_kib=${SOAK_ALLOWED_PEAK_KIB:-16384}
allowed_floor_kib=${SOAK_ALLOWED_FLOOR_KIB:-6144}

export MG_BUILD_DIR="$build_dir"
source "$source_dir/tests/program/lib.sh"
mg_start_x
cd "$MG_WORK"

# sample PID OUT: one "seconds rss_kib" line every half second while the process lives.
sample() {
	local pid=$1 out=$2 start=$SECONDS rss
	while kill -0 "$pid" 2>/dev/null; do
		rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
		[ -n "$rss" ] && echo "$((SECONDS - start)) $rss" >>"$out"
		sleep 0.5
	done
}

declare -A pids samplers
for seed in $seeds; do
	python3 "$source_dir/tools/monkey/monkey.py" --seed "$seed" --frames "$frames" --starts \
		-o "monkey$seed.txt" 2>"starts$seed.txt" || mg_fail "no script for seed $seed"
	echo "at $((frames - 1)) console console$seed.txt" >>"monkey$seed.txt"
	"$build_dir/morrowgate-runner" --draw-every "$draw_every" "monkey$seed.txt" >"out$seed.txt" 2>"err$seed.txt" &
	pids[$seed]=$!
	MG_PIDS+=("$!")
	sample "$!" "rss$seed.txt" &
	samplers[$seed]=$!
done

status=0
for seed in $seeds; do
	wait "${pids[$seed]}"
	code=$?
	wait "${samplers[$seed]}"
	games=$(grep -c '^Player$' "console$seed.txt" 2>/dev/null)
	read -r first last first_floor last_floor <<<"$(python3 - "rss$seed.txt" <<'EOF'
import sys
rows = [tuple(map(int, line.split())) for line in open(sys.argv[1]) if line.strip()]
# The last two seconds are the shut-down, which gives everything back.
rows = [row for row in rows if row[0] <= rows[-1][0] - 2] or rows
n = len(rows)
fifth = max(1, n // 5)
# The first fifth starts once the first stage has loaded (the first two seconds are start-up).
head = [r for t, r in rows[:fifth + 4] if t >= 2] or [rows[0][1]]
tail = [r for t, r in rows[n - fifth:]]
print(max(head), max(tail), min(head), min(tail))
EOF
)"
	verdict=ok
	if [ "$code" -ne 0 ]; then
		verdict="FAIL (runner exit $code: $(tail -2 "err$seed.txt" | tr '\n' ' '))"
	elif [ "$last" -gt $((first + allowed_peak_kib)) ] || [ "$last_floor" -gt $((first_floor + allowed_floor_kib)) ]; then
		verdict="FAIL (the peak grew by $((last - first)) KiB, the floor by $((last_floor - first_floor)) KiB)"
	fi
	[ "$verdict" = ok ] || status=1
	echo "seed $seed: $frames frames, $games games begun, peak memory $((first / 1024)) MiB at the start," \
		"$((last / 1024)) MiB at the end (floor $((first_floor / 1024)) -> $((last_floor / 1024)) MiB): $verdict"
done
exit $status
