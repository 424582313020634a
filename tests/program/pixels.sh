#!/bin/bash
# What drawing is for, read back from the real window and OpenGL device on a
# private X server: a mesh's materials, a mesh drawn at another opacity,
# translucent quads far to near, an overlay mesh through a wall, the screen
# fade. The frames of a failing test are kept and their folder printed.
source "$(dirname "$0")/lib.sh"

mg_start_x 1024x768
export MG_SHOT_DIR="$MG_WORK/shots"
mkdir -p "$MG_SHOT_DIR"
"$MG_BUILD_DIR/tests/test_pixels" >"$MG_WORK/pixels.out" 2>&1
status=$?
cat "$MG_WORK/pixels.out"
if [ "$status" -ne 0 ]; then
	MG_KEEP=1
	mg_fail "pixel tests failed on $DISPLAY; screenshots in $MG_SHOT_DIR"
fi
# They must have run, not skipped for want of a display.
grep -q '\[  SKIPPED \]' "$MG_WORK/pixels.out" && mg_fail "pixel tests skipped although $DISPLAY is up"
exit 0
