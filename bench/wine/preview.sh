#!/usr/bin/env bash
# preview.sh - the preview of every dialog in the real DLLs, 32-bit and
# 64-bit side by side in one run: bench_preview_refresh (one refresh, the
# modification display on) and bench_dialog_open (the call to the first
# painted preview), at 300 dpi and at 600 dpi (the same pages doubled by the
# programs themselves), the builds alternating within each round so that
# both see the same load. Prints one Markdown table: the median of the
# rounds' medians (for the openings also their lowest and highest), and the
# median of the rounds' x64 / x86 ratios.
#
# Usage: bench/wine/preview.sh [rounds [refreshes [openings]]]
#   defaults 3 rounds, 21 refreshes and 11 openings per run; after
#   ./run build (build/win32 and build/win64). Pages from $KS_DATA_DIR or
#   tests/data, made into PBMs (and the red-eye photo into a 12-megapixel
#   BMP) with ImageMagick at their own size.
#   KS_BEFORE=<tree>: also the programs of another tree's build/win32 and
#   build/win64 (an earlier commit, built the same way), run in turn with
#   ours in every round; the table then gives before and after side by side
#   for each DLL, and the median of the rounds' after / before ratios (for
#   the openings the fastest round: see docs/performance.md).
#   KS_DIALOGS="redeye inverted ...": only these dialogs (names as below).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
. tools/wine-env.sh
rounds=${1:-3}
refreshes=${2:-21}
openings=${3:-11}
before=${KS_BEFORE:+$(cd "$KS_BEFORE" && pwd)}
trees=("$root")
[ -n "$before" ] && trees=("$before" "$root")
for t in "${trees[@]}"; do
  for b in "$t/build/win32" "$t/build/win64"; do
    [ -f "$b/bench_preview_refresh.exe" ] || { echo "preview.sh: build $t first (./run build)" >&2; exit 2; }
  done
done
data=${KS_DATA_DIR:-$root/tests/data}
work=$(mktemp -d /tmp/ks-preview-XXXXXX)
results=$work/results.tsv

# dialog, page (300 dpi) or photo
dialogs=(smooth lines-h lines-v border inverted dot hole redeye)
[ -n "${KS_DIALOGS:-}" ] && read -r -a dialogs <<<"$KS_DIALOGS"
declare -A source=(
  [smooth]=smoothing/8087_054.3B.tif [lines-h]=lines/ortiz-02.tif [lines-v]=lines/ortiz-02.tif
  [border]=borders/8071_093.3B.tif [inverted]=inverted/pageseg2.tif [dot]=dots/feyn.tif
  [hole]=holes/notesB1_1bpp_derived.tif [redeye]=redeye/BoldRedEye.JPG)
declare -A image
for d in "${dialogs[@]}"; do
  name=$(basename "${source[$d]}")
  if [ "$d" = redeye ]; then
    image[$d]=$work/${name%.*}.bmp
    [ -f "${image[$d]}" ] || convert "$data/${source[$d]}" -resize '4000x3000!' -type TrueColor "BMP3:${image[$d]}"
  else
    image[$d]=$work/${name%.*}.pbm
    [ -f "${image[$d]}" ] || convert "$data/${source[$d]}" -threshold 50% "${image[$d]}"
  fi
done

export KS_FORCE_XVFB=1
ks_start_xvfb
ks_wine_env build/win32 win32 && ks_boot_prefix
ks_wine_env build/win64 win64 && ks_boot_prefix
stop_both() {
  ks_wine_env build/win32 win32 && wineserver -k >/dev/null 2>&1 || true
  ks_wine_env build/win64 win64 && ks_stop_wine
}
trap stop_both EXIT

# run <tree> <win32|win64> <program> <args...>: the output of the tree's
# program (under this tree's prefix of that architecture)
run() {
  local tree=$1 arch=$2 flag=""; shift 2
  ks_wine_env "build/$arch" "$arch"
  [ "$arch" = win64 ] && flag=--win64
  (cd "$tree/build/$arch" && "$root/tools/wine-run.sh" $flag "$@" </dev/null 2>&1)
}
median_of() { awk '/median/ { for (i = 1; i <= NF; ++i) if ($i == "median") { print $(i + 1); exit } }'; }
# the effect's share of a refresh: "of which (medians): copy A ms, effect B ms, ..."
effect_of() { awk '/of which/ { for (i = 1; i <= NF; ++i) if ($i == "effect") { print $(i + 1); exit } }'; }

for round in $(seq 1 "$rounds"); do
  for d in "${dialogs[@]}"; do
    dpis="300 600"; [ "$d" = redeye ] && dpis=300
    win=$(winepath -w "${image[$d]}" 2>/dev/null)
    for dpi in $dpis; do
      for arch in win32 win64; do
        for tree in "${trees[@]}"; do
          which=$arch
          [ -n "$before" ] && { [ "$tree" = "$before" ] && which=$arch-before || which=$arch-after; }
          out=$(run "$tree" "$arch" bench_preview_refresh.exe "$win" "$refreshes" 1 "$d" "$dpi")
          r=$(grep '^refresh' <<<"$out" | median_of)
          e=$(effect_of <<<"$out")
          o=$(run "$tree" "$arch" bench_dialog_open.exe "$win" "$openings" "$dpi" "$d" | grep 'openings' | median_of)
          printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$round" "$d" "$dpi" "$which" "${r:-nan}" "${o:-nan}" "${e:-nan}" >>"$results"
        done
      done
    done
  done
  echo "preview.sh: round $round of $rounds done" >&2
