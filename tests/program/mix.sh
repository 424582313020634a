#!/bin/bash
# The mix as the player hears it, taken frame by frame with morrowgate-runner --mix (16 ms of sound a frame,
# however long the machine took for it):
# - the whole playthrough never reaches full scale: the levels of Data/Sound.txt leave headroom, and the
#   output's limiter takes whatever a stack of sounds adds;
# - the player's spray, held for five seconds with the music silenced by a mix file of the test's own,
#   is within 3 dB of the music's usual level, measured over the same frames of another run that stands
#   still and does not shoot.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"
mixfile="$MG_SOURCE_DIR/tools/mix/mixfile.py"
runner="$MG_BUILD_DIR/morrowgate-runner"

grep -v -E '^\s*at [0-9]+ (shot|console)' "$MG_SOURCE_DIR/tests/program/playthrough.txt" >playthrough.txt
mkdir -p whole/cfg
XDG_CONFIG_HOME="$MG_WORK/whole/cfg" XDG_STATE_HOME="$MG_WORK/whole/cfg" \
	"$runner" --mix "$MG_WORK/whole.wav" --draw-every 1000 playthrough.txt >whole.out 2>whole.err ||
	mg_fail "runner: $(tail -3 whole.err)"
peak=$(python3 "$mixfile" whole.wav peak) || mg_fail "cannot read the playthrough's mix"
echo "playthrough peak $peak"
python3 -c "import sys; sys.exit(0 if 0.05 < $peak < 0.99 else 1)" ||
	mg_fail "the playthrough's mix peaks at $peak of full scale (wanted above 0.05, below 0.99)"

# Start on the title at frame 20; play begins at frame 192. Spray from 220 to 520, measured from 250 to 500.
stand() {
	printf 'answer no\nat 20 down Space\nat 22 up Space\n'
	[ "$1" = spray ] && printf 'at 220 down Q\nat 520 up Q\n'
	printf 'at 540 end\n'
}
play() {
	local name=$1 what=$2 root=$MG_WORK/$1
	mkdir -p "$root/cfg"
	cp -r "$MG_BUILD_DIR/content/." "$root/"
	[ "$name" = quiet ] && sed -i 's#^Sound/Game\.wav .*#Sound/Game.wav -10000 0#' "$root/Data/Sound.txt"
	stand "$what" >"$name.txt"
	(cd "$root" && XDG_CONFIG_HOME="$root/cfg" XDG_STATE_HOME="$root/cfg" \
		"$runner" --mix "$MG_WORK/$name.wav" --draw-every 1000 "$MG_WORK/$name.txt" >"$MG_WORK/$name.out" \
		2>"$MG_WORK/$name.err") || mg_fail "runner ($name): $(tail -3 "$name.err")"
}
play quiet spray
play usual still
grep -q '^Sound/Game\.wav -10000' quiet/Data/Sound.txt || mg_fail "the test's mix file does not silence the music"
spray=$(python3 "$mixfile" quiet.wav rms 250 500) || mg_fail "cannot read the spray's mix"
music=$(python3 "$mixfile" usual.wav rms 250 500) || mg_fail "cannot read the music's mix"
echo "spray alone $spray dB RMS, the music alone $music dB RMS"
python3 -c "import sys; sys.exit(0 if abs($spray - ($music)) <= 3.0 and $music > -60 else 1)" ||
	mg_fail "the spray ($spray dB) is not within 3 dB of the music's usual level ($music dB)"
exit 0
