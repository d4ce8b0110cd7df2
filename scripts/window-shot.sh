# Sourced by the screenshot scripts: waits for a program's window and saves a picture of it.
#   shoot_window PID TITLE_PATTERN NAME WORKDIR OUT.png
# Waits (at most 30 s) until a window whose title matches the awk pattern exists and the screen
# is painted (plenty of white), then crops the window into OUT.png. Sets win (its id) and w, h
# (its size). Fails when PROGRAM exits first (its log, WORKDIR/log, goes to stderr) or no
# window appears. Needs xwininfo and ImageMagick.
shoot_window() {
  local pid=$1 pattern=$2 name=$3 work=$4 out=$5 white geom x y
  win=""
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || { cat "$work/log" >&2; echo "$name exited early" >&2; return 1; }
    win=$(xwininfo -root -tree 2>/dev/null | awk -v p="$pattern" '$0 ~ p {print $1; exit}')
    if [ -n "$win" ]; then
      import -window root "$work/shot.png" 2>/dev/null || true
      white=$(convert "$work/shot.png" -fill black +opaque white -format '%[fx:mean]' info: 2>/dev/null || echo 0)
      if awk -v w="$white" 'BEGIN { exit !(w > 0.25) }'; then break; fi
    fi
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no $name window appeared" >&2; return 1; }
  geom=$(xwininfo -id "$win")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geom")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geom")
  w=$(awk '/Width:/ {print $2}' <<<"$geom")
  h=$(awk '/Height:/ {print $2}' <<<"$geom")
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
}
