#!/usr/bin/env python3
"""Writes a sheet definition (.csd, version 2) from a small JSON description, for tests that
need a sheet the example generator does not make (hostile texts, files named by the sheet).

Usage: csd_writer.py OUT.csd JSON

JSON: {"Script": ..., "ExternalScriptFiles": ..., "DataStoreFiles": ..., "EventOnLoad": ...,
       "Pages": [{"Name": ..., "Objects": [{"Type": 2 | 3, "Name": ..., "Source": ...,
                                            "Text": ..., "Font": ..., "Rect": [x0, y0, x2, y2]}]}]}
Every member may be left out. Texts are written in Windows-1252, as the format holds them.
"""
import json
import struct
import sys


def i32(n):
    return struct.pack("<i", n)


def dbl(d):
    return struct.pack("<d", d)


def boolean(b):
    return i32(0 if b else 1)  # the format stores 0 for true


def text(s):
    b = s.encode("cp1252")
    return i32(len(b)) + b


def text_object(o):
    """A label (2) or edit field (3) with four corner points."""
    x0, y0, x2, y2 = o.get("Rect", [0.5, 0.5, 3, 1])
    rec = i32(o.get("Type", 3)) + text(o.get("Name", "")) + text(o.get("Source", ""))
    rec += boolean(False) + boolean(True) + boolean(False) + boolean(False) + text("") + i32(0)
    rec += dbl(1) + i32(0) + i32(0) + boolean(False)
    rec += text(o.get("Text", "")) + text(o.get("Font", "Verdana")) + dbl(12)
    rec += boolean(False) * 3 + i32(0) + boolean(True) + i32(0) * 2
    rec += boolean(False) + boolean(False) + i32(0) + i32(0) * 2
    rec += i32(4) + dbl(x0) + dbl(y0) + dbl(x0) + dbl(y2) + dbl(x2) + dbl(y2) + dbl(x2) + dbl(y0)
    return rec


def page(p):
    objects = p.get("Objects", [])
    return (text(p.get("Name", "")) + i32(0) * 4 + i32(len(objects)) +
            b"".join(text_object(o) for o in objects))


def sheet(d):
    out = b"CSD" + i32(2) + text("") + text("") + i32(1)
    out += dbl(8.5) + dbl(11) + i32(0) + boolean(False) + dbl(0.125) + boolean(False)
    out += dbl(0.5) + dbl(8.5) + dbl(11) + dbl(0.125) + dbl(0.5) + i32(0) * 4
    out += text(d.get("Script", "")) + text("") + text(d.get("ExternalScriptFiles", ""))
    out += text(d.get("EventOnLoad", "")) + text("") * 3
    pages = d.get("Pages", [{"Name": "Page 1"}])
    out += i32(0) + i32(len(pages)) + b"".join(page(p) for p in pages)
    return out + text(d.get("DataStoreFiles", "")) + i32(0) + i32(0) * 2


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    with open(sys.argv[1], "wb") as f:
        f.write(sheet(json.loads(sys.argv[2])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
