#!/bin/bash
# usage: scripts/system-package-check.sh [DEB]  (as root, on a machine without morrowgate installed)
#
# The package as a player meets it, on this machine itself: `apt-get install ./DEB`, the desktop
# entry's command run from another folder under a private X server until the title shows, then
# `apt-get remove morrowgate`; the machine's file list before the install and after the removal must
# be the same. DEB defaults to build/package/morrowgate_*.deb (cpack --config build/CPackConfig.cmake).
# Left out of the file lists: what changes on any machine by itself (/proc, /sys, /dev, /run, /tmp,
# logs, caches, apt's and dpkg's own records) and the homes and /work, where builds run. The test
# suite checks the same package in a scratch root with dpkg (tests/program/package.sh); this is the
# check on a real system, run before a release.
source "$(cd "$(dirname "$0")/.." && pwd)/tests/program/lib.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
deb=$(readlink -f "${1:-$(ls "$source_dir"/build/package/morrowgate_*.deb 2>/dev/null | head -1)}")
[ -f "$deb" ] || mg_fail "no package: build one with cpack --config build/CPackConfig.cmake"
[ "$(id -u)" = 0 ] || mg_fail "installing on the system needs root"
dpkg-query -W -f='${Status}' morrowgate 2>/dev/null | grep -q 'install ok installed' &&
	mg_fail "morrowgate is installed already: this check would remove it"

system_files() {
	find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /var/tmp \
		-o -path /var/log -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg \
		-o -path /root -o -path /home -o -path /work \) -prune -o -print | sort
}
system_files >"$MG_WORK/before.txt"
installed=0
remove_package() { [ "$installed" = 1 ] && DEBIAN_FRONTEND=noninteractive apt-get remove -y morrowgate >>"$MG_WORK/apt.out" 2>&1; }
trap 'remove_package; mg_cleanup' EXIT

installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb" >"$MG_WORK/apt.out" 2>&1 || mg_fail "apt-get install: $(tail -5 "$MG_WORK/apt.out")"
echo "ok: apt-get installed $deb"
dpkg -L morrowgate | grep -qx /usr/games/morrowgate || mg_fail "the package holds no /usr/games/morrowgate"

desktop=/usr/share/applications/io.github.morrowgate.Morrowgate.desktop
command=$(sed -n 's/^Exec=//p' "$desktop" | sed -E 's/ %[fFuUdDnNickvm]//g')
mg_start_x 1024x768
mkdir -p "$MG_WORK/elsewhere" "$MG_WORK/config" "$MG_WORK/state" "$MG_WORK/cache"
cd "$MG_WORK/elsewhere"
XDG_CONFIG_HOME="$MG_WORK/config" XDG_STATE_HOME="$MG_WORK/state" XDG_CACHE_HOME="$MG_WORK/cache" \
	"$command" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt" &
game=$!
MG_PIDS+=("$game")
box=$(mg_find_window "$MG_QUESTION" 60) || mg_fail "the game asked no full-screen question: $(cat "$MG_WORK/stderr.txt")"
xdotool windowactivate --sync "$box" >/dev/null 2>&1
xdotool key Return
win=$(mg_find_window "Morrowgate" 30) || mg_fail "the game opened no window"
sleep 4
read -r w h x y < <(mg_window_geometry "$win")
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$MG_WORK/title.png" || mg_fail "no screenshot"
grep -q "no content folder" "$MG_WORK/stderr.txt" && mg_fail "the game did not find its content: $(cat "$MG_WORK/stderr.txt")"
mg_press_key "$win" Escape
mg_wait_exit "$game" 30 || mg_fail "the game did not end with Escape: $(cat "$MG_WORK/stderr.txt")"
cd "$MG_WORK"
echo "ok: $command from another folder showed the title (title.png in $MG_WORK, kept with MG_KEEP=1)"

DEBIAN_FRONTEND=noninteractive apt-get remove -y morrowgate >>apt.out 2>&1 || mg_fail "apt-get remove: $(tail -5 apt.out)"
installed=0
system_files >after.txt
diff before.txt after.txt >left.txt || mg_fail "the machine's files differ after the removal: $(head -20 left.txt)"
echo "ok: apt-get remove left the machine's $(wc -l <after.txt) files and folders as they were"
