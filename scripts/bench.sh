#!/bin/bash
# Builds and runs every benchmark: each bench/ program (they print ratios
# against a baseline measured in the same run), then the idle CPU benchmark.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
"$source_dir/scripts/setup.sh" --test
"$source_dir/scripts/build.sh" "$source_dir/build" -DMORROWGATE_BENCH=ON -DMORROWGATE_SANITIZE=OFF
# The drawing benchmarks need a display: without one, a virtual X server with
# Mesa's software OpenGL stands in, and no audio device is needed.
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[general]\ndrivers=null\n' >"$work/alsoft.conf"
export ALSOFT_CONF=${ALSOFT_CONF:-$work/alsoft.conf}
display=()
[ -n "${DISPLAY:-}" ] || display=(xvfb-run -a -s "-screen 0 1280x1024x24")
for bench in "$source_dir"/build/bench/bench_*; do
	[ -x "$bench" ] || continue
	echo "== $(basename "$bench")"
	"${display[@]}" "$bench"
done
echo "== bench_idle"
MG_BUILD_DIR="$source_dir/build" bash "$source_dir/bench/bench_idle.sh"
