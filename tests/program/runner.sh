# The test runner: a screenshot reads back the frame (here only the clear
# colour: a content root with no data), the console is written where the
# script says, a game that ends itself early is reported, and a bad script
# names its line.
source "$(dirname "$0")/lib.sh"
mg_start_x 1024x768

root="$MG_WORK/root"
mkdir -p "$root/Data"
cat >"$MG_WORK/clear.txt" <<'SCRIPT'
answer no
seed 7
at 3 shot out/clear.png
at 3 console out/console.txt
at 5 end
SCRIPT
# Started in a content root, the runner will not write its pictures and console files among the game's.
(cd "$root" && "$MG_BUILD_DIR/morrowgate-runner" "$MG_WORK/clear.txt" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt")
rc=$?
[ "$rc" = 2 ] || mg_fail "a script writing into the content root gave exit code $rc, not 2"
grep -q 'is a content root (it holds Data/).*--out DIR' "$MG_WORK/stderr.txt" ||
	mg_fail "writing into the content root not explained: $(cat "$MG_WORK/stderr.txt")"
[ -e "$root/out" ] && mg_fail "the refused run wrote into the content root"
(cd "$root" && "$MG_BUILD_DIR/morrowgate-runner" --out "$root" "$MG_WORK/clear.txt" 2>/dev/null)
[ "$?" = 2 ] || mg_fail "--out naming the content root was taken"
(cd "$root" && "$MG_BUILD_DIR/morrowgate-runner" --out "$MG_WORK/runs" "$MG_WORK/clear.txt" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt")
rc=$?
[ "$rc" = 0 ] || mg_fail "runner exit code $rc: $(cat "$MG_WORK/stderr.txt")"
# Output paths are taken from the --out folder (folders made as needed), not from the content root.
root_out="$MG_WORK/runs"
shot="$root_out/out/clear.png"
[ -f "$shot" ] || mg_fail "no screenshot at $shot"
[ "$(identify -format '%wx%h' "$shot")" = 640x480 ] || mg_fail "screenshot is not 640x480"
rgb=$(convert "$shot" -alpha off -format '%[max]' info:)
alpha=$(convert "$shot" -alpha extract -format '%[min]' info:)
[ "$rgb" = 0 ] || mg_fail "the frame is not the black clear colour (max $rgb)"
[ "$alpha" != 0 ] || mg_fail "the frame read back transparent: nothing was read"
# The title's missing keywords are reported on the console and captured.
grep -q 'A keyword was not found' "$root_out/out/console.txt" || mg_fail "console capture lacks the title's lines"

# Escape on the real title ends the game before the script's end. Started
# where there is no Data/, the game moves into the build's content folder;
# the console file still lands where the runner was started.
cat >"$MG_WORK/quit.txt" <<'SCRIPT'
at 1 console quit-console.txt
at 2 down Escape
at 4 up Escape
at 30 end
SCRIPT
(cd "$MG_WORK" && "$MG_BUILD_DIR/morrowgate-runner" quit.txt >/dev/null 2>"$MG_WORK/stderr.txt")
rc=$?
[ "$rc" = 3 ] || mg_fail "a game that ended itself gave exit code $rc, not 3"
grep -q 'ended by itself after frame 2' "$MG_WORK/stderr.txt" || mg_fail "early end not reported: $(cat "$MG_WORK/stderr.txt")"
[ -f "$MG_WORK/quit-console.txt" ] || mg_fail "console file not written where the runner was started"

printf 'at 3 down Shift\n' >"$MG_WORK/bad.txt"
"$MG_BUILD_DIR/morrowgate-runner" "$MG_WORK/bad.txt" 2>"$MG_WORK/stderr.txt"
rc=$?
[ "$rc" = 2 ] || mg_fail "a bad script gave exit code $rc, not 2"
grep -q 'line 1: unknown key "Shift"' "$MG_WORK/stderr.txt" || mg_fail "bad script not explained: $(cat "$MG_WORK/stderr.txt")"

# Frames out of order are a mistake in the script, named by its line.
printf 'at 30 down W\nat 20 up W\n' >"$MG_WORK/order.txt"
"$MG_BUILD_DIR/morrowgate-runner" "$MG_WORK/order.txt" 2>"$MG_WORK/stderr.txt"
rc=$?
[ "$rc" = 2 ] || mg_fail "frames out of order gave exit code $rc, not 2"
grep -q 'line 2: frame 20 comes after frame 30 of line 1' "$MG_WORK/stderr.txt" ||
	mg_fail "frames out of order not explained: $(cat "$MG_WORK/stderr.txt")"

# An expect line fails the run with its own exit code when the console has not printed its words by its frame;
# one whose words were printed lets the run go on.
cat >"$MG_WORK/expect.txt" <<'SCRIPT'
answer no
at 20 down Space
at 22 up Space
at 200 expect Player
at 201 expect TreasureBox_Open
at 230 end
SCRIPT
(cd "$MG_WORK" && "$MG_BUILD_DIR/morrowgate-runner" expect.txt >/dev/null 2>"$MG_WORK/stderr.txt")
rc=$?
[ "$rc" = 5 ] || mg_fail "a word the console never printed gave exit code $rc, not 5: $(cat "$MG_WORK/stderr.txt")"
grep -q 'expect.txt: line 5: the console has not printed "TreasureBox_Open" by frame 201' "$MG_WORK/stderr.txt" ||
	mg_fail "the missing word is not explained: $(cat "$MG_WORK/stderr.txt")"
sed -i '/TreasureBox_Open/d' "$MG_WORK/expect.txt"
(cd "$MG_WORK" && "$MG_BUILD_DIR/morrowgate-runner" expect.txt >/dev/null 2>"$MG_WORK/stderr.txt") ||
	mg_fail "a word the console printed failed the run: $(cat "$MG_WORK/stderr.txt")"
echo "ok: runner screenshot, console, content root refused, early end, bad script, frames out of order, expect"
