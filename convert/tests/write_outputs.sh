#!/bin/sh
# write_outputs.sh CONVERT PREDICT PRESETS EDGE_CASES OUT: the files the
# standards' tools check (OUT/files: every preset and edge case, with the
# three MaterialX shading models) and the converter's predictions of the
# presets' spheres (OUT/predictions/NAME.json and .bin), as the browser
# checks render them: 96 pixels, each the average of 4 x 4 points, a field
# of view of 20 degrees, 7 units away.
set -eu
convert=$1
predict=$2
presets=$3
edge_cases=$4
out=$5
rm -rf "$out"
mkdir -p "$out/predictions"
"$convert" "$presets" -o "$out/files" --mtlx open_pbr_surface,standard_surface,gltf_pbr -q
"$convert" "$edge_cases" -o "$out/files" --mtlx open_pbr_surface,standard_surface,gltf_pbr -q
sed -n 's/^shader "\([^"]*\)" "napSheen".*/\1/p' "$presets" | while read -r name; do
  "$predict" "$presets" "$name" 96 20 7 4 "$out/predictions/$name"
done
