#!/usr/bin/env bash
# folioforge-cli pdf: page selection, true page size, text kept as text, highlighting, and
# failures that report one line and leave no output (nor destroy an older one).
# True size in pixels is checked by the output tests; here the files and their pages count.
set -u
CLI="$1"
DATA="${FF_TEST_DATA_DIR:-$(dirname "$0")/../data}"
SHEET="$DATA/render/sample.csd" # 4 x 3 inches, two pages, "Aragorn" on page 1
failures=0
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

pdf() { "$CLI" pdf "$@" 2>"$tmp/err"; }
pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

expect_ok() {
    local out="$1"
    shift
    pdf "$@" -o "$out" || fail "pdf $* exited $?: $(cat "$tmp/err")"
    [[ "$(head -c5 "$out")" == "%PDF-" ]] || fail "pdf $* wrote no PDF"
}

# Fails with status $1, exactly one message line, and no file $2.
expect_failure() {
    local want="$1" out="$2"
    shift 2
    pdf "$@"
    local rc=$?
    [[ $rc == "$want" ]] || fail "pdf $* exited $rc, wanted $want"
    local n
    n=$(grep -c '^folioforge-cli pdf: ' "$tmp/err")
    [[ $n == 1 ]] || fail "pdf $* gave $n message lines: $(cat "$tmp/err")"
    [[ ! -e "$out" ]] || fail "pdf $* left $out behind"
}

# Every page by default, each the sheet's size (4 x 3 inches = 288 x 216 points).
expect_ok "$tmp/all.pdf" "$SHEET"
[[ "$(pages "$tmp/all.pdf")" == 2 ]] || fail "default printed $(pages "$tmp/all.pdf") pages"
for p in 1 2; do
    size=$(pdfinfo -f $p -l $p "$tmp/all.pdf" | sed -n "s/^Page *$p size: *//p")
    [[ "$size" == "288 x 216 pts" ]] || fail "page $p size is '$size'"
done
[[ "$(pdfinfo "$tmp/all.pdf" | sed -n 's/^Title: *//p')" == "Character Sheet" ]] ||
    fail "job title: $(pdfinfo "$tmp/all.pdf" | grep Title)"

# Text stays text.
pdftotext -f 1 -l 1 "$tmp/all.pdf" "$tmp/p1.txt"
grep -q 'Aragorn' "$tmp/p1.txt" || fail "pdftotext does not find Aragorn on page 1"

# Page selection: page 2 alone is the second page of the full print; duplicates tick once.
expect_ok "$tmp/two.pdf" "$SHEET" --pages 2
[[ "$(pages "$tmp/two.pdf")" == 1 ]] || fail "--pages 2 printed $(pages "$tmp/two.pdf") pages"
pdftoppm -r 48 -png -f 2 -l 2 "$tmp/all.pdf" "$tmp/all"
pdftoppm -r 48 -png "$tmp/two.pdf" "$tmp/two"
cmp -s "$tmp/all-2.png" "$tmp/two-1.png" || fail "--pages 2 differs from page 2 of all"
expect_ok "$tmp/dup.pdf" "$SHEET" --pages 2,1,2
[[ "$(pages "$tmp/dup.pdf")" == 2 ]] || fail "--pages 2,1,2 printed $(pages "$tmp/dup.pdf") pages"

# Highlighting changes the picture, not the pages.
expect_ok "$tmp/one.pdf" "$SHEET" --pages 1
expect_ok "$tmp/fields.pdf" "$SHEET" --pages 1 --show-fields
pdftoppm -r 48 -png "$tmp/one.pdf" "$tmp/one"
pdftoppm -r 48 -png "$tmp/fields.pdf" "$tmp/fields"
cmp -s "$tmp/one-1.png" "$tmp/fields-1.png" && fail "--show-fields draws as without"

# A fillable form: the same pages with a form over them (the form itself is checked by the
# output tests); it cannot be highlighted.
expect_ok "$tmp/form.pdf" "$SHEET" --form
[[ "$(pages "$tmp/form.pdf")" == 2 ]] || fail "--form printed $(pages "$tmp/form.pdf") pages"
pdfinfo "$tmp/form.pdf" | grep -q '^Form: *AcroForm' || fail "--form wrote no form"
expect_failure 2 "$tmp/none.pdf" "$SHEET" --form --show-fields -o "$tmp/none.pdf"
expect_failure 1 "$tmp/none.pdf" "$SHEET" --form --pages 3 -o "$tmp/none.pdf"

# A new file replaces an old one; a failure keeps it.
printf 'old' >"$tmp/keep.pdf"
expect_ok "$tmp/keep.pdf" "$SHEET" --pages 1
[[ "$(pages "$tmp/keep.pdf")" == 1 ]] || fail "an existing file was not replaced"
cp "$tmp/keep.pdf" "$tmp/keep.bak"
pdf "$SHEET" --pages 3 -o "$tmp/keep.pdf"
cmp -s "$tmp/keep.pdf" "$tmp/keep.bak" || fail "a failed print changed the existing file"
ls -A "$tmp" | grep -q '^\.keep' && fail "a temporary file was left behind"

# Failures.
expect_failure 1 "$tmp/none.pdf" "$tmp/missing.csd" -o "$tmp/none.pdf"
printf 'not a sheet' >"$tmp/bad.csd"
expect_failure 1 "$tmp/none.pdf" "$tmp/bad.csd" -o "$tmp/none.pdf"
expect_failure 1 "$tmp/none.pdf" "$SHEET" --pages 3 -o "$tmp/none.pdf"
expect_failure 1 "$tmp/no-such-dir/out.pdf" "$SHEET" -o "$tmp/no-such-dir/out.pdf"
mkdir "$tmp/ro" && chmod a-w "$tmp/ro"
if [[ ! -w "$tmp/ro" ]]; then # root writes anywhere
    expect_failure 1 "$tmp/ro/out.pdf" "$SHEET" -o "$tmp/ro/out.pdf"
fi
for bad in 0 x 1,,2 ,1 1, -1 "1 2"; do
    expect_failure 2 "$tmp/none.pdf" "$SHEET" --pages "$bad" -o "$tmp/none.pdf"
done
expect_failure 2 "$tmp/none.pdf" "$SHEET" --pages
expect_failure 2 "$tmp/none.pdf" "$SHEET" --bogus -o "$tmp/none.pdf"
expect_failure 2 "$tmp/none.pdf" "$SHEET"
expect_failure 2 "$tmp/none.pdf" -o "$tmp/none.pdf"
expect_failure 2 "$tmp/none.pdf" "$SHEET" "$SHEET" -o "$tmp/none.pdf"

"$CLI" pdf --help | grep -q -- '--pages' || fail "--help does not list the options"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "pdf: all checks passed"
