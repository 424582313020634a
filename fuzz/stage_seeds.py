#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_stage into a folder: the shipped stage files, and the stage-file
snippets of the gimmick tests, one stage per test file and one per snippet."""
import pathlib
import re
import sys

SOURCE = pathlib.Path(__file__).resolve().parent.parent
BLOCK = re.compile(r'"((?:CObject|CBoard|CDoor|CFire|CGoal|CKey|CKeyDoor|CLightObject|CMoveObject|CRotObject|'
                   r'CSwitch|CLeverSwitch|CTorch|CTreasureBox|CWaterSurface|CWaterwheel)\{(?:[^"\\]|\\.)*)"')
# The tests' small meshes are not in the content root; a generated mesh stands in.
TEST_MESHES = re.compile(r'Xfile/(Box|Square)\.x')


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    stand_in = sys.argv[2] if len(sys.argv) > 2 else "Xfile/Box.x"
    count = 0
    for stage in sorted((SOURCE / "content" / "Data").glob("Stage*.txt")):
        (out / stage.name).write_bytes(stage.read_bytes())
        count += 1
    for test in sorted((SOURCE / "tests").glob("*/*Test.cpp")):
        blocks = [TEST_MESHES.sub(stand_in, b.replace('\\"', '"')) for b in BLOCK.findall(test.read_text())]
        if not blocks:
            continue
        (out / f"{test.stem}.txt").write_text("Gimmick{\n" + "\n".join(blocks) + "\n}end\n")
        count += 1
        for n, block in enumerate(blocks):
            (out / f"{test.stem}-{n}.txt").write_text("Gimmick{\n" + block + "\n}end\n")
            count += 1
    print(f"{count} seeds in {out}")


main()
