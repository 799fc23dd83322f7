#!/bin/sh
# peak.sh - an effect's peak memory above the page, with the changed-pixel
# mask, as /usr/bin/time -v reports it: runs build/native/effect_peak once
# reading the page only and once running the effect, and takes the
# difference of the two maximum resident sizes.
#
# Usage: tools/memory/peak.sh EFFECT [page image] [scale]
#   EFFECT as effect_peak takes it (smooth, lines, dots, ...); the page
#   defaults to smoothing/8087_054.3B.tif from $KS_DATA_DIR or tests/data;
#   scale 2 (the default) doubles every
#   pixel, a 600-dpi page made from a 300-dpi one.
# Needs: the native build (./run build), ImageMagick, /usr/bin/time.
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
tool=$root/build/native/effect_peak
[ -x "$tool" ] || { echo "peak.sh: build the native tree first (./run build)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert "$src" -threshold 50% -scale "$((scale * 100))%" "$work/page.pbm"
# Maximum resident set size, in kB, of one run.
peak() {
    /usr/bin/time -v "$tool" "$1" "$work/page.pbm" >"$work/out" 2>"$work/time" || {
        cat "$work/out" "$work/time" >&2
        exit 1
    }
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time"
}
base=$(peak none)
with=$(peak "$effect")
bytes=$(sed -n 's/.* \([0-9]*\) bytes$/\1/p' "$work/out")
head -1 "$work/out"
awk -v b="$base" -v w="$with" -v p="$bytes" -v e="$effect" 'BEGIN {
    above = (w - b) * 1024
    printf "%s: peak %d kB, page only %d kB; above the page %.1f MB = %.2f x the page (%.1f MB)\n",
           e, w, b, above / 1048576, above / p, p / 1048576
}'
