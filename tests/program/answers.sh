#!/bin/bash
# Every action answers, played by the real game in two yards of our own with the music, the fire's crackle and
# the far door's opening silenced, so that what an action sounds like stands out of the captured mix:
# - a key door without its key: walked into and pushed against, it rattles and shows at the top of the screen
#   that its key is needed; walked away from, the hint goes;
# - a floor button: stood on, its cap sinks and lights up, seen from a step back;
# - a camp fire: walked into, it throws the player back out of its flames, with a hiss, as often as the player
#   walks in again, and the player never stands in them.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"
mixfile="$MG_SOURCE_DIR/tools/mix/mixfile.py"

cat >door.txt <<'EOF'
Gimmick{
CObject{ Xfile/SkyDay.x 0,-30,17.5 0,0,0 1,1,1 }
CObject{ Xfile/S1Floor.x 0,0,17.5 0,0,0 1,1,1 }
CLightObject{ 0 0.35,-1,0.45 1 Xfile/LightMarker.x 0 }
CObject{ Xfile/S1Wall5.x -5,0,8 0,0,0 1,1,1 }
CObject{ Xfile/S1KeyDoorWall.x 0,0,8 0,0,0 1,1,1 }
CObject{ Xfile/S1Wall5.x 5,0,8 0,0,0 1,1,1 }
CKeyDoor{ 1.1,0,0 Xfile/KeyDoor.x Xfile/KeyDoorOpen.x 0,0,8 0,0,0 1,1,1 Sound/DoorUnlock.wav Sound/DoorOpen.wav 1 }
}end
EOF
# The button's flag goes to a door far off, so that pressing it does not clear the stage. Neither yard has a
# goal: the stage checker would refuse them, the game plays them.
cat >fire.txt <<'EOF'
Gimmick{
CObject{ Xfile/SkyDay.x 0,-30,17.5 0,0,0 1,1,1 }
CObject{ Xfile/S1Floor.x 0,0,17.5 0,0,0 1,1,1 }
CLightObject{ 0 0.35,-1,0.45 1 Xfile/LightMarker.x 0 }
CDoor{ 0,0,-1.7 Xfile/DoorLeafR.x Xfile/DoorLeafL.x 30,0,20 0,90,0 1,1,1 Sound/DoorOpen.wav 1 }
CSwitch{ 1 0,-1,0 Xfile/ButtonTop.x Xfile/ButtonBase.x Xfile/ButtonHit.x -0.06 0,0,3 0,0,0 1,1,1 Sound/SwitchClick.wav }
CObject{ Xfile/FireHearth.x 0,0,7 0,0,0 1,1,1 }
CFire{ Texture/CampFire.png 0.45 0.55 Xfile/FireHit.x 0,0,7 0,0,0 1,1,1 Sound/FireCrackle.wav }
}end
EOF
mg_stage_root yard door.txt
cp fire.txt yard/Data/Stage2.txt
sed -i 's/^\(Sound\/\(Game\|FireCrackle\|DoorOpen\)\.wav\) .*/\1 -10000 0/' yard/Data/Sound.txt
[ "$(grep -c '^Sound/\(Game\|FireCrackle\|DoorOpen\)\.wav -10000 0$' yard/Data/Sound.txt)" = 3 ] ||
	mg_fail "the yard's mix file does not silence the music, the crackle and the door"

# Play starts at frame 86. The door stands 8 ahead: reached at about frame 150, pushed against until 300.
# Z prints the player's place every frame it is held.
cat >door-play.txt <<'EOF'
answer no
stage Stage1
at 86 down W
at 86 down Z
at 130 shot door-coming.png
at 250 shot door-pushing.png
at 300 up W
at 300 up Z
at 301 down S
at 311 up S
at 500 shot door-left.png
at 501 console door-console.txt
at 502 end
EOF
# The button 3 ahead: walked onto, stepped back from; then on to the fire 7 ahead, walked into until 400.
cat >fire-play.txt <<'EOF'
answer no
stage Stage2
at 88 shot button-up.png
at 90 down W
at 120 up W
at 125 down S
at 150 up S
at 160 shot button-down.png
at 170 down W
at 170 down Z
at 400 up W
at 400 up Z
at 401 console fire-console.txt
at 402 end
EOF
for run in door fire; do
	(cd yard && XDG_CONFIG_HOME="$MG_WORK/cfg" XDG_STATE_HOME="$MG_WORK/cfg" \
		"$MG_BUILD_DIR/morrowgate-runner" --out .. --mix "$MG_WORK/$run.wav" ../$run-play.txt \
		>../$run.out 2>../$run.err) || mg_fail "runner ($run): $(tail -3 $run.err)"
