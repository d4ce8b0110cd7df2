#!/usr/bin/env bash
# The Debian package as `make package` makes it (cpack of the build, here into a scratch
# folder): its name and version, Depends computed from the programs' libraries, every file a
# user needs in its place, manual pages that format without warnings, and packaged programs that
# run from the unpacked tree and render its example sheet. (scripts/check-package-debian.sh
# installs it into a bare Debian root.)
set -u
BUILD="$1"
want=${FF_PRODUCT_VERSION:?FF_PRODUCT_VERSION not set}
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cpack --config "$BUILD/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb="$tmp/out/folioforge_${want}_$(dpkg --print-architecture).deb"
[[ -f "$deb" ]] || { ls "$tmp/out"; echo "FAIL: no $(basename "$deb")"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == folioforge ]] || fail "package name $(field Package)"
[[ "$(field Version)" == "$want" ]] || fail "version $(field Version), not $want"
# Depends: the libraries dpkg-shlibdeps found, and what Qt loads at run time.
depends=$(field Depends)
for d in 'libqt6widgets6 (>=' 'libqt6qml6 (>=' 'libqscintilla2-qt6-15' 'libc6 (>=' \
    qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6; do
    [[ "$depends" == *"$d"* ]] || fail "Depends lacks $d: $depends"
done
[[ "$(field Description | head -1)" == "$(field Description | sed -n 2p | sed 's/^ //')" ]] &&
    fail "the long description repeats the summary"

dpkg-deb -c "$deb" | sed -E 's/^(\S+)\s+\S+\s+\S+\s+\S+\s+\S+\s+/\1 /' >"$tmp/contents"
for f in -rwxr-xr-x:usr/bin/folioforge -rwxr-xr-x:usr/bin/Quillbox2 -rwxr-xr-x:usr/bin/folioforge-cli \
    -rwxr-xr-x:usr/bin/folioforge-script-worker \
    "-rw-r--r--:usr/share/folioforge/templates/Fantasy d20.csd" \
    "-rw-r--r--:usr/share/folioforge/templates/Blank A4.csd" \
    -rw-r--r--:usr/share/folioforge/Folioforge-Guide.html \
    -rw-r--r--:usr/share/folioforge/examples/example-sheet.csd \
    -rw-r--r--:usr/share/folioforge/examples/weapons.csv \
    -rw-r--r--:usr/share/applications/folioforge.desktop \
    -rw-r--r--:usr/share/applications/quillbox2.desktop \
    -rw-r--r--:usr/share/mime/packages/folioforge.xml \
    -rw-r--r--:usr/share/icons/hicolor/scalable/apps/folioforge.svg \
    -rw-r--r--:usr/share/metainfo/org.folioforge.folioforge.metainfo.xml \
    -rw-r--r--:usr/share/man/man1/folioforge.1.gz \
    -rw-r--r--:usr/share/man/man1/Quillbox2.1.gz \
    -rw-r--r--:usr/share/man/man1/folioforge-cli.1.gz \
    -rw-r--r--:usr/share/man/man1/folioforge-script-worker.1.gz \
    -rw-r--r--:usr/share/doc/folioforge/copyright; do
    grep -qx -- "${f%%:*} ./${f#*:}" "$tmp/contents" || fail "not packaged as ${f%%:*}: ${f#*:}"
done
# Nothing outside /usr, no build or test programs.
grep -v ' \./usr/' "$tmp/contents" | grep -v ' \./$' | grep . && fail "files outside /usr"
grep -E '_tests$|_bench$|_fuzz' "$tmp/contents" && fail "build or test programs packaged"

# The unpacked tree: stripped programs that still start, the example renders, pages format.
dpkg-deb -x "$deb" "$tmp/unpacked"
usr="$tmp/unpacked/usr"
for prog in folioforge Quillbox2 folioforge-cli folioforge-script-worker; do
    file -b "$usr/bin/$prog" | grep -q ', stripped' || fail "$prog is not stripped"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/$prog" --version 2>&1)
    [[ "$out" == "$prog $want"* ]] || fail "packaged $prog --version says: $out"
    warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$usr/share/man/man1/$prog.1.gz" 2>&1 >"$tmp/$prog.txt")
    [[ -z "$warnings" ]] || fail "$prog.1 formats with warnings: $warnings"
    grep -qE "^ *$prog +- " "$tmp/$prog.txt" || fail "$prog.1 has no NAME line for $prog"
    grep -q "$prog $want" "$tmp/$prog.txt" || fail "$prog.1 does not carry version $want"
done
# The command reference of folioforge-cli comes from every command's own --help.
for cmd in $(QT_QPA_PLATFORM=offscreen "$usr/bin/folioforge-cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
    grep -q "^   $cmd\$" "$tmp/folioforge-cli.txt" || fail "folioforge-cli.1 has no section for $cmd"
done
QT_QPA_PLATFORM=offscreen "$usr/bin/folioforge-cli" render \
    "$usr/share/folioforge/examples/example-sheet.csd" -o "$tmp/page.png" >"$tmp/render.log" 2>&1 ||
    fail "rendering the packaged example: $(cat "$tmp/render.log")"
[[ -s "$tmp/page.png" ]] || fail "no page rendered"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package: $(basename "$deb") checked"
