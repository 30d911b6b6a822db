#!/usr/bin/env bash
# Demo: appends the areas of examples/AREAS.BBS to a scratch copy of examples/SQUISH.CFG with
# bbslift (level 10, lock A) and shows the lines it appended. Run it from the repository root
# after building into build/; examples/ is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=build/bbslift
if [ ! -x "$bin" ]; then
  echo "demo: $bin not found; build first: cmake -S . -B build && cmake --build build -j 8" >&2
  exit 1
fi

demo=build/demo
mkdir -p "$demo"
cp examples/SQUISH.CFG "$demo/SQUISH.CFG"
before=$(wc -l < "$demo/SQUISH.CFG")

"$bin" examples/AREAS.BBS "$demo/SQUISH.CFG" 10 A

after=$(wc -l < "$demo/SQUISH.CFG")
echo "Appended $((after - before)) lines to $demo/SQUISH.CFG; the last 16 of them:"
echo
tail -n 16 "$demo/SQUISH.CFG" | tr -d '\r'
