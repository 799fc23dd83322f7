#!/usr/bin/env bash
# fuzz/run.sh - builds the fuzz targets of the processing core and runs them.
#
#   fuzz/run.sh                       every target for 5 minutes, in parallel
#   fuzz/run.sh --short               a short seeded run of each (./run test)
#   fuzz/run.sh fuzz_holes [ARGS...]  one target, with libFuzzer's arguments,
#                                     e.g. -max_total_time=3600 -jobs=8, or a
#                                     saved input to run it again
#
# Targets (fuzz/fuzz_*.cpp): fuzz_smooth, fuzz_lines, fuzz_borders,
# fuzz_dots, fuzz_holes, fuzz_inverted and fuzz_page_checks. They are built
# with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build/fuzz. Seeds come from fuzz/seeds.py; what a long run adds stays in
# build/fuzz/corpus/<target>. A failure saves its input as
# build/fuzz/crash-<hash> and prints the check that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
out=build/fuzz
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKS_FUZZ=ON \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" -j"$jobs" >/dev/null
python3 fuzz/seeds.py "$out/seeds"
targets=$(cd "$out/fuzz" && ls fuzz_* | grep -v '\.' )

run_one() {  # target, corpus folder, libFuzzer arguments...
  local t=$1 corpus=$2; shift 2
  mkdir -p "$out/$corpus"
  (cd "$out" && "./fuzz/$t" -artifact_prefix="$PWD/" -max_len=4096 "$@" "$corpus" "seeds/$t")
}

case "${1:-}" in
  --short)
    # Seeded and of a fixed length, so a run repeats itself; a fresh corpus
    # each time. About a minute of CPU in all, run side by side.
    pids=()
    for t in $targets; do
      rm -rf "$out/short/$t"
      run_one "$t" "short/$t" -seed=1 -runs=3000 -timeout=30 >"$out/short-$t.log" 2>&1 &
      pids+=($!)
    done
    status=0
    for i in "${!pids[@]}"; do
      if ! wait "${pids[$i]}"; then status=1; fi
    done
    for t in $targets; do
      if grep -q "DONE" "$out/short-$t.log"; then
        echo "$t: $(grep DONE "$out/short-$t.log" | tail -1 | cut -c1-70)"
      else
        echo "$t: FAILED"; tail -40 "$out/short-$t.log"; status=1
      fi
    done
    exit $status
    ;;
  "")
    for t in $targets; do run_one "$t" "corpus/$t" -max_total_time=300 -timeout=30 >"$out/$t.log" 2>&1 & done
    wait
    tail -n 3 "$out"/fuzz_*.log
    ;;
  *)
    t=$1; shift
    run_one "$t" "corpus/$t" "$@"
    ;;
esac
