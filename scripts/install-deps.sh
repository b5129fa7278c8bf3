#!/usr/bin/env bash
# Installs the Debian packages Plotiva Office needs. Does nothing when all of
# them are already present.
#   install-deps.sh run    what building and running the two programs needs
#   install-deps.sh        the above and the test tools (what `make test` needs)
#   install-deps.sh fuzz   everything, and clang with its sanitizer and libFuzzer runtime
set -euo pipefail

# Building the application and `plotiva`, and what they use at run time.
RUN_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libqt6svg6 qt6-svg-dev
  libqt6sql6-sqlite libqt6sql6-psql
  libgl-dev
  fonts-liberation2 fonts-dejavu-core
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev libcurl4-openssl-dev
  xdg-utils
  libzip-dev libfreexl-dev
  desktop-file-utils shared-mime-info libx11-dev
  qt6-translations-l10n
)

# The test suite, the benchmarks and the independent readers the tests check with.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-pil python3-numpy python3-scipy qpdf poppler-utils libxml2-utils
  python3-pandas
  librsvg2-bin mupdf-tools python3-lxml w3c-sgml-lib
  ghostscript python3-html5lib chromium nodejs
  xvfb xauth xdotool
  libreoffice-calc-nogui
  libxlsxwriter-dev
  postgresql postgresql-client util-linux
  fonts-noto-core fonts-noto-cjk
)

PACKAGES=("${RUN_PACKAGES[@]}")
case "${1:-test}" in
  run) ;;
  test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  fuzz) PACKAGES+=("${TEST_PACKAGES[@]}" clang libclang-rt-14-dev) ;;
  *) echo "usage: $0 [run|test|fuzz]" >&2; exit 2 ;;
esac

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
