#!/bin/sh
# run.sh - runs bench_wine_timing.exe (components, dots, holes) or, with
# "smooth" first, bench_wine_smooth.exe under Wine on a 300-dpi page: the
# processing core as the DLL is built (the Windows tree's Release build,
# MinGW-w64 i686, its CPU baseline), without the DLL. Build them with the
# Windows tree (./run build); they are measuring programs, not tests.
#
# Usage: bench/wine/run.sh [smooth] [page image] [repetitions] [length]
#   defaults: dots/feyn.tif (smooth: smoothing/8087_054.3B.tif) from
#   $KS_DATA_DIR or tests/data; 15 repetitions.
# Needs: the Windows build in build/win32, wine, wine32, ImageMagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=bench_wine_timing
page=dots/feyn.tif
if [ "${1:-}" = smooth ]; then
    program=bench_wine_smooth
    page=smoothing/8087_054.3B.tif
    shift
fi
src=${1:-}
if [ -z "$src" ]; then
    for dir in "${KS_DATA_DIR:-$root/tests/data}" "$root/tests/data"; do
        src=$dir/$page
        [ -f "$src" ] && break
    done
fi
reps=${2:-15}
exe=$root/build/win32/$program.exe
if [ ! -f "$exe" ]; then
    echo "run.sh: $exe is missing; build the Windows tree first (./run build)" >&2
    exit 2
fi
out=${WINE_TIMING_DIR:-${TMPDIR:-/tmp}/wine-timing-$program-$$}
mkdir -p "$out"
convert "$src" -threshold 50% "$out/page.pbm"
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/wine-bench} WINEARCH=win32 WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || wine wineboot >/dev/null 2>&1
wine "$exe" "$out/page.pbm" "$reps" ${3:-}
