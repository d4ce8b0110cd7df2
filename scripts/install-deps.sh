#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need. Idempotent: only
# what is missing is installed, and the package lists are refreshed only when needed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-image-formats-plugins
  libqt6svg6 qt6-qpa-plugins libgl-dev
  libqscintilla2-qt6-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  fonts-dejavu-core fonts-liberation2
  fonts-dejavu-extra
  clang libclang-rt-14-dev
  clang-format ccache
  xvfb xauth x11-apps x11-utils imagemagick poppler-utils desktop-file-utils libxml2-utils
  chromium openssl python3
  shared-mime-info libglib2.0-bin
  xdotool
  libssl-dev
  libqpdf-dev qpdf python3-pypdf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# pdf.js (the npm package pdfjs-dist) for the fillable-PDF tests in headless Chromium, pinned,
# in a folder outside git; node and npm come from Debian when the machine has none.
pdfjs_version=$(cat "$(dirname "$0")/pdfjs-dist.version")
pdfjs_dir="${FF_PDFJS_DIR:-$(cd "$(dirname "$0")/.." && pwd)/.cache/pdfjs-dist-$pdfjs_version}"
if [ ! -f "$pdfjs_dir/node_modules/pdfjs-dist/build/pdf.mjs" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends nodejs npm
  fi
  echo "install-deps: installing pdfjs-dist@$pdfjs_version into $pdfjs_dir"
  mkdir -p "$pdfjs_dir"
  # A package of its own, so that npm installs here and not into a folder further up.
  echo '{"private": true}' >"$pdfjs_dir/package.json"
  (cd "$pdfjs_dir" && npm install --no-save --no-package-lock --omit=optional --no-audit \
     --no-fund --loglevel=error "pdfjs-dist@$pdfjs_version")
fi
