# Every file of the content root, damaged in turn three ways: missing, cut to half its size, and
# replaced by random bytes of its size (the same bytes on every run). For each, the game starts,
# chooses Start, plays stage 1 for a few seconds (walking, turning, jumping, shooting), goes back to
# the title with Escape and runs to the script's end: no crash, no hang, the game scene reached and
# the title reached again, and at most one line of output that names the damaged file.
# MG_FAULT_FILTER (a regular expression on the file's path) runs a part of the matrix.
source "$(dirname "$0")/lib.sh"
mg_start_x
cd "$MG_WORK"

# Start is chosen with Return, the other key the title takes.
cat >damaged_start.txt <<'EOF2'
answer no
at 20 down Return
at 22 up Return
at 200 down W
at 200 down Q
at 240 mouse 300 0
at 250 down Space
at 252 up Space
at 290 up W
at 300 down D
at 330 scene
at 340 up D
at 360 up Q
at 380 down Escape
at 382 up Escape
at 420 scene
at 420 end
EOF2

# Each case is one runner on the shared X server; half the cores play at once, each with one
# rasteriser thread, and every 25th frame is drawn (the title, the stage and the way back all are).
export LP_NUM_THREADS=1
python3 - "$MG_BUILD_DIR" "${MG_FAULT_FILTER:-}" <<'EOF2' || mg_fail "the game did not survive a damaged file"
import concurrent.futures
import os
import pathlib
import random
import re
import subprocess
import sys

build = pathlib.Path(sys.argv[1])
pattern = re.compile(sys.argv[2]) if sys.argv[2] else None
content = build / "content"
runner = build / "morrowgate-runner"
work = pathlib.Path.cwd()
script = work / "damaged_start.txt"
files = sorted(p.relative_to(content).as_posix() for p in content.rglob("*") if p.is_file())
if pattern:
    files = [f for f in files if pattern.search(f)]
if len(files) < (1 if pattern else 50):
    sys.exit(f"FAIL: only {len(files)} files in {content}")
KINDS = ("missing", "half", "random")
# Past this a case is taken to hang: a case plays in a few seconds.
CASE_SECONDS = 120


def make_root(folder, damaged, kind):
    for rel in files:
        target = folder / rel
        target.parent.mkdir(parents=True, exist_ok=True)
        if rel != damaged:
            target.symlink_to(content / rel)
            continue
        data = (content / rel).read_bytes()
        if kind == "half":
            target.write_bytes(data[: len(data) // 2])
        elif kind == "random":
            target.write_bytes(random.Random(f"{rel}:{kind}").randbytes(len(data)))


def run_case(index, damaged, kind):
    folder = work / f"case{index}"
    make_root(folder, damaged, kind)
    try:
        done = subprocess.run([str(runner), "--draw-every", "25", str(script)], cwd=folder,
                              capture_output=True, timeout=CASE_SECONDS)
    except subprocess.TimeoutExpired:
        return f"{damaged} {kind}: hung (still running after {CASE_SECONDS} s)"
    out = done.stdout.decode("utf-8", "replace") + done.stderr.decode("utf-8", "replace")
    problems = []
    if done.returncode != 0:
        tail = " | ".join(out.strip().splitlines()[-3:])
        problems.append(f"exit {done.returncode} ({tail})")
    scenes = re.findall(r"^scene (\d+)$", out, re.M)
    if scenes != ["2", "1"]:
        problems.append(f"scenes {scenes}, not the game and then the title")
    name = pathlib.PurePosixPath(damaged).name.lower()
    # The sound manager's load trace ("3<tab>Sound/Shot.wav"), the line naming each stage file as it starts
    # ("Data/Stage1.txt: stage 1 of 2, 150 objects") and the stage count's account of a stage file it leaves
    # out ("Data/Game.txt: Data/Stage3.txt is not played: ...") are the game's own record of every load, not
    # lines about damage.
    record = re.compile(r"\d+\t|Data/Stage\d+\.txt: stage \d+ of \d+, \d+ objects$|"
                        r"Data/Game\.txt: Data/Stage\d+\.txt is not played: ")
    about = [line for line in out.splitlines() if name in line.lower() and not record.match(line)]
    if len(about) > 1:
        problems.append(f"{len(about)} lines about the file: {about[:4]}")
    if not problems:
        subprocess.run(["rm", "-rf", str(folder)])
        return None
    return f"{damaged} {kind}: " + "; ".join(problems)


cases = [(f, k) for f in files for k in KINDS]
workers = max(1, (os.cpu_count() or 2) // 2)
with concurrent.futures.ThreadPoolExecutor(workers) as pool:
    results = list(pool.map(lambda c: run_case(c[0], *c[1]), enumerate(cases)))
failures = [r for r in results if r]
for failure in failures:
    print("FAIL:", failure)
print(f"fault matrix: {len(cases)} cases ({len(files)} files, {len(KINDS)} kinds), {len(failures)} with a fault")
sys.exit(1 if failures else 0)
EOF2
