#!/usr/bin/env python3
"""Reads screenshots for the Wayland end-to-end script (through ImageMagick's PPM output).

  shot.py size FILE                 -> "W H"
  shot.py count FILE X Y W H R G B  -> pixels of that colour in the region
  shot.py run FILE R G B            -> the longest horizontal run of that colour in the
                                       middle fifth of the rows (the exit box's outline)
  shot.py split FILE                -> horizontal pixel pairs (2x, 2x+1) that differ; 0 for a
                                       picture scaled up twice from half its width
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


def main():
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
    elif cmd == "split":
        n = 0
        for row in range(height):
            line = px[(row * width) * 3:(row * width + width) * 3]
            for col in range(0, width - 1, 2):
                n += line[col * 3:col * 3 + 3] != line[col * 3 + 3:col * 3 + 6]
        print(n)


main()
