# Answering the full-screen question with Return (No is the default) gives a
# 640 x 480 window; Escape on the title ends the game with exit code 0.
source "$(dirname "$0")/lib.sh"
mg_start_x 1024x768

"$MG_BUILD_DIR/morrowgate" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
game=$!
MG_PIDS+=("$game")

box=$(mg_find_window "$MG_QUESTION" 60) || mg_fail "the full-screen question did not appear"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
for ((t = 0; t < 100; t++)); do
	mg_find_window "$MG_QUESTION" 0 >/dev/null || break
	sleep 0.1
done
mg_find_window "$MG_QUESTION" 0 >/dev/null && mg_fail "Return did not answer the question"

win=$(mg_find_window "Morrowgate" 30) || mg_fail "no game window"
sleep 1
read -r w h x y < <(mg_window_geometry "$win")
[ "$w" = 640 ] && [ "$h" = 480 ] || mg_fail "client area is ${w}x${h}, not 640x480"

# A person's press: held long enough for a frame to see it.
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 0.5
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
mg_wait_exit "$game" 30
rc=$?
[ "$rc" = 124 ] && mg_fail "Escape on the title did not end the game"
[ "$rc" = 0 ] || mg_fail "the game ended with exit code $rc: $(cat "$MG_WORK/stderr.txt")"
echo "ok: windowed 640x480, Escape ends with 0"
