#!/usr/bin/env bash
# Installs the Debian package of a build into a bare Debian 12 root and uses it there as a
# person would after `apt-get install ./folioforge_*.deb`:
#   - the package installs with nothing but its own Depends;
#   - every program answers --version (the product version) and --help without a display;
#   - folioforge-cli renders the installed example sheet and a template;
#   - the manual pages are found (man -w) and the desktop files are in place;
#   - the designer and viewer smoke tests pass under Xvfb on the installed programs;
#   - purging the package leaves no file of ours behind, and no mention of us in the desktop's
#     file-type and launcher caches.
#   scripts/check-package-debian.sh [BUILD]      (BUILD defaults to build; `make check-package`)
# Needs root and debootstrap. FRESH_WORK names the scratch folder (default
# /tmp/folioforge-package-check); the bare root is made once and kept there as base.tar.
set -u
build=$(cd "${1:-build}" && pwd) || exit 2
src=$(cd "$(dirname "$0")/.." && pwd)
work=${FRESH_WORK:-/tmp/folioforge-package-check}
root=$work/root
base=$work/base.tar
log=$work/check.log

[ "$(id -u)" -eq 0 ] || { echo "check-package-debian: needs root (chroot)" >&2; exit 2; }
debs=("$build"/folioforge_*.deb)
[ -f "${debs[0]}" ] && [ ${#debs[@]} -eq 1 ] ||
    { echo "check-package-debian: want exactly one folioforge_*.deb in $build (make package)" >&2; exit 2; }
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
mkdir -p "$work"

mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list 2>/dev/null)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
if [ ! -f "$base" ]; then
    command -v debootstrap >/dev/null || { echo "check-package-debian: debootstrap missing" >&2; exit 2; }
    rm -rf "$root"
    echo "making a bare Debian 12 root (log: $work/debootstrap.log) ..."
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { echo "debootstrap failed, see $work/debootstrap.log" >&2; exit 1; }
    tar -C "$root" -cf "$base" .
fi

unmount() { for m in dev sys proc; do umount -l "$root/$m" 2>/dev/null; done; }
trap unmount EXIT
unmount
rm -rf "$root" && mkdir -p "$root" && tar -C "$root" -xf "$base" || exit 1
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The package and the smoke tests with what they use, outside the paths the package owns.
mkdir -p "$root/check/src/tests"
cp "$deb" "$root/check/"
cp -r "$src/scripts" "$src/examples" "$root/check/src/"
cp -r "$src/tests/designer" "$src/tests/cli" "$root/check/src/tests/"
mkdir -p "$root/check/src/tests/data" && cp -r "$src/tests/data/viewer" "$root/check/src/tests/data/"
mount -t proc proc "$root/proc" && mount --rbind /sys "$root/sys" && mount --rbind /dev "$root/dev" || exit 1

cat >"$root/check/run.sh" <<'RUN'
#!/bin/bash
# Runs inside the bare root; one line per check, "FAIL:" for each that fails.
set -u
version=$1
deb=$(ls /check/folioforge_*.deb)
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
# Everything on the root that could be ours, for the before/after comparison; man's cache of
# formatted pages belongs to man-db, which expires it.
ours() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /check -o -path /var/cache/man \) -prune -o \
        \( -iname '*folioforge*' -o -iname '*quillbox*' \) -print | sort
}

apt-get update -q >/dev/null || { echo "FAIL: apt-get update"; exit 1; }
ours >/check/before.txt

# The package alone, with only what its Depends pull in.
apt-get install -y -q --no-install-recommends "$deb" >/check/install.log 2>&1 &&
    ok "apt-get install ./$(basename "$deb")" || { cat /check/install.log; fail "apt-get install"; }
for prog in folioforge Quillbox2 folioforge-cli; do
    out=$(env -u DISPLAY "/usr/bin/$prog" --version 2>&1)
    re="^$prog ${version//./\\.}( \\(commit [0-9a-f]+(-dirty)?\\))?\$"
    [[ "$out" =~ $re ]] &&
        ok "$out" || fail "$prog --version says: $out"
    env -u DISPLAY "/usr/bin/$prog" --help 2>&1 | grep -q "^Usage: $prog" &&
        ok "$prog --help" || fail "$prog --help"
