#!/bin/bash
# A small yard played from start to clear: the player walks onto a key, which rises before the camera and
# lifts the portcullis it is linked to, then walks into the goal, whose chest opens as the stage clears.
# The screenshots must show the key held in the lower right, the gate gone from the corridor, and the
# console the goal's one opening line.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

# The game's own content with a yard of our own in place of stage 1.
cp -r "$MG_CONTENT_DIR" yard || mg_fail "cannot copy the content"
cat >yard/Data/Stage1.txt <<'EOF2'
Gimmick{
CObject{ Xfile/SkyDay.x 0,-30,17.5 0,0,0 1,1,1 }
CObject{ Xfile/S1Floor.x 0,0,17.5 0,0,0 1,1,1 }
CLightObject{ 0 0.35,-1,0.45 1 Xfile/LightMarker.x 0 }
CLightObject{ 1 0.5 0.06 0.003 25 0,2.8,6 1 Xfile/LightMarker.x 0 }
CGoal{ SubGimmick{ CTreasureBox } Xfile/GoalZone.x 0,0,13 0,0,0 1,1,1 Sound/GoalFanfare.wav 1 }
 SubGimmick{ Lid } Xfile/Chest.x Xfile/ChestHit.x 0,0,13 0,0,0 1,1,1 Sound/ChestOpen.wav 0 }
 1.6,0,0 50 Xfile/ChestLid.x 0,0.75,13.55 0,0,0 1,1,1 0
}
CRotObject{ 0,1.5,0 0 Xfile/Turnstile.x -4,0,8 0,0,0 1,1,1 0 }
CObject{ Xfile/SlidePlatform.x 4.5,0,5 0,0,0 1,1,1 }
CMoveObject{ 0 0,1,0 0.03 3.5 Xfile/SlideGate.x 0,0,8 0,0,0 1,1,1 Sound/MoverRumble.wav 1 }
CKey{ 0,0.05,4 90,30,0 1 0.8,-0.5,-2.2 0.35 0,0.3,-0.6 Xfile/Key.x Xfile/KeyZone.x 0,0,4 0,0,0 1,1,1 Sound/KeyGet.wav 1 0 0.3 4 }
}end
EOF2

cat >play.txt <<'EOF2'
answer no
at 20 down Space
at 22 up Space
at 150 shot start.png
at 160 down W
at 240 up W
at 241 shot taken.png
at 330 shot gate.png
at 331 down W
at 520 up W
at 600 console console.txt
at 601 end
EOF2
# The runner reads its content from the folder it runs in, and writes its files into the work folder.
(cd yard && mg_run_script --out .. ../play.txt >../play.out 2>../play.err) || mg_fail "runner: $(tail -3 play.err)"
grep -qF "$MG_STAGE_ERROR" console.txt && mg_fail "the yard did not load"
grep -q "LoadMiss" console.txt && mg_fail "a sound did not load: $(grep LoadMiss console.txt)"
[ "$(grep -c '^TreasureBox_Open$' console.txt)" -eq 1 ] || mg_fail "the goal did not open its chest exactly once"

for shot in start taken gate; do
	[ "$(identify -format '%wx%h' "$shot.png")" = 640x480 ] || mg_fail "$shot.png is not 640x480"
	convert "$shot.png" -alpha on -depth 8 rgba:"$shot.rgba" || mg_fail "cannot convert $shot.png"
done

PYTHONPATH="$MG_SOURCE_DIR/tests/program" python3 <<'EOF2' || mg_fail "the yard does not look as played"
from shots import Shots, brass, wood, expect, finish
shots = Shots(["start", "taken", "gate"])
held = (420, 300, 560, 400)
expect(shots.count("start", held, brass) == 0, "nothing brass in the lower right before the key is taken")
n = shots.count("taken", held, brass)
expect(n > 200, f"the taken key floats in the lower right ({n} brass pixels)")
# The right-hand bars of the portcullis, clear of the chest behind it.
bars = (330, 150, 400, 215)
before, after = shots.count("start", bars, wood), shots.count("gate", bars, wood)
expect(before > 100 and after < 20, f"the gate slid up out of the corridor ({before} -> {after} wood pixels)")
finish()
EOF2
exit 0
