#!/usr/bin/env bash
# Starts the viewer on a filled-in character of the bundled example sheet at 200 % zoom under a
# private Xvfb display, waits until the page is on screen and saves a screenshot of the window.
#   scripts/viewer-screenshot.sh BUILD OUT.png
# Needs Xvfb, xwininfo and ImageMagick.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
out=${2:?output png}
src=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${FF_IN_XVFB:-}" ]; then
  export FF_IN_XVFB=1
  exec "$(dirname "$0")/with-xvfb.sh" --size 1000x760x24 "$0" "$build" "$out"
fi

work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
# A private home with a sheet directory (no first-start question) and the zoom to start at.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME/Documents/KELD Character Sheets" "$XDG_CONFIG_HOME/KELD Software" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[View]\nZoom=2\n' >"$XDG_CONFIG_HOME/KELD Software/Quillbox.conf"
"$build/examples/make_example_sheet" "$work/example-sheet.csd" "$src/examples/weapons.csv" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/apps/folioforge-cli" fill "$work/example-sheet.csd" \
  --set "CharName=Aria Windwhistle" --set Class=Ranger --set Level=3 \
  --set Str=12 --set Dex=17 --set Con=14 -o "$work/aria.chr" >/dev/null
unset QT_QPA_PLATFORM

"$build/apps/Quillbox2" "$work/aria.chr" >"$work/log" 2>&1 &
pid=$!

. "$src/scripts/window-shot.sh"
shoot_window "$pid" '"aria.chr - Quillbox"' viewer "$work" "$out" || exit 1
echo "viewer window $w x $h saved to $out"
