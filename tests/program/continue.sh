#!/bin/bash
# Continue on the title, through the runner with the test's own XDG_STATE_HOME: playing into stage 2 keeps it
# in Progress.txt; the next start shows Continue above Start with the cursor on it, and Return enters stage 2
# (Down then Return is Start, stage 1); a damaged or missing file is a first start. A designer's --stage keeps
# no progress.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"
progress="$XDG_STATE_HOME/morrowgate/Progress.txt"
routes="$MG_SOURCE_DIR/tests/program/routes"

# title NAME KEYS...: a run that looks at the title at frame 20, presses the keys from frame 20 on (one every
# four frames), and tells which stage it entered; standard error in NAME.err.
title() {
	local name=$1 frame=20
	shift
	{
		echo "answer no"
		echo "at 20 shot $name-title.png"
		for key in "$@"; do
			echo "at $frame down $key"
			echo "at $((frame + 2)) up $key"
			frame=$((frame + 4))
		done
		echo "at $((frame + 150)) end"
	} >"$name.txt"
	mg_run_script "$name.txt" >"$name.out" 2>"$name.err" || mg_fail "$name: $(tail -3 "$name.err")"
	convert "$name-title.png" -alpha on -depth 8 rgba:"$name-title.rgba" || mg_fail "cannot convert $name-title.png"
	echo "$name: $(grep -o '^Data/Stage[0-9]*.txt: stage [0-9]*' "$name.err" | tr '\n' ' ')"
}
entered() { grep -q "^Data/Stage$2.txt: stage $2 of 3" "$1.err" || mg_fail "$1 did not enter stage $2: $(cat "$1.err")"; }

# A first start: no Continue, Return is Start, and stage 1 is no progress.
title first Return
entered first 1
[ -e "$progress" ] && mg_fail "stage 1 wrote the progress file: $(cat "$progress")"

# A designer's start in stage 2 keeps nothing.
printf 'answer no\nat 100 end\n' >designer.txt
mg_run_script --stage Stage2 designer.txt >designer.out 2>designer.err || mg_fail "--stage: $(tail -3 designer.err)"
[ -e "$progress" ] && mg_fail "--stage wrote the progress file: $(cat "$progress")"

# Play stage 1 from the title into stage 2, then Escape to the title.
{
	echo start
	cat "$routes/stage1.route" "$routes/between-stages.route"
	printf 'press Escape\nwait 30\nend\n'
} >played.route
python3 "$MG_ROUTE_TOOL" --content "$MG_BUILD_DIR/content" played.route -o played.txt || mg_fail "cannot make the route"
mg_run_script played.txt >played.out 2>played.err || mg_fail "played: $(tail -3 played.err)"
grep -q '^Reached{ 2 }$' "$progress" || mg_fail "stage 2 is not kept: $(cat "$progress" 2>&1)"

title continue Return
entered continue 2
title start Down Return
entered start 1
grep -q '^Reached{ 2 }$' "$progress" || mg_fail "Start lost the progress: $(cat "$progress")"

# A damaged file is a first start, said once on standard error.
printf 'Reached{ 2' >"$progress"
title damaged Return
entered damaged 1
grep -q 'Progress.txt: ignored Reached{ 2 (cut short)' damaged.err || mg_fail "the damage is not told: $(cat damaged.err)"
rm "$progress"
title missing Return
entered missing 1

PYTHONPATH="$MG_SOURCE_DIR/tests/program" python3 <<'EOF2' || mg_fail "Continue does not look as it should on the title"
from shots import Shots, expect, finish
shots = Shots(["first-title", "continue-title", "damaged-title", "missing-title"])
# Continue stands above Start (its row from y 190 to 250 at the menu's column), the other items where they were.
above, menu = (400, 190, 600, 250), (400, 250, 600, 430)
d = shots.differ("first-title", "continue-title", above)
expect(d > 1500, f"Continue is drawn above Start ({d} pixels changed)")
d = shots.differ("first-title", "continue-title", menu)
expect(d > 300, f"the cursor moved from Start to Continue ({d} pixels changed below)")
for name in ("damaged-title", "missing-title"):
    d = shots.differ("first-title", name, (400, 190, 600, 430))
    expect(d < 200, f"{name} shows the first start's menu ({d} pixels changed)")
finish()
EOF2
exit 0
