#!/usr/bin/env bash
# folioforge-cli fill: the example sheet built from its JSON source, loaded as the viewer does, with
# values typed, a dice button clicked and code run; JSON checked with python.
set -u
CLI="$1"
EXAMPLE="$(dirname "$CLI")/../examples/example-sheet.csd"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cp "$EXAMPLE" "$tmp/ex.csd" || fail "example sheet not built"

"$CLI" fill "$tmp/ex.csd" --seed 5 --set level=5 --set Str=18 --click RollInit \
    --code "DebugMsg('code ' + EvalDice('1d1+1')); AddToList('Classes', 'monk')" >"$tmp/out.json" ||
    fail "fill exited $?"
python3 - "$tmp/out.json" <<'PY' || fail "fill JSON"
import json, sys
d = json.load(open(sys.argv[1]))
f = {x["name"]: x for x in d["fields"]}
def eq(name, want):
    got = f[name]["text"]
    assert got == want, f"{name}: {got!r} != {want!r}"
eq("Level", "5")
eq("StrMod", "4")                 # native source after --set
eq("ProfBonus", "3")              # js: source reading Level
eq("PassivePerception", "10")
eq("InitRoll", "6")               # seed 5: d20 shows 4, plus Initiative 2
eq("Weapon1Dmg", "1d8")           # lookup in the data store
assert f["Level"]["page"] == 1 and f["Weapon1"]["page"] == 2, "pages"
assert f["Level"]["type"] == 3 and f["RollInit"]["type"] == 8, "types"
names = [x["name"] for x in d["fields"]]
assert names.index("Level") < names.index("CharName"), "AllObjects order: top object first"
lists = {x["name"]: x["text"] for x in d["lists"]}
assert lists["Classes"].endswith("Wizard\r\nmonk\r\n"), lists["Classes"]
assert "Initiative roll: 6" in d["log"], d["log"]
assert "code 2" in d["log"], d["log"]
PY

# A failing script field: exit 0, the error in the log; --debug traces; --update2 works.
"$CLI" fill "$tmp/ex.csd" --debug --update2 --code "nope()" >"$tmp/dbg.json" || fail "debug fill exited $?"
python3 - "$tmp/dbg.json" <<'PY' || fail "debug JSON"
import json, sys
d = json.load(open(sys.argv[1]))
log = d["log"]
for want in ["OnLoad Event", "Updating Fields", "Statistics", "JavaScript Runtime Error",
             "(ProfBonus) ProfBonus.text = js:2 + Math.floor((Level.Value - 1) / 4)"]:
    assert want in log, (want, log)
PY

"$CLI" fill "$tmp/ex.csd" --set Nobody=1 >/dev/null 2>&1
[[ $? == 2 ]] || fail "unknown --set name is a usage error"
"$CLI" fill "$tmp/ex.csd" --click Nobody >/dev/null 2>&1
[[ $? == 2 ]] || fail "unknown --click name is a usage error"
"$CLI" fill >/dev/null 2>&1
[[ $? == 2 ]] || fail "no file is a usage error"
err=$("$CLI" fill "$tmp/missing.csd" 2>&1 >/dev/null)
rc=$?
[[ $rc == 1 && $(echo "$err" | wc -l) == 1 ]] || fail "missing file: $rc '$err'"
echo "$failures failures"
[[ $failures == 0 ]]
