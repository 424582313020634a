#!/bin/bash
# How loud each sound of the game is heard in a run, for the mix's table (docs/sound.md): plays SCRIPT (the
# playthrough by default) with the build's runner once with the whole mix and once for each sound file named
# in Data/Sound.txt, every other file silenced, and prints the loudness of each: the median and the loudest
# half second while it is heard (dB RMS), and the peak of the whole mix.
#   tools/mix/measure.sh [BUILD_DIR] [SCRIPT]
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
script=$(readlink -f "${2:-$source_dir/tests/program/playthrough.txt}")
mixfile="$source_dir/tools/mix/mixfile.py"
work=$(mktemp -d "${TMPDIR:-/tmp}/mg-mix.XXXXXX")
n=$((500 + RANDOM % 300))
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
grep -v -E '^\s*at [0-9]+ (shot|console)' "$script" >"$work/script.txt"
levels="$build/content/Data/Sound.txt"

# play NAME [KEEP]: the run with every file but KEEP silenced (no KEEP: the whole mix)
play() {
	local root="$work/$1"
	mkdir -p "$root/cfg" "$root/Data"
	for d in "$build"/content/*; do [ "$(basename "$d")" = Data ] || ln -s "$d" "$root/$(basename "$d")"; done
	cp "$build"/content/Data/* "$root/Data/"
	if [ -n "${2:-}" ]; then
		awk -v keep="$2" '/^Sound\// && $1 != keep { print $1, -10000, $3; next } { print }' "$levels" >"$root/Data/Sound.txt"
	fi
	(cd "$root" && DISPLAY=":$n" LIBGL_ALWAYS_SOFTWARE=1 XDG_CONFIG_HOME="$root/cfg" XDG_STATE_HOME="$root/cfg" \
		"$build/morrowgate-runner" --mix "$root/mix.wav" --draw-every 1000 "$work/script.txt" >/dev/null 2>&1) ||
		echo "the runner ended with $? ($1)" >&2
}

play all
echo "whole mix: peak $(python3 "$mixfile" "$work/all/mix.wav" peak), heard $(python3 "$mixfile" "$work/all/mix.wav" heard) (median, loudest dB RMS)"
for file in $(awk '/^Sound\// { print $1 }' "$levels"); do
	name=$(basename "$file" .wav)
	play "$name" "$file"
	printf '%-24s %s\n' "$file" "$(python3 "$mixfile" "$work/$name/mix.wav" heard)"
done
