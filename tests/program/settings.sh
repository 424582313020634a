# The player's settings file, read by the game and the runner alike from the test's own XDG_CONFIG_HOME:
# a standing full-screen answer skips the question, a rebound jump key jumps (and Space no longer does),
# and inverted look turns the mouse's up and down round.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

settings() {
	mkdir -p "$XDG_CONFIG_HOME/morrowgate"
	printf '%s\n' "$@" >"$XDG_CONFIG_HOME/morrowgate/Settings.txt"
}

# FullScreen{ no }: the window comes without the question.
settings 'FullScreen{ no }'
"$MG_BUILD_DIR/morrowgate" >game.out 2>game.err &
game=$!
MG_PIDS+=("$game")
win=$(mg_find_window "Morrowgate" 60) || mg_fail "no game window"
sleep 1
mg_find_window "$MG_QUESTION" 2 >/dev/null && mg_fail "the question was asked although the settings say no"
read -r w h x y < <(mg_window_geometry "$win")
[ "$w" = 640 ] && [ "$h" = 480 ] || mg_fail "client area is ${w}x${h}, not 640x480"
mg_press_key "$win" Escape
mg_wait_exit "$game" 30 || mg_fail "Escape on the title did not end the game"
echo "ok: FullScreen{ no } starts in a window without the question"

# Keys{ jump E }: Space in play does not jump, E does; Z prints the height after each.
settings 'Keys{ jump E }'
cat >jump.txt <<'EOF2'
answer no
at 20 down Space
at 22 up Space
at 261 down Space
at 263 up Space
at 275 down Z
at 276 up Z
at 300 down E
at 302 up E
at 310 down Z
at 311 up Z
at 312 console console.txt
at 313 end
EOF2
mg_run_script jump.txt >jump.out 2>jump.err || mg_fail "runner: $(tail -3 jump.err)"
heights=$(grep -E '^frame [0-9]+: -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+$' console.txt | cut -d, -f2)
python3 - $heights <<'EOF2' || mg_fail "the rebound jump key: heights $heights"
import sys
space, e = (float(v) for v in sys.argv[1:3])
print(f"height after Space {space}, after E {e}")
sys.exit(0 if space < 0.6 and e > 1.2 else 1)
EOF2
echo "ok: the rebound jump key jumps and Space no longer does"

# InvertLook{ 1 }: the mouse moved down looks as the mouse moved up does without it, and not as down does.
look() {
	cat >"$1.txt" <<EOF2
answer no
at 20 down Space
at 22 up Space
at 261 mouse 0 $2
at 280 shot $1.png
at 281 end
EOF2
	mg_run_script "$1.txt" >"$1.out" 2>"$1.err" || mg_fail "runner: $(tail -3 "$1.err")"
}
settings 'InvertLook{ 1 }'
look inverted_down 60
settings 'InvertLook{ 0 }'
look plain_up -60
look plain_down 60
same=$(compare -metric AE inverted_down.png plain_up.png null: 2>&1)
differ=$(compare -metric AE inverted_down.png plain_down.png null: 2>&1)
[ "$same" = 0 ] || mg_fail "inverted down differs from plain up in $same pixels"
[ "$differ" -gt 1000 ] || mg_fail "inverted down looks like plain down ($differ pixels differ)"
echo "ok: inverted look turns the mouse's up and down round ($differ pixels apart from plain down)"
