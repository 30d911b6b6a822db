#!/usr/bin/env bash
# Times bbslift against an awk one-liner that writes the same kind of EchoArea and ;EchoSpec
# lines from the same AREAS.BBS, and against the floor of any writer that must not lose data: a
# copy of bbslift's output file followed by an fsync of the copy. Every run starts from a Squish
# file that already holds 10,000 EchoArea lines, as a big system's does. Two inputs of the same
# number of areas: a clean one, and one in which every third area has a word bbslift leaves out
# and names on standard error, which goes to a file beside the output.
#
#   bench/bbslift_vs_awk.sh [path/to/bbslift] [areas]
#
# Without a program it builds the Release one (no sanitizers) in build-rel/, the benchmarks' build.
# The files live in a folder under the current one (BENCH_DIR to choose another), on a disk rather
# than tmpfs, so the fsyncs cost what they cost a sysop. The awk copies the node lists as written; bbslift parses
# them, joins tags given twice and writes the lists again in the smart form, so it does more work
# per line than the awk does. Goal: at most 2.5 times the copy with fsync, and below the awk.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=${1:-}
areas=${2:-200000}
runs=${RUNS:-5}
if [ -z "$bin" ]; then
    cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DRUVO_BENCH=ON > /dev/null
    cmake --build build-rel --target bbslift -j "$(nproc)" > /dev/null
    bin=build-rel/bbslift
fi
[ -x "$bin" ] || { echo "bench: $bin not found or not executable" >&2; exit 1; }
bin=$(readlink -f "$bin")

work=$(mktemp -d "${BENCH_DIR:-$PWD}/bbslift-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
fs_type=$(stat -f -c %T "$work")
[ "$fs_type" = tmpfs ] && echo "bench: $work is on tmpfs; the fsyncs cost nothing there" >&2

# A realistic AREAS.BBS: a system line, comments now and then, passthru (#) and message base ($)
# paths, 2 to 20 linked nodes per area across zones 1 to 4, with net/node carry-over and points.
# With noisy=1 every third area also has a word that is no address (a gateway's option, a
# description, a typo past 65535), which bbslift leaves out and names.
make_areas() {
    awk -v n="$areas" -v noisy="$1" 'BEGIN {
      srand(4711)
      split("-z 2|\"Fido echo|5020/70000|Fido_News|0x1F", junk, "|")
      printf "Lakeside Harbour BBS ! Ewan Marlowe\r\n"
      for (i = 1; i <= n; i++) {
        if (i % 500 == 1) printf "; ---- group %d ----\r\n", int(i / 500)
        r = rand(); sign = r < 0.15 ? "#" : (r < 0.25 ? "$" : "")
        line = sprintf("%sD:\\MAIL\\ECHO\\A%06d  AREA_%06d.%s ", sign, i, i, substr("GENERALSYSOPCHATFILES", 1 + int(rand() * 16), 5))
        k = 2 + int(rand() * 19); zone = 0; net = 0
        for (j = 0; j < k; j++) {
          r = rand()
          if (j == 0 || r < 0.10) { zone = 1 + int(rand() * 4); net = 100 + int(rand() * 5000); line = line sprintf(" %d:%d/%d", zone, net, int(rand() * 999)) }
          else if (r < 0.30) { net = 100 + int(rand() * 5000); line = line sprintf(" %d/%d", net, int(rand() * 999)) }
          else if (r < 0.38) line = line sprintf(" .%d", 1 + int(rand() * 20))
          else line = line sprintf(" %d", int(rand() * 999))
          if (noisy && i % 3 == 0 && j == 1) line = line " " junk[1 + int(i / 3) % 5]
        }
        printf "%s\r\n", line
      }
    }'
}
make_areas 0 > "$work/clean.bbs"
make_areas 1 > "$work/noisy.bbs"

# The Squish file every run starts from: a system address and 10,000 areas of its own.
awk 'BEGIN {
  printf "Address 2:2448/310\r\nNetArea NETMAIL D:\\MAIL\\NET\r\n"
  for (i = 1; i <= 10000; i++) printf "EchoArea  OLD_%05d      D:\\MAIL\\OLD\\O%05d 2:2448/0 311\r\n", i, i
}' > "$work/SQUISH.CFG"

awk_convert() {
  awk -v lvl=10 -v locks=A '{ sub(/\r$/, "") } NR > 1 && NF >= 2 && $1 !~ /^;/ { p = toupper($1); t = toupper($2) " "; sw = ""; h = substr(p, 1, 2); if (h ~ /#/) sw = sw "-0 "; if (h ~ /\$/) sw = sw "-$ "; sub(/^[#$]+/, "", p); n = $3; for (i = 4; i <= NF; i++) n = n " " $i; printf "EchoArea  %-15s%s %s%s\r\n;EchoSpec %-15s%s %s\r\n", t, p, sw, n, t, lvl, locks }' "$1" >> "$2"
}

now_ns() { date +%s%N; }

best() {  # best of $runs runs of "$@" against a fresh output file; prints milliseconds
  local best_ms=0
  for ((r = 0; r < runs; r++)); do
    rm -f "$work/out.cfg" "$work/err.txt"; cp "$work/SQUISH.CFG" "$work/out.cfg"
    local t0 t1 ms
    t0=$(now_ns)
    "$@" > /dev/null 2> "$work/err.txt"
    t1=$(now_ns)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ "$r" -eq 0 ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
  done
  echo "$best_ms"
}

copy_sync() {  # the floor: the whole output file copied and synced to disk
  rm -f "$work/copy.cfg"
  cp "$work/lifted.cfg" "$work/copy.cfg"
  sync "$work/copy.cfg"
}

printf 'bbslift %s on %s (%s), awk %s\n' "$bin" "$work" "$fs_type" "$(readlink -f "$(command -v awk)")"
for input in clean noisy; do
  lift_ms=$(best "$bin" "$work/$input.bbs" "$work/out.cfg" 10 A)
  lift_lines=$(wc -l < "$work/out.cfg")
  noted=$(($(wc -l < "$work/err.txt") - 1))
  cp "$work/out.cfg" "$work/lifted.cfg"
  floor_ms=$(best copy_sync)
  awk_ms=$(best awk_convert "$work/$input.bbs" "$work/out.cfg")
  awk_lines=$(wc -l < "$work/out.cfg")
  printf '\n%s AREAS.BBS: %d areas, %d bytes; %d lines said on standard error\n' "$input" "$areas" "$(wc -c < "$work/$input.bbs")" "$noted"
  printf '  bbslift:         %6d ms  (%d lines)\n' "$lift_ms" "$lift_lines"
  printf '  awk:             %6d ms  (%d lines)\n' "$awk_ms" "$awk_lines"
  printf '  copy with fsync: %6d ms  (%d bytes)\n' "$floor_ms" "$(wc -c < "$work/lifted.cfg")"
  awk -v a="$lift_ms" -v b="$awk_ms" 'BEGIN { printf "  ratio bbslift/awk: %.2f (goal: below 1)\n", (b > 0 ? a / b : 0) }'
  awk -v a="$lift_ms" -v b="$floor_ms" 'BEGIN { printf "  ratio bbslift/copy with fsync: %.2f (goal: at most 2.5)\n", (b > 0 ? a / b : 0) }'
done
