#!/usr/bin/env bash
# The staged program writes a JavaScript page with the scripts installed beside
# it, also when the installation is moved elsewhere; without them it writes the
# copies it was built with.
# Usage: web_scripts.sh STAGE_DIR SOURCE_DIR
set -euo pipefail
stage="$1"
source="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in plotiva.js plotiva-extras.js; do
  cmp "$source/data/web/$script" "$stage/usr/share/plotiva-office/web/$script"
done
# A moved installation whose script differs from the one compiled in.
mkdir -p "$work/opt/bin" "$work/opt/share/plotiva-office"
cp "$stage/usr/bin/plotiva" "$work/opt/bin/"
cp -r "$stage/usr/share/plotiva-office/web" "$work/opt/share/plotiva-office/"
printf '// the installed copy\n' >> "$work/opt/share/plotiva-office/web/plotiva.js"
export QT_QPA_PLATFORM=offscreen
mkdir "$work/installed" "$work/built"
"$work/opt/bin/plotiva" render "$source/data/charts/TBarSeries.kel" -o "$work/installed/page.html" --js-full-page
cmp "$work/opt/share/plotiva-office/web/plotiva.js" "$work/installed/plotiva.js"
cmp "$source/data/web/plotiva-extras.js" "$work/installed/plotiva-extras.js"
grep -q '<script src="plotiva.js"' "$work/installed/page.html"
# Without the installed folder: the scripts from the sources it was built from.
rm -r "$work/opt/share/plotiva-office/web"
"$work/opt/bin/plotiva" render "$source/data/charts/TBarSeries.kel" -o "$work/built/page.html" --js-full-page
cmp "$source/data/web/plotiva.js" "$work/built/plotiva.js"
cmp "$source/data/web/plotiva-extras.js" "$work/built/plotiva-extras.js"
echo "scripts installed and found"
