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
(cd "$root" && "$MG_BUILD_DIR/morrowgate-runner" "$MG_WORK/clear.txt" >"$MG_WORK/stdout.txt" 2>"$MG_WORK/stderr.txt")
rc=$?
[ "$rc" = 0 ] || mg_fail "runner exit code $rc: $(cat "$MG_WORK/stderr.txt")"
# Output paths are taken from where the runner was started (folders made as
# needed), not from the content root.
shot="$root/out/clear.png"
[ -f "$shot" ] || mg_fail "no screenshot at $shot"
[ "$(identify -format '%wx%h' "$shot")" = 640x480 ] || mg_fail "screenshot is not 640x480"
rgb=$(convert "$shot" -alpha off -format '%[max]' info:)
alpha=$(convert "$shot" -alpha extract -format '%[min]' info:)
[ "$rgb" = 0 ] || mg_fail "the frame is not the black clear colour (max $rgb)"
[ "$alpha" != 0 ] || mg_fail "the frame read back transparent: nothing was read"
# The title's missing keywords are reported on the console and captured.
grep -q 'キーワードが見つかりませんでした' "$root/out/console.txt" || mg_fail "console capture lacks the title's lines"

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
echo "ok: runner screenshot, console, early end, bad script"
