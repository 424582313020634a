# The Debian package as a player gets it: built by CPack, its dependencies the runtime packages of
# the libraries the game opens, unpacked into a scratch root (dpkg -x) with a desktop entry, icons
# and metainfo that the desktop's validators accept, and the installed game started from another
# folder finds its content beside its prefix and shows the title.
source "$(dirname "$0")/lib.sh"
cd "$MG_WORK"

ID=io.github.morrowgate.Morrowgate
for tool in cpack dpkg-deb desktop-file-validate appstreamcli; do
	command -v "$tool" >/dev/null || mg_fail "$tool is missing (scripts/setup.sh --test installs it)"
done

cpack --config "$MG_BUILD_DIR/CPackConfig.cmake" -B "$MG_WORK/pkg" >cpack.out 2>&1 || mg_fail "cpack: $(tail -5 cpack.out)"
deb=$(ls pkg/morrowgate_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || mg_fail "cpack made no .deb: $(tail -5 cpack.out)"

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
dpkg-deb -c "$deb" | grep -qE 'runner|\.stamp|CMake' && mg_fail "the package holds build or test files: $(dpkg-deb -c "$deb" | grep -E 'runner|\.stamp|CMake')"
echo "ok: $deb depends on $depends"

dpkg -x "$deb" root || mg_fail "dpkg -x failed"
usr=root/usr
[ -x "$usr/bin/morrowgate" ] || mg_fail "no usr/bin/morrowgate in the package"
for data in Data/Title.txt Data/Player.txt Data/Stage1.txt Texture/TitleLogo.png; do
	[ -f "$usr/share/morrowgate/$data" ] || mg_fail "no usr/share/morrowgate/$data in the package"
done

desktop=$usr/share/applications/$ID.desktop
metainfo=$usr/share/metainfo/$ID.metainfo.xml
[ -f "$desktop" ] || mg_fail "no desktop entry $ID.desktop"
[ -f "$metainfo" ] || mg_fail "no metainfo $ID.metainfo.xml"
desktop-file-validate "$desktop" || mg_fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$metainfo" || mg_fail "appstreamcli rejects the metainfo"
appstreamcli validate-tree --no-net root/usr >tree.out 2>&1 || mg_fail "appstreamcli rejects the installed tree: $(cat tree.out)"
grep -qx "Icon=$ID" "$desktop" || mg_fail "the desktop entry does not name the icon $ID"
grep -qx "Exec=morrowgate" "$desktop" || mg_fail "the desktop entry does not start morrowgate"
grep -qx "Categories=Game;LogicGame;" "$desktop" || mg_fail "the desktop entry is not a puzzle game"
grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\"" "$metainfo" || mg_fail "the metainfo's release is not the package's version"
grep -q "<screenshot type=\"default\">" "$metainfo" || mg_fail "the metainfo has no screenshot"
for size in 16 24 32 48 64 128 256; do
	icon=$usr/share/icons/hicolor/${size}x${size}/apps/$ID.png
	[ -f "$icon" ] || mg_fail "no ${size}x${size} icon"
	[ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || mg_fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$icon")"
done
echo "ok: desktop entry, metainfo and icons"

# The installed game, started from a folder without Data/, as a desktop launcher does.
mg_start_x 1024x768
mkdir -p elsewhere
cd elsewhere
"$MG_WORK/$usr/bin/morrowgate" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
game=$!
MG_PIDS+=("$game")
box=$(mg_find_window "フルスクリーン" 60) || mg_fail "the installed game asked no full-screen question: $(cat "$MG_WORK/stderr.txt")"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
win=$(mg_find_window "Morrowgate" 30) || mg_fail "the installed game opened no window"
sleep 4
read -r w h x y < <(mg_window_geometry "$win")
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$MG_WORK/title.png" || mg_fail "no screenshot"
cd "$MG_WORK"
grep -q "no content folder" stderr.txt && mg_fail "the installed game did not find its content: $(cat stderr.txt)"

# The logo is drawn over the backdrop at (50, 50): where the generated picture is opaque the
# screen holds its colours.
LOGO=$usr/share/morrowgate/Texture/TitleLogo.png
convert "$LOGO" -alpha on -depth 8 rgba:logo.rgba || mg_fail "cannot convert the logo"
convert title.png -alpha on -depth 8 rgba:title.rgba || mg_fail "cannot convert the screenshot"
python3 - "$(identify -format '%w' "$LOGO")" "$w" <<'PY' || mg_fail "the installed game does not show the title"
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
print(("ok" if ok else "FAIL") + f": the title logo is on screen (mean difference {error:.1f} over {count // 3} pixels)")
sys.exit(0 if ok else 1)
PY

mg_press_key "$win" Escape
mg_wait_exit "$game" 30
rc=$?
[ "$rc" = 0 ] || mg_fail "the installed game ended with $rc: $(cat stderr.txt)"
echo "ok: the installed game started from another folder shows the title and ends with Escape"
