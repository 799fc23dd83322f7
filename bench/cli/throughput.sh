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

# Scaling again on a batch three times as long (ours only): a batch of
# 100 pages lasts a fifth of a second on all cores, where starting the
# workers and their first pages weigh.
long=$((3 * pages))
mkdir -p "$work/long-pbm" "$work/long-tif"
for ((n = 0; n < long; n++)); do
  ln -sf "$work/pbm/$(printf 'page%03d' $((n % pages))).pbm" "$work/long-pbm/$n.pbm"
  ln -sf "$work/tif/$(printf 'page%03d' $((n % pages))).tif" "$work/long-tif/$n.tif"
done
long_pbm_1=$(median_seconds "$work/long-out" "$program" --dots --borders -j 1 -o "$work/long-out" "$work/long-pbm"/*.pbm)
long_pbm_n=$(median_seconds "$work/long-out" "$program" --dots --borders -j "$cores" -o "$work/long-out" "$work/long-pbm"/*.pbm)
long_tif_1=$(median_seconds "$work/long-out" "$program" --dots --borders -j 1 -o "$work/long-out" "$work/long-tif"/*.tif)
long_tif_n=$(median_seconds "$work/long-out" "$program" --dots --borders -j "$cores" -o "$work/long-out" "$work/long-tif"/*.tif)
# And on part of the cores, which a shared machine has free more often.
part_scaling=""
for j in 4 8; do
  [ "$j" -lt "$cores" ] || continue
  t=$(median_seconds "$work/long-out" "$program" --dots --borders -j "$j" -o "$work/long-out" "$work/long-tif"/*.tif)
  part_scaling+=", G4 TIFF with -j $j: $(echo "scale=2; $long_tif_1 / $t" | bc -l) x"
done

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
echo "Scaling of ours on $long pages: PBM $(ratio "$long_pbm_1" "$long_pbm_n") x, G4 TIFF $(ratio "$long_tif_1" "$long_tif_n") x on $cores cores$part_scaling (load average $(cut -d' ' -f1 /proc/loadavg) at the end)"
echo
echo "Pixels each changed (of the page's pixels):"
echo
echo "| page | pixels | cleandlg-clean | unpaper |"
echo "|---|---|---|---|"
for i in "${!sources[@]}"; do
  name=$(printf 'page%03d.pbm' "$i")
  total=$(identify -precision 12 -format '%[fx:w*h]' "$work/pbm/$name")
  ours=$(compare -precision 12 -metric AE "$work/pbm/$name" "$work/ours/$name" null: 2>&1 || true)
  theirs=$(compare -precision 12 -metric AE "$work/pbm/$name" "$work/unpaper/$name" null: 2>&1 || true)
  echo "| ${sources[$i]} | $total | $ours | $theirs |"
done
