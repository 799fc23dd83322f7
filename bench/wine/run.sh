#!/bin/sh
# run.sh - runs bench_wine_timing.exe (components, dots, holes) or, with
# "smooth" first, bench_wine_smooth.exe under Wine on a 300-dpi page: the
# processing core as the DLL is built (the Windows tree's Release build,
# its CPU baseline), without the DLL. With --win64 first, the programs of
# the 64-bit tree (as the 64-bit DLL is built, with the 64-bit word
# kernels) under 64-bit Wine. Build them with the Windows trees
# (./run build); they are measuring programs, not tests.
#
# Usage: bench/wine/run.sh [--win64] [smooth] [page image] [repetitions] [length]
#   defaults: dots/feyn.tif (smooth: smoothing/8087_054.3B.tif) from
#   $KS_DATA_DIR or tests/data; 15 repetitions.
# Needs: the Windows build in build/win32 (build/win64 for --win64), wine,
# wine32 (wine64 for --win64), ImageMagick.
set -eu
arch=win32
if [ "${1:-}" = --win64 ]; then
    arch=win64
    shift
fi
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
exe=$root/build/$arch/$program.exe
if [ ! -f "$exe" ]; then
    echo "run.sh: $exe is missing; build the Windows trees first (./run build)" >&2
    exit 2
fi
if [ "$arch" = win64 ]; then loader=/usr/lib/wine/wine64; else loader=wine; fi
out=${WINE_TIMING_DIR:-${TMPDIR:-/tmp}/wine-timing-$program-$arch-$$}
mkdir -p "$out"
convert "$src" -threshold 50% "$out/page.pbm"
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/wine-bench-$arch} WINEARCH=$arch WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || "$loader" wineboot >/dev/null 2>&1
"$loader" "$exe" "$out/page.pbm" "$reps" ${3:-}
