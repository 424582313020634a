# The title screen as the player sees it: the logo in its place, the selected menu item drawn with its
# selected look (and the other with its unselected one) before and after moving the selection, and the
# screen black at the end of the fade after Start. Screenshot pixels are compared with the regions of
# the generated logo picture where that picture is opaque.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

LOGO="$MG_CONTENT_DIR/Texture/TitleLogo.png"
[ -f "$LOGO" ] || mg_fail "no $LOGO"

cat >look.txt <<'EOF'
answer no
at 30 shot start.png
at 40 down Down
at 42 up Down
at 44 down Down
at 46 up Down
at 80 shot exit.png
at 90 down Up
at 92 up Up
at 94 down Up
at 96 up Up
at 100 down Space
at 102 up Space
at 184 shot faded.png
at 185 console console.txt
at 186 end
EOF
mg_run_script look.txt >look.out 2>look.err || mg_fail "runner: $(tail -3 look.err)"
grep -qF "$MG_STAGE_ERROR" console.txt && mg_fail "the title stage did not load"

raw() { convert "$1" -alpha on -depth 8 rgba:"$2" || mg_fail "cannot convert $1"; }
raw "$LOGO" logo.rgba
for shot in start exit faded; do
	[ "$(identify -format '%wx%h' "$shot.png")" = 640x480 ] || mg_fail "$shot.png is not 640x480"
	raw "$shot.png" "$shot.rgba"
done

python3 - "$(identify -format '%w %h' "$LOGO")" <<'EOF' || mg_fail "the title screen does not look as drawn"
import sys

logo_w, logo_h = (int(v) for v in sys.argv[1].split())
logo = open("logo.rgba", "rb").read()
shots = {name: open(name + ".rgba", "rb").read() for name in ("start", "exit", "faded")}

def pixel(data, width, x, y):
    i = (y * width + x) * 4
    return data[i:i + 4]

def mismatch(shot, sx, sy, lx, ly, w, h):
    """Mean colour error over the picture's nearly opaque pixels (away from filtered edges), allowing
    for what the backdrop may add through the picture's remaining transparency."""
    total, count = 0.0, 0
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            if min(pixel(logo, logo_w, lx + x + dx, ly + y + dy)[3] for dx in (-1, 0, 1) for dy in (-1, 0, 1)) < 200:
                continue
            a = pixel(logo, logo_w, lx + x, ly + y)
            b = pixel(shots[shot], 640, sx + x, sy + y)
            alpha = a[3] / 255
            for c in range(3):
                low = alpha * a[c]
                total += max(0.0, low - b[c]) + max(0.0, b[c] - low - (1 - alpha) * 255)
            count += 3
    if count < 150:
        sys.exit(f"the logo has almost no opaque pixels in ({lx},{ly}) {w}x{h}")
    return total / count

failed = False
def expect(ok, what):
    global failed
    print(("ok: " if ok else "FAIL: ") + what)
    failed |= not ok

for shot in ("start", "exit"):
    title = mismatch(shot, 50, 50, 0, 0, 600, 200)
    expect(title < 12, f"{shot}: the title lettering is in place (difference {title:.1f})")

looks = {"Start": ((0, 210), (240, 210), 280), "Options": ((0, 270), (240, 270), 340),
         "Exit": ((0, 330), (240, 330), 400)}
for shot, selected_item in (("start", "Start"), ("exit", "Exit")):
    for item, (sel, unsel, y) in looks.items():
        d_sel = mismatch(shot, 400, y, sel[0], sel[1], 240, 60)
        d_unsel = mismatch(shot, 400, y, unsel[0], unsel[1], 240, 60)
        want_selected = item == selected_item
        best, other = (d_sel, d_unsel) if want_selected else (d_unsel, d_sel)
        look = "selected" if want_selected else "unselected"
        expect(best < 12 and best < other, f"{shot}: {item} shows its {look} look ({best:.1f} against {other:.1f})")

faded = shots["faded"]
mean = sum(faded[i] + faded[i + 1] + faded[i + 2] for i in range(0, len(faded), 4)) / (len(faded) / 4 * 3)
expect(mean < 3, f"faded: the screen is black at the end of the fade (mean {mean:.1f})")
sys.exit(1 if failed else 0)
EOF
