#!/usr/bin/env bash
# What `make run` shows: the bundled example sheet (built from examples/example-sheet.json by
# the build) opened in the designer when a display is available; without one it summarises the sheet, evaluates a few
# sample field sources and renders every page to PNG.
set -euo pipefail
build=${1:?build folder}
cli="$build/apps/folioforge-cli"
out="$build/example"
mkdir -p "$out"

# A copy with its CSV file beside it, so that saving in the designer rebuilds the table from it.
cp "$build/examples/example-sheet.csd" examples/weapons.csv "$out/"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/apps/folioforge" ]; then
  echo "== Starting the designer on $out/example-sheet.csd"
  exec "$build/apps/folioforge" "$out/example-sheet.csd"
fi
echo "(No display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the designer does not start."
echo " Start it with: $build/apps/folioforge $out/example-sheet.csd)"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

echo "== The example sheet ($out/example-sheet.csd)"
"$cli" info "$out/example-sheet.csd" > "$out/example-sheet.json"
python3 - "$out/example-sheet.json" <<'PY' 2>/dev/null || echo "   (full JSON in $out/example-sheet.json)"
import json, sys
d = json.load(open(sys.argv[1]))
pages = d.get("Pages", [])
print(f"   {len(pages)} pages, {sum(len(p.get('Objects', [])) for p in pages)} objects; "
      f"data stores: {', '.join(s.get('Name', '') for s in d.get('DataStores', []))}")
print(f"   full JSON in {sys.argv[1]}")
PY

echo "== Sample field sources"
while IFS= read -r line; do
  [ -n "$line" ] || continue
  echo "> expr $line"
  eval "\"$cli\" expr $line" || true
done < examples/sample-expressions.txt

echo "== The example sheet computed (fill: on-load event, field sources, the dice button)"
"$cli" fill "$out/example-sheet.csd" --seed 7 --click RollInit > "$out/example-sheet-filled.json"
python3 - "$out/example-sheet-filled.json" <<'PY' || echo "   (see $out/example-sheet-filled.json)"
import json, sys
d = json.load(open(sys.argv[1]))
f = {x["name"]: x["text"] for x in d["fields"]}
for n in ["Str", "StrMod", "Dex", "DexMod", "AC", "MaxHP", "ProfBonus", "PassivePerception",
          "InitRoll", "Weapon1", "Weapon1Dmg"]:
    print(f"   {n:18} {f.get(n, '')}")
for line in d["log"]:
    print(f"   log: {line}")
PY
echo "> dice --seed 7 'Damage {2d6+3}, bonus {1d4}'"
"$cli" dice --seed 7 'Damage {2d6+3}, bonus {1d4}'

echo "== Rendering"
"$cli" render "$out/example-sheet.csd" --all -o "$out/example-sheet.png"
"$cli" render "$out/example-sheet.csd" --all --design -o "$out/example-sheet-design.png"
echo "Rendered pages (viewer and designer views):"
ls -1 "$out"/example-sheet*.png
