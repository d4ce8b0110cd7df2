#!/usr/bin/env bash
# Starts the designer on the bundled example sheet under a private Xvfb display, waits until the
# page is on screen and saves a screenshot of the window.
#   scripts/designer-screenshot.sh BUILD OUT.png [--check]
# --check also verifies what the screenshot shows (used by the smoke test): the caption names
# the sheet and the page is painted. Needs Xvfb, xwininfo, xprop and ImageMagick.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
out=${2:?output png}
check=${3:-}
src=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${FF_IN_XVFB:-}" ]; then
  export FF_IN_XVFB=1
  exec "$(dirname "$0")/with-xvfb.sh" --size 1200x860x24 "$0" "$build" "$out" "$check"
fi

work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
# A private home: the first start creates its sheet directory there, and no recent files leak.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/Documents/KELD Character Sheets"
unset QT_QPA_PLATFORM
"$build/examples/make_example_sheet" "$work/example-sheet.csd" "$src/examples/weapons.csv" >/dev/null

"$build/apps/folioforge" "$work/example-sheet.csd" >"$work/log" 2>&1 &
pid=$!

. "$src/scripts/window-shot.sh"
shoot_window "$pid" '"KELD Folioforge \\[' designer "$work" "$out" || exit 1

if [ "$check" = "--check" ]; then
  title=$(xprop -id "$win" WM_NAME)
  [ "$title" = "WM_NAME(STRING) = \"KELD Folioforge [$work/example-sheet.csd]\"" ] || {
    echo "unexpected caption: $title" >&2
    exit 1
  }
  # The page: a large white area with dark text and lines on it.
  white=$(convert "$out" -fill black +opaque white -format '%[fx:mean]' info:)
  dark=$(convert "$out" -colorspace gray -threshold 30% -negate -format '%[fx:mean]' info:)
  awk -v w="$white" -v d="$dark" 'BEGIN { exit !(w > 0.25 && d > 0.003) }' || {
    echo "the page does not show (white $white, dark $dark)" >&2
    exit 1
  }
  echo "designer window $w x $h, caption ok, page painted (white $white, dark $dark)"
fi
