#!/usr/bin/env bash
# Checks the Windows packages that scripts/package-windows makes, under Wine: the zip's file
# list, its README.txt and its kavu-cli.exe on the sample file; the version resource of each
# .exe; the installer installed silently into Program Files (its kavu-cli.exe on the sample,
# PATH left alone), installed again with /PATH=user and /PATH=all (kavu-cli found by name)
# and uninstalled silently each time (no file, registry entry or PATH entry left).
# Prints one line per check; exit status 1 when one fails.
#
#   tests/packaging/check_windows_packages.sh
# Runs in $WINEPREFIX when it is set (scripts/test-windows passes the prefix of its run),
# otherwise in a prefix of its own that it creates and removes.
set -euo pipefail
cd "$(dirname "$0")/../.."

packages=$(scripts/package-windows)
zip=$(grep -- '-win64\.zip$' <<<"$packages")
setup=$(grep -- '-win64-setup\.exe$' <<<"$packages")
version=$(basename "$zip" | sed 's/^kavu-cli-\(.*\)-win64\.zip$/\1/')

work=$(mktemp -d)
cleanup() {
  [ -z "${own_prefix:-}" ] || { /usr/lib/wine/wineserver -k 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
export WINEDEBUG=-all
if [ -z "${WINEPREFIX:-}" ]; then
  own_prefix=1
  export WINEPREFIX=$work/wine-prefix
  /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
fi
wine() { /usr/lib/wine/wine64 "$@"; }
# settled COMMAND...: runs COMMAND, then waits until every process of the prefix has ended (an
# uninstaller copies itself away and goes on after its first process exits).
settled() {
  local status=0
  "$@" || status=$?
  /usr/lib/wine/wineserver -w
  return "$status"
}

install_dir="$WINEPREFIX/drive_c/Program Files/KAVU"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KAVU'
user_environment='HKCU\Environment'
system_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'

# ok and FAIL lines, $failures, check and same.
source tests/packaging/checks.sh

# registry_value KEY NAME: the value NAME of the registry KEY (empty when it is not there).
registry_value() {
  { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
no_uninstall_entry() { ! wine reg query "$uninstall_key" >/dev/null 2>&1; }
# path_lacks KEY DIR: the PATH of the environment KEY does not name DIR.
path_lacks() { ! grep -qF "$2" <<<"$(registry_value "$1" PATH)"; }
# extracts_sample EXE: EXE (a Windows path or a file of this system) turns samples/IA.ICAMA
# into samples/IA.ICAMA.txt byte for byte.
extracts_sample() {
  wine "$1" extract samples/IA.ICAMA 2>/dev/null | cmp -s - samples/IA.ICAMA.txt
}
# version_resource EXE: the version resource of EXE as resource script text.
version_resource() { x86_64-w64-mingw32-windres -i "$1" -O rc; }
# holds_usage README EXE: README holds what EXE --help prints.
holds_usage() {
  local readme usage
  readme=$(tr -d '\r' <"$1")
  usage=$(wine "$2" --help | tr -d '\r')
  [[ $readme == *"$usage"* ]]
}
ends_in_crlf() { [ "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")" ]; }

check_zip() {
  local listed
  listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
  same "the zip holds kavu-cli.exe, kavu-gen.exe and README.txt" \
    "README.txt kavu-cli.exe kavu-gen.exe " "$listed"
  unzip -q "$zip" -d "$work/zip"
  check "README.txt names the version" grep -q "^KAVU $version for 64-bit Windows" "$work/zip/README.txt"
  check "README.txt holds kavu-cli.exe --help word for word" holds_usage "$work/zip/README.txt" \
    "$work/zip/kavu-cli.exe"
  check "README.txt lines end in CR LF" ends_in_crlf "$work/zip/README.txt"
  same "the zip's kavu-cli.exe --version" "kavu-cli $version" \
    "$(wine "$work/zip/kavu-cli.exe" --version | tr -d '\r')"
  check "the zip's kavu-cli.exe extracts samples/IA.ICAMA to samples/IA.ICAMA.txt byte for byte" \
    extracts_sample "$work/zip/kavu-cli.exe"
}

check_version_resources() {
  local program resource
  for program in kavu-cli kavu-gen; do
    resource=$(version_resource "$work/zip/$program.exe")
    check "$program.exe: FILEVERSION $version" \
      grep -q "FILEVERSION ${version//./, }, 0, 0" <<<"$resource"
    check "$program.exe: FileVersion and ProductVersion $version" \
      test "$(grep -cE "VALUE \"(File|Product)Version\", \"$version\"" <<<"$resource")" = 2
    check "$program.exe: OriginalFilename $program.exe" \
      grep -qF "VALUE \"OriginalFilename\", \"$program.exe\"" <<<"$resource"
  done
}

# install OPTION...: the installer, silently, with OPTIONs.
install() { settled wine "$setup" /S "$@"; }
uninstall() { settled wine "C:\\Program Files\\KAVU\\Uninstall.exe" /S; }

check_silent_install() {
  local user_path system_path file
  user_path=$(registry_value "$user_environment" PATH)
  system_path=$(registry_value "$system_environment" PATH)
  check "the installer runs silently (/S)" install
  for file in bin/kavu-cli.exe bin/kavu-gen.exe README.txt Uninstall.exe; do
    check "installed: Program Files\\KAVU\\${file//\//\\}" test -f "$install_dir/$file"
  done
  check "the installed kavu-cli.exe extracts samples/IA.ICAMA to samples/IA.ICAMA.txt byte for byte" \
    extracts_sample "C:\\Program Files\\KAVU\\bin\\kavu-cli.exe"
  same "the uninstall entry's DisplayVersion" "$version" "$(registry_value "$uninstall_key" DisplayVersion)"
  same "a silent install leaves the user's PATH alone" "$user_path" \
    "$(registry_value "$user_environment" PATH)"
  same "a silent install leaves the system PATH alone" "$system_path" \
    "$(registry_value "$system_environment" PATH)"
  check_uninstall "/S"
}

# check_uninstall WHAT: the silent uninstaller leaves no file and no registry entry.
check_uninstall() {
  check "$1: the uninstaller runs silently" uninstall
  check "$1: Program Files\\KAVU is gone" test ! -e "$install_dir"
  check "$1: the uninstall entry is gone" no_uninstall_entry
}

# check_path_option OPTION KEY: /PATH=OPTION adds bin\ to PATH in the environment KEY, where a
# new Command Prompt finds kavu-cli by name; the uninstaller takes it out again.
check_path_option() {
  local bin='C:\Program Files\KAVU\bin' before
  before=$(registry_value "$2" PATH)
  check "/S /PATH=$1: the installer runs" install "/PATH=$1"
  check "/S /PATH=$1: bin\\ is on PATH" grep -qF "$bin" <<<"$(registry_value "$2" PATH)"
  same "/S /PATH=$1: a Command Prompt finds kavu-cli" "kavu-cli $version" \
    "$(wine cmd /c kavu-cli --version 2>/dev/null | tr -d '\r')"
  check_uninstall "/S /PATH=$1"
  check "/S /PATH=$1: bin\\ is off PATH again" path_lacks "$2" "$bin"
  check "/S /PATH=$1: the rest of PATH is as before" test \
    "$(registry_value "$2" PATH)" = "$before"
}

check_zip
check_version_resources
check_silent_install
check_path_option user "$user_environment"
check_path_option all "$system_environment"

if [ "$failures" -gt 0 ]; then
  echo "Windows package checks: $failures failed" >&2
  exit 1
fi
echo "Windows package checks: all passed ($(basename "$zip"), $(basename "$setup"))"
