#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder and runs each of them for a
# given time, keeping every target's corpus outside the source tree. Exits non-zero when a
# target crashed or broke its property; the input that did it is kept beside its corpus.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: fuzz/run.sh [-t SECONDS] [-j JOBS] [-c DIR] [-b DIR] [-p] [TARGET...]
  -t SECONDS  how long each target runs (default 60)
  -j JOBS     processes per target (default 1; more runs libFuzzer's fork mode)
  -c DIR      corpora in DIR/TARGET, crashes in DIR/TARGET-crashes/, logs in DIR/TARGET.log
              (default: ${XDG_CACHE_HOME:-~/.cache}/ruvo-fuzz)
  -b DIR      the build folder (default: build-fuzz)
  -p          run the targets side by side instead of one after another
TARGET is a name like nodelist (fuzz/nodelist.cpp); the default is every target.
EOF
}

seconds=60 jobs=1 corpora="${XDG_CACHE_HOME:-$HOME/.cache}/ruvo-fuzz" parallel=0
cd "$(dirname "$0")/.."
source_dir=$PWD
build="$source_dir/build-fuzz"
while getopts "t:j:c:b:ph" opt; do
    case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    c) corpora=$OPTARG ;;
    b) build=$OPTARG ;;
    p) parallel=1 ;;
    h) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
case $build in /*) ;; *) build="$source_dir/$build" ;; esac
mkdir -p "$corpora"
corpora=$(cd "$corpora" && pwd)

if ! command -v clang++ >/dev/null; then
    echo "fuzz/run.sh: clang++ not found (Debian: apt-get install clang libclang-rt-14-dev)" >&2
    exit 1
fi
cmake -S "$source_dir" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRUVO_FUZZ=ON \
    -DRUVO_TESTS=OFF -DRUVO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 8 >/dev/null
if ! ls "$build"/fuzz/fuzz_* >/dev/null 2>&1; then
    echo "fuzz/run.sh: no fuzz targets were built (see the CMake warning above)" >&2
    exit 1
fi

# Seeds of RUVO.DAT and the list files: what the import makes of the sample and test SQUISH.CFG
# files, the list files cut to their first two records and led by the byte that picks the list;
# the same as one input for the round trip of the document, and their documents.
make_store_seeds() {
    local work config_seeds="$build/fuzz/seeds/config_file" list_seeds="$build/fuzz/seeds/list_files"
    local round_trip_seeds="$build/fuzz/seeds/config_round_trip" document_seeds="$build/fuzz/seeds/config_document"
    work=$(mktemp -d)
    mkdir -p "$config_seeds" "$list_seeds" "$round_trip_seeds" "$document_seeds"
    local n=0 cfg
    for cfg in examples/SQUISH.CFG examples/linux/squish.cfg tests/import/data/SQUISH.CFG; do
        n=$((n + 1))
        mkdir "$work/$n"
        # Seeds only: an import that fails here leaves the targets with fewer of them.
        RUVO="$work/$n" "$build/ruvocfg" /C "$cfg" >/dev/null 2>&1 || true
        cp "$work/$n/RUVO.DAT" "$config_seeds/ruvo-$n.dat" 2>/dev/null || true
        # The record counts byte (one of each list), RUVO.DAT, the first record of each list.
        { printf '\125'; cat "$work/$n/RUVO.DAT" 2>/dev/null || head -c 6428 /dev/zero
          for file in ECHOFEED:4488 FILEFEED:4450 NODELINK:4460 PROTAREA:4195; do
              { head -c "${file#*:}" "$work/$n/${file%:*}.DAT" 2>/dev/null || true; head -c "${file#*:}" /dev/zero; } | head -c "${file#*:}" || true
          done; } >"$round_trip_seeds/config-$n"
        RUVO="$work/$n" "$build/ruvocfg" --export "$document_seeds/export-$n.toml" >/dev/null 2>&1 || true
        local kind=0 file unit
        for file in ECHOFEED:4488 FILEFEED:4450 NODELINK:4460 PROTAREA:4195; do
            unit=${file#*:}
            { printf "\\$(printf %03o $kind)"; head -c $((2 * unit)) "$work/$n/${file%:*}.DAT" 2>/dev/null || true; } \
                >"$list_seeds/${file%:*}-$n"
            kind=$((kind + 1))
        done
    done
    rm -rf "$work"
}
make_store_seeds

if [ $# -gt 0 ]; then
    targets=("$@")
else
    targets=()
    for t in "$build"/fuzz/fuzz_*; do targets+=("${t##*/fuzz_}"); done
