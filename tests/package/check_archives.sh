#!/usr/bin/env bash
# Unpacks each archive of `make package` and checks it as a user would get
# it: its one folder and exact file list, its library against the export
# check of its platform (package/platforms) and against the shipped file, its
# declaration (the source tree's, and parsed), each example instance parsed
# against that declaration (one per preset), its README's parameter table,
# and its checksums.
# Usage: tests/package/check_archives.sh BUILD PLATFORM...
set -uo pipefail
cd "$(dirname "$0")/../.."

[ $# -ge 2 ] || { echo "usage: tests/package/check_archives.sh BUILD PLATFORM..." >&2; exit 2; }
build=$1; shift
version=$(head -n 1 VERSION)
preview=$build/preview/napsheen-preview
mi_tool=$build/package/napsheen-mi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $archive: $*"; failures=$((failures + 1)); }

check() { # PLATFORM LIBRARY FOLDER ARCHIVE CHECK [CHECK OPTION...]
  local platform=$1 library=$2 folder=$3 format=$4 export_check=$5; shift 5
  local before=$failures
  local name="napSheen-$version-$platform"
  archive="dist/$name.$format"
  [ -f "$archive" ] || { fail "missing"; return; }
  local unpacked="$work/$platform"
  mkdir -p "$unpacked"
  case "$format" in
    tar.gz) tar -C "$unpacked" -xzf "$archive" || { fail "does not unpack"; return; } ;;
    zip) unzip -q "$archive" -d "$unpacked" || { fail "does not unpack"; return; } ;;
  esac
  [ "$(ls "$unpacked")" = "$name" ] || { fail "holds $(ls "$unpacked" | tr '\n' ' ')instead of one folder $name"; return; }
  local top="$unpacked/$name" lib_file
  lib_file="$folder/$(basename "$library")"

  local expected found
  expected=$(printf '%s\n' INSTALL.md LICENSE README.md SHA256SUMS examples/napSheen_presets.mi \
    include/napSheen.mi "$lib_file" | LC_ALL=C sort)
  found=$(cd "$top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [ "$found" = "$expected" ] || fail "files: $(diff <(echo "$expected") <(echo "$found") | grep '^[<>]' | tr '\n' ' ')"

  "$export_check" "$@" "$top/$lib_file" > "$work/export-check.txt" 2>&1 \
    || fail "the library fails $export_check: $(cat "$work/export-check.txt")"
  cmp -s "$top/$lib_file" "$library" || fail "$lib_file is not $library"
  cmp -s "$top/include/napSheen.mi" shader/napSheen.mi || fail "include/napSheen.mi is not shader/napSheen.mi"
  cmp -s "$top/INSTALL.md" docs/install.md || fail "INSTALL.md is not docs/install.md"
  cmp -s "$top/examples/napSheen_presets.mi" shader/napSheen_presets.mi \
    || fail "examples/napSheen_presets.mi is not shader/napSheen_presets.mi"

  # Every example instance checked against the archive's own declaration: one per preset.
  local instances presets
  instances=$("$mi_tool" instances "$top/include/napSheen.mi" "$top/examples/napSheen_presets.mi" 2>&1) \
    || fail "examples: $instances"
  presets=$("$preview" --list-presets | cut -f1)
  [ "$instances" = "$presets" ] || fail "example instances [$(echo $instances)], presets [$(echo $presets)]"

  grep -q "^# napSheen $version for $platform\$" "$top/README.md" || fail "README.md does not name $version and $platform"
  grep -q '@' "$top/README.md" && fail "README.md keeps a placeholder: $(grep -o '@[^ ]*@' "$top/README.md" | head -n 1)"
  local parameters
  parameters=$("$mi_tool" parameters "$top/include/napSheen.mi") || fail "parameters: $parameters"
  for parameter in $parameters; do
    grep -q "^| .* | \`$parameter\` | " "$top/README.md" || fail "README.md has no table row for $parameter"
  done

  local listed
  listed=$(cut -c67- "$top/SHA256SUMS" | LC_ALL=C sort)
  [ "$listed" = "$(grep -v '^SHA256SUMS$' <<< "$expected")" ] || fail "SHA256SUMS does not list every other file"
  (cd "$top" && sha256sum --strict --quiet -c SHA256SUMS) > "$work/sums.txt" 2>&1 \
    || fail "checksums: $(cat "$work/sums.txt")"

  [ "$failures" -eq "$before" ] && echo "ok: $archive: $(echo "$found" | wc -l) files, $(echo "$instances" | wc -l) example instances"
}

for platform in "$@"; do
  row=$(awk -v p="$platform" '!/^#/ && $1 == p' package/platforms)
  [ -n "$row" ] || { echo "no platform '$platform' in package/platforms" >&2; exit 2; }
  # shellcheck disable=SC2086
  check $row
done
[ "$failures" -eq 0 ] || { echo "$failures problems in the archives"; exit 1; }
