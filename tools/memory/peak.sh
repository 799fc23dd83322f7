#!/bin/sh
# peak.sh - an effect's peak memory above the page on a real page, with the
# changed-pixel mask, counted allocation by allocation: runs
# build/native/worst_cases on the page, at each of the effect's measured
# settings (tools/memory/worst_pages.h).
#
# Usage: tools/memory/peak.sh EFFECT [page image] [scale]
#   EFFECT: smooth, lines, borders, inverted, dots, holes; the page
#   defaults to smoothing/8087_054.3B.tif from $KS_DATA_DIR or tests/data;
#   scale 2 (the default) doubles every pixel, a 600-dpi page made from a
#   300-dpi one (done by worst_cases itself: ImageMagick's pixel cache
#   limits made scaling there take minutes), 1 takes the page as it is.
# Needs: the native build with its benchmarks (./run build; Google
# Benchmark and Leptonica, which ./run installs) and ImageMagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
effect=${1:?usage: peak.sh EFFECT [page image] [scale]}
src=${2:-}
scale=${3:-2}
if [ -z "$src" ]; then
    for dir in "${KS_DATA_DIR:-$root/tests/data}" "$root/tests/data"; do
        src=$dir/smoothing/8087_054.3B.tif
        [ -f "$src" ] && break
    done
fi
tool=$root/build/native/worst_cases
[ -x "$tool" ] || { echo "peak.sh: build the native tree first (./run build)" >&2; exit 2; }
case "$scale" in
    1) double= ;;
    2) double=--double ;;
    *) echo "peak.sh: scale is 1 or 2" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert "$src[0]" -colorspace Gray -threshold 50% "$work/page.pbm"
"$tool" --page "$work/page.pbm" $double "$effect"
