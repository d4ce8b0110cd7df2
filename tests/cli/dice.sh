#!/usr/bin/env bash
# folioforge-cli dice: seeded rolls checked against the generator by hand, replacements in
# braces, conversion errors and usage errors.
set -u
CLI="$1"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
check() { # expected-output expected-status args...
    local want="$1" status="$2"
    shift 2
    local got rc
    got=$("$CLI" dice "$@" 2>/dev/null)
    rc=$?
    [[ "$got" == "$want" && $rc == "$status" ]] || fail "dice $* gave '$got' ($rc), want '$want' ($status)"
}
# Seed 12345: the first three d6 show 3, 2, 1; the first d20 shows 8.
check 8 0 --seed 12345 '3D6 + 2'
check 4 0 --seed 12345 2d6-1
check 20 0 --seed 12345 1d4*10
check 8 0 --seed 12345 1d20/0
check 15 0 15
check 0 0 abc
check 'Damage 5 plus 1' 0 --seed 12345 'Damage {2d6} plus {1d4}'
check "error: '6-2' is not a valid integer value" 1 1d6-2+1
check "error: '' is not a valid integer value" 1 d20
check '' 2
check '' 2 --seed x 1d6
check '' 2 --seed 4294967296 1d6
"$CLI" dice --help | grep -q 'Usage: folioforge-cli dice' || fail "dice --help"
echo "$failures failures"
[[ $failures == 0 ]]
