#!/usr/bin/env bash
# Runs Windows programs under Wine in a build tree's own prefix, headless: no
# debug channels, no Mono or Gecko installation, no dialog. A fresh
# wineserver serves each program.
#
# Usage: wine-run.sh ARCH PREFIX --init                 (re)create the prefix
#        wine-run.sh ARCH PREFIX PROGRAM [ARG...]       run PROGRAM, with its exit status
#        wine-run.sh ARCH PREFIX --each LIST LOGDIR     run every program of LIST once
# ARCH is win32 (i386 programs) or win64 (x64 programs). The prefix is made at
# the first run that needs it. LIST holds one program a line, "NAME PROGRAM
# [ARG...]" (no quoting: arguments are split at spaces); each one's output
# goes to LOGDIR/NAME.log and its exit status to LOGDIR/NAME.status.
#
# Where this machine cannot run i386 programs (scripts/i386/machine native),
# win32 work runs in the i386 machine: the prefix is then the ext4 image
# PREFIX.img, mounted at PREFIX, and each run starts from it as it was made
# (its changes are dropped). The folder holding PREFIX, and LOGDIR, are
# writable in the machine; the rest of this machine's files are read-only.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
machine=$here/../../scripts/i386/machine
usage() { echo "usage: wine-run.sh win32|win64 PREFIX --init | --each LIST LOGDIR | PROGRAM [ARG...]" >&2; exit 2; }
[ $# -ge 3 ] || usage
arch=$1 prefix=$2
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$arch" in
  # The wine command prefers the i386 loader whenever wine32 is installed.
  win32) wine=(wine) ;;
  win64) wine=(/usr/lib/wine/wine64); export WINELOADER=/usr/lib/wine/wine64 ;;
  *) echo "wine-run.sh: unknown architecture '$arch' (win32 or win64)" >&2; usage ;;
esac

make_prefix() {
  # Emptied rather than removed: in the i386 machine it is where the image is mounted.
  mkdir -p "$prefix"
  find "$prefix" -mindepth 1 -delete
  WINEARCH=$arch "${wine[@]}" wineboot --init
  wineserver --wait
  [ -f "$prefix/system.reg" ] || { echo "wine-run.sh: wineboot made no prefix at $prefix" >&2; exit 1; }
}

run_one() {
  local status=0
  "${wine[@]}" "$@" || status=$?
  wineserver --wait
  return "$status"
}

run_each() {
  local list=$1 logdir=$2 name program args status start
  mkdir -p "$logdir"
  while read -r name program args; do
    [ -n "$name" ] || continue
    rm -f "$logdir/$name.status"
    start=$SECONDS
    # shellcheck disable=SC2086 # the list's arguments are split at spaces
    run_one "$program" $args >"$logdir/$name.log" 2>&1 && status=0 || status=$?
    echo "$status" > "$logdir/$name.status"
    echo "wine-run.sh: $name ended with status $status after $((SECONDS - start)) s"
  done < "$list"
}

# Inside the i386 machine, or wherever the programs run here.
run_here() {
  case "$1" in
    --init) make_prefix ;;
    --each) [ $# -eq 3 ] || usage; run_each "$2" "$3" ;;
    *) [ -f "$prefix/system.reg" ] || make_prefix; run_one "$@" ;;
  esac
}

if [ "$1" = --inside ]; then
  shift
  run_here "$@"
  exit
fi
# No result of an earlier run may pass for one of this run.
if [ "$1" = --each ]; then
  [ $# -eq 3 ] || usage
  rm -rf "$3"
  mkdir -p "$3"
fi
if [ "$arch" = win64 ] || "$machine" native; then
  run_here "$@"
  exit
fi

# In the i386 machine: the prefix is an image of its own, made once; each
# run mounts it as it was made.
image=$prefix.img
if [ "$1" = --init ] || [ ! -f "$image" ]; then
  echo "wine-run.sh: making the i386 prefix in the i386 machine (scripts/i386/machine)" >&2
  rm -rf "$image" "$prefix"
  mkdir -p "$prefix"
  trap 'rm -f "$image.tmp"' EXIT
  truncate -s 4G "$image.tmp"
  mkfs.ext4 -q -F "$image.tmp"
  "$machine" run --share "$(dirname "$prefix")" --disk "$image.tmp:$prefix" -- "$0" "$arch" "$prefix" --inside --init
  mv "$image.tmp" "$image"
  trap - EXIT
  [ "$1" = --init ] && exit 0
fi
shares=(--share "$(dirname "$prefix")")
[ "$1" = --each ] && shares+=(--share "$3")
mkdir -p "$prefix"
exec "$machine" run "${shares[@]}" --disk "$image:$prefix:snapshot" -- "$0" "$arch" "$prefix" --inside "$@"
