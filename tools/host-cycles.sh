#!/usr/bin/env bash
# host-cycles.sh - the long run of the load/unload test: a host process
# that loads cleandlg.dll, calls an export and unloads it, 10,000 times (or
# the number given), then checks that its TLS indexes and its heap are as
# they were. The suite runs the same test with a few hundred cycles.
#
#   tools/host-cycles.sh [cycles]     (after ./run build or ./run test)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/wine-env.sh
[ -f build/win32/host_tests.exe ] || { echo "host-cycles: build first (./run build)" >&2; exit 2; }
ks_wine_env build/win32
ks_start_xvfb
ks_boot_prefix
trap ks_stop_wine EXIT
cd build/win32
KS_HOST_CYCLES=${1:-10000} ../../tools/wine-run.sh host_tests.exe --gtest_filter='LoadCycles.*'
