#!/usr/bin/env bash
# through-dll.sh - the dot and hole-punch quality pages run through
# cleandlg.dll as a host runs them (the export, DLG_PROCESS_BITMAP, OK, at
# the values the dialogs open with) and through the processing core with
# the same settings; prints both figures and whether the two pages agree
# bit for bit. Needs both builds (./run build).
#
#   tools/quality/through-dll.sh [work folder]   (default $TMPDIR/cleandlg-through-dll)
#   KS_EXTRA_DATA=folder   where pages missing from tests/data are looked for
set -euo pipefail
cd "$(dirname "$0")/../.."
here=$(pwd)
work=${1:-${TMPDIR:-/tmp}/cleandlg-through-dll}
mkdir -p "$work"
. tools/wine-env.sh
ks_wine_env build/win32
ks_start_xvfb
ks_boot_prefix
trap ks_stop_wine EXIT

# The pages: the dot cases' text pages, the two real punched scans.
cases=(
  "dot dots/feyn.tif"
  "dot dots/boismort.1.tif"
  "dot dots/harmoniam-11.tif"
  "hole holes/notesB1_1bpp_derived.tif"
  "hole holes/notesB2_1bpp_derived.tif"
)
status=0
for c in "${cases[@]}"; do
  set -- $c
  effect=$1 file=$2
  name=$(basename "$file" .tif)
  src="$here/tests/data/$file"
  # A page not kept in the repository may be in a data folder the caller names.
  [ -f "$src" ] || src="${KS_EXTRA_DATA:-$here/tests/data}/$file"
  if [ ! -f "$src" ]; then echo "$file: not available"; continue; fi
  convert "$src" -threshold 50% "$work/$name.pbm"
  echo "== $effect: $file"
  build/native/quality_core_result "$effect" "$work/$name.pbm" "$work/$name.core.pbm"
  wine build/win32/quality_through_dll.exe "$effect" "$work/$name.pbm" "$work/$name.dll.pbm" 9>&-
  if cmp -s "$work/$name.core.pbm" "$work/$name.dll.pbm"; then
    echo "same page, bit for bit"
  else
    echo "THE PAGES DIFFER"
    status=1
  fi
done
exit $status
