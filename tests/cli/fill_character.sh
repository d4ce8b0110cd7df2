#!/usr/bin/env bash
# folioforge-cli fill with characters: a new character from the example sheet with a value, an
# image and a page left out of printing, saved with -o; read back by info and by fill itself;
# failures that keep older files; usage errors.
set -u
CLI="$1"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
sheet="$FF_TEST_DATA_DIR/viewer/example-sheet.csd"
# A real 1 x 1 PNG: fill refuses bytes that are not a readable image.
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90wS\xde\x00\x00\x00\x0cIDATx\x9cc\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00IEND\xaeB`\x82' >"$tmp/face.png"
size=$(stat -c %s "$tmp/face.png")
sha=$(sha256sum "$tmp/face.png" | cut -d' ' -f1)

"$CLI" fill "$sheet" --set Str=18 --image Portrait="$tmp/face.png" --no-print 2 \
    -o "$tmp/hero.chr" >"$tmp/fill.json" || fail "fill -o failed"
grep -q '"name": "StrMod"' "$tmp/fill.json" || fail "fill printed no fields"
json=$("$CLI" info --compact "$tmp/hero.chr") || fail "info of the saved character failed"
for want in '"Signature":"CHR"' '"DefinitionName":"example-sheet.csd"' '"PagePrint":[true,false]' \
    '{"FieldName":"Str","Text":"18","TypeID":3}' '{"FieldName":"StrMod","Text":"4","TypeID":3}' \
    "{\"FieldName\":\"Portrait\",\"Image\":{\"Bytes\":$size,\"SHA256\":\"$sha\"},\"TypeID\":7}"; do
    grep -qF -- "$want" <<<"$json" || fail "saved character lacks $want"
done

# Reading the character back: from its embedded copy (nothing installed beside it), and with an
# installed definition named by --definitions; values typed on top and saved again.
out=$("$CLI" fill "$tmp/hero.chr" --set Dex=8 -o "$tmp/hero2.chr") || fail "fill of a .chr failed"
python3 - "$out" <<'PY' || fail "values of the reopened character"
import json, sys
f = {x["name"]: x["text"] for x in json.loads(sys.argv[1])["fields"]}
assert f["Str"] == "18" and f["StrMod"] == "4" and f["DexMod"] == "-1" and f["AC"] == "9", f
PY
"$CLI" info --compact "$tmp/hero2.chr" | grep -qF '"PagePrint":[true,false]' || fail "flags kept"
mkdir "$tmp/defs"
cp "$sheet" "$tmp/defs/"
"$CLI" fill "$tmp/hero.chr" --definitions "$tmp/defs" --prefer-file >/dev/null ||
    fail "fill with --definitions"

check_fail() { # STATUS WANT ARGS...
    local want_status="$1" want="$2" err status
    shift 2
    err=$("$CLI" fill "$@" 2>&1 >/dev/null)
    status=$?
    [[ $status == "$want_status" ]] || fail "$* -> status $status"
    [[ $(wc -l <<<"$err") == 1 ]] || fail "$* -> not one line: $err"
    grep -qF -- "$want" <<<"$err" || fail "$* -> '$err' lacks '$want'"
}
cp "$tmp/hero.chr" "$tmp/keep.chr"
check_fail 1 "no/such" "$sheet" -o "$tmp/no/such/x.chr"
check_fail 1 "missing.png" "$sheet" --image Portrait="$tmp/missing.png" -o "$tmp/keep.chr"
cmp -s "$tmp/hero.chr" "$tmp/keep.chr" || fail "a failed fill changed the output"
head -c 60 "$tmp/hero.chr" >"$tmp/cut.chr"
check_fail 1 "damaged" "$tmp/cut.chr"
check_fail 2 "image-select" "$sheet" --image Str="$tmp/face.png"
check_fail 2 "page 9" "$sheet" --no-print 9
check_fail 2 "--no-print" "$sheet" --no-print 0
check_fail 2 "-o" "$sheet" -o

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "fill_character: all passed"
