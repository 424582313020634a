# Full screen on a 1920 x 1080 screen in both picture modes, and the options
# that change at run time. The title is played windowed, and windowed while
# entering full screen (fast), going sharp and fast again, and leaving full
# screen; stage 1 is walked windowed, and full screen from the start (fast,
# then sharp). Drawing never changes the game, so a frame's picture can be
# held against the windowed run's same frame:
# - in full screen the frame fills the 4:3 rectangle (1440 x 1080 at x 240)
#   between black bars, and scaled back to 640 x 480 it matches the window's
#   picture closely: a mean difference of at most 4.5 levels of 255 and at
#   most 1.5 % of the pixels off by more than an eighth (scaling up, then
#   down, softens edges; measured: 1.7 to 3.3 levels, 0.1 % to 0.8 %);
# - once full screen is left, the window shows exactly what a run that never
#   left the window shows;
# - the game says once, on standard error, which mode it starts in and why;
# - a mode saved in the settings is the one it starts in.
source "$(dirname "$0")/lib.sh"
mg_start_x 1920x1080
cd "$MG_WORK"
export XDG_CONFIG_HOME="$MG_WORK/config" XDG_STATE_HOME="$MG_WORK/state"

# A script: the answer, then the "FRAME command" lines read from standard input, in frame order.
script() {
	echo "answer $1"
	sort -s -n -k1,1 | sed 's/^/at /'
}
# On the title; in stage 1, walking from frame 261.
title_shots() { printf '%s\n' "60 shot $1-title.png" "150 shot $1-title-sharp.png" "230 shot $1-title-after.png" "231 end"; }
walk() { printf '%s\n' "20 down Space" "22 up Space" "261 down W" "300 shot $1-walk.png" "340 shot $1-walk-sharp.png" "341 end"; }
title_shots window | script no >window-title.txt
{ printf '%s\n' "30 fullscreen on" "100 picture sharp" "160 picture fast" "180 fullscreen off"; title_shots switched; } |
	script no >switched.txt
walk window | script no >window-walk.txt
{ printf '%s\n' "0 picture fast" "320 picture sharp"; walk full; } | script yes >full.txt

for run in window-title switched window-walk full; do
	mg_run_script $run.txt >$run.out 2>$run.err || mg_fail "runner, $run: $(tail -3 $run.err)"
done

# Standard error: the mode and why, once, before anything the options change.
[ "$(grep -c 'picture' switched.err)" = 1 ] || mg_fail "expected one picture line: $(cat switched.err)"
grep -q 'picture fast.*llvmpipe.*software' switched.err || mg_fail "no reason given: $(grep picture switched.err)"
grep -q 'picture' switched.out && mg_fail "the picture line went to standard output"

# $1 full-screen shot, $2 windowed shot: the 4:3 rectangle scaled back against the window.
close_to_window() {
	local full=$1 window=$2 size mean off
	size=$(identify -format '%wx%h' "$full")
	[ "$size" = 1920x1080 ] || mg_fail "$full is $size, not the whole 1920x1080 screen"
	for bar in 240x1080+0+0 240x1080+1680+0; do
		[ "$(convert "$full" -crop "$bar" +repage -format '%[max]' info:)" = 0 ] || mg_fail "$full: a bar ($bar) is not black"
	done
	convert "$full" -crop 1440x1080+240+0 +repage -filter Triangle -resize '640x480!' "$full.640.png"
	mean=$(compare -metric MAE "$full.640.png" "$window" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
	off=$(compare -metric AE -fuzz 12.5% "$full.640.png" "$window" null: 2>&1)
	awk -v m="$mean" -v o="$off" 'BEGIN { exit !(m * 255 <= 4.5 && o <= 0.015 * 640 * 480) }' ||
		mg_fail "$full scaled back is not close to $window: mean $(awk -v m="$mean" 'BEGIN { print m * 255 }'), $off pixels off"
	echo "  $full: mean difference $(awk -v m="$mean" 'BEGIN { printf "%.2f", m * 255 }') levels, $off pixels off by an eighth"
}
close_to_window switched-title.png window-title.png
close_to_window switched-title-sharp.png window-title-sharp.png
close_to_window full-walk.png window-walk.png
close_to_window full-walk-sharp.png window-walk-sharp.png
# Fast and sharp are not the same picture: sharp is drawn at the screen's resolution.
[ "$(compare -metric AE full-walk.png full-walk-sharp.png null: 2>&1)" != 0 ] || mg_fail "sharp looks just like fast"

[ "$(compare -metric AE switched-title-after.png window-title-after.png null: 2>&1)" = 0 ] ||
	mg_fail "after leaving full screen the window does not show what a run that stayed there shows"
# The player's saved mode stands over the renderer's choice from the first frame.
mkdir -p saved/morrowgate
printf 'Picture{ sharp }\n' >saved/morrowgate/Settings.txt
printf 'answer no\nat 5 end\n' >saved.txt
XDG_CONFIG_HOME="$MG_WORK/saved" mg_run_script saved.txt >saved.out 2>saved.err || mg_fail "runner, saved: $(tail -3 saved.err)"
grep -q 'picture sharp, as asked' saved.err || mg_fail "the saved picture mode was not used: $(grep picture saved.err)"
echo "ok: full screen fast and sharp close to the window, switched at run time and back"
