#!/usr/bin/env bash
# run-demo.sh BUILD_DIR [--shots DIR] - runs the demo host under Wine.
#
# Without --shots: a report of what each dialog returns on a real 300-dpi
# page, then the demo window on the user's display; on a display of our
# own (Xvfb, nobody looking) the automatic run instead, with its pictures
# in BUILD_DIR/demo-out. With --shots DIR: the automatic run, pictures
# (PNG) into DIR. Called by ./run demo, which sets up Wine (KS_WINE, the
# loader of the build's kind) and the display.
set -euo pipefail
build=$1
shift
shots=""
if [ "${1:-}" = "--shots" ]; then
  shots=${2:?"--shots needs a folder"}
  mkdir -p "$shots"
  shots=$(cd "$shots" && pwd)
fi
here=$(cd "$(dirname "$0")/../.." && pwd)
wine=${KS_WINE:-wine}
data=${KS_DATA_DIR:-$here/tests/data}
page=${KS_DEMO_PAGE:-$data/smoothing/8087_054.3B.tif}
winpage=$(winepath -w "$page" 2>/dev/null)

automatic() {
  local out=$1
  mkdir -p "$out"
  rm -f "$out"/*.bmp
  "$wine" "$build/demo.exe" --shots "$(winepath -w "$out")" --data "$(winepath -w "$data")" 9>&- </dev/null
  for b in "$out"/*.bmp; do
    [ -f "$b" ] || continue
    convert "$b" "${b%.bmp}.png" && rm -f "$b"
    echo "screenshot: ${b%.bmp}.png"
  done
}

if [ -n "$shots" ]; then
  echo "== demo: the seven dialogs on real pages, pictures into $shots"
  automatic "$shots"
  exit 0
fi

echo "== demo: what each dialog returns on $(basename "$page")"
"$wine" "$build/demo.exe" --report "$winpage" 9>&- </dev/null

if [ -z "${KS_XVFB_PID:-}" ]; then
  echo "== demo: the demo window; close it to end"
  "$wine" "$build/demo.exe" "$winpage" 9>&- </dev/null
else
  echo "== demo: no display of your own, so the automatic run in Xvfb"
  automatic "$build/demo-out"
fi
