#!/bin/bash
# A small stage of its own played by the real game: a camp fire straight ahead bars the way to a floor
# button, a hint board beside it. The player sprays the fire until it is out, walks on through where
# it burned and onto the button, which has no door above it in the file, and the stage clears.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

# A content root of the test's own: the game's meshes, pictures and sounds, this stage as stage 1.
mkdir -p root/Data
for folder in Xfile Texture Sound; do ln -s "$MG_CONTENT_DIR/$folder" "root/$folder"; done
cp "$MG_CONTENT_DIR/Data/Game.txt" "$MG_CONTENT_DIR/Data/Player.txt" "$MG_CONTENT_DIR/Data/Title.txt" root/Data/
cat >root/Data/Stage1.txt <<'EOF'
Gimmick{
CObject{ Xfile/SkyDay.x 0,-30,17.5 0,0,0 1,1,1 }
CObject{ Xfile/S1Floor.x 0,0,17.5 0,0,0 1,1,1 }
CLightObject{ 0 0.35,-1,0.45 1 Xfile/LightMarker.x 0 }
CObject{ Xfile/S1Wall25.x 0,0,12 0,0,0 1,1,1 }
CObject{ Xfile/BoardStand.x -3,0,7 0,0,0 1,1,1 }
CBoard{ Texture/BoardFire.png 512 256 Xfile/BoardHit.x -3,1,7 0,0,0 1,1,1 2 1 }
CObject{ Xfile/FireHearth.x 0,0,5 0,0,0 1,1,1 }
CFire{ Texture/CampFire.png 0.45 0.55 Xfile/FireHit.x 0,0,5 0,0,0 1,1,1 Sound/FireCrackle.wav }
CSwitch{ 1 0,-1,0 Xfile/ButtonTop.x Xfile/ButtonBase.x Xfile/ButtonHit.x -0.03 0,0,8 0,0,0 1,1,1 Sound/SwitchClick.wav }
}end
EOF
# A data set of two stages, so that clearing the first shows the stage-clear picture.
cp root/Data/Stage1.txt root/Data/Stage2.txt

# After the fade-in, look; spray for over four seconds; look again; walk ahead onto the button and
# wait for the camera's glide to end on the clear picture.
cat >play.txt <<'EOF'
answer no
at 20 down Space
at 22 up Space
at 220 shot burning.png
at 221 down Q
at 500 up Q
at 520 shot sprayed.png
at 530 down W
at 615 up W
at 616 console console.txt
at 800 shot cleared.png
at 801 end
EOF
(cd root && mg_run_script --out .. ../play.txt >../play.out 2>../play.err) || mg_fail "runner: $(tail -3 play.err)"
grep -q "FireSoundLoadMiss\|SwitchSoundLoadMiss\|$MG_STAGE_ERROR" console.txt && mg_fail "the stage did not load whole: $(cat console.txt)"

for shot in burning sprayed cleared; do
	convert "$shot.png" -alpha off -depth 8 rgb:"$shot.rgb" || mg_fail "cannot convert $shot.png"
done
python3 <<'EOF' || mg_fail "the fire or the button did not play out (screenshots kept in $MG_WORK)"
import sys
shots = {n: open(n + ".rgb", "rb").read() for n in ("burning", "sprayed", "cleared")}
def count(d, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(*d[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3]))
flame = lambda r, g, b: r > 200 and 60 < g < 200 and b < 90
# The fire stands in the middle of the view, above its hearth.
burning = count(shots["burning"], (200, 120, 440, 330), flame)
sprayed = count(shots["sprayed"], (200, 120, 440, 330), flame)
failed = False
def expect(ok, what):
    global failed
    print(("ok: " if ok else "FAIL: ") + what)
    failed |= not ok
expect(burning > 1500, f"a broad flame burns ahead ({burning} flame pixels)")
expect(sprayed < burning * 0.4, f"the spray lowered it ({sprayed} flame pixels left)")
# The clear picture's blue-white lettering in the middle of the screen.
letters = count(shots["cleared"], (64, 160, 576, 320), lambda r, g, b: b > 200 and g > 180 and r < 200)
expect(letters > 2000, f"standing on the button cleared the stage ({letters} pixels of the clear picture)")
sys.exit(1 if failed else 0)
EOF
