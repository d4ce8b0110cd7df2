#!/usr/bin/env bash
# The real designer under Xvfb, used from the keyboard through xdotool as a person would:
#   - the caption the window system shows is exactly "KELD Folioforge [file]";
#   - Alt+F, Alt+S and Alt+O open the File, Sheet and Object menus;
#   - the Script tab (Ctrl+PgDown) shows its text at a readable size;
#   - opening the example, saving with Ctrl+S and closing, three times (looking at every page
#     once), leaves `folioforge-cli info` unchanged.
# Needs Xvfb, xdotool, xprop and ImageMagick. FF_SMOKE_KEEP=FILE keeps the Script tab's screenshot.
set -euo pipefail
# The programs check for updates at start: never the real service from a test.
export FOLIOFORGE_UPDATE_URL=${FOLIOFORGE_UPDATE_URL:-https://127.0.0.1:9}
build=$(cd "${1:?build folder}" && pwd)
src=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${FF_IN_XVFB:-}" ]; then
  export FF_IN_XVFB=1
  exec "$src/scripts/with-xvfb.sh" --size 1200x860x24 "$0" "$build"
fi

work=$(mktemp -d)
pid=""
stop_designer() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
  fi
}
trap 'stop_designer; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/Documents/KELD Character Sheets"
unset QT_QPA_PLATFORM
fail() { echo "smoke-session: $*" >&2; exit 1; }

sheet="$work/example-sheet.csd"
cp "$build/examples/example-sheet.csd" "$src/examples/weapons.csv" "$work/"
info() { "$build/apps/folioforge-cli" info "$sheet"; }
info >"$work/info0.json"

# Starts the designer on the sheet and gives its window the keyboard; sets $win.
start_designer() {
  "$build/apps/folioforge" "$sheet" >"$work/log" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || { cat "$work/log" >&2; fail "the designer exited early"; }
    win=$(xdotool search --onlyvisible --name '^KELD Folioforge \[' 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no designer window appeared"
  sleep 0.5
  xdotool windowfocus --sync "$win"
}

# The visible pop-up menus of the designer, one "id x y" per line.
menus() {
  for id in $(xdotool search --onlyvisible --class folioforge 2>/dev/null); do
    [ "$id" = "$win" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$id $X $Y"
  done
}

# ---- caption, menus and the script, in one session
start_designer
title=$(xprop -id "$win" _NET_WM_NAME)
[ "$title" = "_NET_WM_NAME(UTF8_STRING) = \"KELD Folioforge [$sheet]\"" ] ||
  fail "unexpected caption: $title"

eval "$(xdotool getwindowgeometry --shell "$win")"
wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
last_x=-1
for key in f s o; do
  xdotool key "alt+$key"
  popup=""
  for _ in $(seq 50); do
    popup=$(menus | head -1)
    [ -n "$popup" ] && break
    sleep 0.1
  done
  [ -n "$popup" ] || fail "Alt+$key opened no menu"
  read -r _ px py <<<"$popup"
  # The File, Sheet and Object menus hang under the menu bar, from left to right.
  [ "$px" -gt "$last_x" ] && [ "$py" -gt "$wy" ] && [ "$py" -lt $((wy + 80)) ] ||
    fail "Alt+$key: a menu at $px,$py is not the next one along the menu bar"
  last_x=$px
  xdotool key Escape Escape
  for _ in $(seq 50); do [ -z "$(menus)" ] && break; sleep 0.1; done
done

# Two pages, then the script. Its text lines, seen in a band across the middle of the
# window, follow each other at least 12 pixels apart (3 pixels before the editor's font was
# fixed): the median distance between the tops of successive runs of dark rows.
xdotool key ctrl+Next ctrl+Next
sleep 0.8
import -window root "$work/shot.png"
[ -n "${FF_SMOKE_KEEP:-}" ] && cp "$work/shot.png" "$FF_SMOKE_KEEP"
bx=$((ww * 33 / 100)) by=$((wh * 12 / 100)) bw=$((ww / 3)) bh=$((wh * 78 / 100))
pitch=$(convert "$work/shot.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage \
  -crop "${bw}x${bh}+${bx}+${by}" +repage -colorspace gray -threshold 45% -negate \
  -scale "1x${bh}!" -depth 8 txt:- |
  awk -F'[:, ]+' '/^[0-9]/ { dark = ($0 !~ /gray\(0\)/); if (dark && !was) print $2; was = dark }' |
  awk 'NR > 1 { print $1 - last } { last = $1 }' | sort -n |
  awk '{ gap[NR] = $1 } END { print NR < 5 ? 0 : gap[int((NR + 1) / 2)] }')
[ "$pitch" -ge 12 ] || fail "the script's lines are $pitch pixels apart: too small to read"
stop_designer

# ---- open, save, close three times; the second time every page and the script are shown
for trip in 1 2 3; do
  start_designer
  [ "$trip" = 2 ] && xdotool key ctrl+Next ctrl+Next ctrl+Next && sleep 0.5
  xdotool key ctrl+s
  sleep 1
  stop_designer
  info >"$work/info$trip.json"
  cmp -s "$work/info$((trip - 1)).json" "$work/info$trip.json" || {
    diff "$work/info$((trip - 1)).json" "$work/info$trip.json" | head -20 >&2
    fail "open and save number $trip changed the sheet"
  }
done
echo "designer session: caption, Alt+F/S/O menus, script lines $pitch px apart, three unchanged round trips"
