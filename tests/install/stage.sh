#!/usr/bin/env bash
# Installs the build into a staging folder as a package would, then checks the
# desktop entry and compiles the staged MIME database.
# Usage: stage.sh BUILD_DIR STAGE_DIR
set -euo pipefail
build="$1"
stage="$2"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr > /dev/null
for program in plotiva plotiva-office; do
  test -x "$stage/usr/bin/$program" || { echo "missing program $program"; exit 1; }
done
test -f "$stage/usr/share/icons/hicolor/scalable/apps/plotiva-office.svg" || { echo "missing icon"; exit 1; }
desktop-file-validate "$stage/usr/share/applications/plotiva-office.desktop"
grep -qx 'Exec=plotiva-office %f' "$stage/usr/share/applications/plotiva-office.desktop"
update-mime-database "$stage/usr/share/mime"
test -f "$stage/usr/share/mime/application/x-plotiva-chart.xml" || { echo "type not compiled"; exit 1; }
echo "staged in $stage"
