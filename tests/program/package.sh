# The Debian package as a player gets it: built by CPack, laid out as Debian lays out games
# (/usr/games, /usr/share/games), its dependencies the runtime packages of the libraries the game
# opens, and accepted by Debian's own checker, lintian, with no error and no warning; the copyright
# file carries the licence of LICENSE, the changelog and the manual page are there, and the desktop
# entry, icons and metainfo pass the desktop's validators. Installed by dpkg into a scratch root,
# the desktop entry's command started from another folder finds the content and shows the title,
# and removing the package leaves nothing of it behind.
source "$(dirname "$0")/lib.sh"
cd "$MG_WORK"

ID=io.github.morrowgate.Morrowgate
for tool in cpack dpkg dpkg-deb lintian setpriv desktop-file-validate appstreamcli; do
	command -v "$tool" >/dev/null || mg_fail "$tool is missing (scripts/setup.sh --test installs it)"
done

cpack --config "$MG_BUILD_DIR/CPackConfig.cmake" -B "$MG_WORK/pkg" >cpack.out 2>&1 || mg_fail "cpack: $(tail -5 cpack.out)"
deb=$(ls pkg/morrowgate_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || mg_fail "cpack made no .deb: $(tail -5 cpack.out)"
deb=$MG_WORK/$deb
version=$(dpkg-deb -f "$deb" Version)

# Every dependency is a package this machine has, and the game's own libraries are among them.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-image-2.0-0 libdeflate0 libepoxy0 libopenal1 libgl1; do
	echo "$depends" | tr ',' '\n' | grep -qE "^ *$needed( |$)" || mg_fail "Depends lacks $needed: $depends"
done
for package in $(echo "$depends" | tr ',' '\n' | sed -E 's/\(.*\)//; s/ //g'); do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
		mg_fail "Depends names $package, which is not an installed Debian package here"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || mg_fail "the package is not in the games section"
dpkg-deb -c "$deb" | grep -qE 'runner|stagecheck|\.stamp|CMake' && mg_fail "the package holds build or test files: $(dpkg-deb -c "$deb" | grep -E 'runner|stagecheck|\.stamp|CMake')"
echo "ok: $deb depends on $depends"

# lintian, as Debian checks a package. It needs no privilege and warns when it has root's, so root
# hands it to nobody. It reads no one's lintian settings (--no-cfg); a warning it must not give
# again would be overridden in dist/lintian-overrides (shipped as
# share/lintian/overrides/morrowgate), each override under a comment giving its reason.
lint=$MG_WORK/lint
mkdir "$lint"
cp "$deb" "$lint/"
as_checker=()
if [ "$(id -u)" = 0 ]; then
	chmod 711 "$MG_WORK"
	chown -R nobody:nogroup "$lint"
	as_checker=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_checker[@]}" env -i PATH=/usr/bin:/bin HOME="$lint" TMPDIR="$lint" LC_ALL=C.UTF-8 \
	lintian --no-cfg --tag-display-limit 0 --display-info --fail-on error,warning "$lint/$(basename "$deb")" >lintian.out 2>&1
lintian_status=$?
sed 's/^/lintian: /' lintian.out
[ "$lintian_status" = 0 ] || mg_fail "lintian reports errors or warnings (above), or could not run ($lintian_status)"
grep -qE '(unused|mismatched)-override' lintian.out && mg_fail "an override in dist/lintian-overrides no longer matches: $(grep -E '(unused|mismatched)-override' lintian.out)"
echo "ok: lintian reports no error and no warning"