done
grep -q "LoadMiss\|was not loaded" door.err fire.err door-console.txt fire-console.txt &&
	mg_fail "the yards did not load whole: $(cat door.err fire.err)"

# The mix in dB RMS: before anything is touched (after the landing at the start), and while the player pushes
# against each.
door_quiet=$(python3 "$mixfile" door.wav rms 120 145) || mg_fail "cannot read the door's mix"
door_push=$(python3 "$mixfile" door.wav rms 150 300) || mg_fail "cannot read the door's mix"
fire_quiet=$(python3 "$mixfile" fire.wav rms 175 200) || mg_fail "cannot read the fire's mix"
fire_push=$(python3 "$mixfile" fire.wav rms 230 400) || mg_fail "cannot read the fire's mix"

for shot in door-coming door-pushing door-left button-up button-down; do
	convert "$shot.png" -alpha off -depth 8 rgb:"$shot.rgb" || mg_fail "cannot convert $shot.png"
done
python3 - "$door_quiet" "$door_push" "$fire_quiet" "$fire_push" <<'EOF' ||
import re, sys
door_quiet, door_push, fire_quiet, fire_push = map(float, sys.argv[1:])
shot = lambda n: open(n + ".rgb", "rb").read()
def count(d, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(*d[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3]))
failed = False
def expect(ok, what):
    global failed
    print(("ok: " if ok else "FAIL: ") + what)
    failed |= not ok
def places(name):
    return [float(m.group(1)) for m in re.finditer(r"^frame \d+: [-\d.]+, [-\d.]+, ([-\d.]+)$", open(name).read(), re.M)]

# The hint panel: a parchment card in the middle of the top of the frame, its dark lettering on light ground.
panel = (200, 12, 440, 130)
parchment = lambda r, g, b: r > 200 and g > 180 and 120 < b < 220 and r > b + 25
shown = {n: count(shot(n), panel, parchment) for n in ("door-coming", "door-pushing", "door-left")}
expect(shown["door-coming"] < 500, f"walking up to the door shows no hint ({shown['door-coming']} parchment pixels)")
expect(shown["door-pushing"] > 12000, f"pushing against it shows its hint ({shown['door-pushing']})")
expect(shown["door-left"] < 500, f"the hint goes a while after ({shown['door-left']})")
door = places("door-console.txt")
expect(door and max(door) < 8.0 - 0.4 + 0.01, f"the locked door stays shut (the player got to {max(door or [0]):.2f})")
expect(door_push > -45.0 and door_push > door_quiet + 20.0, f"it rattles ({door_push:.1f} dB while pushed against, {door_quiet:.1f} dB before)")

# The button's cap in the middle of the lower half: red enamel before, lit green once stood on.
cap = (250, 300, 390, 400)
green = lambda r, g, b: g > 170 and g > r + 60 and g > b + 30
red = lambda r, g, b: r > 150 and r > g + 80 and r > b + 80
up, down = shot("button-up"), shot("button-down")
expect(count(up, cap, red) > 1500 and count(up, cap, green) < 100,
       f"the button shows its red cap ({count(up, cap, red)} red, {count(up, cap, green)} green pixels)")
expect(count(down, cap, green) > 1500 and count(down, cap, red) < 300,
       f"pressed, it shows lit green ({count(down, cap, green)} green, {count(down, cap, red)} red pixels)")

# The fire's block runs from 6.25 to 7.75, the player's radius is 0.4.
fire = places("fire-console.txt")
throws = sum(1 for a, b in zip(fire, fire[1:]) if b < a - 0.2 and a > 5.0)
expect(fire and max(fire) < 6.25 - 0.3, f"the player never stands in the flames (got to {max(fire or [0]):.2f})")
expect(throws >= 3, f"it throws the player back each time they walk in ({throws} throws)")
expect(fire and min(fire[len(fire) // 2:]) < max(fire) - 0.9, "by about a unit")
expect(fire_push > -45.0 and fire_push > fire_quiet + 20.0, f"it hisses ({fire_push:.1f} dB while walked into, {fire_quiet:.1f} dB before)")
sys.exit(1 if failed else 0)
EOF
	mg_fail "an action went unanswered (pictures and sound kept in $MG_WORK with MG_KEEP=1)"