done

# The median of a list of numbers in a string, for the tables below.
median_awk='
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n ? a[int((n + 1) / 2)] : "nan"
  }'
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
family=$(grep -m1 'cpu family' /proc/cpuinfo | cut -d: -f2 | tr -d ' ')
model=$(grep -m1 '^model' /proc/cpuinfo | grep -v name | cut -d: -f2 | tr -d ' ')
echo "$cpu (family $family, model $model), $(date -u +%Y-%m-%d), $rounds rounds, $refreshes refreshes and $openings openings a run, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
if [ -n "$before" ]; then
  echo "before: $before ($(git -C "$before" rev-parse --short HEAD 2>/dev/null || echo 'not a git tree')), after: $root ($(git rev-parse --short HEAD))"
  echo
  echo "| dialog | dpi | refresh x86, before / after | after / before | refresh x64, before / after | after / before | of which the effect, after, x86 / x64 | open x86, before / after, fastest round | open x64, before / after, fastest round |"
  echo "|---|---|---|---|---|---|---|---|---|"
  awk -F'\t' "$median_awk"'
    function lowest(list,   n, a, i, lo) {
      n = split(list, a, " "); lo = a[1]
      for (i = 2; i <= n; ++i) if (a[i] + 0 < lo + 0) lo = a[i]
      return lo
    }
    { key = $2 "\t" $3; if (!(key in seen)) { seen[key] = 1; order[++k] = key }
      r[key, $4] = r[key, $4] " " $5; o[key, $4] = o[key, $4] " " $6; e[key, $4] = e[key, $4] " " $7
      v[key, $1, $4] = $5 }
    END {
      for (i = 1; i <= k; ++i) {
        key = order[i]; split(key, kd, "\t")
        for (a = 1; a <= 2; ++a) {
          arch = a == 1 ? "win32" : "win64"; q = ""
          for (round = 1; round <= 1000; ++round) {
            if (!((key, round, arch "-before") in v)) continue
            if (v[key, round, arch "-before"] > 0) q = q " " v[key, round, arch "-after"] / v[key, round, arch "-before"]
          }
          ratio[a] = median(q)
        }
        printf "| %s | %s | %.1f / **%.1f** ms | %.2f | %.1f / **%.1f** ms | %.2f | %.1f / %.1f ms | %.0f / **%.0f** ms | %.0f / **%.0f** ms |\n", kd[1],
          kd[1] == "redeye" ? "12 MP" : kd[2],
          median(r[key, "win32-before"]), median(r[key, "win32-after"]), ratio[1],
          median(r[key, "win64-before"]), median(r[key, "win64-after"]), ratio[2],
          median(e[key, "win32-after"]), median(e[key, "win64-after"]),
          lowest(o[key, "win32-before"]), lowest(o[key, "win32-after"]),
          lowest(o[key, "win64-before"]), lowest(o[key, "win64-after"])
      }
    }' "$results"
  echo
  echo "(raw figures: $results)"
  exit 0
fi
echo "| dialog | dpi | refresh x86 | refresh x64 | x64 / x86 | of which the effect, x86 / x64 | open x86 | open x64 | x64 / x86 |"
echo "|---|---|---|---|---|---|---|---|---|"
awk -F'\t' "$median_awk"'
  # the lowest and highest of the rounds, "a to b"
  function span(list,   n, a, i, lo, hi) {
    n = split(list, a, " "); lo = hi = a[1]
    for (i = 2; i <= n; ++i) { if (a[i] + 0 < lo + 0) lo = a[i]; if (a[i] + 0 > hi + 0) hi = a[i] }
    return sprintf("%.0f to %.0f", lo, hi)
  }
  { key = $2 "\t" $3; if (!(key in seen)) { seen[key] = 1; order[++k] = key }
    r[key, $4] = r[key, $4] " " $5; o[key, $4] = o[key, $4] " " $6; e[key, $4] = e[key, $4] " " $7
    v[key, $1, $4 "r"] = $5; v[key, $1, $4 "o"] = $6
    rounds[key] = rounds[key] " " $1 }
  END {
    for (i = 1; i <= k; ++i) {
      key = order[i]; split(key, kd, "\t"); rr = ""; ro = ""
      n = split(rounds[key], rs, " ")
      for (j = 1; j <= n; j += 2) {
        if (v[key, rs[j], "win32r"] > 0) rr = rr " " v[key, rs[j], "win64r"] / v[key, rs[j], "win32r"]
        if (v[key, rs[j], "win32o"] > 0) ro = ro " " v[key, rs[j], "win64o"] / v[key, rs[j], "win32o"]
      }
      printf "| %s | %s | %.1f ms | %.1f ms | %.2f | %.1f / %.1f ms | %.0f ms (%s) | %.0f ms (%s) | %.2f |\n", kd[1],
        kd[1] == "redeye" ? "12 MP" : kd[2], median(r[key, "win32"]), median(r[key, "win64"]), median(rr),
        median(e[key, "win32"]), median(e[key, "win64"]), median(o[key, "win32"]), span(o[key, "win32"]),
        median(o[key, "win64"]), span(o[key, "win64"]), median(ro)
    }
  }' "$results"
echo
echo "(raw figures: $results)"
