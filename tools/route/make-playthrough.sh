#!/bin/bash
# Makes tests/program/playthrough.txt from the stage routes, as the playthrough test checks it:
#   tools/route/make-playthrough.sh [BUILD_DIR]
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
export MG_BUILD_DIR=${1:-$source_dir/build}
source "$source_dir/tests/program/lib.sh"
routes="$source_dir/tests/program/routes"
mg_route_script "$MG_WORK/playthrough.txt" "$routes/stage1.route" "$routes/between-stages.route" \
	"$routes/stage2.route" "$routes/between-stages.route" "$routes/stage3.route" "$routes/game-clear.route" || exit 1
cp "$MG_WORK/playthrough.txt" "$source_dir/tests/program/playthrough.txt"
echo "wrote tests/program/playthrough.txt"
