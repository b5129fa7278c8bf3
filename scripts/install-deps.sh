#!/usr/bin/env bash
# Installs every Debian package needed to build, test and run Plotiva Office.
# Does nothing when all of them are already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libqt6sql6-sqlite libqt6sql6-psql
  libgl-dev
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev libcurl4-openssl-dev
  python3-pil python3-numpy python3-scipy qpdf poppler-utils xdg-utils libxml2-utils
  librsvg2-bin mupdf-tools python3-lxml w3c-sgml-lib
  xvfb xauth
  libreoffice-calc-nogui
  desktop-file-utils shared-mime-info libx11-dev
)

# `install-deps.sh fuzz`: also clang and its sanitizer and libFuzzer runtime.
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
