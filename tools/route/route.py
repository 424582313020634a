#!/usr/bin/env python3
"""Turns a route (what a player does, step after step) into a runner script.

A route is one step a line, `#` starting a comment:

  answer no            the answer to the full-screen question
  seed 7               the random seed
  start                answer no (unless answered), Start on the title, and the fade into stage 1: the next
                       step is on the first frame of play
  start Stage2         the game starts in that stage (the script's stage line, as --stage), and the fade-in:
                       the next step is on the first frame of play
  wait 60              nothing for 60 frames
  press Return [2]     a key held for 2 frames (or the number given), then released
  hold W 120           the same, for the given frames
  turn 90              turn right by 90 degrees in one frame (negative: left)
  look 10              look down by 10 degrees (negative: up)
  walk 5               walk ahead 5 units (W held for 5 / step frames)
  strafe -2            step sideways 2 units (D, or A when negative)
  back 1               walk backwards (S)
  walkjump 5 2.5       walk 5 units, jumping once 2.5 units along
  jump                 Space for 2 frames, then the time of a jump
  shoot 60             water for 60 frames (Q)
  shot name.png        the picture of the next frame
  snap name.png        the picture of the frame the last step ended on (takes no frame of its own)
  pos                  print the position (Z)
  console out.txt      everything printed so far
  expect WORDS         the run fails (the runner's exit code 5) unless the game has printed WORDS by now
  end                  the run ends after the next frame

The walking step, the mouse's pixels per degree and the time of a jump are the player's own values,
read from Data/Player.txt ("MoovePower{", "MouseAng{", "JumpPower{", "Gravity{") of the content root
given with --content; a folder without that file, or a file without one of them, is an error.
"""
import argparse
import os
import re
import sys

# Frames of the game's start, counted as the runner counts them: Start is chosen on the title at frame 20
# (Space down for two frames), the title fades out and stage 1 fades in; frame 192 is the first of play.
TITLE_START_FRAME = 20
TITLE_TO_PLAY = 192
# Entered directly (the runner's --stage), a stage's fade-in takes 86 updates: frame 86 is the first of play.
STAGE_TO_PLAY = 86


def player_value(text, keyword):
    m = re.search(re.escape(keyword) + r"\s+([-0-9.]+)", text)
    return float(m.group(1)) if m else None


class Script:
    def __init__(self, step, pixels_per_degree, air_frames):
        self.frame = 0
        self.lines = []
        self.header = []
        self.step = step
        self.ppd = pixels_per_degree
        self.air = air_frames

    def at(self, frame, what):
        self.lines.append(f"at {frame} {what}")

    def key(self, key, frames):
        self.at(self.frame, f"down {key}")
        self.at(self.frame + frames, f"up {key}")
        self.frame += frames + 1

    def walk(self, key, units, jump_at=None):
        frames = max(1, round(abs(units) / self.step))
        self.at(self.frame, f"down {key}")
        if jump_at is not None:
            j = self.frame + round(jump_at / self.step)
            self.at(j, "down Space")
            self.at(j + 2, "up Space")
        self.at(self.frame + frames, f"up {key}")
        self.frame += frames + 1

    def run(self, route):
        for number, raw in enumerate(route.splitlines(), 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            op, args = line[0], line[1:]
            try:
                self.apply(op, args)
            except (IndexError, ValueError) as e:
                sys.exit(f"route line {number}: {raw.strip()}: {e}")
        return "\n".join(self.header + self.lines) + "\n"

    def apply(self, op, args):
        if op in ("answer", "seed"):
            self.header.append(f"{op} {args[0]}")
        elif op == "start":
            if self.lines or self.frame:
                raise ValueError("'start' comes before every step that takes frames")
            if not any(line.startswith("answer ") for line in self.header):
                self.header.append("answer no")
            if args:
                self.header.append(f"stage {args[0]}")
                self.frame = STAGE_TO_PLAY
            else:
                self.frame = TITLE_START_FRAME
                self.key("Space", 2)
                self.frame = TITLE_TO_PLAY
        elif op == "wait":
            self.frame += int(args[0])
        elif op in ("press", "hold"):
            self.key(args[0], int(args[1]) if len(args) > 1 else 2)
        elif op == "turn":
            self.at(self.frame, f"mouse {round(float(args[0]) * self.ppd)} 0")
            self.frame += 2
        elif op == "look":
            self.at(self.frame, f"mouse 0 {round(float(args[0]) * self.ppd)}")
            self.frame += 2
        elif op == "walk":
            self.walk("W" if float(args[0]) >= 0 else "S", float(args[0]))
        elif op == "back":
            self.walk("S", float(args[0]))
        elif op == "strafe":
            self.walk("D" if float(args[0]) >= 0 else "A", float(args[0]))
        elif op == "walkjump":
            self.walk("W", float(args[0]), float(args[1]))
            self.frame += self.air
        elif op == "jump":
            self.key("Space", 2)
            self.frame += self.air
        elif op == "shoot":
            self.key("Q", int(args[0]))
        elif op == "shot":
            self.at(self.frame, f"shot {args[0]}")
            self.frame += 1
        elif op == "snap":
            self.at(max(self.frame - 1, 0), f"shot {args[0]}")
        elif op == "pos":
            self.key("Z", 1)
        elif op == "console":
            self.at(self.frame, f"console {args[0]}")
            self.frame += 1
        elif op == "expect":
            if not args:
                raise ValueError("'expect' takes the words the game must have printed")
            self.at(max(self.frame - 1, 0), "expect " + " ".join(args))
        elif op == "end":
            self.at(self.frame, "end")
        else:
            raise ValueError(f"unknown step '{op}'")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("route")
    parser.add_argument("--content", default=".", help="content root holding Data/Player.txt")
    parser.add_argument("-o", "--output", default="-")
    a = parser.parse_args()
    player_file = os.path.join(a.content, "Data", "Player.txt")
    try:
        player = open(player_file, encoding="utf-8").read()
    except OSError as e:
        sys.exit(f"route.py: {a.content} is not a content root: {player_file} cannot be read ({e.strerror})")
    values = {}
    for keyword in ("MoovePower{", "MouseAng{", "JumpPower{", "Gravity{"):
        values[keyword] = player_value(player, keyword)
        if values[keyword] is None:
            sys.exit(f"route.py: {player_file} has no {keyword} value: the route cannot tell how the player moves")
    step, ppd = values["MoovePower{"], values["MouseAng{"]
    jump, gravity = values["JumpPower{"], values["Gravity{"]
    air = int(2 * jump / gravity) + 4 if gravity > 0 else 30
    text = Script(step, ppd, air).run(open(a.route, encoding="utf-8").read())
    if a.output == "-":
        sys.stdout.write(text)
    else:
        open(a.output, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
