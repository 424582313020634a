#!/bin/bash
# The OpenGL device, the real window and the message boxes, on a private X
# server with a window manager and Mesa's software renderer.
source "$(dirname "$0")/lib.sh"

mg_start_x 1280x1024
"$MG_BUILD_DIR/tests/test_platform" --gtest_brief=1 \
	--gtest_filter='*GLDevice*:*OnDisplay*' || mg_fail "device tests failed on $DISPLAY"
# The tests must have run, not skipped for want of a display.
"$MG_BUILD_DIR/tests/test_platform" --gtest_filter='*GLDevice*:*OnDisplay*' 2>&1 | grep -q '\[  SKIPPED \]' &&
	mg_fail "device tests skipped although $DISPLAY is up"
exit 0
