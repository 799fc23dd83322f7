#!/usr/bin/env bash
# run-demo.sh BUILD_DIR - runs the demo host under Wine on a real 300-dpi
# page: first a report of what each export returns, then the windowed host
# on the user's display, or, on a display of our own (Xvfb, nobody looking),
# the automatic run that saves pictures of the open smooth dialog and of the
# processed page. Called by ./run demo, which sets up Wine and the display.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
data=${KS_DATA_DIR:-$here/tests/data}
page_src=${KS_DEMO_PAGE:-$data/smoothing/8087_054.3B.tif}
out=$build/demo-out
mkdir -p "$out"
page=$out/page.pbm
if [ ! -f "$page" ] || [ "$page_src" -nt "$page" ]; then
  convert "$page_src[0]" -colorspace Gray -threshold 50% "$page"
fi
winpage=$(winepath -w "$page" 2>/dev/null)

echo "== demo: what each export returns on $(basename "$page_src")"
wine "$build/demo.exe" --report "$winpage" 9>&- </dev/null

if [ -z "${KS_XVFB_PID:-}" ]; then
  echo "== demo: the host window (Effects menu); close it to end"
  wine "$build/demo.exe" "$winpage" 9>&- </dev/null
else
  echo "== demo: no display of your own, so an automatic run in Xvfb"
  rm -f "$out"/*.bmp "$out"/*.png
  wine "$build/demo.exe" --shots "$(winepath -w "$out")" "$winpage" 9>&- </dev/null
  for b in "$out"/*.bmp; do
    [ -f "$b" ] || continue
    convert "$b" "${b%.bmp}.png" && rm -f "$b"
  done
  for p in "$out"/*.png; do
    [ -f "$p" ] && echo "screenshot: $p"
  done
fi
