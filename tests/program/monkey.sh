# A careless player for 5000 frames (tools/monkey/monkey.py): keys at random, several at once, the
# mouse jerking about, and back to the title with Escape and Start again now and then. The game must
# run to the script's end without a crash, a sanitizer report or a hang, and every Start must have
# built a new game (one "Player" line each). MG_MONKEY_SEED and MG_MONKEY_FRAMES choose another run.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

seed=${MG_MONKEY_SEED:-11}
frames=${MG_MONKEY_FRAMES:-5000}
# Every fifth frame is drawn: the draw passes are exercised and the run keeps to a few minutes.
draw_every=${MG_MONKEY_DRAW_EVERY:-5}
python3 "$MG_SOURCE_DIR/tools/monkey/monkey.py" --seed "$seed" --frames "$frames" --starts -o monkey.txt 2>starts.txt ||
	mg_fail "the monkey script was not written"
echo "at $((frames - 1)) console console.txt" >>monkey.txt
starts=$(cat starts.txt)
[ "$starts" -ge 2 ] || mg_fail "the script returns to the title too seldom ($starts starts)"

"$MG_BUILD_DIR/morrowgate-runner" --draw-every "$draw_every" monkey.txt >monkey.out 2>monkey.err &
pid=$!
MG_PIDS+=("$pid")
mg_wait_exit "$pid" 1200
status=$?
[ "$status" -eq 124 ] && mg_fail "the game hung (seed $seed)"
grep -E "runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer" monkey.err && mg_fail "sanitizer report (seed $seed)"
[ "$status" -eq 0 ] || mg_fail "runner exit $status (seed $seed): $(tail -5 monkey.err)"
games=$(grep -c '^Player$' console.txt)
[ "$games" -eq "$starts" ] || mg_fail "the script chose Start $starts times but $games games began (seed $seed)"
echo "ok: $frames frames, $starts games begun, seed $seed"
