#!/usr/bin/env python3
"""Counts the pixels of a screenshot's rectangle by colour: the root window's
colour, black, and any other colour, and where the pixels not of the root's
colour lie.
  screen_colours.py SHOT.png RRGGBB X Y W H
prints "root=N black=N other=N box=X,Y,W,H" (box=none when every pixel is
the root's colour)."""
import subprocess
import sys


def main():
    shot, root_hex = sys.argv[1], sys.argv[2]
    x, y, w, h = (int(v) for v in sys.argv[3:7])
    ppm = subprocess.run(["convert", shot, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    # P6, width, height, maximum, then the pixels after one whitespace byte.
    fields, rest = [], ppm
    while len(fields) < 4:
        rest = rest.lstrip()
        end = next(i for i, b in enumerate(rest) if b in b" \t\r\n")
        fields.append(rest[:end])
        rest = rest[end:]
    pixels = rest[1:]
    width, height = int(fields[1]), int(fields[2])
    root = tuple(int(root_hex[i:i + 2], 16) for i in (0, 2, 4))
    counts = {"root": 0, "black": 0, "other": 0}
    box = None
    for row in range(max(0, y), min(height, y + h)):
        start = (row * width + max(0, x)) * 3
        stop = (row * width + min(width, x + w)) * 3
        line = pixels[start:stop]
        for i in range(0, len(line), 3):
            p = line[i], line[i + 1], line[i + 2]
            if all(abs(a - b) <= 6 for a, b in zip(p, root)):
                counts["root"] += 1
                continue
            if max(p) <= 6:
                counts["black"] += 1
            else:
                counts["other"] += 1
            column = max(0, x) + i // 3
            box = [min(box[0], column), min(box[1], row), max(box[2], column), row] if box else [column, row, column, row]
    where = "box=%d,%d,%d,%d" % (box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1) if box else "box=none"
    print("root=%(root)d black=%(black)d other=%(other)d" % counts, where)


main()