# Installed into a scratch root of its own, as a package manager installs it (the dependencies
# were checked above against this machine's packages).
root=$MG_WORK/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
# dpkg wants ldconfig and start-stop-daemon on PATH, which a player's PATH may not reach.
installer=(env PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" dpkg --root="$root" --log=/dev/null --force-depends)
[ "$(id -u)" = 0 ] || installer+=(--force-not-root)
not_database() { grep -v '^\./var/lib/dpkg\(/\|$\)'; }
(cd "$root" && find . | not_database | sort) >before.txt
"${installer[@]}" --install "$deb" >dpkg-install.out 2>&1 || mg_fail "dpkg could not install the package: $(tail -5 dpkg-install.out)"

usr=$root/usr
[ -x "$usr/games/morrowgate" ] || mg_fail "no usr/games/morrowgate in the package"
for data in Data/Title.txt Data/Player.txt Data/Stage1.txt Texture/TitleLogo.png; do
	[ -f "$usr/share/games/morrowgate/$data" ] || mg_fail "no usr/share/games/morrowgate/$data in the package"
done
for other in bin share/morrowgate; do
	[ -e "$usr/$other" ] && mg_fail "the package holds usr/$other beside Debian's layout for games"
done

# The copyright file: Debian's machine-readable format, the licence text of LICENSE, and every font
# file the package holds (it holds none: the pictures drawn with fonts are the game's own) named.
doc=$usr/share/doc/morrowgate
copyright=$doc/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
	mg_fail "the copyright file is not in the machine-readable format: $(head -1 "$copyright")"
python3 - "$copyright" "$MG_SOURCE_DIR/LICENSE" <<'PY' || mg_fail "the copyright file does not carry LICENSE"
import re, sys
copyright, licence = open(sys.argv[1]).read(), open(sys.argv[2]).read()
holder = re.search(r"^Copyright \(c\) (.+)$", licence, re.M).group(1)
body = licence.split(holder, 1)[1].strip()
files = re.search(r"^Files: \*\nCopyright: (.+)\nLicense: (\S+)$", copyright, re.M)
text = re.search(r"^License: Expat\n((?: .*\n?)+)", copyright, re.M)
ok = files and files.group(1) == holder and files.group(2) == "Expat" and text
if ok:
    # A continuation line holds text, or a lone "." for an empty line.
    lines = [line[1:] for line in text.group(1).rstrip("\n").split("\n")]
    ok = "" not in lines and "\n".join("" if line == "." else line for line in lines) == body
print(("ok" if ok else "FAIL") + f": the copyright file gives every file to {holder} under LICENSE's text")
sys.exit(0 if ok else 1)
PY
for font in $(cd "$root" && find . -type f -iregex '.*\.\(ttf\|otf\|pfb\|pcf\|woff2?\)\(\.gz\)?'); do
	grep -qE "^Files:.* (${font#./}|$(dirname "${font#./}")/\*)( |$)" "$copyright" ||
		mg_fail "the package holds the font ${font#./}, which the copyright file does not name"
done

overrides=$usr/share/lintian/overrides/morrowgate
if [ -f "$overrides" ]; then
	awk '/^#/ { reason = 1; next } /^[^ ]/ && !reason { print; bad = 1 } { reason = 0 } END { exit bad }' "$overrides" >unexplained.txt ||
		mg_fail "lintian overrides without a comment giving their reason: $(cat unexplained.txt)"
fi

# The changelog and the manual page, compressed the way lintian checks (it reads the time stamps).
zcat "$doc/changelog.gz" | head -1 | grep -q "^morrowgate ($version) " || mg_fail "the changelog's newest entry is not $version: $(zcat "$doc/changelog.gz" | head -1)"
man=$usr/share/man/man6/morrowgate.6.gz
[ -f "$man" ] || mg_fail "no manual page morrowgate.6"
for section in NAME SYNOPSIS DESCRIPTION CONTROLS FILES; do
	zcat "$man" | grep -qx "\.SH $section" || mg_fail "the manual page has no $section section"
done
zcat "$man" | grep -q '/usr/share/games/morrowgate/' || mg_fail "the manual page does not name the installed content folder"
echo "ok: Debian's layout for games, copyright, changelog and manual page"

desktop=$usr/share/applications/$ID.desktop
metainfo=$usr/share/metainfo/$ID.metainfo.xml
[ -f "$desktop" ] || mg_fail "no desktop entry $ID.desktop"
[ -f "$metainfo" ] || mg_fail "no metainfo $ID.metainfo.xml"
desktop-file-validate "$desktop" || mg_fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$metainfo" || mg_fail "appstreamcli rejects the metainfo"
appstreamcli validate-tree --no-net "$usr" >tree.out 2>&1 || mg_fail "appstreamcli rejects the installed tree: $(cat tree.out)"
grep -qx "Icon=$ID" "$desktop" || mg_fail "the desktop entry does not name the icon $ID"
grep -qx "Exec=/usr/games/morrowgate" "$desktop" || mg_fail "the desktop entry does not start /usr/games/morrowgate: $(grep Exec "$desktop")"
grep -qx "Categories=Game;LogicGame;" "$desktop" || mg_fail "the desktop entry is not a puzzle game"
released=$(zcat "$doc/changelog.gz" | sed -nE '0,/^ -- /s/^ -- .*>  (.*)$/\1/p')
grep -q "<release version=\"$version\" date=\"$(date -u -d "$released" +%F)\"/>" "$metainfo" ||
	mg_fail "the metainfo's newest release is not $version of $released"
grep -qx '  <project_license>MIT</project_license>' "$metainfo" || mg_fail "the metainfo names no MIT project licence"
grep -q '<content_rating type="oars-1.1">' "$metainfo" || mg_fail "the metainfo has no age rating"
[ "$(grep -c '<content_attribute id="[a-z-]*">none</content_attribute>' "$metainfo")" -ge 27 ] ||
	mg_fail "the age rating does not say none for each of the 27 attributes"
for control in keyboard pointing gamepad; do
	grep -q "<control>$control</control>" "$metainfo" || mg_fail "the metainfo does not say the game supports $control"
done
for size in 16 24 32 48 64 128 256; do
	icon=$usr/share/icons/hicolor/${size}x${size}/apps/$ID.png
	[ -f "$icon" ] || mg_fail "no ${size}x${size} icon"
	[ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || mg_fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
done
for shot in title stage1 stage2; do
	[ "$(identify -format '%m %wx%h' "$doc/screenshots/$shot.png" 2>/dev/null)" = "PNG 640x480" ] ||
		mg_fail "no 640x480 screenshot $shot.png in the package"
done
echo "ok: desktop entry, metainfo, icons and screenshots"

# The desktop entry's command, run from a folder without Data/ as a menu does (in the scratch root).
command=$(sed -n 's/^Exec=//p' "$desktop" | sed -E 's/ %[fFuUdDnNickvm]//g')
mg_start_x 1024x768
mkdir -p elsewhere config state cache
cd elsewhere
XDG_CONFIG_HOME="$MG_WORK/config" XDG_STATE_HOME="$MG_WORK/state" XDG_CACHE_HOME="$MG_WORK/cache" \
	"$root$command" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
game=$!
MG_PIDS+=("$game")
box=$(mg_find_window "$MG_QUESTION" 60) || mg_fail "the installed game asked no full-screen question: $(cat "$MG_WORK/stderr.txt")"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
win=$(mg_find_window "Morrowgate" 30) || mg_fail "the installed game opened no window"
read -r w h x y < <(mg_window_geometry "$win")
cd "$MG_WORK"
grep -q "no content folder" stderr.txt && mg_fail "the installed game did not find its content: $(cat stderr.txt)"

# The logo is drawn over the backdrop at (50, 50): where the generated picture is opaque the
# screen holds its colours. The title fades in, more slowly on a busy machine: the screen is looked at
# until it shows the logo, for up to a minute.
LOGO=$usr/share/games/morrowgate/Texture/TitleLogo.png
convert "$LOGO" -alpha on -depth 8 rgba:logo.rgba || mg_fail "cannot convert the logo"
logo_on_screen() {
	import -window root -crop "${w}x${h}+${x}+${y}" +repage "$MG_WORK/title.png" || mg_fail "no screenshot"
	convert title.png -alpha on -depth 8 rgba:title.rgba || mg_fail "cannot convert the screenshot"
	python3 - "$(identify -format '%w' "$LOGO")" "$w" <<'PY'
import sys
logo_w, shot_w = int(sys.argv[1]), int(sys.argv[2])
logo, shot = open("logo.rgba", "rb").read(), open("title.rgba", "rb").read()
total, count = 0, 0
for y in range(0, 200, 2):
    for x in range(0, 600, 2):
        i = (y * logo_w + x) * 4
        if logo[i + 3] < 250:
            continue
        j = ((y + 50) * shot_w + x + 50) * 4
        total += sum(abs(logo[i + c] - shot[j + c]) for c in range(3))
        count += 3
error = total / max(count, 1)
ok = count > 1000 and error < 16
print(("ok" if ok else "not yet") + f": the title logo is on screen (mean difference {error:.1f} over {count // 3} pixels)")
sys.exit(0 if ok else 1)
PY
}
for ((t = 0; ; t++)); do
	logo_on_screen >logo-check.txt && break
	((t < 40)) || mg_fail "the installed game does not show the title: $(cat logo-check.txt)"
	sleep 1.5
done
cat logo-check.txt

mg_press_key "$win" Escape
mg_wait_exit "$game" 30
rc=$?
[ "$rc" = 0 ] || mg_fail "the installed game ended with $rc: $(cat stderr.txt)"
echo "ok: the desktop entry's command started from another folder shows the title and ends with Escape"

# Removed, the package leaves the root as it found it.
"${installer[@]}" --remove morrowgate >dpkg-remove.out 2>&1 || mg_fail "dpkg could not remove the package: $(tail -5 dpkg-remove.out)"
(cd "$root" && find . | not_database | sort) >after.txt
diff before.txt after.txt >left.txt || mg_fail "removing the package left files behind: $(head -20 left.txt)"
ls "$root"/var/lib/dpkg/info/morrowgate.* >/dev/null 2>&1 && mg_fail "dpkg still keeps files of the package: $(ls "$root"/var/lib/dpkg/info/morrowgate.*)"
echo "ok: removing the package leaves nothing of it"
