#!/bin/bash
# Both stages won with a key: in a yard of our own the player walks over a key, which floats before the
# camera and arms the key door ahead; walking into the door unlocks it, it swings open, and the player
# walks on into the goal, whose chest opens as the stage clears. Stage 2 is a goal straight ahead; its
# clear is the game clear, and the game goes back to the title.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

cat >yard1.txt <<'EOF2'
Gimmick{
CObject{ Xfile/SkyDay.x 0,-30,17.5 0,0,0 1,1,1 }
CObject{ Xfile/S1Floor.x 0,0,17.5 0,0,0 1,1,1 }
CLightObject{ 0 0.35,-1,0.45 1 Xfile/LightMarker.x 0 }
CLightObject{ 1 0.5 0.06 0.003 25 0,2.8,6 1 Xfile/LightMarker.x 0 }
//the //goal //first: //nothing //published //above //it, //so //it //raises //the //stage-clear //flag
CGoal{ SubGimmick{ CTreasureBox } Xfile/GoalZone.x 0,0,13 0,0,0 1,1,1 Sound/GoalFanfare.wav 1 }
 SubGimmick{ Lid } Xfile/Chest.x Xfile/ChestHit.x 0,0,13 0,0,0 1,1,1 Sound/ChestOpen.wav 0 }
 1.6,0,0 50 Xfile/ChestLid.x 0,0.75,13.55 0,0,0 1,1,1 0
}
CObject{ Xfile/S1Wall25.x 0,0,-2.5 0,0,0 1,1,1 }
CObject{ Xfile/S1Wall5.x -5,0,8 0,0,0 1,1,1 }
CObject{ Xfile/S1KeyDoorWall.x 0,0,8 0,0,0 1,1,1 }
CObject{ Xfile/S1Wall5.x 5,0,8 0,0,0 1,1,1 }
CKeyDoor{ 1.1,0,0 Xfile/KeyDoor.x Xfile/KeyDoorOpen.x 0,0,8 0,0,0 1,1,1 Sound/DoorUnlock.wav Sound/DoorOpen.wav 1 }
CKey{ 0,0.05,4 90,30,0 1,1,1 0.8,-0.5,-2.2 0.35,0.35,0.35 0,0.3,-0.6 Xfile/Key.x Xfile/KeyZone.x 0,0,4 0,0,0 1,1,1 Sound/KeyGet.wav 1 0 0.3 4 }
}end
EOF2
cat >yard2.txt <<'EOF2'
Gimmick{
CObject{ Xfile/SkyWarm.x 0,-30,15 0,0,0 1,1,1 }
CObject{ Xfile/S2Floor.x 0,0,15 0,0,0 1,1,1 }
CLightObject{ 0 -0.4,-1,0.35 1 Xfile/LightMarker.x 0 }
CGoal{ SubGimmick{ CTreasureBox } Xfile/GoalZone.x 0,0,4 0,0,0 1,1,1 Sound/GoalFanfare.wav 1 }
 SubGimmick{ Lid } Xfile/Chest.x Xfile/ChestHit.x 0,0,4 0,0,0 1,1,1 Sound/ChestOpen.wav 0 }
 1.6,0,0 50 Xfile/ChestLid.x 0,0.75,4.55 0,0,0 1,1,1 0
}
}end
EOF2
mg_stage_root yard yard1.txt
cp yard2.txt yard/Data/Stage2.txt
# The yard is a game of two stages.
sed -i 's/^LastStage{ [0-9]* }$/LastStage{ 2 }/' yard/Data/Game.txt
grep -q '^LastStage{ 2 }$' yard/Data/Game.txt || mg_fail "the yard's Data/Game.txt names no last stage"
for stage in Stage1 Stage2; do
	(cd yard && "$MG_BUILD_DIR/morrowgate-stagecheck" Data/$stage.txt >../check-$stage.txt) || mg_fail "the yard's $stage is not clean: $(cat check-$stage.txt)"
done

cat >play.route <<'EOF2'
snap start.png
walk 3.2          # over the key
wait 20
shot taken.png
walk 3.6          # into the key door: it unlocks
snap unlocking.png
wait 200          # it swings open
shot open.png
walk 5            # through, into the goal
EOF2
echo "walk 2.5          # stage 2: the goal straight ahead" >stage2.route
routes="$MG_SOURCE_DIR/tests/program/routes"
mg_route_script play.txt play.route "$routes/between-stages.route" stage2.route "$routes/game-clear.route" ||
	mg_fail "cannot make the script"
# The runner reads its content from the folder it runs in, and writes its files into the work folder.
(cd yard && mg_run_script --out .. ../play.txt >../play.out 2>../play.err) || mg_fail "runner: $(tail -3 play.err)"
grep -q "LoadMiss" console.txt && mg_fail "a sound did not load: $(grep LoadMiss console.txt)"
[ "$(grep -c '^TreasureBox_Open$' console.txt)" -eq 2 ] || mg_fail "the two chests did not open once each: $(grep -c TreasureBox_Open console.txt)"
[ "$(grep -c '^GameClear$' console.txt)" -eq 1 ] || mg_fail "the game was not cleared once"

for shot in start taken unlocking open game-clear title; do
	[ "$(identify -format '%wx%h' "$shot.png")" = 640x480 ] || mg_fail "$shot.png is not 640x480"
	convert "$shot.png" -alpha on -depth 8 rgba:"$shot.rgba" || mg_fail "cannot convert $shot.png"
done

PYTHONPATH="$MG_SOURCE_DIR/tests/program" python3 <<'EOF2' || mg_fail "the key, the door or the clears do not look as played"
from shots import Shots, brass, expect, expect_game_clear_then_title, finish
shots = Shots(["start", "taken", "unlocking", "open", "game-clear", "title"])
held = (420, 300, 560, 400)
expect(shots.count("start", held, brass) == 0, "nothing brass in the lower right before the key is taken")
n = shots.count("taken", held, brass)
expect(n > 200, f"the taken key floats in the lower right ({n} brass pixels)")
# The doorway in the middle of the picture changes as the leaf swings out of it.
d = shots.differ("unlocking", "open", (260, 120, 380, 330))
expect(d > 2000, f"the key door swung open ({d} pixels of the doorway changed)")
expect_game_clear_then_title(shots, "open")
finish()
EOF2
exit 0
