#!/usr/bin/env bash
# Fails when a source folder includes from a folder to its right in the layer
# order: core, canvas, engine, series/functions/tools, io/db/export/print/themes/
# translations, editors, app, cli. Folders of one tier may include each other.
# Usage: scripts/check-layers.sh [CHECKOUT]
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

declare -A tier=(
  [core]=0 [canvas]=1 [engine]=2
  [series]=3 [functions]=3 [tools]=3
  [io]=4 [db]=4 [export]=4 [print]=4 [themes]=4 [translations]=4
  [editors]=5 [app]=6 [cli]=7
)

faults=0
for folder in "${!tier[@]}"; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    target="$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$rest")"
    [ -n "${tier[$target]+set}" ] || continue
    if [ "${tier[$target]}" -gt "${tier[$folder]}" ]; then
      echo "${file#"$root"/}:$line: $folder must not include from $target (a higher layer)"
      faults=$((faults + 1))
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' \
             --include='*.h' --include='*.cpp' "$root/$folder" || true)
done

if [ "$faults" -gt 0 ]; then
  echo "$faults include(s) against the layer order"
  exit 1
fi
echo "layer order kept"
