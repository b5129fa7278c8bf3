#!/usr/bin/env bash
# Renders a fixed set of `plotiva new` charts with two builds and compares the
# pictures byte for byte: a change meant to keep behaviour must keep every byte.
# Every registered series class with each of its sub-styles, in 2D and in 3D,
# several series together (stacking, marks, gradients) and a few sizes.
# Usage: scripts/compare-renders.sh BEFORE/plotiva AFTER/plotiva [WORKDIR]
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BEFORE/plotiva AFTER/plotiva [WORKDIR]" >&2
  exit 2
fi
before="$1"
after="$2"
work="${3:-$(mktemp -d)}"
mkdir -p "$work/before" "$work/after"
export QT_QPA_PLATFORM=offscreen

# One entry per chart: the --series list, then further options.
charts=()
add_class() {
  local class="$1"
  shift
  local style
  charts+=("$class|")
  for style in "$@"; do charts+=("$class:$style|"); done
}
add_class TLineSeries Normal Stairs Points Height Hollow Colors Marks "No Border" Outline
add_class THorizLineSeries Normal Stairs Points Height Hollow Colors Marks "No Border" Outline
add_class TPointSeries Normal Colors Marks Hollow "No Border" Gradient
add_class TAreaSeries Normal Stairs Marks Colors Hollow "No Lines" Stack "Stack 100%" Points Gradient
add_class THorizAreaSeries Normal Stairs Marks Colors Hollow "No Lines" Stack "Stack 100%" Points Gradient
charts+=(
  "TAreaSeries:Stack,TAreaSeries:Stack,TLineSeries:Marks|--samples 12 --seed 7"
  "TAreaSeries:Stack 100%,TAreaSeries:Stack 100%,TAreaSeries:Stack 100%|--seed 3"
  "TPointSeries:Gradient,TAreaSeries:Gradient,TLineSeries:Colors|--samples 30 --seed 11"
  "TLineSeries:Marks,TPointSeries:Marks,TAreaSeries:Marks|--size 320x240"
  "THorizAreaSeries:Gradient,THorizLineSeries:Marks|--samples 5 --size 900x500"
)

index=0
compared=0
differ=0
for entry in "${charts[@]}"; do
  series="${entry%%|*}"
  read -r -a extra <<<"${entry#*|}"
  for dims in 2d 3d; do
    index=$((index + 1))
    name=$(printf '%03d-%s' "$index" "$dims")
    args=(new --series "$series" "${extra[@]}")
    # Without a seed the samples differ from run to run.
    [[ " ${extra[*]} " == *" --seed "* ]] || args+=(--seed 1)
    [ "$dims" = 3d ] && args+=(--3d)
    for side in before after; do
      exe="$before"
      [ "$side" = after ] && exe="$after"
      if ! "$exe" "${args[@]}" -o "$work/$side/$name.png" >/dev/null 2>"$work/$side/$name.err"; then
        echo "$name: $side failed: $(head -n1 "$work/$side/$name.err") ($series ${extra[*]} $dims)"
      fi
    done
    compared=$((compared + 1))
    if ! cmp -s "$work/before/$name.png" "$work/after/$name.png"; then
      differ=$((differ + 1))
      echo "$name differs: --series '$series' ${extra[*]} $dims"
    fi
  done
done

echo "$compared pictures compared, $differ differ (pictures in $work)"
[ "$differ" -eq 0 ]
