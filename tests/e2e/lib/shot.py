#!/usr/bin/env python3
"""Reads screenshots for the end-to-end scripts (through ImageMagick's PPM output).

  shot.py size FILE                 -> "W H"
  shot.py count FILE X Y W H R G B  -> pixels of that colour in the region
  shot.py run FILE R G B            -> the longest horizontal run of that colour in the
                                       middle fifth of the rows (the exit box's outline)
  shot.py split FILE                -> horizontal pixel pairs (2x, 2x+1) that differ; 0 for a
                                       picture scaled up twice from half its width
  shot.py pitch R G B FILE...       -> the rain's row pitch (its glyph cells' height) over the
                                       background colour R G B: the lag at which the rows' ink
                                       best repeats
  shot.py colpitch R G B FILE...    -> the rain's column pitch (its glyph slots' width): the
                                       smallest period of the slots' grid in the columns' ink
  shot.py ink FILE R G B            -> pixels not of that (background) colour
"""
import subprocess
import sys


def load(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]


def row_pitch(background, paths):
    """The lag at which the rows' ink (pixels not of the background) best repeats itself: every
    glyph cell sits on one grid of rows, so baselines and stems line up a row pitch apart. The
    smallest lag within 5 % of the best: its multiples repeat almost as well."""
    profiles = []
    for path in paths:
        width, height, px = load(path)
        ink = [width - px[y * width * 3:(y + 1) * width * 3].count(background) for y in range(height)]
        mean = sum(ink) / len(ink)
        profiles.append([v - mean for v in ink])
    shortest = min(len(p) for p in profiles)
    score = {}
    for lag in range(5, shortest // 3):
        num = den = 0.0
        for p in profiles:
            num += sum(p[y] * p[y + lag] for y in range(len(p) - lag))
            den += sum(v * v for v in p) * (len(p) - lag) / len(p)
        score[lag] = num / den if den else 0
    if not score:
        return 0
    best = max(score.values())
    return min(lag for lag, v in score.items() if v >= 0.95 * best)


def column_ink(background, path):
    """Pixels not of the background in each column of the picture."""
    width, height, px = load(path)
    ink = [0] * width
    for y in range(height):
        line = px[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            ink[x] += line[x * 3:x * 3 + 3] != background
    return ink


def column_pitch(background, paths):
    """The rain's columns stand on a grid of slots from the left edge, every glyph at the same
    place in its slot: folded at the true pitch (or a multiple), the columns' ink gathers at the
    glyphs' places and leaves their side bearings (nearly) empty; folded at any other width it
    spreads evenly. Each width's score is its emptiest place's ink against the mean; the pitch
    is the smallest width scoring well apart from the rest: within a third of the way from the
    best score to the median one (a multiple of the pitch may score a little better)."""
    inks = [column_ink(background, p) for p in paths]
    score = {}
    for pitch in range(4, 41):
        folded = [0] * pitch
        for ink in inks:
            for x in range(len(ink) - len(ink) % pitch):
                folded[x % pitch] += ink[x]
        mean = sum(folded) / pitch
        score[pitch] = min(folded) / mean if mean else 1.0
    best = min(score.values())
    median = sorted(score.values())[len(score) // 2]
    return min(p for p, v in score.items() if v <= best + (median - best) / 3)


def main():
    if sys.argv[1] == "pitch":
        print(row_pitch(bytes(map(int, sys.argv[2:5])), sys.argv[5:]))
        return
    if sys.argv[1] == "colpitch":
        print(column_pitch(bytes(map(int, sys.argv[2:5])), sys.argv[5:]))
        return
    cmd, path = sys.argv[1], sys.argv[2]
    width, height, px = load(path)
    if cmd == "size":
        print(width, height)
    elif cmd == "count":
        x, y, w, h, r, g, b = map(int, sys.argv[3:10])
        want = bytes((r, g, b))
        n = 0
        for row in range(max(y, 0), min(y + h, height)):
            line = px[(row * width) * 3:(row * width + width) * 3]
            for col in range(max(x, 0), min(x + w, width)):
                n += line[col * 3:col * 3 + 3] == want
        print(n)
    elif cmd == "run":
        want = bytes(map(int, sys.argv[3:6]))
        best = 0
        for row in range(height * 2 // 5, height * 3 // 5):
            line = px[(row * width) * 3:(row * width + width) * 3]
            run = 0
            for col in range(width):
                run = run + 1 if line[col * 3:col * 3 + 3] == want else 0
                best = max(best, run)
        print(best)
    elif cmd == "ink":
        background = bytes(map(int, sys.argv[3:6]))
        print(sum(px[i:i + 3] != background for i in range(0, width * height * 3, 3)))
    elif cmd == "split":
        n = 0
        for row in range(height):
            line = px[(row * width) * 3:(row * width + width) * 3]
            for col in range(0, width - 1, 2):
                n += line[col * 3:col * 3 + 3] != line[col * 3 + 3:col * 3 + 6]
        print(n)


main()
