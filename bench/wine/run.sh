#!/bin/sh
# run.sh - cross-builds wine_timing.exe (components, dots, holes) or, with
# "smooth" first, wine_smooth.exe (MinGW-w64 i686, as the DLL is built) from
# the processing core's sources and runs it under Wine on a 300-dpi page.
# With --win64 first, the same for x86-64 (as the 64-bit DLL is built, with
# the 64-bit word kernels) under 64-bit Wine.
# Not part of the native build nor of its tests.
#
# Usage: bench/wine/run.sh [--win64] [smooth] [page image] [repetitions] [-O level] [length]
#   defaults: dots/feyn.tif (smooth: smoothing/8087_054.3B.tif) from
#   $KS_DATA_DIR or tests/data;
#   15 repetitions; -O3 as the DLL's Release build.
# Needs: g++-mingw-w64-i686 (posix threads), wine, wine32, ImageMagick;
# for --win64 g++-mingw-w64-x86-64 and wine64.
set -eu
arch=win32
if [ "${1:-}" = --win64 ]; then
    arch=win64
    shift
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=wine_timing
page=dots/feyn.tif
if [ "${1:-}" = smooth ]; then
    program=wine_smooth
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
opt=${3:--O3}
out=${WINE_TIMING_DIR:-/tmp/wine-timing-$program-$arch-$$}
mkdir -p "$out"
convert "$src" -threshold 50% "$out/page.pbm"
core=$root/platform/processing
# -msse2: the 32-bit DLL's CPU baseline (its smoothing kernel is built with
# it); x86-64 has SSE2 always.
if [ "$arch" = win64 ]; then
    compiler=x86_64-w64-mingw32-g++-posix sse="" loader=/usr/lib/wine/wine64
else
    compiler=i686-w64-mingw32-g++-posix sse=-msse2 loader=wine
fi
"$compiler" -std=c++17 "$opt" $sse -DNDEBUG -static -static-libgcc -static-libstdc++ \
    -Wall -Wextra -Wshadow -Wconversion -Werror -I"$core" \
    -I"$here" "$here/$program.cpp" "$core"/*.cpp -o "$out/$program.exe"
export WINEPREFIX=${WINEPREFIX:-/tmp/wine-bench-$arch} WINEARCH=$arch WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || "$loader" wineboot >/dev/null 2>&1
"$loader" "$out/$program.exe" "$out/page.pbm" "$reps" ${4:-}
