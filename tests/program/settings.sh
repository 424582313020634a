# The player's settings file, read by the game and the runner alike from the test's own XDG_CONFIG_HOME:
# a standing full-screen answer skips the question, a rebound jump key jumps (and Space no longer does),
# and inverted look turns the mouse's up and down round.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

settings() {
	mkdir -p "$XDG_CONFIG_HOME/morrowgate"
	printf '%s\n' "$@" >"$XDG_CONFIG_HOME/morrowgate/Settings.txt"
}

# FullScreen{ no }: the window comes without the question.
settings 'FullScreen{ no }'
"$MG_BUILD_DIR/morrowgate" >game.out 2>game.err &
game=$!
MG_PIDS+=("$game")
win=$(mg_find_window "Morrowgate" 60) || mg_fail "no game window"
sleep 1
mg_find_window "$MG_QUESTION" 2 >/dev/null && mg_fail "the question was asked although the settings say no"
read -r w h x y < <(mg_window_geometry "$win")
[ "$w" = 640 ] && [ "$h" = 480 ] || mg_fail "client area is ${w}x${h}, not 640x480"
mg_press_key "$win" Escape
mg_wait_exit "$game" 30 || mg_fail "Escape on the title did not end the game"
echo "ok: FullScreen{ no } starts in a window without the question"

# Keys{ jump E }: Space in play does not jump, E does; Z prints the height after each.
settings 'Keys{ jump E }'
cat >jump.txt <<'EOF2'
answer no
at 20 down Space
at 22 up Space
at 261 down Space
at 263 up Space
at 275 down Z
at 276 up Z
at 300 down E
at 302 up E
at 310 down Z
at 311 up Z
at 312 console console.txt
at 313 end
EOF2
mg_run_script jump.txt >jump.out 2>jump.err || mg_fail "runner: $(tail -3 jump.err)"
heights=$(grep -E '^frame [0-9]+: -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+, -?[0-9]+\.[0-9]+$' console.txt | cut -d, -f2)
python3 - $heights <<'EOF2' || mg_fail "the rebound jump key: heights $heights"
import sys
space, e = (float(v) for v in sys.argv[1:3])
print(f"height after Space {space}, after E {e}")
sys.exit(0 if space < 0.6 and e > 1.2 else 1)
EOF2
echo "ok: the rebound jump key jumps and Space no longer does"

# InvertLook{ 1 }: the mouse moved down looks as the mouse moved up does without it, and not as down does.
look() {
	cat >"$1.txt" <<EOF2
answer no
at 20 down Space
at 22 up Space
at 261 mouse 0 $2
at 280 shot $1.png
at 281 end
EOF2
	mg_run_script "$1.txt" >"$1.out" 2>"$1.err" || mg_fail "runner: $(tail -3 "$1.err")"
}
settings 'InvertLook{ 1 }'
look inverted_down 60
settings 'InvertLook{ 0 }'
look plain_up -60
look plain_down 60
same=$(compare -metric AE inverted_down.png plain_up.png null: 2>&1)
differ=$(compare -metric AE inverted_down.png plain_down.png null: 2>&1)
[ "$same" = 0 ] || mg_fail "inverted down differs from plain up in $same pixels"
[ "$differ" -gt 1000 ] || mg_fail "inverted down looks like plain down ($differ pixels differ)"
echo "ok: inverted look turns the mouse's up and down round ($differ pixels apart from plain down)"

# The volume is the player's: the mix of a stretch of play with water shooting is silent at Volume{ 0 } and
# about half as loud (6 dB down) at Volume{ 50 } as at Volume{ 100 }.
mixfile="$MG_SOURCE_DIR/tools/mix/mixfile.py"
cat >spray.txt <<'EOF2'
answer no
at 20 down Space
at 22 up Space
at 261 down Q
at 420 up Q
at 440 end
EOF2
for volume in 100 50 0; do
	settings "Volume{ $volume }"
	mg_run_script --mix "$MG_WORK/spray$volume.wav" --draw-every 1000 spray.txt >"spray$volume.out" 2>"spray$volume.err" ||
		mg_fail "runner: $(tail -3 "spray$volume.err")"
done
loud=$(python3 "$mixfile" spray100.wav rms 261 420) || mg_fail "cannot read the mix at full volume"
half=$(python3 "$mixfile" spray50.wav rms 261 420) || mg_fail "cannot read the mix at half volume"
peak=$(python3 "$mixfile" spray0.wav peak) || mg_fail "cannot read the mix at volume 0"
python3 - "$loud" "$half" "$peak" <<'EOF2' || mg_fail "the volume: full $loud dB, half $half dB, silent's peak $peak"
import sys
loud, half, peak = (float(v) for v in sys.argv[1:4])
print(f"spraying: {loud:.1f} dB at full volume, {half:.1f} dB at half, peak {peak} at 0")
sys.exit(0 if loud > -40 and 4.5 < loud - half < 7.5 and peak == 0 else 1)
EOF2
echo "ok: Volume{ 0 } is silent and Volume{ 50 } is half as loud as Volume{ 100 }"

