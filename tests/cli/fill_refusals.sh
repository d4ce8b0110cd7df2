#!/usr/bin/env bash
# folioforge-cli fill refuses what the viewer refuses: a decimal or an exponent in a numeric
# field and a value outside a fixed list (usage errors, exit 2), and saving text a character
# file cannot hold (exit 1, naming the field and the character) unless --replace-unstorable.
set -u
CLI="$1"
SHEET="$FF_TEST_DATA_DIR/viewer/example-sheet.csd"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# expect STATUS MESSAGE-PART ARGS...: the exit status and a part of the one-line message.
expect() {
    local want=$1 part=$2
    shift 2
    local err rc
    err=$("$CLI" fill "$@" 2>&1 >/dev/null)
    rc=$?
    [[ $rc == "$want" ]] || fail "$*: exit $rc, wanted $want ($err)"
    [[ "$err" == *"$part"* ]] || fail "$*: message '$err' lacks '$part'"
    [[ $(printf '%s\n' "$err" | wc -l) == 1 ]] || fail "$*: not one line: '$err'"
}

expect 2 "Str accepts whole numbers only" "$SHEET" --set Str=13.5
expect 2 "Str accepts whole numbers only" "$SHEET" --set Str=1e3
expect 2 "Level accepts whole numbers only" "$SHEET" --set level=2147483648
expect 2 'Class accepts only the entries of its list "Classes"' "$SHEET" --set Class=Necromancer
expect 2 'Weapon4 accepts only the entries of its list "weapons"' "$SHEET" --set Weapon4=Spoon
# Refused before anything is written.
expect 2 "Str accepts" "$SHEET" --set Str=13.5 -o "$tmp/never.chr"
[[ ! -e "$tmp/never.chr" ]] || fail "a refused --set wrote the character"

# Whole numbers (blanks around them dropped), list entries, an empty fixed-list value and any
# text in an open list are taken.
"$CLI" fill "$SHEET" --set "Str= 18 " --set Class=Wizard --set Weapon1= --set Alignment=Chaotic \
    >"$tmp/ok.json" || fail "valid --set values refused"
python3 - "$tmp/ok.json" <<'PY' || fail "valid values JSON"
import json, sys
f = {x["name"]: x["text"] for x in json.load(open(sys.argv[1]))["fields"]}
assert f["Str"] == "18" and f["StrMod"] == "4", (f["Str"], f["StrMod"])
assert f["Class"] == "Wizard" and f["Weapon1"] == "" and f["Alignment"] == "Chaotic", f
PY

name='Ægir Þórsson Дмитрий 李小龍 🐉'
expect 1 'the field "CharName" holds "Д" (U+0414)' "$SHEET" --set "CharName=$name" -o "$tmp/a.chr"
expect 1 "--replace-unstorable" "$SHEET" --set "CharName=$name" -o "$tmp/a.chr"
[[ ! -e "$tmp/a.chr" ]] || fail "the refused character was written"
# Text set by script code is checked the same way.
expect 1 'the field "Notes" holds "李" (U+674E)' "$SHEET" --code "Notes.Text = '李小龍'" -o "$tmp/b.chr"
# Without -o nothing is saved, so nothing is refused: the JSON holds the text as it is.
"$CLI" fill "$SHEET" --set "CharName=$name" >"$tmp/c.json" || fail "fill without -o refused"
grep -q 'Дмитрий' "$tmp/c.json" || fail "the JSON lost the name"

"$CLI" fill "$SHEET" --set "CharName=$name" --replace-unstorable -o "$tmp/a.chr" >/dev/null ||
    fail "--replace-unstorable did not save"
"$CLI" fill "$tmp/a.chr" --definitions "$tmp" >"$tmp/a.json" || fail "reading back"
python3 - "$tmp/a.json" <<'PY' || fail "replaced name"
import json, sys
f = {x["name"]: x["text"] for x in json.load(open(sys.argv[1]))["fields"]}
assert f["CharName"] == "Ægir Þórsson ??????? ??? ?", f["CharName"]
PY

echo "$failures failures"
[[ $failures == 0 ]]
