#!/usr/bin/env bash
# Saves killed with SIGKILL before their rename leave hidden temporaries beside the target; the
# next save to the same target removes them and leaves the finished file alone.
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

# A sheet of about 9 MB, so that writing it takes a moment.
python3 - "$(dirname "$WRITER")" "$tmp/big.csd" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from csd_writer import sheet
with open(sys.argv[2], "wb") as f:
    f.write(sheet({"Pages": [{"Objects": [{"Type": 2, "Text": "x" * 9000000}]}]}))
PY

temporaries() { compgen -G "$tmp/.out.csd.tmp*" | wc -l; }

# Kill saves while their temporary exists, until one is caught (each new save clears the
# leftovers of the earlier ones, so one at a time is all there can be).
for attempt in $(seq 30); do
    "$CLI" save "$tmp/big.csd" "$tmp/out.csd" 2>/dev/null &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && [[ -z "$(compgen -G "$tmp/.out.csd.tmp*")" ]]; do :; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    (($(temporaries) >= 1)) && break
done
left=$(temporaries)
echo "killed saves left $left temporary file(s)"
# One left the way a save killed long ago does, whatever the timing above caught.
head -c 4096 "$tmp/big.csd" >"$tmp/.out.csd.tmp12345"
touch -d '1 hour ago' "$tmp/.out.csd.tmp12345"
# Not ours: kept.
printf 'mine' >"$tmp/.out.csd.tmpnotes"
printf 'other' >"$tmp/.big.csd.tmp1"
touch -d '1 hour ago' "$tmp/.out.csd.tmpnotes" "$tmp/.big.csd.tmp1"

sleep 1 # the next process starts after every leftover was last written
"$CLI" save "$tmp/big.csd" "$tmp/out.csd" || fail "the save after the killed ones failed"
[[ $(temporaries) == 1 && -e "$tmp/.out.csd.tmpnotes" ]] ||
    fail "temporaries left: $(ls -A "$tmp")"
[[ -e "$tmp/.big.csd.tmp1" ]] || fail "another target's temporary was removed"
cmp -s "$tmp/big.csd" "$tmp/out.csd" || fail "the saved sheet differs from its input"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "save_killed: all passed"
