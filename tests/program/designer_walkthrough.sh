#!/bin/bash
# The designer's walkthrough of docs/making-a-stage.md, done as it is written: its stage file becomes stage 4
# of a content root of its own (LastStage{ 4 }), checks clean, and its route, made into a script by the route
# tool, wins it through the runner started in that stage (the route's expect step passes).
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

# The fenced block after each walkthrough mark of the page.
python3 - "$MG_SOURCE_DIR/docs/making-a-stage.md" <<'EOF2' || mg_fail "the walkthrough's blocks are not in docs/making-a-stage.md"
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
blocks = re.findall(r"<!-- walkthrough: (\S+) -->\n```\n(.*?)```\n", text, re.S)
names = [name for name, _ in blocks]
if names != ["Data/Stage4.txt", "stage4.route"]:
    sys.exit(f"marked blocks: {names}")
for name, body in blocks:
    open(name.replace("/", "_"), "w", encoding="utf-8").write(body)
EOF2
cp -r "$MG_CONTENT_DIR" mystage
cp Data_Stage4.txt mystage/Data/Stage4.txt
sed -i 's/^LastStage{ 3 }$/LastStage{ 4 }/' mystage/Data/Game.txt
grep -q '^LastStage{ 4 }$' mystage/Data/Game.txt || mg_fail "Data/Game.txt has no LastStage{ 3 } to make 4"

(cd mystage && "$MG_BUILD_DIR/morrowgate-stagecheck" Data/Stage4.txt --map ../map.png >../check.txt) ||
	mg_fail "the walkthrough's stage does not check clean: $(cat check.txt)"
grep -q 'Data/Stage4.txt: [0-9]* blocks, 0 errors, 0 warnings' check.txt || mg_fail "findings: $(cat check.txt)"

python3 "$MG_ROUTE_TOOL" --content mystage stage4.route -o stage4.txt || mg_fail "the route tool failed on the route"
grep -q ' expect TreasureBox_Open$' stage4.txt || mg_fail "the route expects no chest"
(cd mystage && mg_run_script --out ../runs ../stage4.txt >../play.out 2>../play.err)
rc=$?
[ "$rc" = 0 ] || mg_fail "the walkthrough's route does not win its stage (runner exit $rc): $(tail -3 play.err)"
grep -q '^Data/Stage4.txt: stage 4 of 4' play.err || mg_fail "stage 4 was not the stage played: $(cat play.err)"
exit 0
