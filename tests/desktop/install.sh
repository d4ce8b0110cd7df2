#!/usr/bin/env bash
# Desktop integration as installed by `cmake --install`: the launcher entry passes
# desktop-file-validate, the file types are well-formed shared-mime-info XML that the MIME
# database compiles, and files are then recognised by name and by their signature alone.
set -u
BUILD="$1"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake --install "$BUILD" --prefix "$tmp/prefix" --component desktop >"$tmp/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$tmp/install.log")"
share="$tmp/prefix/share"
desktop="$share/applications/folioforge.desktop"
mime="$share/mime/packages/folioforge.xml"
icon="$share/icons/hicolor/scalable/apps/folioforge.svg"
for f in "$desktop" "$mime" "$icon"; do
    [[ -f "$f" ]] || fail "not installed: ${f#"$tmp/prefix/"}"
done

# The launcher entry: no errors, warnings or hints.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed: $out"
[[ -z "$out" ]] && [[ -f "$desktop" ]] || fail "desktop-file-validate says: $out"
grep -qx 'Exec=folioforge %f' "$desktop" || fail "the entry does not start folioforge with a file"
grep -qx 'Icon=folioforge' "$desktop" || fail "the entry names another icon"
grep -qx 'MimeType=application/x-folioforge-sheet;' "$desktop" || fail "the entry claims no .csd"

# The icon is our own well-formed SVG.
xmllint --noout "$icon" 2>"$tmp/svg.err" || fail "the icon is not well-formed: $(cat "$tmp/svg.err")"
[[ "$(xmllint --xpath 'local-name(/*)' "$icon" 2>/dev/null)" == svg ]] || fail "the icon is no SVG"

# The MIME types: well-formed, with the glob and the signature at offset 0 for each.
xmllint --noout "$mime" 2>"$tmp/mime.err" || fail "MIME XML not well-formed: $(cat "$tmp/mime.err")"
for t in "sheet csd CSD" "character chr CHR"; do
    read -r kind ext sig <<<"$t"
    base="/*[local-name()='mime-info']/*[local-name()='mime-type'][@type='application/x-folioforge-$kind']"
    [[ "$(xmllint --xpath "string($base/*[local-name()='glob']/@pattern)" "$mime")" == "*.$ext" ]] ||
        fail "no glob *.$ext for $kind"
    m="$base/*[local-name()='magic']/*[local-name()='match']"
    [[ "$(xmllint --xpath "string($m/@value)" "$mime"):$(xmllint --xpath "string($m/@offset)" "$mime")" == "$sig:0" ]] ||
        fail "no signature $sig at offset 0 for $kind"
done

# The database compiles them, and files are told apart by name and by content.
XDG_DATA_HOME="$tmp/none" XDG_DATA_DIRS="$share:/usr/share" update-mime-database "$share/mime" >"$tmp/umd.log" 2>&1 || fail "update-mime-database: $(cat "$tmp/umd.log")"
[[ -s "$tmp/umd.log" ]] && fail "update-mime-database complains: $(cat "$tmp/umd.log")"
printf 'CSD\002\0\0\0' >"$tmp/sheet.csd"
printf 'CSD\002\0\0\0' >"$tmp/sheet-without-extension"
printf 'CHR\002\0\0\0' >"$tmp/hero.chr"
printf 'CHR\002\0\0\0' >"$tmp/hero-without-extension"
printf 'XYZ\002\0\0\0' >"$tmp/other-without-extension"
type_of() {
    XDG_DATA_HOME="$tmp/none" XDG_DATA_DIRS="$share:/usr/share" \
        gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: *//p'
}
for f in sheet.csd sheet-without-extension; do
    [[ "$(type_of "$tmp/$f")" == application/x-folioforge-sheet ]] ||
        fail "$f is $(type_of "$tmp/$f")"
done
for f in hero.chr hero-without-extension; do
    [[ "$(type_of "$tmp/$f")" == application/x-folioforge-character ]] ||
        fail "$f is $(type_of "$tmp/$f")"
done
[[ "$(type_of "$tmp/other-without-extension")" == application/x-folioforge-* ]] &&
    fail "a file without the signature is taken for ours"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "desktop: all checks passed"
