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

# A display that is named but does not answer (an ended session, a dropped ssh
# forward) is no display either: the game must not run unseen off screen. A
# copy of the game without its content folder still says only the one line.
absent=:$(mg_free_display) || mg_fail "no free X display number"
cp "$MG_BUILD_DIR/morrowgate" "$MG_WORK/morrowgate-alone"
check_one_line() {
	local what=$1
	shift
	(cd "$MG_WORK" && timeout 30 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt")
	local rc=$?
	[ "$rc" = 124 ] && mg_fail "$what: the game kept running"
	[ "$rc" = 0 ] || mg_fail "$what: exit code $rc"
	[ "$(wc -l <"$MG_WORK/stderr.txt")" = 1 ] || mg_fail "$what: expected one line, got: $(cat "$MG_WORK/stderr.txt")"
	grep -qi 'display' "$MG_WORK/stderr.txt" || mg_fail "$what: the line does not mention the display"
	[ -s "$MG_WORK/stdout.txt" ] && mg_fail "$what: something ran: $(cat "$MG_WORK/stdout.txt")"
	return 0
}
check_one_line "X server $absent not there" DISPLAY="$absent" "$MG_BUILD_DIR/morrowgate"
check_one_line "no display, no content folder" -u DISPLAY "$MG_WORK/morrowgate-alone"

mg_start_x 1024x768
# Mesa then offers no more than OpenGL 2.1.
MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLSL_VERSION_OVERRIDE=120 "$MG_BUILD_DIR/morrowgate" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
game=$!
MG_PIDS+=("$game")
box=$(mg_find_window "$MG_QUESTION" 60) || mg_fail "the full-screen question did not appear"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
box=$(mg_find_window "ERROR" 60) || mg_fail "no error box: $(cat "$MG_WORK/stderr.txt")"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
mg_wait_exit "$game" 30
rc=$?
[ "$rc" = 0 ] || mg_fail "after the error box the exit code is $rc"
[ -s "$MG_WORK/stdout.txt" ] && mg_fail "a scene was built without a device: $(cat "$MG_WORK/stdout.txt")"
echo "ok: no display, a display that does not answer and no OpenGL 3.3 all end cleanly with 0"
