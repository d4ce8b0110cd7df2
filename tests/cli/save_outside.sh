#!/usr/bin/env bash
# folioforge-cli save of a shared sheet that names files outside its folder (an absolute path,
# "..", a link leading out): they are skipped with one warning line and never reach the saved
# sheet, unless --allow-outside-files; files of the sheet's own folder are read as always.
set -u
CLI="$1"
DATA="${FF_TEST_DATA_DIR:-$(dirname "$0")/../data}"
WRITER="$DATA/../common/csd_writer.py"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir -p "$tmp/shared/data"
printf 'Name,Damage\r\nAxe,1d6\r\n' >"$tmp/shared/data/weapons.csv"
printf 'var fromLib = "lib-ok";\r\n' >"$tmp/shared/lib.js"
printf 'Login,Password\r\nkim,hunter2-csv\r\n' >"$tmp/secret.csv"
printf 'var key = "hunter2-js";\r\n' >"$tmp/secret.js"
printf 'Token\r\nhunter2-link\r\n' >"$tmp/token.csv"
ln -s "$tmp/token.csv" "$tmp/shared/token.csv"
python3 "$WRITER" "$tmp/shared/hero.csd" "{
    \"ExternalScriptFiles\": \"lib.js\\r\\n$tmp/secret.js\\r\\n\",
    \"DataStoreFiles\": \"data/weapons.csv\\r\\n../secret.csv\\r\\ntoken.csv\\r\\n/etc/passwd\\r\\n\"}"

# Without permission: saved, with one warning naming every skipped file.
"$CLI" save "$tmp/shared/hero.csd" "$tmp/out.csd" 2>"$tmp/err" || fail "save exited $?: $(cat "$tmp/err")"
[[ $(wc -l <"$tmp/err") == 1 ]] || fail "not one warning line: $(cat "$tmp/err")"
for f in "$tmp/secret.js" "$tmp/secret.csv" "$tmp/token.csv" /etc/passwd; do
    grep -qF "$f" "$tmp/err" || fail "the warning does not name $f: $(cat "$tmp/err")"
done
grep -qF -- "--allow-outside-files" "$tmp/err" || fail "the warning does not say how to allow"
for secret in hunter2 root:; do
    ! grep -qa "$secret" "$tmp/out.csd" || fail "$secret reached the saved sheet"
done
json=$("$CLI" info --compact "$tmp/out.csd")
grep -qF '"cells":[["Axe","1d6"]]' <<<"$json" || fail "the sheet's own CSV file was not read"
grep -qF 'lib-ok' <<<"$json" || fail "the sheet's own script file was not read"

# With permission, the outside files are gathered too; inside-only sheets say nothing.
"$CLI" save --allow-outside-files "$tmp/shared/hero.csd" "$tmp/all.csd" 2>"$tmp/err" ||
    fail "save --allow-outside-files exited $?"
[[ ! -s "$tmp/err" ]] || fail "warned although allowed: $(cat "$tmp/err")"
for secret in hunter2-csv hunter2-js hunter2-link root:; do
    grep -qa "$secret" "$tmp/all.csd" || fail "$secret was not gathered when allowed"
done
python3 "$WRITER" "$tmp/shared/inside.csd" \
    '{"ExternalScriptFiles": "lib.js", "DataStoreFiles": "data/weapons.csv\r\n./data/../lib.js"}'
"$CLI" save "$tmp/shared/inside.csd" "$tmp/inside.csd" 2>"$tmp/err" || fail "inside-only save failed"
[[ ! -s "$tmp/err" ]] || fail "a sheet without outside files warned: $(cat "$tmp/err")"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "save_outside: all passed"
