#!/usr/bin/env bash
# folioforge-cli info on character files: the header, flags and value records as JSON with the
# embedded definition, recognised by the signature whatever the extension; damaged files give
# one line on stderr and status 1.
set -u
CLI="$1"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Primitives, little-endian; booleans store 0 for true.
i32() {
    local hex
    hex=$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
        $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))
    printf "$hex"
}
str() { i32 ${#1}; printf '%s' "$1"; }
true_() { i32 0; }
false_() { i32 1; }
d() { printf '\x00\x00\x00\x00\x00\x00%b' "$1"; } # a double by its two high bytes
zeros() { local k; for ((k = 0; k < $1; k++)); do printf '\x00'; done; }

# An empty one-page sheet definition by Kim, revision 4.
definition() {
    printf 'CSD'; i32 2; str "Kim"; str ""; i32 4
    d '\x21\x40'; d '\x26\x40'; i32 0; true_; d '\xc0\x3f'; true_; d '\xe0\x3f'
    d '\x21\x40'; d '\x26\x40'; d '\xc0\x3f'; d '\xe0\x3f'; zeros 16
    str ""; str ""; str ""; str ""; str ""; str ""; str ""
    i32 0; i32 1; str "Front"; zeros 16; i32 0; str ""; i32 0; zeros 8
}
# Flags and records: two pages (printed, not printed), a text, a check box, an image and an
# image-select record without an image.
body() {
    i32 2; true_; false_; i32 4
    i32 3; str "Name"; str "Aria"
    i32 5; str "Brave"; str "1"
    i32 7; str "Portrait"; true_; str "abc"
    i32 7; str "Crest"; false_
}
# character OFFSET
character() { printf 'CHR'; i32 2; str "hero.csd"; i32 4; i32 "$1"; body; definition; }
header_len=$((3 + 4 + 4 + 8 + 4 + 4))
offset=$((header_len + $(body | wc -c)))
character $offset >"$tmp/hero.chr"
cp "$tmp/hero.chr" "$tmp/renamed.bin"

json=$("$CLI" info --compact "$tmp/hero.chr") || fail "info of a valid character failed"
sha=$(printf 'abc' | sha256sum | cut -d' ' -f1)
for want in '"Signature":"CHR"' '"FileVersion":2' '"DefinitionName":"hero.csd"' \
    '"DefinitionRevision":4' "\"DefinitionOffset\":$offset" '"PagePrint":[true,false]' \
    '{"FieldName":"Name","Text":"Aria","TypeID":3}' '{"FieldName":"Brave","Text":"1","TypeID":5}' \
    "{\"FieldName\":\"Portrait\",\"Image\":{\"Bytes\":3,\"SHA256\":\"$sha\"},\"TypeID\":7}" \
    '{"FieldName":"Crest","Image":null,"TypeID":7}' '"Definition":{"Author":"Kim"' \
    '"Revision":4' '"Name":"Front"'; do
    grep -qF -- "$want" <<<"$json" || fail "info lacks $want"
done
"$CLI" info "$tmp/renamed.bin" | grep -qF '"Signature": "CHR"' || fail "not recognised by signature"

# Without an embedded definition the key is null.
{ printf 'CHR'; i32 2; str "hero.csd"; i32 4; i32 0; body; } >"$tmp/bare.chr"
"$CLI" info --compact "$tmp/bare.chr" | grep -qF '"Definition":null' || fail "bare character"

check_fail() { # WANT_TEXT FILE
    local err status
    err=$("$CLI" info "$2" 2>&1 >/dev/null)
    status=$?
    [[ $status == 1 ]] || fail "$2 -> status $status"
    [[ $(wc -l <<<"$err") == 1 ]] || fail "$2 -> not one line: $err"
    grep -qF -- "$1" <<<"$err" || fail "$2 -> '$err' lacks '$1'"
    grep -qF -- "$2" <<<"$err" || fail "$2 -> '$err' does not name the file"
}
head -c 40 "$tmp/hero.chr" >"$tmp/cut.chr"
head -c $((offset + 30)) "$tmp/hero.chr" >"$tmp/cutdef.chr"
character 99999 >"$tmp/offset.chr"
{ printf 'CHR'; i32 3; } >"$tmp/newer.chr"
{ printf 'CHR'; i32 2; str "x"; i32 1; i32 0; i32 0; i32 1; i32 4; str "Img"; str ""; } >"$tmp/type4.chr"
check_fail "damaged" "$tmp/cut.chr"
check_fail "embedded sheet definition" "$tmp/cutdef.chr"
check_fail "definition offset 99999" "$tmp/offset.chr"
check_fail "This file was created by a newer version of the viewer, and cannot be opened" \
    "$tmp/newer.chr"
check_fail "unknown type 4" "$tmp/type4.chr"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "info_character: all passed"
