# The game runs while its window has focus and freezes (still drawing the
# last picture) while another window has it: the title's water ball turns
# only while the game is focused.
source "$(dirname "$0")/lib.sh"
mg_start_x 1024x768

"$MG_BUILD_DIR/morrowgate" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
game=$!
MG_PIDS+=("$game")
box=$(mg_find_window "$MG_QUESTION" 60) || mg_fail "the full-screen question did not appear"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
win=$(mg_find_window "Morrowgate" 30) || mg_fail "no game window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 2

# Two pictures of the game window half a second apart: "same" or "moving".
motion() {
	import -window "$win" "$MG_WORK/a.png"
	sleep 0.5
	import -window "$win" "$MG_WORK/b.png"
	if [ "$(compare -metric AE "$MG_WORK/a.png" "$MG_WORK/b.png" null: 2>&1)" = 0 ]; then echo same; else echo moving; fi
}

[ "$(motion)" = moving ] || mg_fail "the title does not move while focused"

xmessage -geometry 200x100+0+0 -title other "another window" &
MG_PIDS+=("$!")
other=$(mg_find_window "other" 30) || mg_fail "the other window did not appear"
xdotool windowactivate --sync "$other" >/dev/null 2>&1
sleep 1
[ "$(motion)" = same ] || mg_fail "the game kept running without focus"

xdotool windowactivate --sync "$win" >/dev/null 2>&1
sleep 1
[ "$(motion)" = moving ] || mg_fail "the game did not resume when focused again"
echo "ok: updates follow window focus"
