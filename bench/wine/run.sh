#!/bin/sh
# run.sh - cross-builds wine_timing.exe (MinGW-w64 i686, as the DLL is built)
# from the processing core's sources and runs it under Wine on a 300-dpi
# page. Not part of the native build nor of its tests.
#
# Usage: bench/wine/run.sh [page image] [repetitions] [-O level]
#   defaults: tests/data/dots/feyn.tif (or $KS_DATA_DIR/dots/feyn.tif),
#   15 repetitions, -O2.
# Needs: g++-mingw-w64-i686 (posix threads), wine, wine32, ImageMagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
src=${1:-}
if [ -z "$src" ]; then
    src=${KS_DATA_DIR:-$root/tests/data}/dots/feyn.tif
fi
reps=${2:-15}
opt=${3:--O2}
out=${WINE_TIMING_DIR:-/tmp/wine-timing}
mkdir -p "$out"
convert "$src" -threshold 50% "$out/page.pbm"
core=$root/platform/processing
i686-w64-mingw32-g++-posix -std=c++17 "$opt" -DNDEBUG -static -static-libgcc -static-libstdc++ \
    -Wall -Wextra -Wshadow -Wconversion -Werror -I"$core" \
    "$here/wine_timing.cpp" "$core/runs.cpp" "$core/run_labels.cpp" "$core/components.cpp" \
    "$core/dot_remove.cpp" "$core/hole_punch.cpp" "$core/effect_common.cpp" \
    -o "$out/wine_timing.exe"
export WINEPREFIX=${WINEPREFIX:-/tmp/wine-bench} WINEARCH=win32 WINEDEBUG=-all
[ -d "$WINEPREFIX" ] || wine wineboot >/dev/null 2>&1
wine "$out/wine_timing.exe" "$out/page.pbm" "$reps"
