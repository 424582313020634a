#!/bin/bash
# Sets up what is missing, builds the game and starts it.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
"$source_dir/scripts/setup.sh"
"$source_dir/scripts/build.sh" "$source_dir/build" -DMORROWGATE_SANITIZE=OFF
exec "$source_dir/build/morrowgate"
