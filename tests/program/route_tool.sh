#!/bin/bash
# The route tool (tools/route/route.py): its start step lands the next step on the first frame of play,
# through the title or straight into a stage, and a content root that is not one is an error rather than
# a walk measured in made-up steps.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

route() { python3 "$MG_ROUTE_TOOL" --content "$MG_BUILD_DIR/content" "$@"; }

# Z held for one frame right after the start: the player prints its place only in play, and names the frame.
for way in title stage; do
	if [ "$way" = title ]; then printf 'start\npos\nconsole %s.console\nend\n' "$way" >"$way.route"
	else printf 'start Stage2\npos\nconsole %s.console\nend\n' "$way" >"$way.route"; fi
	route "$way.route" -o "$way.txt" || mg_fail "$way: the route tool failed"
	mg_run_script "$way.txt" >"$way.out" 2>"$way.err" || mg_fail "$way: runner: $(tail -3 "$way.err")"
done
[ "$(head -3 title.txt)" = "$(printf 'answer no\nat 20 down Space\nat 22 up Space')" ] ||
	mg_fail "start does not choose Start on the title: $(head -3 title.txt)"
grep -q '^stage Stage2$' stage.txt || mg_fail "start Stage2 does not start in stage 2: $(head -3 stage.txt)"
first=$(grep -m1 '^frame ' title.console)
[ "${first%%:*}" = "frame $MG_TITLE_TO_PLAY" ] ||
	mg_fail "the step after start is not on the first frame of play ($MG_TITLE_TO_PLAY): ${first:-no position line}"
first=$(grep -m1 '^frame ' stage.console)
[ "${first%%:*}" = "frame 86" ] || mg_fail "the step after start Stage2 is not on the first frame of play (86): ${first:-none}"
grep -q '^Data/Stage2.txt: stage 2 of [0-9]' stage.err || mg_fail "start Stage2 did not load stage 2: $(cat stage.err)"

# An expect step takes no frame of its own: it stands on the last frame of the step before.
printf 'start\nwalk 1\nexpect Player\nend\n' >expect.route
route expect.route -o expect.txt || mg_fail "the expect step failed"
grep -q "^at $((MG_TITLE_TO_PLAY + 10)) expect Player$" expect.txt || mg_fail "the expect step is not on the walk's last frame: $(cat expect.txt)"

# A folder that is no content root, and a player file without the values the steps are measured in.
mkdir -p empty/Data
python3 "$MG_ROUTE_TOOL" --content empty title.route -o bad.txt 2>bad.err && mg_fail "a folder without Data/Player.txt was taken"
grep -q 'empty is not a content root' bad.err || mg_fail "the wrong root is not explained: $(cat bad.err)"
[ -e bad.txt ] && mg_fail "a script was written from a wrong content root"
printf 'Position{ 0,1,0 }\nMouseAng{ 8 }\n' >empty/Data/Player.txt
python3 "$MG_ROUTE_TOOL" --content empty title.route -o bad.txt 2>bad.err && mg_fail "a player file without MoovePower{ was taken"
grep -q 'has no MoovePower{ value' bad.err || mg_fail "the missing value is not explained: $(cat bad.err)"
printf 'walk 2\nstart\n' >late.route
route late.route -o late.txt 2>late.err && mg_fail "a start after a walk was taken"
grep -q "route line 2: start: 'start' comes before" late.err || mg_fail "a late start is not explained: $(cat late.err)"
exit 0
