#!/usr/bin/env bash
# The starter sheets as the build makes them: each computes without a script or expression
# error, its rules give the right numbers, its dice buttons roll, and each page prints on one
# sheet of paper of the page's own size, inside the area that Letter and A4 paper share.
set -u
CLI="$1"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dir="$(cd "$(dirname "$CLI")/.." && pwd)/templates"

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

declare -A want_pages=(["Fantasy d20"]=3 ["Old-school One-pager"]=1 ["Investigator d100"]=2
    ["Blank Letter"]=1 ["Blank A4"]=1)
for title in "${!want_pages[@]}"; do
    sheet="$dir/$title.csd"
    [[ -f "$sheet" ]] || { fail "$title was not built"; continue; }

    # No error in the trace of a fresh character, nor after every button has been clicked.
    clicks=$("$CLI" info --compact "$sheet" | python3 -c '
import json, sys
d = json.load(sys.stdin)
print(" ".join("--click " + o["FFieldName"] for p in d["Pages"] for o in p["Objects"]
               if o["ClassName"] == "TCSButton"))')
    # shellcheck disable=SC2086
    "$CLI" fill "$sheet" --debug --seed 3 $clicks >"$tmp/fill.json" || fail "$title: fill failed"
    python3 - "$tmp/fill.json" "$title" <<'PY' || fail "$title: errors in the trace"
import json, sys
log = json.load(open(sys.argv[1]))["log"]
bad = [l for l in log if "Error" in l and l.strip() != "Errors: 0"]
assert not bad and any(l.strip() == "Errors: 0" for l in log), (sys.argv[2], bad[:6])
PY

    # One printed page per sheet page, of the sheet's size, and everything inside the margins.
    "$CLI" pdf "$sheet" -o "$tmp/out.pdf" >/dev/null 2>&1 || fail "$title: no PDF"
    pages=$(pdfinfo "$tmp/out.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
    [[ "$pages" == "${want_pages[$title]}" ]] || fail "$title: $pages printed pages"
    "$CLI" info --compact "$sheet" | python3 -c '
import json, sys, subprocess
d = json.load(sys.stdin)
title, pdf = sys.argv[1], sys.argv[2]
size = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
pts = [l.split()[2:5:2] for l in size.splitlines() if l.startswith("Page size")][0]
w, h = float(pts[0]) / 72, float(pts[1]) / 72
assert abs(w - d["Width"]) < 0.02 and abs(h - d["Height"]) < 0.02, (title, w, h)
# Nothing within 0.3 inch of an edge, where printers cannot print; the game sheets are Letter
# pages that keep to the part that A4 paper prints as well.
game = not title.startswith("Blank")
right = (min(d["Width"], 8.27) if game else d["Width"]) - 0.3
bottom = (min(d["Height"], 11.0) if game else d["Height"]) - 0.3
for p in d["Pages"]:
    for o in p["Objects"]:
        for x, y in o["Points"]:
            assert 0.3 <= x <= right and 0.3 <= y <= bottom, (title, p["Name"], o["FText"], x, y)
' "$title" "$tmp/out.pdf" || fail "$title: something lies outside the printable area"
done

# fill SHEET ARGS... -> fields as NAME=TEXT lines in $tmp/fields
fields() {
    "$CLI" fill "$@" >"$tmp/out.json" || fail "fill $*"
    python3 -c '
import json, sys
for f in json.load(open(sys.argv[1]))["fields"]:
    print(f["name"] + "=" + f["text"])' "$tmp/out.json" >"$tmp/fields"
}
expect() { # NAME TEXT
    grep -qxF -- "$1=$2" "$tmp/fields" || fail "$1 is '$(grep -m1 "^$1=" "$tmp/fields")', not '$2' ($context)"
}

# Fantasy d20: modifiers round down, proficiency grows with level, armour caps Dexterity.
context="fantasy, Str 16, level 5"
fields "$dir/Fantasy d20.csd" --set Str=16 --set Dex=9 --set Level=5 --set AthleticsProf=1 --set ConSaveProf=1 \
    --set Weapon2=Rapier --set Shield=1 --set CastAbility=Wisdom --set Wis=17
expect StrMod +3
expect DexMod -1
expect ProfBonus +3
expect AthleticsBonus +6   # +3 from Strength, +3 for proficiency at level 5
expect AcrobaticsBonus -1  # not proficient
expect StrSave +3          # not proficient
expect ConSave +4          # Con 13 gives +1, proficiency +3
expect Initiative -1
expect AC 17               # chain mail 16, no Dexterity, shield 2, and -1 is under the cap 0
expect Attack1 +6          # longsword: Strength and proficiency
expect Damage1 1d8+3
expect Attack2 +6          # rapier, finesse: the better of Strength and Dexterity
expect Weapon2Info "piercing; finesse"
expect CastMod +3
expect SpellDC 14
expect SpellAttack +6
expect PassivePerception 13
expect Spell3Level 1
expect Left1 "2 left"
expect Capacity "Capacity 240 lb"
context="fantasy, Str 7"
fields "$dir/Fantasy d20.csd" --set Str=7 --set Armour=Leather --set Dex=18
expect StrMod -2
expect AC 15               # leather 11 plus the whole +4
expect Damage1 1d8-2
context="fantasy, dice"
fields "$dir/Fantasy d20.csd" --seed 11 --click RollAttack1
grep -qE '^LastRoll=Longsword: ([0-9]+ to hit|critical hit|a miss \(natural 1\)), [0-9]+ damage$' \
    "$tmp/fields" || fail "attack roll: $(grep LastRoll= "$tmp/fields")"
fields "$dir/Fantasy d20.csd" --seed 11 --click RollD20
grep -qE '^LastRoll=d20: ([1-9]|1[0-9]|20)$' "$tmp/fields" || fail "d20: $(grep LastRoll= "$tmp/fields")"

# Old-school: the classic table, attack bonus by class and level, load and movement.
context="old-school"
fields "$dir/Old-school One-pager.csd" --set Str=16 --set Dex=4 --set Level=5
expect StrMod +2
expect DexMod -2
expect AttackBonus +4
expect Melee +6
expect Missile +2
expect AC 12               # chain mail 14, Dexterity -2
expect Load 725            # chain mail 400, gear 300, 25 gold pieces
expect Movement "60' (20')"
fields "$dir/Old-school One-pager.csd" --set Str=18 --set CharClass=Magic-User --set Level=3 \
    --set Armour=None --set Gear1Weight=1.5 --set Shield=1
expect StrMod +3
expect AttackBonus +1
expect Load 407            # shield 100, gear 281.5 rounds to whole coins in each line, 25 coins
expect Movement "90' (30')"
fields "$dir/Old-school One-pager.csd" --seed 5 --click RollSaveDeath
grep -qE '^LastRoll=Death ray or poison: rolled [0-9]+ against 12 - (saved!|failed)$' \
    "$tmp/fields" || fail "save roll: $(grep LastRoll= "$tmp/fields")"

# Investigator: halves and fifths round down; points follow the characteristics.
context="investigator"
fields "$dir/Investigator d100.csd" --set SkillLibraryUse=63 --set CON=45 --set SIZ=70 \
    --set POW=65 --set DEX=80 --set STR=75
expect SkillLibraryUseHalf 31
expect SkillLibraryUseFifth 12
expect STRHalf 37
expect MaxHP 11
expect MaxMP 13
expect StartSanity 65
expect MaxSanity 99
expect Move 9
expect Weapon2Skill 20
expect Weapon2Damage 1d10
fields "$dir/Investigator d100.csd" --seed 9 --set SkillSpotHidden=40 --click RollSpotHidden
python3 - "$tmp/fields" <<'PY' || fail "skill roll: $(grep LastRoll= "$tmp/fields")"
import re, sys
line = [l for l in open(sys.argv[1]).read().splitlines() if l.startswith("LastRoll=")][0]
m = re.fullmatch(r"LastRoll=Spot Hidden 40%: rolled (\d+) - (.+)", line)
roll, grade = int(m.group(1)), m.group(2)
want = ("critical success!" if roll == 1 else "fumble" if roll >= 96 else
        "extreme success" if roll <= 8 else "hard success" if roll <= 20 else
        "success" if roll <= 40 else "failure")
assert grade == want, (roll, grade, want)
PY

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "templates: all checks passed"
