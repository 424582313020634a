#!/bin/bash
# A designer's start: morrowgate-runner --stage NAME enters that stage as it is entered from the stage before
# (the fade-in, the player at the start). Its first frame of play shows that stage: the same picture as the
# same stage entered from the title as stage 1, and not stage 1's. A name that is no stage's, or a stage the
# game does not play, is refused before the game starts.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"
play=$((MG_TITLE_TO_PLAY + 2))

for stage in Stage1 Stage2 Stage3; do
	cat >"direct-$stage.txt" <<EOF2
answer no
at 40 shot direct-$stage-fading.png
at 88 shot direct-$stage.png
at 88 console direct-$stage-console.txt
at 89 end
EOF2
	mg_run_script --stage "$stage" "direct-$stage.txt" >"direct-$stage.out" 2>"direct-$stage.err" ||
		mg_fail "--stage $stage: $(tail -3 "direct-$stage.err")"
	grep -q "^Data/$stage.txt: stage ${stage#Stage} of 3, [0-9]* objects$" "direct-$stage.err" ||
		mg_fail "--stage $stage: no line naming the stage file loaded: $(cat "direct-$stage.err")"

	# The same stage entered from the title, standing in for stage 1.
	mg_stage_root "root-$stage" "$MG_CONTENT_DIR/Data/$stage.txt"
	cat >"title-$stage.txt" <<EOF2
answer no
at 20 down Space
at 22 up Space
at $play shot title-$stage.png
at $((play + 1)) end
EOF2
	(cd "root-$stage" && mg_run_script --out .. "../title-$stage.txt" >"../title-$stage.out" 2>"../title-$stage.err") ||
		mg_fail "$stage from the title: $(tail -3 "title-$stage.err")"
done

# The script's own stage line starts there too, and the command line's --stage goes before it.
printf 'answer no\nstage Stage2\nat 88 shot line-Stage2.png\nat 89 end\n' >line.txt
mg_run_script line.txt >/dev/null 2>line.err || mg_fail "a script's stage line: $(tail -3 line.err)"

rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
same1=$(rmse direct-Stage1.png title-Stage1.png)
same2=$(rmse direct-Stage2.png title-Stage2.png)
same3=$(rmse direct-Stage3.png title-Stage3.png)
line2=$(rmse line-Stage2.png title-Stage2.png)
other=$(rmse direct-Stage2.png title-Stage1.png)
other3=$(rmse direct-Stage3.png title-Stage1.png)
fading=$(rmse direct-Stage2-fading.png title-Stage1.png)
echo "first frames of play against the title's way in (RMSE): stage 1 $same1, stage 2 $same2, stage 3 $same3," \
	"stage line $line2; stage 2 against stage 1 $other, stage 3 against stage 1 $other3"
python3 - "$same1" "$same2" "$same3" "$line2" "$other" "$other3" <<'EOF2' ||
import sys
same1, same2, same3, line2, other, other3 = (float(v) for v in sys.argv[1:])
same = max(same1, same2, same3, 0.01)
ok = max(same1, same2, same3, line2) < 0.02 and min(other, other3) > 5 * same
sys.exit(0 if ok else 1)
EOF2
	mg_fail "the first frames do not show the stage started in"
# Mid fade the stage already shows, darkened: neither black nor stage 1.
mean=$(convert direct-Stage2-fading.png -colorspace gray -format '%[fx:mean]' info:)
python3 -c "import sys; sys.exit(0 if 0.02 < $mean < 0.5 else 1)" || mg_fail "the fade-in is not under way at frame 40 (mean $mean)"

# A name that is no stage's, a stage file that is not there, and a stage the game does not play.
mg_run_script --stage Nowhere direct-Stage1.txt 2>bad.err
[ "$?" = 2 ] || mg_fail "--stage Nowhere was taken"
grep -q '"Nowhere" is not a stage name' bad.err || mg_fail "--stage Nowhere not explained: $(cat bad.err)"
mg_run_script --stage Stage7 direct-Stage1.txt 2>bad.err
[ "$?" = 2 ] || mg_fail "--stage Stage7 was taken"
grep -q 'Data/Stage7.txt is not in the content root' bad.err || mg_fail "--stage Stage7 not explained: $(cat bad.err)"
cp "root-Stage2/Data/Stage1.txt" "root-Stage2/Data/Stage4.txt"
(cd root-Stage2 && mg_run_script --out .. --stage Stage4 ../direct-Stage1.txt 2>../bad.err)
[ "$?" = 2 ] || mg_fail "--stage Stage4 was taken though the game plays 3 stages"
grep -q 'Data/Game.txt plays 3 stages: LastStage{ 4 } there plays Stage4' bad.err ||
	mg_fail "--stage Stage4 not explained: $(cat bad.err)"
exit 0
