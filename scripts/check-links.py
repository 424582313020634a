#!/usr/bin/env python3
"""Checks that every relative link in README.md and docs/*.md names a file of the checkout and, where it
names a heading (page.md#heading or #heading), that the page has that heading. Links to other sites are
left alone; code blocks and inline code are not read. Prints each broken link as FILE:LINE: TARGET and
exits 1 when there is one.

  scripts/check-links.py [ROOT]     (default: the checkout this script is in)
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(text):
    """The lines outside fenced code blocks, with their numbers."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line


def anchor(heading):
    """The anchor a repository page gives a heading: lower case, punctuation dropped, blanks as hyphens."""
    text = re.sub(r"[`*]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(page):
    seen = {}
    names = set()
    for _, line in prose_lines(page.read_text(encoding="utf-8")):
        m = HEADING.match(line)
        if not m:
            continue
        name = anchor(m.group(1))
        count = seen.get(name, 0)
        seen[name] = count + 1
        names.add(name if count == 0 else f"{name}-{count}")
    return names


def check(root):
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    broken = []
    for page in pages:
        if not page.exists():
            continue
        text = page.read_text(encoding="utf-8")
        for number, line in prose_lines(text):
            for m in LINK.finditer(re.sub(r"`[^`]*`", "``", line)):
                target = m.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                    continue  # another site, or mail
                path, _, fragment = target.partition("#")
                where = (page.parent / path).resolve() if path else page.resolve()
                if root not in where.parents and where != root:
                    broken.append(f"{page.relative_to(root)}:{number}: {target} (outside the checkout)")
                elif not where.exists():
                    broken.append(f"{page.relative_to(root)}:{number}: {target} (no such file)")
                elif fragment and where.suffix == ".md" and fragment.lower() not in anchors(where):
                    broken.append(f"{page.relative_to(root)}:{number}: {target} (no such heading)")
    return broken


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    broken = check(root)
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
