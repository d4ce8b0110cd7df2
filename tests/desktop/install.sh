#!/usr/bin/env bash
# Desktop integration as installed by `cmake --install`: the launcher entries pass
# desktop-file-validate, the software-centre data passes appstreamcli validate and names them,
# the file types are well-formed shared-mime-info XML that the MIME database compiles, and files
# are then recognised by name and by their signature alone.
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
mime="$share/mime/packages/folioforge.xml"
icon="$share/icons/hicolor/scalable/apps/folioforge.svg"
metainfo="$share/metainfo/org.folioforge.folioforge.metainfo.xml"
for f in "$mime" "$icon" "$metainfo"; do
    [[ -f "$f" ]] || fail "not installed: ${f#"$tmp/prefix/"}"
done

# The launcher entries (entry, program, file type it opens): no errors, warnings or hints.
for t in "folioforge.desktop folioforge sheet" "quillbox2.desktop Quillbox2 character"; do
    read -r entry program kind <<<"$t"
    desktop="$share/applications/$entry"
    [[ -f "$desktop" ]] || { fail "not installed: $entry"; continue; }
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate $entry failed: $out"
    [[ -z "$out" ]] || fail "desktop-file-validate $entry says: $out"
    grep -qx "Exec=$program %f" "$desktop" || fail "$entry does not start $program with a file"
    grep -qx "TryExec=$program" "$desktop" || fail "$entry does not look for $program"
    grep -qx 'Icon=folioforge' "$desktop" || fail "$entry names another icon"
    grep -qx "MimeType=application/x-folioforge-$kind;" "$desktop" || fail "$entry claims no $kind"
done

# The software-centre data: valid (pedantic hints included), of this version, launching the two
# installed entries and naming the three programs.
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli validate failed: $out"
grep -qE '^[IWE]: |^P: ' <<<"$out" && fail "appstreamcli validate says: $out"
ax() { xmllint --xpath "$1" "$metainfo" 2>/dev/null; }
[[ "$(ax 'string(/component/releases/release[1]/@version)')" == "${FF_PRODUCT_VERSION:?not set}" ]] ||
    fail "the metainfo's release is $(ax 'string(/component/releases/release[1]/@version)'), not $FF_PRODUCT_VERSION"
for entry in $(ax '/component/launchable/text()'); do
    [[ -f "$share/applications/$entry" ]] || fail "the metainfo launches $entry, which is not installed"
done
[[ "$(ax 'count(/component/launchable)')" == 2 ]] || fail "the metainfo does not launch both programs"
[[ "$(ax '/component/provides/binary/text()' | LC_ALL=C sort | tr '\n' ' ')" == "Quillbox2 folioforge folioforge-cli " ]] ||
    fail "the metainfo provides other programs: $(ax '/component/provides/binary/text()')"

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
