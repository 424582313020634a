#!/bin/bash
# The whole game won as a player wins it: the full-screen question, the title, stages 1, 2 and 3, the
# game-clear picture and back to the title, every frame drawn, with sound mixed into a file through
# OpenAL's wave output. tests/program/playthrough.txt is the runner script; it is made from the stage
# routes (tests/program/routes/) by tools/route/route.py and must match them.
#
# Checks: every sound loads (no "LoadMiss" line), each stage's chest opens once ("TreasureBox_Open" three
# times), the game is cleared once ("GameClear"), the title is back at the end, something was heard, and
# the pictures taken where each kind of gimmick acts show what it did.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

routes="$MG_SOURCE_DIR/tests/program/routes"
script="$MG_SOURCE_DIR/tests/program/playthrough.txt"
mg_route_script made.txt "$routes/stage1.route" "$routes/between-stages.route" "$routes/stage2.route" \
	"$routes/between-stages.route" "$routes/stage3.route" "$routes/game-clear.route" ||
	mg_fail "cannot make the script from the routes"
diff -q made.txt "$script" >/dev/null ||
	mg_fail "tests/program/playthrough.txt is not what the routes make: run tools/route/make-playthrough.sh"

printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$MG_WORK/mix.wav" >wave.conf
export ALSOFT_CONF="$MG_WORK/wave.conf"
mg_run_script "$script" >play.out 2>play.err || mg_fail "runner: $(tail -3 play.err)"

grep -qF "$MG_STAGE_ERROR" console.txt && mg_fail "a stage did not load"
if grep -q "LoadMiss" console.txt; then mg_fail "sounds did not load: $(grep LoadMiss console.txt | head -5)"; fi
[ "$(grep -c '^TreasureBox_Open$' console.txt)" -eq 3 ] ||
	mg_fail "the chests did not open once each: $(grep -c '^TreasureBox_Open$' console.txt) openings"
[ "$(grep -c '^GameClear$' console.txt)" -eq 1 ] || mg_fail "the game was not cleared exactly once"
peak=$(sox mix.wav -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
python3 -c "import sys; sys.exit(0 if float('${peak:-0}') > 0.05 else 1)" || mg_fail "nothing was heard (peak $peak)"

shots=$(grep -o 'shot [^ ]*\.png' "$script" | awk '{print $2}')
for shot in $shots; do
	[ "$(identify -format '%wx%h' "$shot")" = 640x480 ] || mg_fail "$shot is not 640x480"
	convert "$shot" -alpha off -depth 8 "rgb:${shot%.png}.rgb" || mg_fail "cannot convert $shot"
done
convert "$MG_BUILD_DIR/content/Texture/TitleLogo.png" -alpha off -depth 8 rgb:logo.rgb 2>/dev/null
python3 "$MG_SOURCE_DIR/tests/program/playthrough_shots.py" || mg_fail "the pictures do not show the play (kept in $MG_WORK with MG_KEEP=1)"
exit 0
