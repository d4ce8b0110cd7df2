#!/usr/bin/env bash
# The real folioforge binary: --help and --version without a display, then a start under Xvfb
# on the example sheet whose screenshot must show the page, then a session driven from the
# keyboard (smoke-session.sh).
set -euo pipefail
# The programs check for updates at start: never the real service from a test.
export FOLIOFORGE_UPDATE_URL=${FOLIOFORGE_UPDATE_URL:-https://127.0.0.1:9}
build=${1:?build folder}
src=$(cd "$(dirname "$0")/../.." && pwd)
bin="$build/apps/folioforge"

env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --help | grep -q "Usage: folioforge"
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --version | grep -Eq "^folioforge [0-9]+\.[0-9]+"

shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT
"$src/scripts/designer-screenshot.sh" "$build" "$shot" --check
"$src/tests/designer/smoke-session.sh" "$build"
