"""The playthrough's pictures, each at the moment a kind of gimmick acts, against what it must show."""
from shots import Shots, brass, flame, expect, expect_game_clear_then_title, finish


def dark_wood(r, g, b):
    # Oiled gate and portcullis timber; sandstone, floor tiles and parchment are all lighter.
    return r > g > b and r - b > 60 and r < 160 and g < 110


def serpentine(r, g, b):
    # Stage 3's dark green floor squares; its marble and verdigris are paler.
    return g > r + 30 and g >= b and r < 110


shots = Shots(["s1-fire-burning", "s1-fire-out", "s1-door-closed", "s1-door-open", "s1-key-lying",
               "s1-key-floating", "s1-keydoor-closed", "s1-keydoor-open", "s2-fire-burning", "s2-fire-out",
               "s2-gate-up", "s2-lever-mover", "s2-pool-low", "s2-pool-raised", "s3-fire-burning", "s3-fire-out",
               "s3-gate-closed", "s3-gate-open", "s3-lift-down", "s3-lift-up", "s3-key-lying", "s3-key-floating",
               "s3-keydoor-closed", "s3-keydoor-open", "s3-door-closed", "s3-door-open", "s3-pool-low",
               "s3-pool-raised", "game-clear", "title"])
middle = (120, 60, 520, 400)

for stage in ("s1", "s2", "s3"):
    before, after = (shots.count(f"{stage}-fire-{n}", middle, flame) for n in ("burning", "out"))
    # Sandstone floor tiles share some of the flame's orange: the flame itself is most of it.
    expect(before > 2000 and after < before // 5, f"{stage}: the fire is out ({before} -> {after} flame pixels)")

d = shots.differ("s1-door-closed", "s1-door-open", middle)
expect(d > 40000, f"s1: the double door stands open ({d} pixels of the doorway changed)")
held = (420, 300, 560, 400)
lying, floating = (shots.count(f"s1-key-{n}", held, brass) for n in ("lying", "floating"))
expect(lying < 20 and floating > 150, f"s1: the taken key floats in the lower right ({lying} -> {floating} brass pixels)")
d = shots.differ("s1-keydoor-closed", "s1-keydoor-open", middle)
expect(d > 40000, f"s1: the key door swung open ({d} pixels changed)")

high, under = shots.count("s2-gate-up", (225, 40, 360, 240), dark_wood), shots.count("s2-gate-up", (230, 250, 350, 400), dark_wood)
expect(high > 10000 and under < 5000, f"s2: the sluice gate is wound up ({high} timber pixels above the way, {under} in it)")
# The floor is looked at left of the lever's board, whose wooden stand fills the lower right.
high, low = shots.count("s2-lever-mover", (160, 0, 480, 120), dark_wood), shots.count("s2-lever-mover", (160, 360, 330, 480), dark_wood)
expect(high > 5000 and low < 2500, f"s2: the lever's portcullis is up ({high} timber pixels at the top, {low} at the floor)")
d = shots.differ("s2-pool-low", "s2-pool-raised", (100, 150, 540, 420))
expect(d > 15000, f"s2: the pool is filled and its raft raised ({d} pixels changed)")

# Stage 3: the button under the fire swings the pivot gate open, the wheel raises the lift, the key taken on
# the tower opens its door, and the lever reached from the raised raft opens the double door.
d = shots.differ("s3-gate-closed", "s3-gate-open", middle)
expect(d > 30000, f"s3: the pivot gate swung open ({d} pixels of the gateway changed)")
# Where the lift's plate showed the floor's dark serpentine squares, the raised lift's pale marble side stands.
lift = (240, 100, 520, 240)
down, up = (shots.count(f"s3-lift-{n}", lift, serpentine) for n in ("down", "up"))
expect(up < down // 3, f"s3: the wheel raised the lift ({down} -> {up} floor pixels where it stands)")
lying, floating = (shots.count(f"s3-key-{n}", held, brass) for n in ("lying", "floating"))
expect(lying < 20 and floating > 150, f"s3: the key taken on the tower floats ({lying} -> {floating} brass pixels)")
for door in ("keydoor", "door"):
    d = shots.differ(f"s3-{door}-closed", f"s3-{door}-open", middle)
    expect(d > 40000, f"s3: the {door} stands open ({d} pixels changed)")
d = shots.differ("s3-pool-low", "s3-pool-raised", (100, 150, 540, 420))
expect(d > 15000, f"s3: the pool is filled and its raft raised ({d} pixels changed)")

expect_game_clear_then_title(shots, "s3-door-open")
finish()
