#!/usr/bin/env bash
# The starter sheets as `cmake --install` puts them: the five built sheets in
# share/folioforge/templates, where the installed programs look (bin/../share/...).
set -u
BUILD="$1"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake --install "$BUILD" --prefix "$tmp/prefix" --component templates >"$tmp/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$tmp/install.log")"
dir="$tmp/prefix/share/folioforge/templates"
for title in "Fantasy d20" "Old-school One-pager" "Investigator d100" "Blank Letter" "Blank A4"; do
    [[ -f "$dir/$title.csd" ]] || { fail "not installed: $title.csd"; continue; }
    cmp -s "$dir/$title.csd" "$BUILD/templates/$title.csd" || fail "$title.csd differs from the build's"
done
count=$(find "$dir" -type f | wc -l)
[[ "$count" == 5 ]] || fail "$count files installed, not 5"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "templates: all checks passed"
