#!/bin/bash
# Builds and runs every benchmark: each bench/ program (they print ratios
# against a baseline measured in the same run), then the idle CPU benchmark.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
"$source_dir/scripts/setup.sh" --test
"$source_dir/scripts/build.sh" "$source_dir/build" -DMORROWGATE_BENCH=ON -DMORROWGATE_SANITIZE=OFF
for bench in "$source_dir"/build/bench/bench_*; do
	[ -x "$bench" ] || continue
	echo "== $(basename "$bench")"
	"$bench"
done
echo "== bench_idle"
MG_BUILD_DIR="$source_dir/build" bash "$source_dir/bench/bench_idle.sh"
