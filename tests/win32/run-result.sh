#!/bin/sh
# The result of one Windows test program's run (wine-run.sh --each), or of one
# GoogleTest case in it, read from the run's output: the case's own lines,
# and its verdict as the exit status (0 passed, 77 skipped, 1 failed or never
# finished). Without CASE, the program's whole output and its exit status.
# Usage: run-result.sh LOGDIR PROGRAM [CASE]
set -u
[ $# -ge 2 ] || { echo "usage: run-result.sh LOGDIR PROGRAM [CASE]" >&2; exit 2; }
log=$1/$2.log status_file=$1/$2.status case=${3:-}
if [ ! -f "$status_file" ]; then
  echo "$2 has not run: its run (the test ending in .run) failed or did not start"
  [ -f "$log" ] && tail -n 30 "$log"
  exit 1
fi
status=$(cat "$status_file")
if [ -z "$case" ]; then
  tr -d '\r' < "$log"
  [ "$status" = 0 ]
  exit
fi
# The case's lines, from its RUN line to the line with its verdict.
tr -d '\r' < "$log" | awk -v name="$case" -v status="$status" '
  $0 == "[ RUN      ] " name { inside = 1 }
  inside { print }
  inside && index($0, " " name " (") {
    verdict = $0 ~ /^\[       OK \]/ ? 0 : $0 ~ /^\[  SKIPPED \]/ ? 77 : 1
    finished = 1
    exit
  }
  END {
    if (finished) exit verdict
    if (!inside) print name " did not run: the program ended with status " status " before it"
    else print "the program ended with status " status " during " name
    exit 1
  }'
