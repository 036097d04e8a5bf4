#!/usr/bin/env bash
# kavu-cli.exe as a Windows user runs it, through Wine: the sample's output byte for byte on
# standard output (lines in CR LF, not CR CR LF) and in a file, non-ASCII names of files and
# folders, the Windows spellings of an input as the output (refused, the input untouched),
# and a write that fails.
#   check_cli.sh EMULATOR... KAVU_CLI_EXE SAMPLES_DIR
set -uo pipefail
samples=${*: -1}
cli=${*: -2:1}
run=("${@:1:$#-2}" "$cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # check NAME COMMAND...: counts a failure when COMMAND fails
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}
# The Windows spelling (Z:\...) of a path of this system.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

"${run[@]}" extract "$samples/IA.ICAMA" >"$work/stdout.txt" 2>/dev/null
check "the sample on standard output, byte for byte" cmp -s "$work/stdout.txt" "$samples/IA.ICAMA.txt"
check "no CR CR LF on standard output" bash -c "! grep -q \$'\\r\\r' '$work/stdout.txt'"

folder="$work/Grüße"
mkdir "$folder"
input="$folder/İstanbul_çağrı.ICAMA"
cp "$samples/IA.ICAMA" "$input"
"${run[@]}" extract -o "$(windows_path "$folder/çıktı.txt")" "$(windows_path "$input")" 2>/dev/null
check "non-ASCII names: extract" cmp -s "$folder/çıktı.txt" "$samples/IA.ICAMA.txt"
"${run[@]}" analyse "$input" >"$work/report.txt" 2>/dev/null
check "non-ASCII names: analyse" grep -q '^Total Records: 40' "$work/report.txt"
"${run[@]}" extract -o "$work/out.txt" "$folder/yok_ğ.ICAMA" 2>"$work/messages.txt"
check "a non-ASCII name in a message" grep -q "Cannot open the input file $folder/yok_ğ.ICAMA" \
  "$work/messages.txt"

mkdir "$work/dir" "$work/dir/sub"
cp "$samples/IA.ICAMA" "$work/dir/IA.ICAMA"
dir=$(windows_path "$work/dir")
for spelling in "$dir\\IA.ICAMA" "$(echo "$dir" | tr 'A-Z\\' 'a-z/')/ia.icama" \
  "\\\\?\\$dir\\IA.ICAMA" "$dir\\sub\\..\\IA.ICAMA"; do
  "${run[@]}" extract -o "$spelling" "$dir\\IA.ICAMA" 2>"$work/messages.txt"
  check "output $spelling refused" grep -q "The output file is one of the input files: " \
    "$work/messages.txt"
  check "input untouched after $spelling" cmp -s "$work/dir/IA.ICAMA" "$samples/IA.ICAMA"
done

"${run[@]}" extract -o /dev/full "$samples/IA.ICAMA" 2>"$work/messages.txt"
status=$?
check "a write that fails: exit 1" test "$status" = 1
check "a write that fails: the message" grep -q "^ERROR: Cannot write to the output file /dev/full" \
  "$work/messages.txt"
check "a write that fails: no line counted" grep -q "0 Records Have Been Written from 1 File" \
  "$work/messages.txt"

echo "$failures failed"
[ "$failures" = 0 ]
