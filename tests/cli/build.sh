#!/usr/bin/env bash
# folioforge-cli build and info --embed-images: every sheet of the repository (and every sheet
# built from JSON in the build) goes to JSON and back to the very same bytes; mistakes give one
# line naming the place, exit 1 and leave an older output file alone.
set -u
CLI="$1"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$(cd "$FF_TEST_DATA_DIR/../.." && pwd)
build=$(cd "$(dirname "$CLI")/.." && pwd)

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Every .csd of the sources and of the build's examples and templates.
n=0
while IFS= read -r -d '' f; do
    n=$((n + 1))
    json="$tmp/rt$n.json"
    out="$tmp/rt$n.csd"
    "$CLI" info --embed-images "$f" >"$json" || { fail "info of $f"; continue; }
    "$CLI" build "$json" -o "$out" || { fail "build of the JSON of $f"; continue; }
    if ! cmp -s "$f" "$out"; then
        # Files of older versions come back in the current one, otherwise the same.
        version=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["FileVersion"])' "$json")
        if [[ "$version" == 2 ]]; then
            fail "$f does not build back to the same bytes"
        else
            "$CLI" info --embed-images "$out" >"$tmp/again.json"
            diff <(grep -v '"FileVersion"' "$json") <(grep -v '"FileVersion"' "$tmp/again.json") >/dev/null ||
                fail "$f (version $version) changed on its way through JSON"
        fi
    fi
done < <(find "$root/tests" "$root/fuzz" "$root/examples" "$root/templates" "$build/examples" \
    "$build/templates" -name '*.csd' -print0 2>/dev/null)
((n >= 20)) || fail "only $n sheets found to round-trip"

# The viewer's fixture is the example sheet as the build makes it from examples/.
cmp -s "$build/examples/example-sheet.csd" "$FF_TEST_DATA_DIR/viewer/example-sheet.csd" ||
    fail "tests/data/viewer/example-sheet.csd is not the example built from examples/example-sheet.json (copy build/examples/example-sheet.csd over it)"

# Images: without --embed-images only their size and hash, which build cannot make a sheet of.
sheet="$FF_TEST_DATA_DIR/viewer/example-sheet.csd"
"$CLI" info --embed-images "$sheet" | grep -q '"Base64": "iVBORw0KGgo' || fail "no embedded PNG"
"$CLI" info "$sheet" >"$tmp/plain.json"
grep -q '"Base64"' "$tmp/plain.json" && fail "info embeds images unasked"
err=$("$CLI" build "$tmp/plain.json" -o "$tmp/plain.csd" 2>&1)
[[ $? == 1 ]] || fail "build of info without images did not fail"
[[ "$err" == 'folioforge-cli build: '"$tmp"'/plain.json: Pages[1].Objects['*'].Image: the image has no bytes: give "Base64" or "File" (line '*')' ]] ||
    fail "image message: $err"

# A character file prints its embedded definition the same way.
chr="$root/fuzz/corpus/fuzz_character/example.chr"
"$CLI" info --embed-images "$chr" | python3 -c '
import json, sys
d = json.load(sys.stdin)["Definition"]
imgs = [o["Image"] for p in d["Pages"] for o in p["Objects"] if o["Image"]]
assert imgs and all("Base64" in i for i in imgs), imgs' || fail "character definition without images"

# Mistakes: one line, the place, exit 1, and the older output stays.
printf 'old' >"$tmp/keep.csd"
check() { # JSON, expected message after the file name
    printf '%s' "$1" >"$tmp/bad.json"
    local out rc
    out=$("$CLI" build "$tmp/bad.json" -o "$tmp/keep.csd" 2>&1)
    rc=$?
    [[ $rc == 1 ]] || fail "exit $rc for $1"
    [[ "$out" == "folioforge-cli build: $tmp/bad.json: $2" ]] || fail "message for $1: $out"
    [[ "$(cat "$tmp/keep.csd")" == old ]] || fail "the older output changed after $1"
}
check '{"Pages": [{"Objects": [{"ClassName": "TCSEdit", "FFontSize": "big"}]}]}' \
    'Pages[0].Objects[0].FFontSize: not a number (line 1)'
check $'{\n  "Author": "Kim",\n  "Autor": "Kim"\n}' 'Autor: unknown key; did you mean Author? (line 3)'
check '{"Width": 8.5,}' 'line 1, column 15: a key in quotes was expected'

# A source that does not compile is written, with a warning naming its place.
printf '{"Pages": [{"Objects": [{"ClassName": "TCSEdit", "FFieldSource": "(1 + 2"}]}]}' >"$tmp/warn.json"
err=$("$CLI" build "$tmp/warn.json" -o "$tmp/warn.csd" 2>&1) || fail "a source that does not compile failed the build"
[[ "$err" == "folioforge-cli build: $tmp/warn.json: warning: Pages[0].Objects[0].FFieldSource: "* ]] ||
    fail "warning: $err"
"$CLI" info "$tmp/warn.csd" | grep -qF '"FFieldSource": "(1 + 2"' || fail "the source was not kept"

# --measure-labels: a label given by its corner alone gets the box of its text, and a sheet
# built that way (the example, the starter sheets) measures to the same bytes again.
printf '{"Pages": [{"Objects": [{"ClassName": "TCSText", "FText": "Strength", "Points": [[1, 2]]}]}]}' >"$tmp/label.json"
"$CLI" build "$tmp/label.json" -o "$tmp/label.csd" --measure-labels || fail "build --measure-labels"
"$CLI" info --compact "$tmp/label.csd" | python3 -c '
import json, sys
p = json.load(sys.stdin)["Pages"][0]["Objects"][0]["Points"]
assert len(p) == 4 and p[0] == [1, 2] and p[2][0] > 1.3 and p[2][1] > 2.1, p' || fail "label not measured"
"$CLI" info --embed-images "$build/examples/example-sheet.csd" >"$tmp/ex.json"
"$CLI" build "$tmp/ex.json" -o "$tmp/ex.csd" --measure-labels || fail "build of the example"
cmp -s "$tmp/ex.csd" "$build/examples/example-sheet.csd" || fail "measuring the measured example changed it"

# Standard input, and the default output name beside the input.
printf '{"Author": "Kim", "Pages": [{"Name": "Front"}]}' >"$tmp/kim.json"
"$CLI" build "$tmp/kim.json" || fail "build with the default output"
"$CLI" info "$tmp/kim.csd" | grep -q '"Author": "Kim"' || fail "kim.csd not written beside kim.json"
"$CLI" build - -o "$tmp/stdin.csd" <"$tmp/kim.json" || fail "build from standard input"
cmp -s "$tmp/kim.csd" "$tmp/stdin.csd" || fail "standard input built another sheet"
"$CLI" build - 2>/dev/null <"$tmp/kim.json"
[[ $? == 2 ]] || fail "standard input without -o is no usage error"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "build: all checks passed ($n sheets round-tripped)"
