#!/usr/bin/env bash
# One version everywhere: folioforge, Quillbox2 and folioforge-cli print the product version of
# CMakeLists.txt (FF_PRODUCT_VERSION, given by CTest), each with the same build commit, which is
# a commit of this repository; none of them needs a display for it.
set -u
CLI="$1"
dir=$(dirname "$CLI")
src=$(cd "$(dirname "$0")/../.." && pwd)
want=${FF_PRODUCT_VERSION:?FF_PRODUCT_VERSION not set}
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
commits=()
for prog in folioforge Quillbox2 folioforge-cli; do
    [[ -x "$dir/$prog" ]] || { fail "$prog is not built beside folioforge-cli"; continue; }
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$dir/$prog" --version 2>&1)
    rc=$?
    [[ $rc == 0 ]] || fail "$prog --version exits with $rc"
    re="^$prog ${want//./\\.}( \\(commit ([0-9a-f]{12})(-dirty)?\\))?$"
    if [[ "$out" =~ $re ]]; then
        commits+=("${BASH_REMATCH[2]:-none}")
    else
        fail "$prog --version says '$out', not '$prog $want [(commit ...)]'"
    fi
done
# The same build, so the same commit.
[[ $(printf '%s\n' "${commits[@]}" | sort -u | wc -l) == 1 ]] || fail "commits differ: ${commits[*]}"
if [[ "${commits[0]:-none}" != none ]] && git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$src" cat-file -e "${commits[0]}^{commit}" 2>/dev/null ||
        fail "commit ${commits[0]} is not in this repository"
fi

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "version: all three say $want (commit ${commits[0]:-none})"
