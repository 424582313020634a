#!/bin/bash
# A board that names a key names the key the player has bound: the fire board in a yard of our own, read from
# two steps away, once with the default keys and once with the shoot key bound to E in the player's settings
# file. Its picture carries no lettering of its own; the line is lettered on it, and on the panel at the top of
# the screen, with the keys bound, so the two runs differ only in the lettering.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

cat >yard.txt <<'EOF'
Gimmick{
CObject{ Xfile/SkyDay.x 0,-30,17.5 0,0,0 1,1,1 }
CObject{ Xfile/S1Floor.x 0,0,17.5 0,0,0 1,1,1 }
CLightObject{ 0 0.35,-1,0.45 1 Xfile/LightMarker.x 0 }
CObject{ Xfile/BoardStand.x 0,0,5 0,0,0 1,1,1 }
CBoard{ Texture/BoardFire.png 512 256 Xfile/BoardHit.x 0,1,5 0,0,0 1,1,1 2 1 }
}end
EOF
mg_stage_root yard yard.txt
[ -f yard/Texture/BoardFire.txt ] || mg_fail "the fire board has no key line beside its picture"
grep -q '{shoot}' yard/Texture/BoardFire.txt || mg_fail "the fire board's line names no key: $(cat yard/Texture/BoardFire.txt)"

# Play starts at frame 86; two and a half units on, the board is read and its panel shows.
cat >play.txt <<'EOF'
answer no
stage Stage1
at 86 down W
at 111 up W
at 140 shot board.png
at 141 console console.txt
at 142 end
EOF
for run in default rebound; do
	mkdir -p "$run/morrowgate"
	[ "$run" = rebound ] && printf 'Keys{ shoot E }\n' >"$run/morrowgate/Settings.txt"
	(cd yard && XDG_CONFIG_HOME="$MG_WORK/$run" XDG_STATE_HOME="$MG_WORK/$run" \
		"$MG_BUILD_DIR/morrowgate-runner" --out "../$run" ../play.txt >"../$run.out" 2>"../$run.err") ||
		mg_fail "runner ($run): $(tail -3 $run.err)"
	grep -q "ignored\|cannot" "$run.err" && mg_fail "the $run settings were not read whole: $(cat $run.err)"
	convert "$run/board.png" -alpha off -depth 8 rgb:"$run.rgb" || mg_fail "cannot convert $run/board.png"
done

python3 <<'EOF' || mg_fail "the board does not letter the keys bound (pictures kept in $MG_WORK with MG_KEEP=1)"
import sys
shots = {n: open(n + ".rgb", "rb").read() for n in ("default", "rebound")}
def pixels(d, box):
    x0, y0, x1, y1 = box
    return [d[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3] for y in range(y0, y1) for x in range(x0, x1)]
ink = lambda p: p[0] < 110 and p[1] < 90 and p[2] < 70 and p[0] >= p[2]
differ = lambda box: sum(1 for a, b in zip(pixels(shots["default"], box), pixels(shots["rebound"], box))
                         if sum(abs(x - y) for x, y in zip(a, b)) > 60)
failed = False
def expect(ok, what):
    global failed
    print(("ok: " if ok else "FAIL: ") + what)
    failed |= not ok
# The panel's picture, 256 x 128 in the middle of the top; its lettering right of the icon.
panel_icon, panel_text = (196, 14, 300, 134), (312, 14, 444, 134)
for run, shot in shots.items():
    lettered = sum(1 for p in pixels(shot, panel_text) if ink(p))
    expect(lettered > 800, f"{run}: the panel is lettered ({lettered} ink pixels)")
expect(differ(panel_icon) < 50, f"the icon is the same in both ({differ(panel_icon)} pixels differ)")
expect(differ(panel_text) > 150, f"the lettering names another key ({differ(panel_text)} pixels differ)")
# The board itself, below the panel.
board = (160, 140, 480, 330)
expect(differ(board) > 150, f"so does the board's own face ({differ(board)} pixels differ)")
sys.exit(1 if failed else 0)
EOF
