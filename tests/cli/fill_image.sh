#!/usr/bin/env bash
# folioforge-cli fill --image NAME=FILE: a readable image is stored in the character; a file
# that is not one is refused with one line, as Insert Image refuses it, and nothing is saved.
set -u
CLI="$1"
DATA="${FF_TEST_DATA_DIR:-$(dirname "$0")/../data}"
SHEET="$DATA/viewer/example-sheet.csd" # its image-select field is "Portrait"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A real 1 x 1 PNG, and files that only look like images by name.
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90wS\xde\x00\x00\x00\x0cIDATx\x9cc\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00IEND\xaeB`\x82' >"$tmp/dot.png"
printf 'root:x:0:0:root:/root:/bin/bash\n' >"$tmp/passwd.png"
head -c 40 "$tmp/dot.png" >"$tmp/cut.png"
: >"$tmp/empty.png"

"$CLI" fill "$SHEET" --image "Portrait=$tmp/dot.png" -o "$tmp/good.chr" >/dev/null 2>"$tmp/err" ||
    fail "a real image was refused: $(cat "$tmp/err")"
sum=$(sha256sum "$tmp/dot.png" | cut -d' ' -f1)
"$CLI" info --compact "$tmp/good.chr" | grep -q "\"FieldName\":\"Portrait\",\"Image\":{\"Bytes\":69,\"SHA256\":\"$sum\"}" ||
    fail "the image was not stored"

for bad in passwd cut empty; do
    "$CLI" fill "$SHEET" --image "Portrait=$tmp/$bad.png" -o "$tmp/$bad.chr" >"$tmp/out" 2>"$tmp/err"
    rc=$?
    [[ $rc == 1 ]] || fail "$bad: status $rc, want 1"
    [[ $(wc -l <"$tmp/err") == 1 ]] && grep -q "is not an image that can be read" "$tmp/err" ||
        fail "$bad: message: $(cat "$tmp/err")"
    [[ ! -s "$tmp/out" && ! -e "$tmp/$bad.chr" ]] || fail "$bad: something was printed or saved"
done

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "fill_image: all passed"
