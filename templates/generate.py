#!/usr/bin/env python3
"""Writes the starter sheets' JSON sources (templates/*/*.json) from their Python
descriptions. Run it by hand after changing one; the build only reads the JSON files.
Needs ImageMagick's `convert` and the fonts the sheets use (it measures centred labels)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import fantasy_d20  # noqa: E402
import old_school  # noqa: E402
import investigator_d100  # noqa: E402
import blank  # noqa: E402

TEMPLATES = {
    "fantasy-d20": fantasy_d20,
    "old-school": old_school,
    "investigator-d100": investigator_d100,
    "blank-letter": blank.Letter,
    "blank-a4": blank.A4,
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for slug, module in TEMPLATES.items():
        path = os.path.join(here, slug, slug + ".json")
        module.build().write(path)
        print("wrote", os.path.relpath(path, here))