done
sheet=/usr/share/folioforge/examples/example-sheet.csd
cd /tmp
QT_QPA_PLATFORM=offscreen folioforge-cli render "$sheet" --all -o /tmp/page.png >/check/render.log 2>&1 &&
    [ -s /tmp/page-1.png ] && [ -s /tmp/page-2.png ] && ok "folioforge-cli render $sheet --all" ||
    { cat /check/render.log; ls /tmp; fail "render"; }
template="/usr/share/folioforge/templates/Fantasy d20.csd"
QT_QPA_PLATFORM=offscreen folioforge-cli render "$template" -o /tmp/template.png >/check/render.log 2>&1 &&
    [ -s /tmp/template.png ] && ok "folioforge-cli render $template" || { cat /check/render.log; fail "render of a template"; }
QT_QPA_PLATFORM=offscreen folioforge-cli info "$sheet" 2>/dev/null | grep -q '"DataStoreFiles": "weapons.csv"' &&
    ok "folioforge-cli info $sheet" || fail "info of the installed example"
for f in /usr/share/applications/folioforge.desktop /usr/share/applications/quillbox2.desktop \
    /usr/share/metainfo/org.folioforge.folioforge.metainfo.xml /usr/share/mime/packages/folioforge.xml \
    /usr/share/icons/hicolor/scalable/apps/folioforge.svg /usr/share/folioforge/Folioforge-Guide.html \
    /usr/share/doc/folioforge/copyright /usr/bin/folioforge-script-worker; do
    [ -f "$f" ] || fail "not installed: $f"
done
# The file-type triggers ran: the shared MIME database knows our types.
[ -f /usr/share/mime/application/x-folioforge-sheet.xml ] && ok "MIME database has our types" ||
    fail "the MIME database was not updated"

# The tools of the checks below (not of the package): man, Xvfb, xdotool, ImageMagick.
apt-get install -y -q --no-install-recommends man-db xvfb xauth xdotool x11-utils imagemagick \
    >/check/tools.log 2>&1 || { tail -20 /check/tools.log; fail "installing the check tools"; }
for prog in folioforge Quillbox2 folioforge-cli folioforge-script-worker; do
    page=$(man -w "$prog" 2>&1) && [ "$page" = "/usr/share/man/man1/$prog.1.gz" ] &&
        ok "man -w $prog: $page" || fail "man -w $prog: $page"
done
man -P cat folioforge-cli 2>/dev/null | grep -q "folioforge-cli render" &&
    ok "man folioforge-cli shows the commands" || fail "man folioforge-cli"

# The smoke tests, on a build-folder view of the installed programs: apps/ links to /usr/bin,
# examples/ to the installed example sheet.
view=/check/installed-view
mkdir -p $view/apps $view/examples
for prog in folioforge Quillbox2 folioforge-cli; do ln -sf "/usr/bin/$prog" "$view/apps/$prog"; done
ln -sf "$sheet" $view/examples/example-sheet.csd
bash /check/src/tests/designer/smoke.sh $view >/check/designer-smoke.log 2>&1 &&
    ok "designer smoke test under Xvfb" || { tail -20 /check/designer-smoke.log; fail "designer smoke test"; }
FF_TEST_DATA_DIR=/check/src/tests/data bash /check/src/tests/cli/viewer_smoke.sh /usr/bin/folioforge-cli \
    >/check/viewer-smoke.log 2>&1 && ok "viewer smoke test under Xvfb" ||
    { tail -20 /check/viewer-smoke.log; fail "viewer smoke test"; }

# Purged, nothing of ours is left, and the caches the triggers rebuild no longer name us.
apt-get purge -y -q folioforge >/check/purge.log 2>&1 && ok "apt-get purge folioforge" ||
    { cat /check/purge.log; fail "apt-get purge"; }
ours >/check/after.txt
left=$(comm -13 /check/before.txt /check/after.txt)
[ -z "$left" ] && ok "nothing of ours left behind" || fail "left behind: $left"
named=$(grep -rIl -e folioforge -e Quillbox /usr/share/mime /usr/share/applications /etc 2>/dev/null)
[ -z "$named" ] && ok "no cache names us" || fail "still named in: $named"

echo "$failures failure(s)"
exit $((failures > 0))
RUN
chmod +x "$root/check/run.sh"

echo "installing $(basename "$deb") into a bare Debian 12 root (log: $log) ..."
chroot "$root" /check/run.sh "$version" >"$log" 2>&1
rc=$?
cat "$log"
[ $rc -eq 0 ] && echo "package check: passed" || echo "package check: FAILED (rc $rc)"
exit $rc
