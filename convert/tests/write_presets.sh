#!/bin/sh
# write_presets.sh PREVIEW OUT.mi: every preset of napsheen-preview as a
# napSheen shader instance, as the package's examples hold them.
set -eu
preview=$1
out=$2
tab=$(printf '\t')
"$preview" --list-presets | while IFS="$tab" read -r name look; do
  echo "# $name: $look"
  "$preview" --print-mi --preset "$name"
done > "$out.tmp"
mv "$out.tmp" "$out"
