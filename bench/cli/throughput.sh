#!/usr/bin/env bash
# throughput.sh - pages per second of cleandlg-clean beside unpaper on a
# folder of real 300-dpi pages, on one core and on all of them.
#
#   bench/cli/throughput.sh [PAGES] [RUNS]     (defaults: 100 pages, 3 runs)
#
# The folder holds PAGES copies of the test pages the issue names (feyn,
# 8071_093.3B, boismort: 300-dpi letter and A4 text pages, one with a thick
# scanner border), as binary PBM, the one format both programs read, and
# as G4 TIFF for ours. Each program runs as a whole process over the whole
# folder, reading and writing every page:
#   ours      cleandlg-clean --dots --borders (despeckle, then border removal)
#   unpaper   its nearest filters: noisefilter (despeckle), blackfilter and
#             border scan (dark areas and the edges outside the content);
#             blurfilter, grayfilter, masks, deskew and wiping off.
# One core: ours with -j 1, unpaper one page after the other. All cores:
# ours with -j $(nproc), unpaper as $(nproc) processes side by side (xargs
# -P), since it works on one page at a time. The figure is the median of
# RUNS runs. Then, for each distinct page, the pixels each program changed
# (ImageMagick's compare).
#
# Installs Debian's unpaper when it is missing (apt, as root or through
# sudo); ./run test never does. Builds build/native when cleandlg-clean is
# missing. Writes into ${KS_BENCH_DIR:-/tmp/cleandlg-cli-bench}.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
pages=${1:-100}
runs=${2:-3}
work=${KS_BENCH_DIR:-/tmp/cleandlg-cli-bench}
cores=$(nproc)
program=$root/build/native/cleandlg-clean
sources=(dots/feyn.tif borders/8071_093.3B.tif dots/boismort.1.tif)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
if ! command -v unpaper >/dev/null; then
  as_root apt-get install -y unpaper >/dev/null
fi
command -v convert >/dev/null || as_root apt-get install -y imagemagick >/dev/null
if [ ! -x "$program" ]; then
  cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/native -j4 --target cleandlg-clean >/dev/null
fi

rm -rf "$work"
mkdir -p "$work/pbm" "$work/tif"
for i in "${!sources[@]}"; do
  convert "tests/data/${sources[$i]}" "$work/source$i.pbm"
done
for ((n = 0; n < pages; n++)); do
  i=$((n % ${#sources[@]}))
  name=$(printf 'page%03d' "$n")
  cp "$work/source$i.pbm" "$work/pbm/$name.pbm"
  cp "tests/data/${sources[$i]}" "$work/tif/$name.tif"
done

# Seconds one command takes, the median of $runs runs; the output folder
# is emptied before each run.
median_seconds() {
  local out=$1; shift
  local times=() t0 t1
  for ((r = 0; r < runs; r++)); do
    rm -rf "$out"; mkdir -p "$out"
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    times+=("$(echo "$t1 - $t0" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

unpaper_pages() {  # $1 parallel processes, $2 output folder
  ls "$work/pbm"/*.pbm | xargs -P "$1" -I{} sh -c \
    'unpaper --overwrite --no-blurfilter --no-grayfilter --no-mask-scan --no-mask-center --no-deskew --no-wipe \
       --no-border-align "$1" "$2/$(basename "$1")" >/dev/null 2>&1' _ {} "$2"
}

ours_pbm_1=$(median_seconds "$work/ours" "$program" --dots --borders -j 1 -o "$work/ours" "$work/pbm"/*.pbm)
ours_pbm_n=$(median_seconds "$work/ours" "$program" --dots --borders -j "$cores" -o "$work/ours" "$work/pbm"/*.pbm)
ours_tif_1=$(median_seconds "$work/ours-tif" "$program" --dots --borders -j 1 -o "$work/ours-tif" "$work/tif"/*.tif)
ours_tif_n=$(median_seconds "$work/ours-tif" "$program" --dots --borders -j "$cores" -o "$work/ours-tif" "$work/tif"/*.tif)
unpaper_1=$(median_seconds "$work/unpaper" unpaper_pages 1 "$work/unpaper")
unpaper_n=$(median_seconds "$work/unpaper" unpaper_pages "$cores" "$work/unpaper")
# Keep one result of each for the pixel counts below.
"$program" --dots --borders --overwrite -j "$cores" -o "$work/ours" "$work/pbm"/*.pbm >/dev/null 2>&1

rate() { echo "scale=1; $pages / $1" | bc -l; }
ratio() { echo "scale=2; $1 / $2" | bc -l; }
cpu=$(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')
echo "cleandlg-clean beside unpaper $(unpaper --version 2>/dev/null | head -1), $pages pages, median of $runs runs"
echo "$cpu, $cores cores, $(date -u +%Y-%m-%d); the machine is shared, so all-core figures are disturbed"
echo
echo "| program | input | one core, pages/s | $cores cores, pages/s | scaling | ours / unpaper, one core |"
echo "|---|---|---|---|---|---|"
echo "| cleandlg-clean --dots --borders | PBM | $(rate "$ours_pbm_1") | $(rate "$ours_pbm_n") | $(ratio "$ours_pbm_1" "$ours_pbm_n") x | $(ratio "$unpaper_1" "$ours_pbm_1") x |"
echo "| cleandlg-clean --dots --borders | G4 TIFF | $(rate "$ours_tif_1") | $(rate "$ours_tif_n") | $(ratio "$ours_tif_1" "$ours_tif_n") x | $(ratio "$unpaper_1" "$ours_tif_1") x |"
echo "| unpaper noisefilter + blackfilter + border scan | PBM | $(rate "$unpaper_1") | $(rate "$unpaper_n") | $(ratio "$unpaper_1" "$unpaper_n") x | 1 |"
echo
echo "Pixels each changed (of the page's pixels):"
echo
echo "| page | pixels | cleandlg-clean | unpaper |"
echo "|---|---|---|---|"
for i in "${!sources[@]}"; do
  name=$(printf 'page%03d.pbm' "$i")
  total=$(identify -format '%[fx:w*h]' "$work/pbm/$name")
  ours=$(compare -metric AE "$work/pbm/$name" "$work/ours/$name" null: 2>&1 || true)
  theirs=$(compare -metric AE "$work/pbm/$name" "$work/unpaper/$name" null: 2>&1 || true)
  echo "| ${sources[$i]} | $total | $ours | $theirs |"
done
