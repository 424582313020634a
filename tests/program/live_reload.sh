#!/bin/bash
# Live reload: morrowgate-runner --watch reads the stage again when its file, or a file it uses, is saved
# while it plays (here the script's copy lines save them). A wall moved in the file is hit where it now
# stands, the player keeping its place; a file with an error leaves the stage as it was and says why; a wall
# moved onto the player sends it back to the start; a mesh saved anew is read again. On the sanitizer build
# (MG_BUILD_DIR=build-sanitize) the same run finds the memory errors of reloading.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

# A floor, the sun, a goal far off, and one wall straight ahead of the start (0,1,0 facing +z). The wall's
# mesh is the stage's own copy, so that saving it touches nothing else.
cat >stage.txt <<'EOF2'
Gimmick{
CObject{ Xfile/SkyDay.x 0,-30,17.5 0,0,0 1,1,1 }
CObject{ Xfile/S1Floor.x 0,0,17.5 0,0,0 1,1,1 }
CLightObject{ 0 0.35,-1,0.45 1 Xfile/LightMarker.x 0 }
CGoal{ SubGimmick{ CTreasureBox } Xfile/GoalZone.x 8,0,30 0,0,0 1,1,1 Sound/GoalFanfare.wav 1 }
  SubGimmick{ Lid } Xfile/Chest.x Xfile/ChestHit.x 8,0.6,30.3 0,0,0 1,1,1 Sound/ChestOpen.wav 0 }
  1.6,0,0 50 Xfile/ChestLid.x 8,1.35,30.85 0,0,0 1,1,1 0 }
CObject{ Xfile/TestWall.x 0,0,6 0,0,0 1,1,1 }
}end
EOF2
mg_stage_root root stage.txt
cp root/Xfile/S1Wall15.x root/Xfile/TestWall.x
sed 's|Xfile/TestWall.x 0,0,6|Xfile/TestWall.x 0,0,3|' stage.txt >moved.txt
# The class name apart from its brace: the checker's error, so the file is not taken.
sed 's|^CObject{ Xfile/TestWall.x 0,0,3 .*|&\nCFire { Texture/CampFire.png 0.45 0.55 Xfile/FireHit.x 0,0,1 0,0,0 1,1,1 Sound/FireCrackle.wav }|' \
	moved.txt >broken.txt
# The wall where the player will stand.
sed 's|Xfile/TestWall.x 0,0,6|Xfile/TestWall.x 0,0,2.2|' stage.txt >onplayer.txt

# Walk into the wall and back (5.2: the wall's face at 5.42 less the player's 0.4, by steps of 0.1), then the
# saves: the moved wall, the broken file, the wall onto the player, the wall's mesh turned into a big crate.
cat >play.txt <<'EOF2'
answer no
stage Stage1
at 90 down W
at 100 shot before.png
at 200 up W
at 201 down Z
at 202 up Z
at 203 down S
at 243 up S
at 249 down Z
at 250 copy ../moved.txt Data/Stage1.txt
at 251 up Z
at 260 down W
at 320 up W
at 321 down Z
at 322 up Z
at 330 copy ../broken.txt Data/Stage1.txt
at 335 shot refused.png
at 340 down S
at 350 up S
at 351 down W
at 400 up W
at 401 down Z
at 402 up Z
at 410 copy ../onplayer.txt Data/Stage1.txt
at 411 down Z
at 412 up Z
at 420 copy Xfile/BigCrate.x Xfile/TestWall.x
at 430 down W
at 480 up W
at 481 down Z
at 482 up Z
at 485 shot crate.png
at 486 console console.txt
at 487 end
EOF2
(cd root && mg_run_script --watch --out .. ../play.txt >../play.out 2>../play.err) || mg_fail "runner: $(tail -3 play.err)"
grep -E 'runtime error:|ERROR: AddressSanitizer' play.err && mg_fail "sanitizer report"
grep '^frame ' console.txt >positions.txt
cat positions.txt
python3 - <<'EOF2' || mg_fail "the reloaded stage does not play as saved (kept in $MG_WORK with MG_KEEP=1)"
import sys
at = {int(l.split(":")[0].split()[1]): [float(v) for v in l.split(":")[1].split(",")] for l in open("positions.txt")}
failed = False
def expect(ok, what):
    global failed
    print(("ok: " if ok else "FAIL: ") + what)
    failed |= not ok
z = lambda frame: at[frame][2] if frame in at else float("nan")
expect(abs(z(201) - 5.2) < 0.05, f"the wall at 6 stops the walk at 5.2 ({z(201)})")
expect(abs(z(249) - 1.2) < 0.05 and abs(z(250) - z(249)) < 1e-4, f"the reload keeps the player's place ({z(249)} -> {z(250)})")
expect(abs(z(321) - 2.2) < 0.05, f"the wall moved to 3 stops the walk at 2.2 ({z(321)})")
expect(abs(z(401) - 2.2) < 0.05, f"the broken file left the moved wall in place ({z(401)})")
expect(abs(z(411)) < 0.05 and abs(at.get(411, [1, 0, 0])[0]) < 0.05, f"a wall onto the player sends it to the start ({at.get(411)})")
expect(abs(z(481) - 0.97) < 0.06, f"the wall's mesh saved as a big crate stops the walk at 0.97 ({z(481)})")
sys.exit(1 if failed else 0)
EOF2
# The designer's line on screen, pale yellow along the bottom: the refusal's until the next reload.
for shot in before refused; do
	convert "$shot.png" -alpha on -depth 8 rgba:"$shot.rgba" || mg_fail "cannot convert $shot.png"
done
PYTHONPATH="$MG_SOURCE_DIR/tests/program" python3 <<'EOF2' || mg_fail "the designer's line is not on screen"
from shots import Shots, expect, finish
shots = Shots(["before", "refused"])
pale_yellow = lambda r, g, b: r > 200 and g > 200 and b < 190 and r - b > 60
line = (8, 440, 632, 474)
before, refused = shots.count("before", line, pale_yellow), shots.count("refused", line, pale_yellow)
expect(refused > 300 and before < 50, f"the refusal is lettered at the bottom ({before} -> {refused} pixels)")
finish()
EOF2
grep -q 'reloaded Data/Stage1.txt (0 errors, 0 warnings)' play.err || mg_fail "no reload told: $(cat play.err)"
grep -q 'Data/Stage1.txt:9: error: "CFire" stands apart from its brace' play.err ||
	mg_fail "the broken file's finding is not told: $(cat play.err)"
grep -q 'Data/Stage1.txt is not reloaded: the stage plays on as it was' play.err || mg_fail "the refusal is not told"
grep -q 'where the player stood is taken by the stage as it now is: back at the start' play.err ||
	mg_fail "the player's move to the start is not told"
grep -q 'changed: Xfile/TestWall.x' play.err || mg_fail "the saved mesh was not seen: $(cat play.err)"
[ "$(grep -c '^Data/Stage1.txt: stage 1 of [0-9]*,' play.err)" = 4 ] ||
	mg_fail "the stage was not loaded once and reloaded three times: $(grep -c 'stage 1 of [0-9]*,' play.err)"
exit 0
