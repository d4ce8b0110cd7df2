#!/usr/bin/env bash
# folioforge-cli update-check against a stand-in update service on 127.0.0.1.
set -u
CLI="$1"
failures=0
tmp=$(mktemp -d)
server_pid=
cleanup() {
    [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

mkdir -p "$tmp/served/update-check/FG/2"
answer() { printf '%s' "$2" >"$tmp/served/update-check/FG/2/$1.json"; }
# A signature of the right form (the check judges the offer; bytes are checked on download).
printf 'installer' >"$tmp/installer"
sig=$(openssl pkeyutl -sign -rawin -inkey "$FF_TEST_DATA_DIR/update/test-signing-key.pem" \
    -in "$tmp/installer" | base64 -w0)
answer release '{"Product":"Folioforge","Version":"202","PublicVersion":"2.0.2","Date":"2026-12-01","Comment":"New","Notes":"a\nb","File":"https://example.org/ff.run","Size":1500000,"Signature":"'"$sig"'"}'
answer beta '{"Version":"201b","Size":0}'
answer unsigned '{"Version":"202","File":"https://example.org/ff.run","Size":10}'
answer plain '{"Version":"202","File":"http://example.org/ff.run","Size":10,"Signature":"'"$sig"'"}'
answer broken 'not json'

python3 "$FF_TEST_DATA_DIR/update/update_service.py" --root "$tmp/served" >"$tmp/port" &
server_pid=$!
for _ in $(seq 100); do
    [[ -s "$tmp/port" ]] && break
    sleep 0.1
done
port=$(head -n1 "$tmp/port")
[[ -n "$port" ]] || { echo "FAIL: the test service did not start"; exit 1; }
base="http://127.0.0.1:$port"

out=$("$CLI" update-check --base-url "$base") || fail "a newer build: exit status $?"
for want in '"HasUpdate": true' '"UpdateProduct": "Folioforge"' '"UpdateVersion": "202"' \
    '"UpdatePublicVersion": "2.0.2"' '"UpdateDate": "2026-12-01"' '"UpdateComment": "New"' \
    '"UpdateNotes": "a\nb"' '"UpdateFile": "https://example.org/ff.run"' \
    '"UpdateSize": 1500000' '"SizeText": "1.43 MB"' '"Signed": true' '"Refusal": ""'; do
    [[ "$out" == *"$want"* ]] || fail "newer build: missing $want in: $out"
done
[[ $(printf '%s' "$out" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))') == 12 ]] ||
    fail "newer build: not one JSON object of twelve members: $out"

# An offer the designer would refuse says so beside HasUpdate.
for case in "unsigned|\"Signed\": false|\"Refusal\": \"the installer is not signed\"" \
    "plain|\"Signed\": true|\"Refusal\": \"the installer address \\\"http://example.org/ff.run\\\" is not a secure (https) address\""; do
    IFS='|' read -r channel want1 want2 <<<"$case"
    out=$("$CLI" update-check --base-url "$base" --channel "$channel") || fail "$channel: exit status $?"
    for want in '"HasUpdate": true' "$want1" "$want2"; do
        [[ "$out" == *"$want"* ]] || fail "$channel: missing $want in: $out"
    done
done

# Plain http to anything but a literal loopback address is not asked at all.
out=$("$CLI" update-check --base-url "http://localhost:$port" 2>"$tmp/err")
[[ $? == 1 && -z "$out" ]] || fail "http://localhost was asked: $out"
grep -q 'not a secure (https) address' "$tmp/err" || fail "http refusal: $(cat "$tmp/err")"

# The channel picks the answer; the environment gives the address when no option does.
out=$(FOLIOFORGE_UPDATE_URL="$base/" "$CLI" update-check --channel beta) || fail "beta: exit status $?"
for want in '"HasUpdate": false' '"UpdateVersion": "201b"' '"SizeText": "0 B"' '"UpdateProduct": ""'; do
    [[ "$out" == *"$want"* ]] || fail "beta: missing $want in: $out"
done

for channel in missing broken; do
    out=$("$CLI" update-check --base-url "$base" --channel "$channel" 2>"$tmp/err")
    rc=$?
    [[ $rc == 1 ]] || fail "$channel: exit status $rc, want 1"
    [[ -z "$out" ]] || fail "$channel: printed $out"
    grep -q '^error: ' "$tmp/err" || fail "$channel: no error line: $(cat "$tmp/err")"
done
grep -q 'not a JSON object' "$tmp/err" || fail "broken: reason missing: $(cat "$tmp/err")"

for args in "--base-url" "--channel" "--bogus" "extra" "--base-url ''"; do
    eval "\"$CLI\" update-check $args" >/dev/null 2>&1
    rc=$?
    [[ $rc == 2 ]] || fail "usage error '$args': exit status $rc, want 2"
done
"$CLI" update-check --help | grep -q 'Usage: folioforge-cli update-check' || fail "--help"

[[ $failures == 0 ]] && echo "all update-check checks passed"
exit $((failures > 0))
