#!/usr/bin/env bash
# folioforge-cli html: the page and its images for a sheet of two pages, and failures that
# report one line, leave an existing page as it was and write nothing else.
# The page's content is checked byte for byte by the output tests; here the process counts.
set -u
CLI="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
DATA="${FF_TEST_DATA_DIR:-$(dirname "$0")/../data}"
DATA="$(cd "$DATA" && pwd)"
SHEET="$DATA/render/sample.csd" # two pages; object 11, on page 2, is an image
failures=0
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

is_png() { [[ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" == "89504e470d0a1a0a" ]]; }

html() { "$CLI" html "$@" 2>"$tmp/err"; }

# Fails with status $1 and exactly one message line.
expect_failure() {
    local want="$1"
    shift
    html "$@"
    local rc=$?
    [[ $rc == "$want" ]] || fail "html $* exited $rc, wanted $want"
    local n
    n=$(grep -c '^folioforge-cli html: ' "$tmp/err")
    [[ $n == 1 ]] || fail "html $* gave $n message lines: $(cat "$tmp/err")"
}

mkdir "$tmp/out"
html "$SHEET" -o "$tmp/out/sheet.htm" || fail "export exited $?: $(cat "$tmp/err")"
page="$tmp/out/sheet.htm"
[[ "$(grep -c '^<div id=pagetab_' "$page")" == 2 ]] || fail "not two tabs"
grep -q '^<div id=page_1 .*visibility: hidden">' "$page" || fail "second page not hidden"
grep -q 'src="11.png">' "$page" || fail "no img line for object 11"
is_png "$tmp/out/11.png" || fail "11.png is not a PNG"
[[ "$(ls "$tmp/out" | tr '\n' ' ')" == "11.png sheet.htm " ]] ||
    fail "other files: $(ls "$tmp/out")"
# Every line ends in CR LF, the last one included.
[[ "$(tr -cd '\n' <"$page" | wc -c)" == "$(grep -c $'\r$' "$page")" ]] || fail "bare line feeds"
[[ "$(tail -c 16 "$page" | od -An -c | tr -d ' \n')" == '</body></html>\r\n' ]] ||
    fail "page does not end the body"

# A relative name writes the images beside it, in the current folder.
(cd "$tmp/out" && "$CLI" html "$SHEET" -o rel.htm 2>/dev/null) || fail "relative export failed"
cmp -s "$page" "$tmp/out/rel.htm" || fail "relative export differs"

# Failures: the sheet cannot be read, the page cannot be written.
expect_failure 1 "$tmp/missing.csd" -o "$tmp/none.htm"
printf 'not a sheet' >"$tmp/bad.csd"
expect_failure 1 "$tmp/bad.csd" -o "$tmp/none.htm"
[[ ! -e "$tmp/none.htm" ]] || fail "a failed load left a page"
expect_failure 1 "$SHEET" -o "$tmp/no-such-dir/out.htm"
mkdir "$tmp/ro"
printf 'previous page' >"$tmp/ro/old.htm"
chmod a-w "$tmp/ro/old.htm"
expect_failure 1 "$SHEET" -o "$tmp/ro/old.htm"
[[ "$(cat "$tmp/ro/old.htm")" == "previous page" ]] || fail "read-only page was changed"
[[ "$(ls "$tmp/ro")" == "old.htm" ]] || fail "a refused export wrote images: $(ls "$tmp/ro")"
grep -q 'read-only' "$tmp/err" || fail "no reason for the read-only page: $(cat "$tmp/err")"

# Usage errors.
expect_failure 2 "$SHEET"
expect_failure 2 "$SHEET" -o
expect_failure 2 "$SHEET" --bogus -o "$tmp/none.htm"
expect_failure 2 "$SHEET" "$SHEET" -o "$tmp/none.htm"
expect_failure 2 "$SHEET" -o "$tmp/a.htm" -o "$tmp/b.htm"
expect_failure 2
[[ ! -e "$tmp/none.htm" && ! -e "$tmp/a.htm" ]] || fail "a usage error wrote a page"

"$CLI" html --help | grep -q -- '-o OUT' || fail "--help does not list the options"
"$CLI" --help | grep -q '^  html ' || fail "html is not in the command list"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "html: all checks passed"
