#!/usr/bin/env bash
# Runs a command on a private Xvfb screen and stops the screen afterwards.
#   scripts/with-xvfb.sh [--size WxHxD] COMMAND [ARG]...
# -noreset: without it the server resets whenever its last client leaves, and a program started
# in that moment cannot connect.
# Xvfb chooses a free display itself (-displayfd), so test runs in several build folders or
# worktrees never race for one the way `xvfb-run -a` does.
set -euo pipefail
size=1280x1024x24
if [ "${1:-}" = --size ]; then
  size=${2:?size}
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: with-xvfb.sh [--size WxHxD] COMMAND [ARG]..." >&2; exit 2; }

dir=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "$size" 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
pid=$!
display=""
# Xvfb writes the display number once it accepts connections.
if ! read -r -t 30 display <"$dir/display" || [ -z "$display" ]; then
  cat "$dir/xvfb.log" >&2
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi
status=0
DISPLAY=":$display" "$@" || status=$?
if [ $status -ne 0 ] && ! kill -0 "$pid" 2>/dev/null; then
  echo "with-xvfb: the Xvfb of display :$display ended while the command ran" >&2
  cat "$dir/xvfb.log" >&2
fi
exit $status
