#!/bin/bash
# The game in a real browser: headless Chromium with WebGL 2 on SwiftShader, driven by tests/web/drive.mjs,
# playing the pages scripts/web.sh builds into build-web/ (MG_WEB_BUILD_DIR), served on 127.0.0.1.
#
# Checks:
# - the game's page (index.html) shows the title: the title logo is on its canvas;
# - the runner's page draws the title as the desktop's runner draws it (build/, MG_BUILD_DIR) at the same
#   frame: a root-mean-square difference of at most 2 % and at most 0.5 % of the pixels off by more than
#   10 % (SwiftShader and Mesa round differently; a wrong colour order or a missing draw is far beyond it);
# - the options screen changed by keys keeps the settings in the site's local storage, and the next page
#   reads them back through the same reader (the volume stepped down twice from what the first run kept);
# - the runner's page plays tests/program/playthrough.txt to its end and wins the game: the end code 0,
#   "TreasureBox_Open" once a stage, "GameClear" once, no load miss, no stage that failed to load, and its pictures
#   show what each gimmick did (tests/program/playthrough_shots.py, as on the desktop);
# - after each run neither the browser nor the server is left: the driver stops them by their process ids.
source "$(dirname "$0")/../program/lib.sh"
MG_WEB_BUILD_DIR=$(cd "${MG_WEB_BUILD_DIR:-$MG_SOURCE_DIR/build-web}" 2>/dev/null && pwd) ||
	mg_fail "no browser build (run scripts/web.sh)"
for file in index.html runner.html page.js morrowgate-data.js morrowgate.data; do
	[ -f "$MG_WEB_BUILD_DIR/$file" ] || mg_fail "the browser build has no $file (run scripts/web.sh)"
done
eval "$("$MG_SOURCE_DIR/scripts/web.sh" --env)" || mg_fail "scripts/web.sh --env"
export MG_WEB_NODE_MODULES
# The driver's browser profile, and so its processes' command lines, live under here.
export TMPDIR=$MG_WORK/tmp
mkdir -p "$TMPDIR"
cd "$MG_WORK"

# What the server serves: the pages and the scripts they play, in a folder of the test's own.
mkdir site
cp "$MG_WEB_BUILD_DIR"/{index,runner}.{html,js,wasm} "$MG_WEB_BUILD_DIR"/{page.js,morrowgate-data.js,morrowgate.data} site/
cp "$MG_SOURCE_DIR/tests/program/playthrough.txt" site/
printf 'answer no\nat 150 shot title.png\nat 151 end\n' >site/title.txt

# drive NAME TIMEOUT STEP...: the driver on a page of the site; its exit code in $code, its lines in NAME.log.
drive() {
	local name=$1 timeout=$2
	shift 2
	node "$MG_SOURCE_DIR/tests/web/drive.mjs" --root site --log "$name.log" --timeout "$timeout" "$@" \
		>/dev/null 2>"$name.err" &
	local driver=$!
	MG_PIDS+=("$driver")
	wait "$driver"
	code=$?
	no_leftovers "$name"
}

no_leftovers() {
	sleep 0.5
	local left
	left=$(pgrep -f "$TMPDIR/mg-web-drive|web-serve.mjs site")
	# shellcheck disable=SC2086
	[ -z "$left" ] || kill -KILL $left 2>/dev/null
	[ -z "$left" ] || mg_fail "$1: the browser or the server outlived the driver"
}

echo "== the game's page shows the title"
drive page 60 --page index.html 'wait:Sound/Title\.wav' sleep:1500 shot:page-title.png
[ "$code" -eq 0 ] || mg_fail "the game's page: driver ended with $code: $(tail -5 page.log)"
grep -E '^driver: (saw|loaded)' page.log
convert "$MG_BUILD_DIR/content/Texture/TitleLogo.png" -alpha on -depth 8 rgba:logo.rgba ||
	mg_fail "cannot convert the title logo"
convert page-title.png -alpha on -depth 8 rgba:page-title.rgba || mg_fail "cannot convert the page's picture"
# The logo is drawn over the backdrop at (50, 50): where it is opaque the canvas holds its colours.
python3 - "$(identify -format '%w' "$MG_BUILD_DIR/content/Texture/TitleLogo.png")" <<'PY' || mg_fail "the game's page does not show the title"
import sys
logo_w, shot_w = int(sys.argv[1]), 640
logo, shot = open("logo.rgba", "rb").read(), open("page-title.rgba", "rb").read()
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
print(("ok" if ok else "FAIL") + f": the title logo is on the page's canvas (mean difference {error:.1f} over {count // 3} pixels)")
sys.exit(0 if ok else 1)
PY

