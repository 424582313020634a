# The game cannot start: without any display it says so in one line on
# standard error; without OpenGL 3.3 it shows its error box. Both end with
# exit code 0 and no scene is built.
source "$(dirname "$0")/lib.sh"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$MG_BUILD_DIR/morrowgate" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt"
rc=$?
[ "$rc" = 0 ] || mg_fail "without a display the exit code is $rc"
[ "$(wc -l <"$MG_WORK/stderr.txt")" = 1 ] || mg_fail "without a display expected one line, got: $(cat "$MG_WORK/stderr.txt")"
grep -qi 'display' "$MG_WORK/stderr.txt" || mg_fail "the line does not mention the display: $(cat "$MG_WORK/stderr.txt")"
[ -s "$MG_WORK/stdout.txt" ] && mg_fail "something ran without a display: $(cat "$MG_WORK/stdout.txt")"

mg_start_x 1024x768
# Mesa then offers no more than OpenGL 2.1.
MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLSL_VERSION_OVERRIDE=120 "$MG_BUILD_DIR/morrowgate" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
game=$!
MG_PIDS+=("$game")
box=$(mg_find_window "フルスクリーン" 60) || mg_fail "the full-screen question did not appear"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
box=$(mg_find_window "ERROR" 60) || mg_fail "no error box: $(cat "$MG_WORK/stderr.txt")"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
mg_wait_exit "$game" 30
rc=$?
[ "$rc" = 0 ] || mg_fail "after the error box the exit code is $rc"
[ -s "$MG_WORK/stdout.txt" ] && mg_fail "a scene was built without a device: $(cat "$MG_WORK/stdout.txt")"
echo "ok: no display and no OpenGL 3.3 both end cleanly with 0"