# The options screen changed by keys writes the file: Options, the volume down two steps, the keys'
# page, jump on E, back and out.
rm -f "$XDG_CONFIG_HOME/morrowgate/Settings.txt"
cat >options.txt <<'EOF2'
answer no
at 10 down Down
at 11 up Down
at 14 down Return
at 15 up Return
at 20 down Left
at 21 up Left
at 24 down Left
at 25 up Left
at 30 down Up
at 31 up Up
at 34 down Escape
at 35 up Escape
at 40 end
EOF2
mg_run_script options.txt >options.out 2>options.err || mg_fail "runner: $(tail -3 options.err)"
grep -q '^Volume{ 80 }$' "$XDG_CONFIG_HOME/morrowgate/Settings.txt" ||
	mg_fail "the options screen did not write the volume: $(cat "$XDG_CONFIG_HOME/morrowgate/Settings.txt" 2>&1)"
[ -z "$(find "$XDG_CONFIG_HOME/morrowgate" -type f ! -name Settings.txt)" ] || mg_fail "a temporary file was left"
echo "ok: the options screen changed by keys writes the settings file"

# Pause stops the player: walking 30 updates, then paused for 50 frames with the walk key still held,
# ends where 30 updates of walking end; after Resume the player walks on.
rm -f "$XDG_CONFIG_HOME/morrowgate/Settings.txt"
cat >walk.txt <<'EOF2'
answer no
at 20 down Space
at 22 up Space
at 270 down W
at 300 up W
at 302 down Z
at 303 up Z
at 304 console walk.console
at 305 end
EOF2
cat >pause.txt <<'EOF2'
answer no
at 20 down Space
at 22 up Space
at 270 down W
at 300 down P
at 301 up P
at 320 shot paused1.png
at 340 shot paused2.png
at 350 up W
at 352 down Return
at 353 up Return
at 355 down Z
at 356 up Z
at 360 down W
at 380 up W
at 385 down Z
at 386 up Z
at 387 console pause.console
at 388 end
EOF2
mg_run_script walk.txt >walk.out 2>walk.err || mg_fail "runner: $(tail -3 walk.err)"
mg_run_script pause.txt >pause.out 2>pause.err || mg_fail "runner: $(tail -3 pause.err)"
position() { grep -E "^frame $2: " "$1" | sed 's/^frame [0-9]*: //'; }
walked=$(position walk.console 302)
paused=$(position pause.console 355)
resumed=$(position pause.console 385)
[ -n "$walked" ] && [ "$walked" = "$paused" ] || mg_fail "pause did not stop the player: $walked without, $paused with"
[ -n "$resumed" ] && [ "$resumed" != "$paused" ] || mg_fail "the player did not walk on after Resume ($resumed)"
still=$(compare -metric AE paused1.png paused2.png null: 2>&1)
[ "$still" = 0 ] || mg_fail "the paused picture changed in $still pixels: something moved"
echo "ok: pause stops the player and the stage ($paused), Resume goes on ($resumed)"

# Full screen applies at once: Always on the options screen takes the window into full screen (the
# runner's picture is then the whole screen), Never brings it back to its 640 x 480 window.
rm -f "$XDG_CONFIG_HOME/morrowgate/Settings.txt"
{
	printf 'answer no\nat 10 down Down\nat 11 up Down\nat 14 down Return\nat 15 up Return\n'
	for frame in 20 22 24 26 28 30; do printf 'at %d down Down\nat %d up Down\n' "$frame" $((frame + 1)); done
	printf 'at 40 down Right\nat 41 up Right\nat 80 shot always.png\n'
	printf 'at 90 down Right\nat 91 up Right\nat 130 shot never.png\nat 131 end\n'
} >fullscreen.txt
mg_run_script fullscreen.txt >fullscreen.out 2>fullscreen.err || mg_fail "runner: $(tail -3 fullscreen.err)"
always=$(identify -format '%wx%h' always.png)
never=$(identify -format '%wx%h' never.png)
[ "$always" != 640x480 ] || mg_fail "Always on the options screen left the window as it was"
[ "$never" = 640x480 ] || mg_fail "Never on the options screen did not bring the window back ($never)"
grep -q '^FullScreen{ no }$' "$XDG_CONFIG_HOME/morrowgate/Settings.txt" || mg_fail "the answer was not kept"
echo "ok: full screen applies at once from the options screen ($always, then $never)"
