#!/usr/bin/env bash
# Benchmark: one extraction through the window (offscreen) against kavu-cli extract on the
# same file, or on every file of a folder (the window selects them all), interleaved,
# REPETITIONS times; prints the medians of the whole-process wall times, the window's own
# click-to-summary median, and the ratio window / kavu-cli. With --analyse: one analysis of
# FILE on the Analyser tab against kavu-cli analyse, the report compared.
#
#   tests/window/window_vs_cli.sh BUILD_DIR [--analyse] FILE|FOLDER [REPETITIONS]
#
# FILE: e.g. a 200 MB file from `kavu-gen --bytes 200M --seed 1 -o FILE`. FOLDER: its regular
# files are given to kavu-cli in the window's order (by name, case folded); e.g. a folder of
# 1000 copies of samples/IA.ICAMA.
set -euo pipefail
build=$1
shift
mode=extract
if [[ ${1:-} == --analyse ]]; then
  mode=analyse
  shift
fi
file=$1
reps=${2:-5}
cli=$build/ui/console/kavu-cli
driver=$build/tests/window/window_extract_driver
out_cli=$(mktemp) out_win=$(mktemp) times=$(mktemp -d)
trap 'rm -rf "$out_cli" "$out_win" "$times"' EXIT
export QT_QPA_PLATFORM=offscreen

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

inputs=("$file")
if [[ -d $file ]]; then
  mapfile -t inputs < <(find "$file" -maxdepth 1 -type f -printf '%p\n' | LC_ALL=C sort -f)
fi

for ((i = 0; i < reps; i++)); do
  if [[ $mode == analyse ]]; then
    t0=$(now); "$cli" analyse "$file" >"$out_cli" 2>/dev/null; t1=$(now)
  else
    t0=$(now); "$cli" extract -o "$out_cli" "${inputs[@]}" 2>/dev/null; t1=$(now)
  fi
  echo "$t1 - $t0" | bc >>"$times/cli"
  driver_mode=()
  [[ $mode == analyse ]] && driver_mode=(--analyse)
  t0=$(now); "$driver" "${driver_mode[@]}" "$file" "$out_win" 2>/dev/null >>"$times/click"; t1=$(now)
  echo "$t1 - $t0" | bc >>"$times/window"
done
cmp -s "$out_cli" "$out_win" || { echo "the outputs differ" >&2; exit 1; }
cli_median=$(median <"$times/cli")
win_median=$(median <"$times/window")
click_median=$(median <"$times/click")
bytes=$(du -cb --apparent-size "${inputs[@]}" | tail -1 | cut -f1)
echo "$mode of $file (${#inputs[@]} file(s), $bytes bytes), $reps repetitions, outputs identical"
echo "kavu-cli $mode, median s:           $cli_median"
echo "window (whole process), median s:     $win_median"
echo "window (click to its end), median s:  $click_median"
echo "ratio window / kavu-cli:              $(echo "scale=3; $win_median / $cli_median" | bc)"
echo "ratio click to its end / kavu-cli:    $(echo "scale=3; $click_median / $cli_median" | bc)"
