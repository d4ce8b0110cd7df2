#!/usr/bin/env python3
"""Finds the designer's parts in a screenshot of its window (a binary PPM), for the smoke test
that drives the real program with xdotool. Prints shell assignments:

  PAGE_X PAGE_Y   the page's top-left corner (the white page on the canvas's grey)
  TAB0 TAB1 ...   the centres of the page tabs, TAB_Y their row
  NAME_X NAME_Y   the centre of the "Field Name" box (when an object is selected)
  TOOLS_X TOOLS_Y the centre of the "Image Select Field" tool, whose green glyph is unique

All in window coordinates.
"""
import sys

GREY = (0xE8, 0xE8, 0xE8)  # the canvas around the page
WHITE = (255, 255, 255)
GLYPH_GREEN = (60, 140, 60)  # the image select tool's landscape


def load_ppm(path):
    data = open(path, "rb").read()
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] != b"\n":
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit("screen_find: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[i + 1:]


def main():
    w, h, px = load_ppm(sys.argv[1])

    def at(x, y):
        k = (y * w + x) * 3
        return px[k], px[k + 1], px[k + 2]

    # The page: the first white pixel after the canvas grey on a row through the page's
    # middle, then upwards the first white pixel after the grey above it.
    row = h * 6 // 10
    left = next((x for x in range(1, w) if at(x, row) == WHITE and at(x - 1, row) == GREY), None)
    if left is None:
        sys.exit("screen_find: no page on the canvas")
    top = next(y for y in range(1, h) if at(left + 3, y) == WHITE and at(left + 3, y - 1) == GREY)
    print(f"PAGE_X={left} PAGE_Y={top}")

    # The tabs lie below the canvas; their frames are the dark columns just under its edge.
    bottom = top
    while bottom < h and at(left - 10, bottom) == GREY:
        bottom += 1
    tab_row = bottom + 3
    edges = [x for x in range(max(0, left - 60), min(w, left + 700))
             if sum(at(x, tab_row)) // 3 < 200]
    edges = [x for i, x in enumerate(edges) if i == 0 or x > edges[i - 1] + 3]
    for i in range(len(edges) - 1):
        print(f"TAB{i}={(edges[i] + edges[i + 1]) // 2}")
    print(f"TAB_Y={bottom + 12}")

    # The "Field Name" box: 120 pixels wide, white while enabled, in the lowest toolbar row,
    # above the (white) ruler, which ends 27 pixels above the page.
    name = None
    for y in range(top - 27 - 25 - 3, 0, -1):
        x = 0
        while x < w and name is None:
            if at(x, y) == WHITE:
                s = x
                while x < w and at(x, y) == WHITE:
                    x += 1
                if 110 <= x - s <= 122:
                    name = ((s + x) // 2, y - 7)
            else:
                x += 1
        if name:
            break
    if name:
        print(f"NAME_X={name[0]} NAME_Y={name[1]}")

    green = [(x, y) for y in range(0, top) for x in range(w) if at(x, y) == GLYPH_GREEN]
    if green:
        xs = [p[0] for p in green]
        ys = [p[1] for p in green]
        print(f"TOOLS_X={(min(xs) + max(xs)) // 2} TOOLS_Y={(min(ys) + max(ys)) // 2 - 4}")


if __name__ == "__main__":
    main()