echo "== the runner's page draws the title as the desktop does"
mg_start_x
mkdir desktop browser
mg_run_script --out desktop site/title.txt >desktop.out 2>desktop.err || mg_fail "the desktop runner: $(tail -3 desktop.err)"
drive title 60 --page 'runner.html?script=title.txt' end save:browser
[ "$code" -eq 0 ] || mg_fail "the title script ended with $code in the browser: $(tail -5 title.log)"
[ "$(identify -format '%wx%h' browser/title.png)" = 640x480 ] || mg_fail "the browser's title is not 640x480"
rmse=$(compare -metric RMSE browser/title.png desktop/title.png null: 2>&1 | sed -E 's/.*\((.*)\)/\1/')
off=$(compare -metric AE -fuzz 10% browser/title.png desktop/title.png null: 2>&1)
echo "the browser's title against the desktop's: RMSE $rmse, $off pixels off by more than 10 %"
python3 -c "import sys; sys.exit(0 if float('$rmse') <= 0.02 and int('$off') <= 1536 else 1)" ||
	mg_fail "the browser's title differs from the desktop's (kept in $MG_WORK with MG_KEEP=1)"

echo "== the player's settings are kept in the browser's storage"
# The options screen changed by keys (Options, the volume down two steps, out), as the desktop's settings
# test does; played twice in one browser, the second run starts from what the first kept: 80, then 60.
cat >site/options.txt <<'EOF2'
answer no
at 10 down Down
at 11 up Down
at 14 down Return
at 15 up Return
at 20 down Left
at 21 up Left
at 24 down Left
at 25 up Left
at 30 down Up
at 31 up Up
at 34 down Escape
at 35 up Escape
at 40 end
EOF2
drive settings 60 --page 'runner.html?script=options.txt' end storage:first.json \
	open:'runner.html?script=options.txt' end storage:second.json
[ "$code" -eq 0 ] || mg_fail "the options script ended with $code in the browser: $(tail -5 settings.log)"
python3 - <<'PY' || mg_fail "the settings were not kept in the browser's storage: $(cat first.json second.json)"
import json, sys
ok = True
for name, volume in (("first", 80), ("second", 60)):
    items = json.load(open(f"{name}.json"))
    text = items.get("morrowgate/Settings.txt", "")
    # One item: the file itself, written whole, with nothing left beside it.
    good = list(items) == ["morrowgate/Settings.txt"] and f"Volume{{ {volume} }}" in text.splitlines()
    print(("ok" if good else "FAIL") + f": after the {name} run the stored settings hold Volume{{ {volume} }}")
    ok = ok and good
sys.exit(0 if ok else 1)
PY

echo "== the runner's page wins the game"
mkdir play
drive play 1200 --page 'runner.html?script=playthrough.txt' end save:play
[ "$code" -eq 0 ] || mg_fail "the playthrough ended with $code in the browser: $(grep -v '^driver: fetched' play.log | tail -5)"
grep -E '^driver: (saw|loaded)' play.log
console=play/console.txt
[ -f "$console" ] || mg_fail "the playthrough wrote no console file"
grep -q "ステージ初期化エラー" "$console" && mg_fail "a stage did not load"
if grep -q "LoadMiss" "$console"; then mg_fail "files did not load: $(grep LoadMiss "$console" | head -5)"; fi
# Each stage's chest opens once: as many openings as the game has stages (LastStage{ N } in Data/Game.txt).
stages=$(sed -nE 's/^[[:space:]]*LastStage\{[[:space:]]*([0-9]+)[[:space:]]*\}.*/\1/p' "$MG_BUILD_DIR/content/Data/Game.txt")
[ -n "$stages" ] || mg_fail "the content names no LastStage"
[ "$(grep -c '^TreasureBox_Open$' "$console")" -eq "$stages" ] ||
	mg_fail "the chests did not open once each: $(grep -c '^TreasureBox_Open$' "$console") openings"
[ "$(grep -c '^GameClear$' "$console")" -eq 1 ] || mg_fail "the game was not cleared exactly once"
# Every line the game printed reached the browser's console too.
grep -q '^TreasureBox_Open$' play.log && grep -q '^GameClear$' play.log || mg_fail "the game's lines are not on the browser's console"
cd play
for shot in $(grep -o 'shot [^ ]*\.png' "$MG_SOURCE_DIR/tests/program/playthrough.txt" | awk '{print $2}'); do
	[ "$(identify -format '%wx%h' "$shot")" = 640x480 ] || mg_fail "$shot is not 640x480"
	convert "$shot" -alpha off -depth 8 "rgb:${shot%.png}.rgb" || mg_fail "cannot convert $shot"
done
convert "$MG_BUILD_DIR/content/Texture/TitleLogo.png" -alpha off -depth 8 rgb:logo.rgb 2>/dev/null
python3 "$MG_SOURCE_DIR/tests/program/playthrough_shots.py" ||
	mg_fail "the browser's pictures do not show the play (kept in $MG_WORK with MG_KEEP=1)"
echo "PASS"
