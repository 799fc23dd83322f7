#!/bin/sh
# run.sh - cross-builds wine_timing.exe (components, dots, holes) or, with
# "smooth" first, wine_smooth.exe (MinGW-w64 i686, as the DLL is built) from
# the processing core's sources and runs it under Wine on a 300-dpi page.
# Not part of the native build nor of its tests.
#
# Usage: bench/wine/run.sh [smooth] [page image] [repetitions] [-O level] [length]
#   defaults: dots/feyn.tif (smooth: smoothing/8087_054.3B.tif) from
#   $KS_DATA_DIR or tests/data;
#   15 repetitions; -O3 as the DLL's Release build.
# Needs: g++-mingw-w64-i686 (posix threads), wine, wine32, ImageMagick.
set -eu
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
out=${WINE_TIMING_DIR:-/tmp/wine-timing-$program-$$}
mkdir -p "$out"
convert "$src" -threshold 50% "$out/page.pbm"
core=$root/platform/processing
i686-w64-mingw32-g++-posix -std=c++17 "$opt" -DNDEBUG -static -static-libgcc -static-libstdc++ \
    -Wall -Wextra -Wshadow -Wconversion -Werror -I"$core" \
    -I"$here" "$here/$program.cpp" "$core"/*.cpp -o "$out/$program.exe"
export WINEPREFIX=${WINEPREFIX:-/tmp/wine-bench} WINEARCH=win32 WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || wine wineboot >/dev/null 2>&1
wine "$out/$program.exe" "$out/page.pbm" "$reps" ${4:-}
