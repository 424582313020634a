"""Reading the whole-program tests' screenshots: 640 x 480 raw RGB or RGBA files made by
ImageMagick's convert, the pixels of a box, colours by name, and a tally of what was expected.

    from shots import Shots, brass, expect, finish
    shots = Shots(["start", "taken"])   # start.rgb or start.rgba, ...
    expect(shots.count("taken", (420, 300, 560, 400), brass) > 200, "the key floats")
    finish()
"""
import os
import sys

WIDTH, HEIGHT = 640, 480


class Shots:
    def __init__(self, names):
        self.data = {}
        for name in names:
            for ext, size in (("rgb", 3), ("rgba", 4)):
                if os.path.exists(f"{name}.{ext}"):
                    self.data[name] = (open(f"{name}.{ext}", "rb").read(), size)
                    break
            else:
                raise SystemExit(f"no picture {name}")

    def pixel(self, name, x, y):
        d, size = self.data[name]
        i = (y * WIDTH + x) * size
        return d[i], d[i + 1], d[i + 2]

    def count(self, name, box, test):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(*self.pixel(name, x, y)))

    def differ(self, a, b, box, threshold=60):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                   if sum(abs(u - v) for u, v in zip(self.pixel(a, x, y), self.pixel(b, x, y))) > threshold)


def brass(r, g, b):
    return r > 150 and g > 100 and b < 90 and r - b > 90


def wood(r, g, b):
    return r > g > b and r - b > 50 and not brass(r, g, b)


def flame(r, g, b):
    return r > 200 and 60 < g < 200 and b < 90


_failed = []


def expect(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        _failed.append(what)


def expect_game_clear_then_title(shots, in_stage):
    """The clear picture and then the title are drawn over the whole screen: each differs from what came before."""
    d = shots.differ(in_stage, "game-clear", (64, 160, 576, 320))
    expect(d > 10000, f"the game-clear picture shows ({d} pixels changed)")
    d = shots.differ("game-clear", "title", (0, 0, 640, 480))
    expect(d > 30000, f"the title is back ({d} pixels changed)")


def finish():
    sys.exit(1 if _failed else 0)
