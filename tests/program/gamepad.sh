# A gamepad plays as the keys do. The same play by keys and by a virtual pad (SDL's virtual joystick,
# through the game's own device events and mapping) ends at the same positions: A starts from the
# title, the right stick turns, the left stick walks, A jumps. On the title the d-pad and the left
# stick choose and A confirms, Back quits. A pad pulled out and plugged in again in the middle of
# play is dropped and picked up while the game runs on.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

# The same moves by keys and by pad, then positions printed with Z: after the walk, in the air, after
# landing. A full push of the right stick turns 3 degrees a frame (PadLookSpeed), the arrow keys 2.
cat >trace.txt <<'EOF2'
at 381 down Z
at 382 up Z
at 397 down Z
at 398 up Z
at 440 down Z
at 441 up Z
at 445 console console.txt
at 446 end
EOF2
# Merged in the order of their frames (the answer line first), as a script's lines must stand.
cat - trace.txt <<'EOF2' | sort -s -k2,2n >keys.txt
answer no
at 20 down Space
at 22 up Space
at 261 down Right
at 291 up Right
at 320 down W
at 335 up W
at 383 down Space
at 385 up Space
EOF2
cat - trace.txt <<'EOF2' | sort -s -k2,2n >pad.txt
answer no
at 5 pad plug
at 20 down PadA
at 22 up PadA
at 261 stick right 1 0
at 281 stick right 0 0
at 320 stick left 0 -1
at 335 stick left 0 0
at 383 down PadA
at 385 up PadA
EOF2
# The pad goes away on the title and comes back; it starts the game, goes away in the middle of a
# walk (the walk stops), comes back and walks on.
cat >hotplug.txt <<'EOF2'
answer no
at 5 pad plug
at 60 pad unplug
at 120 pad plug
at 140 down PadA
at 142 up PadA
at 300 stick left 0 -1
at 330 pad unplug
at 340 down Z
at 341 up Z
at 350 pad plug
at 360 down Z
at 361 up Z
at 362 stick left 0 -1
at 392 stick left 0 0
at 393 down Z
at 394 up Z
at 400 shot hotplug.png
at 401 console console.txt
at 402 end
EOF2

# The position lines without the frame they name.
positions() { grep -E '^frame [0-9]+: -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+$' "$1" | sed 's/^frame [0-9]*: //'; }
for run in keys pad hotplug; do
	mkdir -p "$run"
	(cd "$run" && mg_run_script "../$run.txt" >out.txt 2>err.txt) || mg_fail "$run: the runner ended with $?: $(tail -3 "$run/err.txt")"
	positions "$run/console.txt" >"$run/positions.txt"
done

python3 - <<'EOF2' || mg_fail "the pad does not play as the keys do"
import sys
def read(name):
    return [[float(v) for v in line.split(",")] for line in open(name + "/positions.txt")]
keys, pad, hot = read("keys"), read("pad"), read("hotplug")
failed = False
def expect(ok, what):
    global failed
    print(("ok: " if ok else "FAIL: ") + what)
    failed |= not ok

expect(len(keys) == 3 and len(pad) == 3, f"three positions each (keys {keys}, pad {pad})")
if len(keys) == 3 and len(pad) == 3:
    walk, air, landed = keys
    # Turned 60 degrees right, then walked 1.5 units ahead: (1.5 sin 60, 1.5 cos 60).
    expect(abs(walk[0] - 1.299) < 0.01 and abs(walk[2] - 0.75) < 0.01, f"the keys turned and walked {walk}")
    expect(air[1] > walk[1] + 1.0, f"the keys jumped {air}")
    expect(abs(landed[1] - walk[1]) < 0.05, f"and landed {landed}")
    for name, k, p in zip(("walk", "jump", "landing"), keys, pad):
        expect(max(abs(a - b) for a, b in zip(k, p)) < 1e-4, f"{name}: the pad ends where the keys do ({p} vs {k})")

expect(len(hot) == 3, f"three positions after hot-plugging ({hot})")
if len(hot) == 3:
    pulled, back, walked = hot
    expect(pulled[2] > 1.0, f"the pad walked before it was pulled out {pulled}")
    expect(pulled == back, f"pulled out, it walks no more {back}")
    expect(walked[2] > back[2] + 2.0, f"plugged in again, it walks on {walked}")
sys.exit(1 if failed else 0)
EOF2
[ "$(identify -format '%wx%h' hotplug/hotplug.png)" = 640x480 ] || mg_fail "no picture of the game after hot-plugging"

# The title: each way of choosing Exit and confirming ends the game by itself (runner exit code 3).
title_case() {
	local name=$1 choose=$2 confirm=$3
	printf 'answer no\nat 5 pad plug\n%s\n%s\nat 200 end\n' "$choose" "$confirm" >"$name.txt"
	mg_run_script "$name.txt" >"$name.out" 2>"$name.err"
	local rc=$?
	[ "$rc" = 3 ] || mg_fail "$name: the game did not end from the title (runner exit $rc: $(tail -2 "$name.err"))"
	local frame
	frame=$(grep -oE 'after frame [0-9]+' "$name.err" | grep -oE '[0-9]+')
	echo "ok: $name ends the game after frame $frame"
	echo "$frame"
}
# Exit is two down from Start, below Options.
dpad=$(title_case dpad "at 30 down PadDown
at 32 up PadDown
at 34 down PadDown
at 36 up PadDown" "at 40 down PadA
at 42 up PadA" | tail -1)
stick=$(title_case stick "at 30 stick left 0 1
at 32 stick left 0 0
at 34 stick left 0 1
at 36 stick left 0 0" "at 40 down PadA
at 42 up PadA" | tail -1)
back=$(title_case back "" "at 40 down PadBack
at 42 up PadBack" | tail -1)
# Without choosing, A on Start starts the game, which runs on to the script's end.
printf 'answer no\nat 5 pad plug\nat 40 down PadA\nat 42 up PadA\nat 200 end\n' >start.txt
mg_run_script start.txt >start.out 2>start.err || mg_fail "A on Start did not start the game: $(tail -2 start.err)"
[ "$back" -ge 40 ] && [ "$back" -le 42 ] || mg_fail "Back quit at frame $back, not when pressed"
[ "$dpad" -ge 40 ] && [ "$stick" -ge 40 ] || mg_fail "the game ended before A confirmed (d-pad $dpad, stick $stick)"
echo "ok: the pad chooses and confirms on the title"
