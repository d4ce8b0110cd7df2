#!/usr/bin/env bash
# A quiet command line: run without XDG_RUNTIME_DIR (as root, in a container, in CI), every
# failure of every command is exactly one line on standard error, and a sheet whose script
# includes a real library (lodash) fills without a word on standard error.
set -u
CLI="$1"
DATA="${FF_TEST_DATA_DIR:-$(dirname "$0")/../data}"
DATA="$(cd "$DATA" && pwd)"
WRITER="$DATA/../common/csd_writer.py"
failures=0
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
unset XDG_RUNTIME_DIR
export TMPDIR="$tmp" # where a private runtime folder would be left behind

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

SHEET="$DATA/render/sample.csd"
printf 'not a sheet' >"$tmp/text.csd"
head -c 100 "$SHEET" >"$tmp/cut.csd"
{ printf 'CSD\x03\x00\x00\x00'; tail -c +8 "$SHEET"; } >"$tmp/newer.csd"

# STATUS ARGS...: fails with that status and exactly one line on standard error.
one_line() {
    local want="$1" err rc
    shift
    err=$("$CLI" "$@" 2>&1 >/dev/null)
    rc=$?
    [[ $rc == "$want" ]] || fail "$* -> status $rc, want $want"
    [[ -n "$err" && $(wc -l <<<"$err") == 1 ]] || fail "$* -> not one line on stderr: $err"
}

one_line 2
one_line 2 bogus
for cmd in info save html pdf render fill; do
    one_line 2 "$cmd"
    one_line 2 "$cmd" --bogus
done
one_line 2 dice
one_line 2 expr
one_line 2 update-check --bogus
for bad in "$tmp/missing.csd" "$tmp/text.csd" "$tmp/cut.csd" "$tmp/newer.csd" "$tmp"; do
    one_line 1 info "$bad"
    one_line 1 save "$bad" "$tmp/out.csd"
    one_line 1 html "$bad" -o "$tmp/out.htm"
    one_line 1 pdf "$bad" -o "$tmp/out.pdf"
    one_line 1 render "$bad" -o "$tmp/out.png"
    one_line 1 fill "$bad"
done
# Outputs that cannot be written (their folder is a file), by the commands that start a
# display platform too.
one_line 1 html "$SHEET" -o "$tmp/text.csd/out.htm"
one_line 1 pdf "$SHEET" -o "$tmp/text.csd/out.pdf"
one_line 1 render "$SHEET" -o "$tmp/text.csd/out.png"
one_line 1 save "$SHEET" "$tmp/text.csd/out.csd"
one_line 1 update-check --base-url "http://127.0.0.1:1"
one_line 1 update-check --base-url "http://updates.example.org"
# Successful commands that start a display platform say nothing either.
err=$("$CLI" html "$SHEET" -o "$tmp/page.htm" 2>&1 >/dev/null) || fail "html failed: $err"
[[ -z "$err" ]] || fail "html wrote to stderr: $err"
[[ -z "$(ls -A "$tmp" | grep -v -e '\.csd$' -e '\.htm$' -e '\.png$')" ]] ||
    fail "left behind in the temporary folder: $(ls -A "$tmp")"

# lodash, included as an external script file and gathered by save, then used by a field.
mkdir "$tmp/lodash"
cp "$DATA/scripts/lodash/lodash.min.js" "$tmp/lodash/"
python3 "$WRITER" "$tmp/lodash/in.csd" '{"ExternalScriptFiles": "lodash.min.js",
    "Pages": [{"Name": "Front", "Objects": [
        {"Type": 3, "Name": "Total", "Source": "js:_.sum(_.map([1, 2, 3], function (n) { return n * 2; }))"}]}]}'
err=$("$CLI" save "$tmp/lodash/in.csd" "$tmp/lodash/out.csd" 2>&1) || fail "save with lodash: $err"
out=$("$CLI" fill "$tmp/lodash/out.csd" 2>"$tmp/fill.err") || fail "fill with lodash failed"
[[ ! -s "$tmp/fill.err" ]] || fail "fill with lodash wrote $(wc -l <"$tmp/fill.err") line(s) on stderr: $(head -3 "$tmp/fill.err")"
grep -q '"text": "12"' <<<"$out" || fail "lodash did not compute the field: $out"
# The engine's notes come back on request.
QT_LOGGING_RULES='qt.qml.*=true' "$CLI" fill "$tmp/lodash/out.csd" 2>"$tmp/fill.err" >/dev/null
grep -q '^qt.qml' "$tmp/fill.err" || fail "QT_LOGGING_RULES does not bring the engine's notes back"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "quiet: all passed"
