#!/usr/bin/env bash
# host-stress.sh - the long runs of the host tests (tests/win32_host),
# which the suite runs with small counts:
#   - 10,000 load / call / unload cycles, then the process's TLS indexes
#     and heap are checked to be as they were (LoadCycles);
#   - 10,000 random records and bitmaps per export, 100 of them with the
#     dialog opened and ended, a fixed seed (RandomRecords);
#   - 100 openings of each dialog, then no GDI object or window left over
#     (RepeatedOpenings).
#
#   tools/host-stress.sh [--win64]   (after ./run build or ./run test;
#                                    --win64: the 64-bit build under 64-bit Wine)
# The counts can be changed through KS_HOST_CYCLES, KS_HOST_RANDOM_CALLS,
# KS_HOST_RANDOM_OPENINGS and KS_HOST_OPENINGS. About 2 minutes with five
# dialogs in the build (1 min 41 s on 24 Dec 2026).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/wine-env.sh
tree=build/win32 arch=win32 flag=""
if [ "${1:-}" = --win64 ]; then tree=build/win64 arch=win64 flag=--win64; fi
[ -f "$tree/host_tests.exe" ] || { echo "host-stress: build first (./run build)" >&2; exit 2; }
ks_wine_env "$tree" "$arch"
ks_start_xvfb
ks_boot_prefix
trap ks_stop_wine EXIT
export KS_HOST_CYCLES=${KS_HOST_CYCLES:-10000}
export KS_HOST_RANDOM_CALLS=${KS_HOST_RANDOM_CALLS:-10000}
export KS_HOST_RANDOM_OPENINGS=${KS_HOST_RANDOM_OPENINGS:-100}
export KS_HOST_OPENINGS=${KS_HOST_OPENINGS:-100}
cd "$tree"
../../tools/wine-run.sh $flag host_tests.exe \
  --gtest_filter='LoadCycles.*:EveryExport/RandomRecords.*:EveryExport/RepeatedOpenings.*'