fi

# One target: its own options (fuzz/CMakeLists.txt), the seeds read, new inputs in the corpus.
run_target() {
    local name=$1 binary="$build/fuzz/fuzz_$1"
    local corpus="$corpora/$name" crashes="$corpora/$name-crashes/" log="$corpora/$name.log"
    mkdir -p "$corpus" "$crashes"
    local options=()
    [ -f "$build/fuzz/$name.options" ] && read -r -a options <"$build/fuzz/$name.options"
    local mode=()
    [ "$jobs" -gt 1 ] && mode=(-fork="$jobs")
    # Scratch files of the target's processes (RUVO_FUZZ_TMP), gone with the run however its
    # processes ended; in memory where possible, since the import syncs every file it writes.
    local scratch status=0
    scratch=$(mktemp -d "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/ruvo-fuzz-$name.XXXXXX")
    RUVO_FUZZ_TMP=$scratch "$binary" "${mode[@]}" "${options[@]}" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$crashes" "$corpus" "$build/fuzz/seeds/$name" >"$log" 2>&1 || status=$?
    # REDUCE keeps the smaller input beside the old one: keep only what adds coverage.
    if [ $status = 0 ]; then
        rm -rf "$corpus.merged" && mkdir "$corpus.merged"
        if RUVO_FUZZ_TMP=$scratch "$binary" "${options[@]}" -merge=1 "$corpus.merged" "$corpus" >>"$log.merge" 2>&1; then
            rm -rf "$corpus" && mv "$corpus.merged" "$corpus"
        else
            rm -rf "$corpus.merged"
        fi
        rm -f "$log.merge"
    fi
    rm -rf "$scratch"
    return $status
}

# The last coverage line of a log, the executions, and the corpus size.
summary() {
    local name=$1 status=$2 log="$corpora/$1.log" line execs
    line=$(grep -aE '^#[0-9]+:?[[:space:]]' "$log" | grep -a 'cov:' | tail -n 1 || true)
    execs=$({ grep -aoE 'stat::number_of_executed_units: *[0-9]+' "$log" || true; } | awk '{s += $2} END {print s + 0}')
    [ "$execs" -gt 0 ] || execs=$(sed -nE 's/^#([0-9]+):?[[:space:]].*/\1/p' <<<"$line")
    printf '%-12s %-7s execs %-10s cov %-6s ft %-7s corpus %s files\n' "$name" "$status" "${execs:-?}" \
        "$(grep -aoE 'cov: [0-9]+' <<<"$line" | cut -d' ' -f2)" "$(grep -aoE 'ft: [0-9]+' <<<"$line" | cut -d' ' -f2)" \
        "$(find "$corpora/$name" -type f | wc -l)"
}

failed=0
declare -A pids=()
declare -A statuses=()
for name in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/fuzz_$name" ]; then
        echo "fuzz/run.sh: no target $name" >&2
        exit 2
    fi
    echo "fuzzing $name for ${seconds}s ($jobs job(s)); log in $corpora/$name.log"
    if [ $parallel = 1 ]; then
        run_target "$name" &
        pids[$name]=$!
    elif run_target "$name"; then
        statuses[$name]=ok
    else
        statuses[$name]=FAILED
    fi
done
for name in "${!pids[@]}"; do
    if wait "${pids[$name]}"; then statuses[$name]=ok; else statuses[$name]=FAILED; fi
done
for name in "${targets[@]}"; do
    summary "$name" "${statuses[$name]}"
    if [ "${statuses[$name]}" != ok ]; then
        failed=1
        echo "--- $name: the end of $corpora/$name.log; the input is in $corpora/$name-crashes/" >&2
        tail -n 40 "$corpora/$name.log" >&2
    fi
done
exit $failed
