#!/usr/bin/env bash
# Renders every page of the starter sheets as a new character shows them (on-load event and
# field sources computed) and puts them side by side in one contact sheet.
#   scripts/template-gallery.sh BUILD OUT_DIR [CONTACT.png]
# The computed texts come from `folioforge-cli fill`; they are written into the sheet's JSON
# form (`info --embed-images`), built again with `build` and drawn with `render`.
set -euo pipefail
build=${1:?build folder}
out=${2:?output folder}
contact=${3:-$out/templates.png}
cli="$build/apps/folioforge-cli"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p "$out"
tiles=()
for name in "Fantasy d20" "Old-school One-pager" "Investigator d100" "Blank Letter" "Blank A4"; do
  sheet="$build/templates/$name.csd"
  slug=${name// /-}
  "$cli" fill "$sheet" --seed 1 >"$out/$slug.fill.json"
  "$cli" info --embed-images "$sheet" >"$out/$slug.json"
  python3 - "$out/$slug.json" "$out/$slug.fill.json" <<'PY'
import json, sys
sheet = json.load(open(sys.argv[1]))
texts = {(f["page"], f["name"]): f["text"] for f in json.load(open(sys.argv[2]))["fields"]}
for n, page in enumerate(sheet["Pages"], 1):
    for o in page["Objects"]:
        if (n, o["FFieldName"]) in texts:
            o["FText"] = texts[(n, o["FFieldName"])]
json.dump(sheet, open(sys.argv[1], "w"))
PY
  "$cli" build "$out/$slug.json" -o "$out/$slug.computed.csd"
  "$cli" render "$out/$slug.computed.csd" --all --dpi 100 -o "$out/$slug.png"
  pages=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))["Pages"]))' "$out/$slug.json")
  for ((p = 1; p <= pages; p++)); do
    tiles+=(-label "$name, page $p" "$out/$slug-$p.png")
  done
done
montage "${tiles[@]}" -tile 4x -geometry 360x+14+14 -pointsize 16 -background '#d9d9d9' \
  -bordercolor "#9a9a9a" -border 1 -depth 8 "$contact"
echo "$contact"
