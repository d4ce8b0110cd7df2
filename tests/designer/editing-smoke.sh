#!/usr/bin/env bash
# The real designer under Xvfb, driven with xdotool as a sheet author would, through the editing
# defects of the property toolbars (Ctrl+A in the Field Name box, a page switch, an undone
# edit), a font for objects drawn after an image was selected, Undo and Redo of a nudge, and the
# pop-up menu's Paste; the saved sheet is read back with folioforge-cli after each part.
#   tests/designer/editing-smoke.sh BUILD
set -euo pipefail
# The programs check for updates at start: never the real service from a test.
export FOLIOFORGE_UPDATE_URL=${FOLIOFORGE_UPDATE_URL:-https://127.0.0.1:9}
build=$(cd "${1:?build folder}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${FF_IN_XVFB:-}" ]; then
  export FF_IN_XVFB=1
  exec "$src/scripts/with-xvfb.sh" --size 1500x1000x24 "$0" "$build"
fi
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/Documents/KELD Character Sheets"
unset QT_QPA_PLATFORM
sheet="$work/example-sheet.csd"
cp "$build/examples/example-sheet.csd" "$src/examples/weapons.csv" "$work/"
cli="$build/apps/folioforge-cli"
"$cli" info "$sheet" >"$work/original.json"

"$build/apps/folioforge" "$sheet" >"$work/log" 2>&1 &
pid=$!
win=""
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || { cat "$work/log" >&2; echo "designer exited early" >&2; exit 1; }
  win=$(xdotool search --name "KELD Folioforge \[" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no designer window appeared" >&2; exit 1; }
xdotool windowmove --sync "$win" 0 0 windowsize --sync "$win" 1400 900
sleep 1
xdotool windowfocus --sync "$win" || true

fail() {
  echo "editing-smoke: $*" >&2
  # What the window showed, for whoever reads the failure.
  import -window root "$work/failure.png" 2>/dev/null || true
  if [ -n "${FF_SMOKE_SHOTS:-}" ]; then cp "$work"/*.png "$work"/*.json "$FF_SMOKE_SHOTS"/ 2>/dev/null || true; fi
  exit 1
}
pause() { sleep "${1:-0.4}"; }
# Finds the page, the tabs, the Field Name box and the tools in a fresh screenshot.
look() {
  import -window "$win" "$work/shot.png"
  convert "$work/shot.png" "$work/shot.ppm"
  eval "$(python3 "$src/tests/designer/screen_find.py" "$work/shot.ppm")"
}
# A point of the page in inches, clicked.
page_click() {
  xdotool mousemove --sync "$(awk -v p="$PAGE_X" -v x="$1" 'BEGIN { printf "%d", p + x * 96 }')" \
    "$(awk -v p="$PAGE_Y" -v y="$2" 'BEGIN { printf "%d", p + y * 96 }')" click "${3:-1}"
  pause
}
page_drag() {
  local x1 y1 x2 y2
  x1=$(awk -v p="$PAGE_X" -v x="$1" 'BEGIN { printf "%d", p + x * 96 }')
  y1=$(awk -v p="$PAGE_Y" -v y="$2" 'BEGIN { printf "%d", p + y * 96 }')
  x2=$(awk -v p="$PAGE_X" -v x="$3" 'BEGIN { printf "%d", p + x * 96 }')
  y2=$(awk -v p="$PAGE_Y" -v y="$4" 'BEGIN { printf "%d", p + y * 96 }')
  xdotool mousemove --sync "$x1" "$y1" mousedown 1 mousemove --sync $(((x1 + x2) / 2)) $(((y1 + y2) / 2)) \
    mousemove --sync "$x2" "$y2" mouseup 1
  pause
}
tab() { eval "xdotool mousemove --sync \$TAB$1 \$TAB_Y click 1"; pause; }
tool() { xdotool mousemove --sync $((TOOLS_X + $1 * 33)) "$TOOLS_Y" click 1; pause; } # 33: one button
name_box() { xdotool mousemove --sync "$NAME_X" "$NAME_Y" click 1; pause; }
save() { xdotool key --clearmodifiers ctrl+s; pause 0.8; "$cli" info "$sheet" >"$work/saved.json"; }
# Runs a python check on the saved sheet (s), the original one (o) and the one saved before (p).
check() {
  python3 - "$work/original.json" "$work/saved.json" "$work/previous.json" "$1" <<'EOF' || fail "$2"
import json, os, sys
o = json.load(open(sys.argv[1])); s = json.load(open(sys.argv[2]))
p = json.load(open(sys.argv[3])) if os.path.exists(sys.argv[3]) else o
def objs(d, page): return d["Pages"][page]["Objects"]
def named(d, name):
    return [x for p in d["Pages"] for x in p["Objects"] if x["FFieldName"] == name]
def names(d): return [x["FFieldName"] for q in d["Pages"] for x in q["Objects"]]
# Labels take the size of their text whenever they are drawn: their extent is not compared.
def same(a, b):
    keep = lambda x: {k: v for k, v in x.items() if not (k == "Points" and x["FTypeID"] == 2)}
    return keep(a) == keep(b)
sys.exit(0 if eval(sys.argv[4]) else 1)
EOF
  cp "$work/saved.json" "$work/previous.json"
}

look
[ -n "${PAGE_X:-}" ] && [ -n "${TAB1:-}" ] && [ -n "${TOOLS_X:-}" ] || fail "the window's parts were not found"

# 1. Ctrl+A in the Field Name box selects its text: the field is renamed, nothing else changes.
page_click 0.95 2.65 # Str
look
[ -n "${NAME_X:-}" ] || fail "no Field Name box"
name_box
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 Abc
xdotool key Return
pause
save
check 'len(named(s, "Abc")) == 1 and not named(s, "Str") and all(same(a, b) for a, b in zip(objs(o, 0), objs(s, 0)) if a["FFieldName"] != "Str")' \
  "Ctrl+A and typing in the Field Name box changed other objects"

# 2. After a page switch the toolbar shows the current page's selection: Return in the box and
# a click elsewhere rename nothing.
page_click 0.95 2.65 # Abc
tab 1
page_click 1 4 # Notes
tab 0
name_box
xdotool key Return
page_click 7.9 10.6 # empty
save
check 'names(s) == names(p) and len(named(s, "Notes")) == 1' \
  "a page switch left a stale name that was written back"

# 3. An edit undone through Edit > Undo stays undone when the box loses the focus.
page_click 0.95 2.65
name_box
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 Strength
xdotool key Return
pause
xdotool key --clearmodifiers alt+e
pause
import -window root "$work/undo-menu.png"
xdotool key Return # the first item: "Undo Rename field"
pause
page_click 7.9 10.6
save
check 'named(s, "Abc") and not named(s, "Strength")' "the undone rename came back"

# 4. Arrow keys nudge one grid step each; Ctrl+Z undoes the burst, Ctrl+Shift+Z redoes it.
page_click 0.95 2.65
xdotool key Right Right Right
pause
xdotool key --clearmodifiers ctrl+z
pause
save
check 'named(s, "Abc")[0]["Points"][0][0] == named(o, "Str")[0]["Points"][0][0]' "Undo did not take the nudge back"
xdotool key --clearmodifiers ctrl+shift+z
pause
save
check 'abs(named(s, "Abc")[0]["Points"][0][0] - named(o, "Str")[0]["Points"][0][0] - 0.375) < 1e-9' \
  "Redo did not bring the nudge back"

# 5. Objects drawn after an image was selected keep a font name.
tab 1
page_click 7 6.8 # the emblem image
tool -2 # text edit field
page_drag 1 6.3 3 6.55
tool 1 # button
page_drag 3.5 6.3 4.5 6.55
tool -8 # pointer
save
check 'all(x["FFontName"] for x in objs(s, 1)[-2:]) and len(objs(s, 1)) == len(objs(o, 1)) + 2' \
  "objects drawn after selecting an image got no font name"

# 6. The pop-up menu's Paste pastes what Ctrl+C copied, on empty canvas too.
page_click 1 4 # Notes
xdotool key --clearmodifiers ctrl+c
page_click 6 2.85 3 # right click on empty canvas
import -window root "$work/popup.png"
xdotool key p # "&Paste"
pause
save
check 'len(named(s, "Notes1")) == 1' "the pop-up menu's Paste did not paste"

# The title follows the saved state: nothing modified after the last save.
title=$(xdotool getwindowname "$win")
[ "$title" = "KELD Folioforge [$sheet]" ] || [[ "$title" == "KELD Folioforge [$sheet]"* ]] || fail "caption: $title"
echo "editing smoke: defects 1 and 2, undo and redo, nudging and the pop-up's Paste ok"
if [ -n "${FF_SMOKE_SHOTS:-}" ]; then cp "$work"/*.png "$FF_SMOKE_SHOTS"/; fi
