#!/usr/bin/env python3
"""Writes a runner script in which a careless player plays for N frames: keys go down and up at
random, several at once now and then, the mouse jerks about, and now and again the player presses
Escape back to the title and chooses Start again. The same seed gives the same script.

The player never quits: on the title (and while it fades into the game) it holds no key and never
presses Escape; it chooses Start with Up, then Return.

  monkey.py --seed 7 --frames 5000 -o monkey.txt
"""
import argparse
import random
import sys

# The keys of play; Escape is pressed only on purpose, back to the title.
PLAY_KEYS = ["W", "A", "S", "D", "Q", "Z", "Space", "Return", "Up", "Down", "Left", "Right", "LButton"]
# From the frame Start is chosen to the first frame of play: the title's fade and the stage's.
START_TO_PLAY = 175
# The first frame on which the title takes a key.
FIRST_START = 20
# Frames between the Escape and the choice of Start on the title.
TITLE_PAUSE = 30


class Monkey:
    def __init__(self, seed, frames, escape_every):
        self.rng = random.Random(seed)
        self.frames = frames
        self.escape_every = escape_every
        self.lines = ["answer no", f"seed {seed}"]
        self.held = set()
        self.starts = 0
        self.escapes = 0

    def at(self, frame, what):
        if frame < self.frames:
            self.lines.append(f"at {frame} {what}")

    def release_all(self, frame):
        for key in sorted(self.held):
            self.at(frame, f"up {key}")
        self.held.clear()

    def choose_start(self, frame):
        """Up selects Start, Return confirms it; answers the first frame of play."""
        self.at(frame, "down Up")
        self.at(frame + 2, "up Up")
        self.at(frame + 4, "down Return")
        self.at(frame + 6, "up Return")
        self.starts += 1
        return frame + 4 + START_TO_PLAY

    def press(self, frame, key):
        if key in self.held:
            self.at(frame, f"up {key}")
            self.held.discard(key)
        else:
            self.at(frame, f"down {key}")
            self.held.add(key)

    def play(self):
        rng = self.rng
        frame = self.choose_start(FIRST_START)
        next_escape = frame + round(rng.expovariate(1.0 / self.escape_every))
        while frame < self.frames:
            roll = rng.random()
            if frame >= next_escape:
                # Back to the title with nothing held, and Start again.
                self.release_all(frame)
                self.at(frame + 1, "down Escape")
                self.at(frame + 3, "up Escape")
                self.escapes += 1
                frame = self.choose_start(frame + 3 + TITLE_PAUSE)
                next_escape = frame + round(rng.expovariate(1.0 / self.escape_every))
                continue
            if roll < 0.05:
                # Everything at once: a handful of keys in the same frame.
                for key in rng.sample(PLAY_KEYS, rng.randint(3, 7)):
                    self.press(frame, key)
            elif roll < 0.35:
                self.press(frame, rng.choice(PLAY_KEYS))
            elif roll < 0.55:
                self.at(frame, f"mouse {rng.randint(-300, 300)} {rng.randint(-120, 120)}")
            frame += rng.choice((1, 1, 2, 3, 5, 8, 13))
        self.at(self.frames - 1, "end")
        header = self.lines[:2]
        commands = sorted(self.lines[2:], key=lambda line: int(line.split()[1]))
        return "\n".join(header + commands) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--frames", type=int, default=5000)
    parser.add_argument("--escape-every", type=float, default=1500.0,
                        help="mean frames of play between two returns to the title")
    parser.add_argument("-o", "--output", default="-")
    parser.add_argument("--starts", action="store_true",
                        help="print on standard error how many times the script chooses Start")
    a = parser.parse_args()
    if a.frames < FIRST_START + START_TO_PLAY + 10:
        sys.exit("monkey.py: too few frames to reach the stage")
    monkey = Monkey(a.seed, a.frames, a.escape_every)
    text = monkey.play()
    if a.output == "-":
        sys.stdout.write(text)
    else:
        with open(a.output, "w", encoding="utf-8") as out:
            out.write(text)
    if a.starts:
        print(monkey.starts, file=sys.stderr)


if __name__ == "__main__":
    main()
