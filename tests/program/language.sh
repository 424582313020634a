# The game's own messages follow the player's Language{ } setting or else the system's locale: the
# full-screen question is asked in English or in Japanese (its title to the byte), and answered as ever. An X server without a Japanese font has the
# question asked in English, with one line on standard error saying why.
source "$(dirname "$0")/lib.sh"

# The server's own fonts without those of Japanese (and the other sets of Chinese characters), for a server
# that cannot letter Japanese.
fonts_without_japanese() {
	local from=/usr/share/fonts/X11/misc dir="$MG_WORK/fonts" file rest
	mkdir -p "$dir"
	tail -n +2 "$from/fonts.dir" | grep -v -i 'jisx0208\|jisx0201\|-ja-\|ksc5601\|gb2312\|-ko-' >"$dir/list"
	while read -r file rest; do ln -s "$from/$file" "$dir/$file"; done <"$dir/list"
	{
		wc -l <"$dir/list"
		cat "$dir/list"
	} >"$dir/fonts.dir"
	cp "$from/fonts.alias" "$dir/"
	rm "$dir/list"
	echo "$dir"
}

# ask LOCALE TITLE OTHER_TITLE: the question appears titled TITLE (and none titled OTHER_TITLE); Return
# answers No, so the game goes on in its window, and Escape ends it.
ask() {
	local locale=$1 title=$2 other=$3 box win rc t
	LANG=$locale "$MG_BUILD_DIR/morrowgate" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
	local game=$!
	MG_PIDS+=("$game")
	box=$(mg_find_window "$title" 60) || mg_fail "under LANG=$locale no question titled \"$title\": $(cat "$MG_WORK/stderr.txt")"
	mg_find_window "$other" 0 >/dev/null && mg_fail "under LANG=$locale the question is titled \"$other\""
	xdotool windowactivate --sync "$box" >/dev/null 2>&1
	xdotool key Return
	for ((t = 0; t < 100; t++)); do
		mg_find_window "$title" 0 >/dev/null || break
		sleep 0.1
	done
	win=$(mg_find_window "Morrowgate" 30) || mg_fail "under LANG=$locale no game window after the answer"
	sleep 1
	mg_press_key "$win" Escape
	mg_wait_exit "$game" 30
	rc=$?
	[ "$rc" = 0 ] || mg_fail "under LANG=$locale the game ended with $rc: $(cat "$MG_WORK/stderr.txt")"
}

mg_start_x 1024x768
ask en_US.UTF-8 "Full screen" "フルスクリーン"
grep -q "font" "$MG_WORK/stderr.txt" && mg_fail "an English question says something of fonts: $(cat "$MG_WORK/stderr.txt")"
ask ja_JP.UTF-8 "フルスクリーン" "Full screen"
# The player's setting stands over the system's locale, either way.
mkdir -p "$XDG_CONFIG_HOME/morrowgate"
echo "Language{ ja }" >"$XDG_CONFIG_HOME/morrowgate/Settings.txt"
ask en_US.UTF-8 "フルスクリーン" "Full screen"
echo "Language{ en }" >"$XDG_CONFIG_HOME/morrowgate/Settings.txt"
ask ja_JP.UTF-8 "Full screen" "フルスクリーン"
rm "$XDG_CONFIG_HOME/morrowgate/Settings.txt"
grep -q "font" "$MG_WORK/stderr.txt" && mg_fail "the server has a Japanese font: $(cat "$MG_WORK/stderr.txt")"
# The game's lines for players on the console too: a content root without data lacks every keyword.
mkdir -p "$MG_WORK/root/Data"
printf 'answer no\nat 3 console %s\nat 4 end\n' "$MG_WORK/console.txt" >"$MG_WORK/script.txt"
for pair in "en_GB.UTF-8:A keyword was not found" "ja_JP.UTF-8:キーワードが見つかりませんでした"; do
	(cd "$MG_WORK/root" && LANG=${pair%%:*} "$MG_BUILD_DIR/morrowgate-runner" --out "$MG_WORK" "$MG_WORK/script.txt" \
		>/dev/null 2>"$MG_WORK/stderr.txt") || mg_fail "the runner failed: $(cat "$MG_WORK/stderr.txt")"
	grep -qF "${pair#*:}" "$MG_WORK/console.txt" || mg_fail "under LANG=${pair%%:*} the console lacks \"${pair#*:}\""
done
echo "ok: English and Japanese questions and console lines"

# Under a server without Japanese fonts the question is English. (This bare server's fonts cannot letter
# the system's message box at all, so the question goes to standard error, answered No, as for any
# system that cannot show a box.)
for pid in "${MG_PIDS[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
MG_PIDS=()
unset DISPLAY
[ -d /usr/share/fonts/X11/misc ] || mg_fail "no X fonts to start from"
MG_XVFB_ARGS="-fp $(fonts_without_japanese)" mg_start_x 1024x768
LANG=ja_JP.UTF-8 "$MG_BUILD_DIR/morrowgate" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
game=$!
MG_PIDS+=("$game")
win=$(mg_find_window "Morrowgate" 60) || mg_fail "no game window: $(cat "$MG_WORK/stderr.txt")"
mg_find_window "フルスクリーン" 0 >/dev/null && mg_fail "the question was asked in Japanese without a font for it"
sleep 1
mg_press_key "$win" Escape
mg_wait_exit "$game" 30
[ "$(grep -c 'font' "$MG_WORK/stderr.txt")" = 1 ] || mg_fail "no one line on the missing font: $(cat "$MG_WORK/stderr.txt")"
grep -qxF "Full screen: Play in full screen?" "$MG_WORK/stderr.txt" ||
	mg_fail "the question was not put in English: $(cat "$MG_WORK/stderr.txt")"
echo "ok: without a Japanese font the question is English, and says why"
