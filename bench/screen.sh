#!/bin/bash
# screen.sh WIDTHxHEIGHT COMMAND...: runs the command on a private X server
# of that size with a window manager (desktop full screen needs one), Mesa's
# software OpenGL and silent OpenAL, the server stopped afterwards.
source "$(dirname "$0")/../tests/program/lib.sh"
size=$1
shift
mg_start_x "$size"
"$@"
