#!/usr/bin/env bash
# Benchmark: one large extraction through the window (offscreen) against kavu-cli extract
# on the same file, interleaved, REPETITIONS times; prints the medians of the whole-process
# wall times, the window's own click-to-summary median, and the ratio window / kavu-cli.
#
#   tests/window/window_vs_cli.sh BUILD_DIR FILE [REPETITIONS]
#
# FILE: e.g. a 150 MiB file from `kavu-gen --bytes 150M --seed 1 -o FILE`.
set -euo pipefail
build=$1
file=$2
reps=${3:-5}
cli=$build/ui/console/kavu-cli
driver=$build/tests/window/window_extract_driver
out_cli=$(mktemp) out_win=$(mktemp) times=$(mktemp -d)
trap 'rm -rf "$out_cli" "$out_win" "$times"' EXIT
export QT_QPA_PLATFORM=offscreen

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

for ((i = 0; i < reps; i++)); do
  t0=$(now); "$cli" extract -o "$out_cli" "$file" 2>/dev/null; t1=$(now)
  echo "$t1 - $t0" | bc >>"$times/cli"
  t0=$(now); "$driver" "$file" "$out_win" 2>/dev/null >>"$times/click"; t1=$(now)
  echo "$t1 - $t0" | bc >>"$times/window"
done
cmp -s "$out_cli" "$out_win" || { echo "the outputs differ" >&2; exit 1; }
cli_median=$(median <"$times/cli")
win_median=$(median <"$times/window")
click_median=$(median <"$times/click")
echo "file: $file ($(stat -c %s "$file") bytes), $reps repetitions, outputs identical"
echo "kavu-cli extract, median s:           $cli_median"
echo "window (whole process), median s:     $win_median"
echo "window (click to summary), median s:  $click_median"
echo "ratio window / kavu-cli:              $(echo "scale=3; $win_median / $cli_median" | bc)"
