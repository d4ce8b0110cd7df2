#!/usr/bin/env bash
# The real Quillbox2 under Xvfb: starts on the example sheet as "Test in Viewer" does, shows a
# window whose screenshot is a drawn page (not blank), and answers --help and --version.
set -u
CLI="$1"
VIEWER="$(dirname "$CLI")/Quillbox2"
failures=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[[ -x "$VIEWER" ]] || { echo "no viewer beside $CLI"; exit 1; }

"$VIEWER" --help | grep -q "Usage: Quillbox2" || fail "--help"
"$VIEWER" --version | grep -q "Quillbox2 " || fail "--version"
"$VIEWER" --bogus 2>/dev/null; [[ $? == 2 ]] || fail "usage error status"

if ! command -v Xvfb >/dev/null || ! command -v import >/dev/null; then
    echo "viewer_smoke: Xvfb or import missing, window check skipped"
    exit $failures
fi
# A home of its own: the sheet directory goes to its documents folder, recent files to its
# settings, so the check neither asks where sheets go nor touches the user's files.
mkdir -p "$tmp/home/Documents/KELD Character Sheets"
cp "$FF_TEST_DATA_DIR/viewer/example-sheet.csd" "$tmp/home/Documents/KELD Character Sheets/"
cat >"$tmp/run.sh" <<'RUN'
#!/usr/bin/env bash
"$1" /t "$2" &
pid=$!
# Wait (at most 30 s) for the window to be mapped, then for the page to be drawn.
for _ in $(seq 60); do
    xwininfo -root -tree 2>/dev/null | grep -q "Quillbox" && break
    sleep 0.5
done
sleep 1
import -window root "$3"
kill $pid
wait $pid 2>/dev/null
exit 0
RUN
chmod +x "$tmp/run.sh"
HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DOCUMENTS_DIR="$tmp/home/Documents" \
    QT_QPA_PLATFORM=xcb timeout 90 "$(dirname "$0")/../../scripts/with-xvfb.sh" --size 1000x1000x24 \
    "$tmp/run.sh" "$VIEWER" "$tmp/home/Documents/KELD Character Sheets/example-sheet.csd" \
    "$tmp/shot.png" || fail "Xvfb run"
[[ -s "$tmp/shot.png" ]] || fail "no screenshot"
# A drawn page has many colours; an empty or black screen has one or two.
colours=$(identify -format '%k' "$tmp/shot.png" 2>/dev/null || echo 0)
((colours > 20)) || fail "screenshot looks blank ($colours colours)"
[[ -n "${FF_SMOKE_SHOT:-}" ]] && cp "$tmp/shot.png" "$FF_SMOKE_SHOT"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "viewer_smoke: all passed ($colours colours on screen)"
