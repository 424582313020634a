#!/bin/bash
# Configures and builds the game, its tools, tests and benchmarks into build/
# (or the folder given as the first argument; further arguments go to cmake).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}
shift || true
cmake -S "$source_dir" -B "$build_dir" "$@"
cmake --build "$build_dir" -j"$(nproc)"
