#!/usr/bin/env bash
# kavu-cli.exe as a Windows user runs it, through Wine: the sample's output byte for byte on
# standard output (lines in CR LF, not CR CR LF) and in a file, the other streams' lines in LF,
# non-ASCII names of files and folders (kavu-gen.exe's too), the Windows spellings of an input
# as the output (refused, the input untouched), folders deeper than a path's classic limit,
# writes that fail, Ctrl-C (Wine turns SIGINT into the console's Ctrl-C event), and unattended
# runs from a batch file whose standard input is NUL, a file or a pipe (--on-invalid answers
# the question).
#   check_cli.sh EMULATOR... KAVU_CLI_EXE KAVU_GEN_EXE SAMPLES_DIR
# The C: drive is the one of $WINEPREFIX (default ~/.wine), which must be the emulator's.
set -uo pipefail
samples=${*: -1}
gen=${*: -2:1}
cli=${*: -3:1}
emulator=("${@:1:$#-3}")
run=("${emulator[@]}" "$cli")
drive_c=${WINEPREFIX:-$HOME/.wine}/drive_c
work=$(mktemp -d "$drive_c/kavu-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # check NAME COMMAND...: counts a failure when COMMAND fails
  local name=$1
  shift
  if "$@"; then echo "ok: $name"; else echo "FAILED: $name"; failures=$((failures + 1)); fi
}
# The C: spelling of a path under the C: drive, with backslashes.
c_path() { local rest=${1#"$drive_c"}; printf 'C:%s' "${rest//\//\\}"; }
# The Z: spelling (Wine's drive for /) of any path of this system.
z_path() { printf 'Z:%s' "${1//\//\\}"; }
# The number of lines of a file.
lines_of() { tr -cd '\n' <"$1" | wc -c; }
# True when file $1 is the start of file $2, cut at a line end (or empty).
whole_line_prefix() {
  local size
  size=$(stat -c %s "$1")
  cmp -s -n "$size" "$1" "$2" && { [ "$size" = 0 ] || [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ]; }
}

"${run[@]}" extract "$samples/IA.ICAMA" >"$work/stdout.txt" 2>/dev/null
check "the sample on standard output, byte for byte" cmp -s "$work/stdout.txt" "$samples/IA.ICAMA.txt"
check "lines end in CR LF" grep -q $'\r$' "$work/stdout.txt"
check "no CR CR LF on standard output" bash -c "! grep -q \$'\\r\\r' '$work/stdout.txt'"
"${run[@]}" extract -o "$(c_path "$work/file.txt")" "$(z_path "$samples/IA.ICAMA")" 2>/dev/null
check "the sample in a file, byte for byte" cmp -s "$work/file.txt" "$samples/IA.ICAMA.txt"

folder="$work/Grüße"
mkdir "$folder"
input="$folder/İstanbul_çağrı.ICAMA"
cp "$samples/IA.ICAMA" "$input"
"${run[@]}" extract -o "$(c_path "$folder/çıktı.txt")" "$(c_path "$input")" 2>/dev/null
check "non-ASCII names: extract" cmp -s "$folder/çıktı.txt" "$samples/IA.ICAMA.txt"
"${run[@]}" analyse "$(c_path "$input")" >"$work/report.txt" 2>/dev/null
check "non-ASCII names: analyse" grep -q '^Total Records: 40' "$work/report.txt"
"${run[@]}" extract -o "$work/out.txt" "$(c_path "$folder/yok_ğ.ICAMA")" 2>"$work/messages.txt"
check "a non-ASCII name in a message" grep -qF "Cannot open the input file $(c_path "$folder/yok_ğ.ICAMA")" \
  "$work/messages.txt"

mkdir "$work/dir" "$work/dir/sub"
cp "$samples/IA.ICAMA" "$work/dir/IA.ICAMA"
dir=$(c_path "$work/dir")
for spelling in "$dir\\IA.ICAMA" "$(echo "$dir" | tr 'A-Z\\' 'a-z/' | sed 's,/dir$,/DIR,')/ia.icama" \
  "\\\\?\\$dir\\IA.ICAMA" "$dir\\sub\\..\\IA.ICAMA" "$(z_path "$work/dir/IA.ICAMA")"; do
  "${run[@]}" extract -o "$spelling" "$dir\\IA.ICAMA" 2>"$work/messages.txt"
  check "output $spelling refused" grep -q "The output file is one of the input files: " \
    "$work/messages.txt"
  check "input untouched after $spelling" cmp -s "$work/dir/IA.ICAMA" "$samples/IA.ICAMA"
done

# The streams other than the extraction's lines end their lines in LF, as on Linux.
has_no_cr() { ! grep -q $'\r' "$1"; }
for command in "analyse $(z_path "$samples/IA.ICAMA")" "traffic $(z_path "$samples/IA.ICAMA")" \
  --help --version "extract --format jsonl $(z_path "$samples/IA.ICAMA")"; do
  # shellcheck disable=SC2086  # the command's words
  "${run[@]}" $command >"$work/stream.txt" 2>"$work/messages.txt"
  check "$command: standard output's lines end in LF" has_no_cr "$work/stream.txt"
done
check "messages on standard error end in LF" has_no_cr "$work/messages.txt"
check "messages on standard error: the summary" grep -q "^Extraction Completed: " "$work/messages.txt"

# kavu-gen.exe names its files as kavu-cli.exe does: a Turkish name in a folder with Turkish
# and German letters and a space; standard output carries the bytes unchanged.
gen_folder="$work/Ölçüm ğışİ Größe"
mkdir "$gen_folder"
"${emulator[@]}" "$gen" --records 40 --seed 1 -o "$(c_path "$gen_folder/İstanbul_çağrı.ICAMA")"
check "kavu-gen: a non-ASCII name in a non-ASCII folder" \
  cmp -s "$gen_folder/İstanbul_çağrı.ICAMA" "$samples/IA.ICAMA"
"${emulator[@]}" "$gen" --records 40 --seed 1 -o "$(c_path "$gen_folder/yok/İ.ICAMA")" \
  2>"$work/messages.txt"
check "kavu-gen: a folder that is not there is named as given" \
  grep -qF "kavu-gen: cannot create $(c_path "$gen_folder/yok/İ.ICAMA"): " "$work/messages.txt"
"${emulator[@]}" "$gen" --records 40 --seed 1 >"$work/generated.ICAMA"
check "kavu-gen: standard output carries the bytes unchanged" \
  cmp -s "$work/generated.ICAMA" "$samples/IA.ICAMA"

# An unattended run: a batch file starts kavu-cli.exe with standard input from NUL, from a
# file and from a pipe, on a folder of a file that is not a billing file and the sample. No
# console is there to ask, so --on-invalid answers (continue by default: the sample's lines);
# what standard input holds is no answer.
mkdir "$work/unattended"
printf 'not a billing file\r\n' >"$work/unattended/a.txt"
cp "$samples/IA.ICAMA" "$work/unattended/b.ICAMA"
printf 'n\r\n' >"$work/no.txt"
batch_cli=$(z_path "$cli")
folder=$(c_path "$work/unattended")
{
  echo '@echo off'
  echo "\"$batch_cli\" extract -o \"$(c_path "$work/stdin-device.txt")\" \"$folder\" < NUL 2> \"$(c_path "$work/stdin-device.err")\""
  echo "\"$batch_cli\" extract -o \"$(c_path "$work/stdin-file.txt")\" \"$folder\" < \"$(c_path "$work/no.txt")\" 2> NUL"
  echo "type \"$(c_path "$work/no.txt")\" | \"$batch_cli\" extract -o \"$(c_path "$work/stdin-pipe.txt")\" \"$folder\" 2> NUL"
  echo "\"$batch_cli\" extract --on-invalid stop -o \"$(c_path "$work/stdin-stop.txt")\" \"$folder\" < NUL 2> NUL"
} | sed 's/$/\r/' >"$work/unattended.bat"
"${emulator[@]}" cmd /c "$(c_path "$work/unattended.bat")" >/dev/null 2>&1
# (No output is named NUL.*: any such name is the NUL device.)
for input in device file pipe; do
  check "a batch file, standard input from ${input/device/NUL}: --on-invalid continue answers" \
    cmp -s "$work/stdin-$input.txt" "$samples/IA.ICAMA.txt"
done
check "a batch file, standard input from NUL: the question answered on standard error" \
  grep -q "Do You want to continue with other selected Files? yes" "$work/stdin-device.err"
check "a batch file, --on-invalid stop: no line" test -f "$work/stdin-stop.txt" -a ! -s "$work/stdin-stop.txt"

"${emulator[@]}" "$gen" --bytes 64M --seed 5 -o "$(c_path "$work/large.ICAMA")"
"${run[@]}" extract -f all -o "$work/large.txt" "$work/large.ICAMA" 2>/dev/null

# A device that takes no byte: Wine's Z:\dev\full is Linux's /dev/full.
"${run[@]}" extract -o /dev/full "$samples/IA.ICAMA" 2>"$work/messages.txt"
status=$?
check "a full device: exit 1" test "$status" = 1
check "a full device: the message" grep -q "^ERROR: Cannot write to the output file /dev/full" \
  "$work/messages.txt"
check "a full device: no line counted" grep -q "0 Records Have Been Written from 1 File" \
  "$work/messages.txt"
# A file that cannot grow past 256 KiB (a size limit on the process, as a full disk does):
# WriteFile fails inside a line, and the line's first bytes are cut off again.
(trap '' XFSZ; ulimit -f 256; "${run[@]}" extract -f all -o "$(c_path "$work/limited.txt")" \
  "$(c_path "$work/large.ICAMA")" 2>"$work/messages.txt")
status=$?
check "a file that cannot grow: exit 1" test "$status" = 1
check "a file that cannot grow: the message" grep -q "^ERROR: Cannot write to the output file " \
  "$work/messages.txt"
check "a file that cannot grow: whole lines only" whole_line_prefix "$work/limited.txt" "$work/large.txt"
check "a file that cannot grow: the lines counted" grep -q \
  "^Extraction Completed: $(lines_of "$work/limited.txt") Records Have Been Written from 1 File" \
  "$work/messages.txt"

# Ctrl-C once the output file is there: a confirmed Cancel (or the whole output when the run
# was over first).
rm -f "$work/cancelled.txt"
"${run[@]}" extract -f all -o "$work/cancelled.txt" "$work/large.ICAMA" 2>"$work/messages.txt" &
pid=$!
while kill -0 "$pid" 2>/dev/null && [ ! -s "$work/cancelled.txt" ]; do sleep 0.01; done
kill -INT "$pid" 2>/dev/null
wait "$pid"
status=$?
check "Ctrl-C: not ended by the signal (exit $status: 1 cancelled, 0 over first)" test "$status" -lt 128
check "Ctrl-C: whole lines only" whole_line_prefix "$work/cancelled.txt" "$work/large.txt"
check "Ctrl-C: the summary" grep -q \
  "^Extraction Completed: $(lines_of "$work/cancelled.txt") Records Have Been Written from 1 File" \
  "$work/messages.txt"

# A folder with a non-ASCII name stands for its files, sorted by name: two copies of the
# sample give its lines, then as many more numbered on.
mkdir "$work/Klasör"
cp "$samples/IA.ICAMA" "$work/Klasör/ä.ICAMA"
cp "$samples/IA.ICAMA" "$work/Klasör/ö.ICAMA"
"${run[@]}" extract -o "$work/folder.txt" "$(c_path "$work/Klasör")" 2>/dev/null
check "a folder: the first file's lines first" \
  cmp -s -n "$(stat -c %s "$samples/IA.ICAMA.txt")" "$work/folder.txt" "$samples/IA.ICAMA.txt"
check "a folder: the lines of both files" \
  test "$(lines_of "$work/folder.txt")" = $((2 * $(lines_of "$samples/IA.ICAMA.txt")))

# A folder tree deeper than the classic limit of a Windows path (260 characters): its folders
# are listed (not another folder in their place), its files read, analysed and written, and
# the deep input refused as the output, with C: paths as given and with a relative path.
deep="$work/deep"
for level in 1 2 3 4 5 6 7 8 9 10; do deep="$deep/a_folder_with_a_rather_long_name_$level"; done
mkdir -p "$deep"
cp "$samples/IA.ICAMA" "$deep/IA.ICAMA"
check "a deep folder: its path is longer than 260" test "${#deep}" -gt 260
"${run[@]}" extract -o "$(c_path "$deep/out.txt")" "$(c_path "$deep")" 2>"$work/messages.txt"
check "a deep folder: extracted, written beside its file" cmp -s "$deep/out.txt" "$samples/IA.ICAMA.txt"
check "a deep folder: no other folder's file named" bash -c "! grep -q 'Cannot open' '$work/messages.txt'"
"${run[@]}" extract -r -o "$(c_path "$work/deep.txt")" "$(c_path "$work/deep")" 2>/dev/null
check "a deep tree walked with -r" cmp -s "$work/deep.txt" "$samples/IA.ICAMA.txt"
"${run[@]}" analyse "$(c_path "$deep/IA.ICAMA")" >"$work/report.txt" 2>/dev/null
check "a deep file analysed" grep -q '^Total Records: 40' "$work/report.txt"
"${run[@]}" extract -o "$(c_path "$deep/IA.ICAMA")" "$(c_path "$deep")" 2>"$work/messages.txt"
check "a deep input refused as the output" grep -q "The output file is one of the input files: " \
  "$work/messages.txt"
check "a deep input untouched" cmp -s "$deep/IA.ICAMA" "$samples/IA.ICAMA"
(cd "$work" && "${run[@]}" extract -o deep-relative.txt "${deep#"$work/"}" 2>/dev/null)
check "a deep folder named relative to the working folder" \
  cmp -s "$work/deep-relative.txt" "$samples/IA.ICAMA.txt"

# The sqlite format needs SQLite, which this build leaves out: a usage error that says so.
"${run[@]}" extract --format sqlite -o "$work/calls.db" "$samples/IA.ICAMA" 2>"$work/messages.txt"
status=$?
check "--format sqlite: a usage error" test "$status" = 2
check "--format sqlite: not in this build" grep -q "not in this build" "$work/messages.txt"
check "--format sqlite: no database made" test ! -e "$work/calls.db"

echo "$failures failed"
[ "$failures" = 0 ]
