# A run with a fixed seed plays the same however many of its frames are drawn: the same script,
# once with every frame drawn and once with every other frame left undrawn (as on a machine that
# had no time for them), prints the same console lines, ends in the same place and leaves the
# gameplay random sequence at the same number. The script shoots water for a long while, so
# flying drops are drawn (their shimmer) in most of the drawn frames.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

cat >replay.txt <<'EOF2'
answer no
seed 4242
at 20 down Space
at 22 up Space
at 261 down W
at 262 down Q
at 300 up W
at 320 mouse 40 -10
at 330 down D
at 360 up D
at 361 down Z
at 362 up Z
at 380 up Q
at 390 down Q
at 420 up Q
at 421 down Z
at 422 up Z
at 430 random
at 431 console console.txt
at 432 end
EOF2

mkdir drawn undrawn
(cd drawn && mg_run_script ../replay.txt >out 2>err) || mg_fail "runner, every frame drawn: $(tail -3 drawn/err)"
(cd undrawn && mg_run_script --skip-draw 2 ../replay.txt >out 2>err) || mg_fail "runner, every other frame undrawn: $(tail -3 undrawn/err)"

grep -q "^random [0-9]" drawn/console.txt || mg_fail "no random readout in the console"
positions=$(grep -cE '^frame [0-9]+: -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+$' drawn/console.txt)
[ "$positions" -eq 2 ] || mg_fail "expected two position lines, got $positions"
diff drawn/console.txt undrawn/console.txt >console.diff || mg_fail "drawing changed the run: $(cat console.diff)"
echo "ok: the same console output with and without drawing every other frame ($(tail -2 drawn/console.txt | tr '\n' ' '))"
