#!/usr/bin/env bash
# Demo of the two programs on the sample files in examples/, which are left as they are.
#
#   examples/demo.sh           the settings editor on a demo configuration in build/demo
#   examples/demo.sh bbslift   bbslift appends the areas of AREAS.BBS to a copy of SQUISH.CFG
#
# It builds nothing: run it from anywhere after cmake -S . -B build && cmake --build build.
# The demo configuration is made once, by importing the Ruvo keyword lines of
# examples/SQUISH.CFG (ruvocfg /C); delete build/demo to start again from the sample.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
demo=$repo/build/demo

need() {
  if [ ! -x "$repo/build/$1" ]; then
    echo "demo: build/$1 not found; build first: cmake -S . -B build && cmake --build build -j 8" >&2
    exit 1
  fi
}

if [ "${1:-}" = bbslift ]; then
  need bbslift
  mkdir -p "$demo/bbslift"
  cp "$repo/examples/SQUISH.CFG" "$demo/bbslift/SQUISH.CFG"
  before=$(wc -l < "$demo/bbslift/SQUISH.CFG")
  "$repo/build/bbslift" "$repo/examples/AREAS.BBS" "$demo/bbslift/SQUISH.CFG" 10 A
  after=$(wc -l < "$demo/bbslift/SQUISH.CFG")
  echo "Appended $((after - before)) lines to build/demo/bbslift/SQUISH.CFG; the last 16 of them:"
  echo
  tail -n 16 "$demo/bbslift/SQUISH.CFG" | tr -d '\r'
  exit 0
fi

need ruvocfg
# The files live in the current directory: no RUVO from the caller's environment.
unset RUVO
if [ ! -d "$demo" ] || [ ! -e "$demo/RUVO.DAT" ]; then
  mkdir -p "$demo"
  # The import appends list records: start them afresh so they are not stored twice.
  rm -f "$demo"/ECHOFEED.DAT "$demo"/FILEFEED.DAT "$demo"/NODELINK.DAT "$demo"/PROTAREA.DAT
  echo "Making the demo configuration in build/demo from examples/SQUISH.CFG:"
  (cd "$demo" && "$repo/build/ruvocfg" /C "$repo/examples/SQUISH.CFG")
  echo
fi
cd "$demo"
exec "$repo/build/ruvocfg"
