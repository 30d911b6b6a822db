#!/usr/bin/env bash
# Demo of the two programs on the sample files beside this script, which are left as they are.
#
#   demo.sh           the settings editor on a demo configuration
#   demo.sh bbslift   bbslift appends the areas of AREAS.BBS to a copy of SQUISH.CFG
#
# Where it runs from decides which programs it uses and where the demo configuration lives:
#   - examples/ of the source tree (a CMakeLists.txt in the folder above): build/ruvocfg and
#     build/bbslift, the demo in build/demo; it builds nothing, so build first with
#     cmake -S . -B build && cmake --build build -j 8
#   - anywhere else (installed, as /usr/share/doc/ruvo/examples/demo.sh): ruvocfg and bbslift
#     on PATH, the demo in ${XDG_CACHE_HOME:-~/.cache}/ruvo-demo; nothing is written beside
#     the script.
# The demo configuration is made once, by importing the Ruvo keyword lines of the sample
# SQUISH.CFG (ruvocfg /C); delete the demo folder to start again from the sample.
set -euo pipefail
examples=$(cd "$(dirname "$0")" && pwd)
if [ -f "$examples/../CMakeLists.txt" ]; then
  repo=$(cd "$examples/.." && pwd)
  demo=$repo/build/demo
  shown=build/demo
else
  repo=
  cache=${XDG_CACHE_HOME:-}
  case $cache in /*) ;; *) cache=$HOME/.cache ;; esac  # a relative XDG_CACHE_HOME counts as unset
  demo=$cache/ruvo-demo
  shown=$demo
fi

# The path of program $1, or a word on what to do first.
program() {
  if [ -n "$repo" ]; then
    if [ ! -x "$repo/build/$1" ]; then
      echo "demo: build/$1 not found; build first: cmake -S . -B build && cmake --build build -j 8" >&2
      exit 1
    fi
    echo "$repo/build/$1"
  elif ! command -v "$1"; then
    echo "demo: $1 is not on PATH; install the ruvo package first" >&2
    exit 1
  fi
}

if [ "${1:-}" = bbslift ]; then
  bbslift=$(program bbslift)
  mkdir -p "$demo/bbslift"
  cp "$examples/SQUISH.CFG" "$demo/bbslift/SQUISH.CFG"
  before=$(wc -l < "$demo/bbslift/SQUISH.CFG")
  "$bbslift" "$examples/AREAS.BBS" "$demo/bbslift/SQUISH.CFG" 10 A
  after=$(wc -l < "$demo/bbslift/SQUISH.CFG")
  echo "Appended $((after - before)) lines to $shown/bbslift/SQUISH.CFG; the last 16 of them:"
  echo
  tail -n 16 "$demo/bbslift/SQUISH.CFG" | tr -d '\r'
  exit 0
fi

ruvocfg=$(program ruvocfg)
# The files live in the current directory: no RUVO from the caller's environment.
unset RUVO
if [ ! -d "$demo" ] || [ ! -e "$demo/RUVO.DAT" ]; then
  mkdir -p "$demo"
  # The import appends list records: start them afresh so they are not stored twice.
  rm -f "$demo"/ECHOFEED.DAT "$demo"/FILEFEED.DAT "$demo"/NODELINK.DAT "$demo"/PROTAREA.DAT
  echo "Making the demo configuration in $shown from the sample SQUISH.CFG:"
  (cd "$demo" && "$ruvocfg" /C "$examples/SQUISH.CFG")
  echo
fi
cd "$demo"
exec "$ruvocfg"
