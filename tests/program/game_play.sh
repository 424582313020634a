# A first minute of stage 1 as a player plays it: Start on the title, walk ahead, jump, turn right
# and back, look up a little and shoot at the wall at the end of the corridor. The screenshots must
# show the water character's blue in the lower middle, a lit stage, the view turned, and the splash
# where the stream meets the wall; the position trace (Z) must show the walk and the jump.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

cat >play.txt <<'EOF2'
answer no
at 20 down Space
at 22 up Space
at 261 down W
at 300 up W
at 301 down Z
at 302 up Z
at 304 shot ground.png
at 305 down Space
at 307 up Space
at 315 down Z
at 315 shot jump.png
at 316 up Z
at 340 mouse 720 0
at 370 shot turned.png
at 380 mouse -720 0
at 400 mouse 0 -40
at 410 shot look.png
at 411 down Q
at 436 shot spray.png
at 437 up Q
at 440 console console.txt
at 441 end
EOF2
mg_run_script play.txt >play.out 2>play.err || mg_fail "runner: $(tail -3 play.err)"
grep -qF "$MG_STAGE_ERROR" console.txt && mg_fail "stage 1 did not load"
grep -q "^Player$" console.txt || mg_fail "the player was not loaded"

# The two position lines, each with the frame Z was held in: after the walk (on the floor, moved ahead) and
# in the jump (above it).
positions=$(grep -E '^frame [0-9]+: -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+$' console.txt)
[ "$(echo "$positions" | wc -l)" -eq 2 ] || mg_fail "expected two position lines, got: $positions"
[ "$(echo "$positions" | cut -d: -f1 | tr '\n' ' ')" = "frame 301 frame 315 " ] ||
	mg_fail "the position lines do not name the frames Z was held in: $positions"
python3 - "$positions" <<'EOF2' || mg_fail "the walk or the jump did not happen"
import sys
walk, jump = ([float(v) for v in line.split(":")[1].split(",")] for line in sys.argv[1].splitlines())
ok = abs(walk[0]) < 0.01 and 0.5 <= walk[1] <= 0.56 and 3.0 < walk[2] < 4.5
print(("ok" if ok else "FAIL") + f": walked ahead along +z on the floor {walk}")
up = jump[1] > 1.5
print(("ok" if up else "FAIL") + f": in the air during the jump {jump}")
sys.exit(0 if ok and up else 1)
EOF2

for shot in ground jump turned look spray; do
	[ "$(identify -format '%wx%h' "$shot.png")" = 640x480 ] || mg_fail "$shot.png is not 640x480"
	convert "$shot.png" -alpha on -depth 8 rgba:"$shot.rgba" || mg_fail "cannot convert $shot.png"
done

python3 <<'EOF2' || mg_fail "stage 1 does not look as played"
import sys

shots = {n: open(n + ".rgba", "rb").read() for n in ("ground", "jump", "turned", "look", "spray")}

def pixel(d, x, y):
    i = (y * 640 + x) * 4
    return d[i], d[i + 1], d[i + 2]

def count(d, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(*pixel(d, x, y)))

water_blue = lambda r, g, b: b - r > 40 and b > 110
white = lambda r, g, b: min(r, g, b) > 200
failed = False
def expect(ok, what):
    global failed
    print(("ok: " if ok else "FAIL: ") + what)
    failed |= not ok

look = shots["look"]
body = count(look, (100, 400, 320, 480), water_blue)
expect(body > 1500, f"the player's blue fills the lower middle ({body} pixels)")
stray = count(look, (0, 260, 640, 400), water_blue)
expect(stray < 200, f"no water blue on the walls and the floor before the shot ({stray} pixels)")
mean = sum(look[i] + look[i + 1] + look[i + 2] for i in range(0, len(look), 4)) / (640 * 480 * 3)
floor = count(look, (0, 300, 640, 400), lambda r, g, b: (r + g + b) / 3 > 60)
expect(mean > 60 and floor > 30000, f"the stage is lit (mean {mean:.0f}, lit floor pixels {floor})")

before = count(look, (220, 200, 380, 310), white)
after = count(shots["spray"], (220, 200, 380, 310), white)
expect(after > 300 and after > 5 * (before + 1), f"the splash shows at the wall ({before} -> {after} white pixels)")
stream = count(shots["spray"], (150, 280, 350, 420), water_blue)
expect(stream > 300, f"the stream of drops runs from the arm to the wall ({stream} pixels)")

diff = sum(abs(a - b) for a, b in zip(shots["turned"][::16], look[::16])) / (len(look) / 16)
expect(diff > 20, f"turning right changes the view (mean difference {diff:.1f})")
# Over the walls there is sky (blue, or black where none is drawn) instead of stone.
open_above = lambda r, g, b: r + g + b < 30 or b - r > 40
low = count(shots["ground"], (0, 0, 640, 240), open_above)
high = count(shots["jump"], (0, 0, 640, 240), open_above)
expect(high > low + 2500, f"the jump lifts the camera over the walls (open sky {low} -> {high} pixels)")
sys.exit(1 if failed else 0)
EOF2
