# `cmake --install` into a prefix, as a player installs from source: ~/.local and /usr/local keep
# PREFIX/bin/morrowgate and PREFIX/share/morrowgate/, /usr takes Debian's layout for games, and in
# each the desktop entry starts the installed game by its full path (quoted where the path has a
# space), the manual page names the installed content, and nothing lands outside the prefix. Each
# install goes below a staging folder (DESTDIR), so the system's prefixes are tried without
# touching the system.
source "$(dirname "$0")/lib.sh"
cd "$MG_WORK"

ID=io.github.morrowgate.Morrowgate
# prefix | the game's folder | the content's folder | the other layout's, which must not be there
cases=(
	"$MG_WORK/home/.local|bin|share/morrowgate|games"
	"/usr/local|bin|share/morrowgate|share/games"
	"/usr|games|share/games/morrowgate|bin"
	"$MG_WORK/with space|bin|share/morrowgate|games"
)
n=0
for entry in "${cases[@]}"; do
	IFS='|' read -r prefix game data other <<<"$entry"
	n=$((n + 1))
	dest=$MG_WORK/dest$n
	DESTDIR=$dest cmake --install "$MG_BUILD_DIR" --prefix "$prefix" >install$n.out 2>&1 ||
		mg_fail "cmake --install --prefix $prefix: $(tail -5 install$n.out)"
	base=$dest$prefix
	[ -x "$base/$game/morrowgate" ] || mg_fail "--prefix $prefix: no $game/morrowgate"
	[ -f "$base/$data/Data/Title.txt" ] || mg_fail "--prefix $prefix: no $data/Data/Title.txt"
	[ -e "$base/$other" ] && mg_fail "--prefix $prefix: $other/ beside $game/ and $data/"
	outside=$(find "$dest" -type f | grep -vF "$base/")
	[ -z "$outside" ] && [ "$(find "$dest" -type f | wc -l)" -gt 100 ] || mg_fail "--prefix $prefix: files outside the prefix: $outside"

	desktop=$base/share/applications/$ID.desktop
	desktop-file-validate "$desktop" || mg_fail "--prefix $prefix: desktop-file-validate rejects the desktop entry"
	expected="$prefix/$game/morrowgate"
	case "$expected" in *" "*) expected="\"$expected\"" ;; esac
	exec_line=$(sed -n 's/^Exec=//p' "$desktop")
	[ "$exec_line" = "$expected" ] || mg_fail "--prefix $prefix: the desktop entry runs $exec_line, not $expected"
	zcat "$base/share/man/man6/morrowgate.6.gz" | grep -qF "$prefix/$data/" || mg_fail "--prefix $prefix: the manual page does not name $prefix/$data/"
	for doc in copyright changelog.gz screenshots/title.png; do
		[ -f "$base/share/doc/morrowgate/$doc" ] || mg_fail "--prefix $prefix: no share/doc/morrowgate/$doc"
	done
	echo "ok: --prefix $prefix installs $game/morrowgate and $data/, its desktop entry runs $exec_line"
done

# A prefix that the desktop entry could only hold with escapes is refused before anything lands.
DESTDIR=$MG_WORK/refused cmake --install "$MG_BUILD_DIR" --prefix "$MG_WORK/a\$b" >refused.out 2>&1 &&
	mg_fail "cmake --install took the prefix $MG_WORK/a\$b"
grep -q "choose another" refused.out || mg_fail "the refused prefix was not named: $(tail -3 refused.out)"
[ -z "$(find "$MG_WORK/refused" -type f 2>/dev/null)" ] || mg_fail "a refused install still wrote files"
echo "ok: a prefix with \$ in it is refused"
