#!/usr/bin/env bash
# Crash recovery of the real programs under Xvfb, driven with xdotool: the viewer and the
# designer are given work, killed with kill -9 once their recovery copy is written, started
# again, and the work is restored and saved: every value is back, and the clean close after it
# leaves no recovery copy. Usage: recovery_crash.sh BUILD-DIR
set -u
build=${1:?build folder}
src=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${2:-}" != --inner ]; then
    for tool in Xvfb xdotool python3; do
        command -v $tool >/dev/null || { echo "recovery_crash: $tool missing"; exit 1; }
    done
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    home="$tmp/home"
    sheets="$home/Documents/KELD Character Sheets"
    mkdir -p "$sheets" "$home/drafts" "$tmp/run"
    chmod 700 "$tmp/run"
    cp "$src/tests/data/viewer/example-sheet.csd" "$sheets/"
    cp "$src/tests/data/viewer/example-sheet.csd" "$home/drafts/designer.csd"
    printf '[Preferences]\nAutomaticUpdateChecks=0\n' >"$sheets/cs.ini"
    # A home of its own: no question where sheets go, nothing of the user's touched.
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb TMPDIR="$tmp" \
        timeout 300 "$src/scripts/with-xvfb.sh" bash "$0" "$build" --inner
    exit $?
fi

viewer="$build/apps/Quillbox2"
designer="$build/apps/folioforge"
cli="$build/apps/folioforge-cli"
sheets="$HOME/Documents/KELD Character Sheets"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pid=""
# A program a failed step left running goes with the screen.
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null' EXIT

# The visible window whose name matches, waiting up to 30 s.
window() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1
}
focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    sleep 0.5
}
keys() {
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.25
    done
}
type_text() {
    xdotool type --delay 60 "$1"
    sleep 0.3
}
# The payload of the newest recovery copy in folder $1 (written to $2): 0 when there is one.
copy_payload() {
    python3 - "$1" "$2" <<'PY'
import glob, os, sys
copies = sorted(glob.glob(os.path.join(sys.argv[1], "*.ffrecovery")), key=os.path.getmtime)
if not copies:
    sys.exit(1)
data = open(copies[-1], "rb").read()
magic, rest = data.split(b"\n", 1)
header, payload = rest.split(b"\n", 1)
open(sys.argv[2], "wb").write(payload)
PY
}
# Field texts of a character or sheet as "name=text" lines.
fields() {
    "$cli" fill "$1" --definitions "$sheets" 2>/dev/null | python3 -c '
import json, sys
for f in json.load(sys.stdin)["fields"]:
    print(f["name"] + "=" + f["text"])'
}
copies_in() {
    find "$1" -name '*.ffrecovery' 2>/dev/null | wc -l
}
# Waits up to $2 seconds for the command in $3... to succeed.
wait_for() {
    local what=$1 secs=$2
    shift 2
    for _ in $(seq $((secs * 2))); do
        "$@" && return 0
        sleep 0.5
    done
    fail "waited ${secs}s for $what"
    return 1
}

# --- the viewer ---------------------------------------------------------------------------
vrec="$HOME/.local/share/KELD Software/Quillbox/recovery"
"$viewer" "$sheets/example-sheet.csd" 2>"$HOME/viewer1.log" &
pid=$!
w=$(window 'Quillbox')
[ -n "$w" ] || fail "the viewer shows no window"
focus "$w"
# Tab order: Portrait, CharName, Class, Alignment, Level, Str. Str's value stays typed but
# uncommitted: it is the player's work too.
keys Tab Tab
type_text "Aria"
keys Tab Tab Tab
type_text "7"
keys Tab
type_text "18"
has_values() {
    copy_payload "$vrec" "$HOME/copy.chr" || return 1
    local v
    v=$(fields "$HOME/copy.chr")
    grep -qx 'Str=18' <<<"$v" && grep -qx 'CharName=Aria' <<<"$v"
}
wait_for "the viewer's recovery copy" 60 has_values
kill -9 $pid
wait $pid 2>/dev/null

"$viewer" 2>"$HOME/viewer2.log" &
pid=$!
d=$(window 'Recover Unsaved Work')
[ -n "$d" ] || fail "the restarted viewer offers nothing"
focus "$d"
keys Return # Restore
w=$(window 'New character')
focus "$w"
keys ctrl+s
d=$(window 'Save Character')
[ -n "$d" ] || fail "no save dialog"
focus "$d"
keys ctrl+a
type_text "$HOME/aria.chr"
keys Return
wait_for "the saved character" 20 test -s "$HOME/aria.chr"
focus "$w"
keys ctrl+q
wait_for "the viewer to end" 20 bash -c "! kill -0 $pid 2>/dev/null"
values=$(fields "$HOME/aria.chr")
for want in CharName=Aria Level=7 Str=18 StrMod=4 MaxHP=53; do
    grep -qx "$want" <<<"$values" || fail "restored character lacks $want"
done
[ "$(copies_in "$vrec")" = 0 ] || fail "the viewer left a recovery copy after a clean close"

# --- the designer -------------------------------------------------------------------------
drec="$HOME/.local/share/KELD Software/Folioforge/recovery"
objects() { # objects on each page of a sheet, "n1 n2"
    "$cli" info --compact "$1" | python3 -c '
import json, sys
print(" ".join(str(len(p["Objects"])) for p in json.load(sys.stdin)["Pages"]))'
}
before=$(objects "$HOME/drafts/designer.csd")
"$designer" "$HOME/drafts/designer.csd" 2>"$HOME/designer1.log" &
pid=$!
w=$(window 'KELD Folioforge')
[ -n "$w" ] || fail "the designer shows no window"
focus "$w"
# Everything on the first page selected and deleted.
keys ctrl+a Delete
emptied() {
    copy_payload "$drec" "$HOME/copy.csd" && [ "$(objects "$HOME/copy.csd" | cut -d' ' -f1)" = 0 ]
}
wait_for "the designer's recovery copy" 60 emptied
kill -9 $pid
wait $pid 2>/dev/null
[ "$(objects "$HOME/drafts/designer.csd")" = "$before" ] || fail "the sheet changed without a save"

"$designer" 2>"$HOME/designer2.log" &
pid=$!
d=$(window 'Recover Unsaved Work')
[ -n "$d" ] || fail "the restarted designer offers nothing"
focus "$d"
keys Return
w=$(window 'designer.csd') # the restored sheet belongs to its own file
[ -n "$w" ] || fail "the restored sheet is not the designer.csd one"
focus "$w"
keys ctrl+s
wait_for "the saved sheet" 20 bash -c "[ \"\$(\"$cli\" info --compact '$HOME/drafts/designer.csd' | grep -c '\"Objects\":\[\]')\" = 1 ]"
after=$(objects "$HOME/drafts/designer.csd")
[ "${after%% *}" = 0 ] || fail "restored sheet has ${after%% *} objects on page 1"
[ "${after#* }" = "${before#* }" ] || fail "page 2 changed: $before -> $after"
wait_for "the designer's copy to go after the save" 10 bash -c "[ \$(find '$drec' -name '*.ffrecovery' | wc -l) = 0 ]"
keys alt+f Up Return # File > Exit
wait_for "the designer to end" 20 bash -c "! kill -0 $pid 2>/dev/null"
[ "$(copies_in "$drec")" = 0 ] || fail "the designer left a recovery copy after a clean close"

if ((failures)); then
    for f in "$HOME"/*.log; do echo "== $f"; tail -5 "$f"; done
    echo "$failures failure(s)"
    exit 1
fi
echo "recovery_crash: all passed"
