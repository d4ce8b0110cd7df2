#!/usr/bin/env bash
# Draws the templates' emblems with ImageMagick into their folders (run by hand after a change;
# the PNG files are kept in the repository).
set -euo pipefail
cd "$(dirname "$0")"

# Fantasy d20: a twenty-sided die seen from the front, in deep red ink.
convert -size 300x300 xc:none -stroke '#7a1f1f' -strokewidth 10 -fill '#f3e6cf' \
  -draw 'polygon 150,18 264,84 264,216 150,282 36,216 36,84' \
  -fill '#e8d3ad' -draw 'polygon 150,78 226,206 74,206' \
  -fill none -strokewidth 7 \
  -draw 'line 150,18 150,78' -draw 'line 264,84 226,206' -draw 'line 36,84 74,206' \
  -draw 'line 264,216 226,206' -draw 'line 36,216 74,206' -draw 'line 150,282 226,206' \
  -draw 'line 150,282 74,206' -draw 'line 264,84 150,78' -draw 'line 36,84 150,78' \
  -stroke none -fill '#7a1f1f' -font DejaVu-Serif-Bold -pointsize 64 -gravity center \
  -annotate +0+22 '20' fantasy-d20/emblem.png

# Old-school: a heater shield with a cross, in black ink.
convert -size 300x300 xc:none -stroke black -strokewidth 10 -fill white \
  -draw 'path "M 50,30 L 250,30 L 250,140 Q 250,240 150,285 Q 50,240 50,140 Z"' \
  -stroke none -fill black \
  -draw 'rectangle 132,30 168,275' -draw 'rectangle 50,110 250,146' \
  old-school/emblem.png

# Investigator d100: a magnifying glass over an open eye, in sepia.
convert -size 300x300 xc:none -stroke '#4a3a24' -strokewidth 12 -fill '#f4ecd8' \
  -draw 'circle 125,125 125,30' \
  -fill none -strokewidth 8 -draw 'path "M 65,125 Q 125,70 185,125 Q 125,180 65,125 Z"' \
  -fill '#4a3a24' -stroke none -draw 'circle 125,125 125,100' \
  -stroke '#4a3a24' -strokewidth 30 -draw 'line 195,195 270,270' \
  investigator-d100/emblem.png
