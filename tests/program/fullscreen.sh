# Answering Yes gives desktop full screen, the 4:3 frame letterboxed in the
# middle of a 16:9 screen with black bars at the sides.
source "$(dirname "$0")/lib.sh"
mg_start_x 1280x720

"$MG_BUILD_DIR/morrowgate" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
game=$!
MG_PIDS+=("$game")

box=$(mg_find_window "$MG_QUESTION" 60) || mg_fail "the full-screen question did not appear"
sleep 0.5
read -r bw bh bx by < <(mg_window_geometry "$box")
# Yes is the left one of the two buttons centred at the bottom of the box.
xdotool mousemove $((bx + bw / 2 - 45)) $((by + bh - 25)) click 1

win=$(mg_find_window "Morrowgate" 30) || mg_fail "no game window"
for ((t = 0; t < 100; t++)); do
	read -r w h x y < <(mg_window_geometry "$win")
	[ "$w" = 1280 ] && [ "$h" = 720 ] && break
	sleep 0.1
done
[ "$w" = 1280 ] && [ "$h" = 720 ] && [ "$x" = 0 ] && [ "$y" = 0 ] || mg_fail "window is ${w}x${h}+${x}+${y}, not the whole 1280x720 screen"

sleep 2
import -window root "$MG_WORK/screen.png"
# 960 x 720 frame at x 160; a pixel of margin for filtering at the edges.
left=$(convert "$MG_WORK/screen.png" -crop 158x720+0+0 +repage -format '%[max]' info:)
right=$(convert "$MG_WORK/screen.png" -crop 158x720+1122+0 +repage -format '%[max]' info:)
middle=$(convert "$MG_WORK/screen.png" -crop 940x700+170+10 +repage -format '%[max]' info:)
[ "$left" = 0 ] || mg_fail "left bar is not black (max $left)"
[ "$right" = 0 ] || mg_fail "right bar is not black (max $right)"
[ "$middle" != 0 ] || mg_fail "nothing drawn in the middle of the screen"

xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 0.5
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
mg_wait_exit "$game" 30
rc=$?
[ "$rc" = 0 ] || mg_fail "the game ended with exit code $rc"
echo "ok: full screen 1280x720, frame letterboxed"
