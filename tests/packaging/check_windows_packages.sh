#!/usr/bin/env bash
# Checks the Windows packages that scripts/package-windows makes, under Wine: the zip's file
# list (the layout of the install folder), its README.txt, LICENSE.txt and sample, its
# kavu-cli.exe on the sample file, the same zip and installer bytes from a second run; the version resource
# and icon of each .exe; the installer installed silently into Program Files (its kavu-cli.exe
# on the sample, a Start-menu entry per program, the icon in Settings > Apps, no desktop
# shortcut unless /DESKTOP asks, PATH left alone), installed again with /PATH=user (README's
# first command run as written) and /PATH=all (kavu-cli found by name), and uninstalled
# silently each time (no file, shortcut, registry key, PATH value or temporary folder left).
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
version=$(basename "$zip" | sed 's/^kavu-\(.*\)-win64\.zip$/\1/')
# The programs of the packages: the window's too when the build has it.
programs=(kavu-cli kavu-gen)
! unzip -Z1 "$zip" | grep -qx bin/kavu.exe || programs+=(kavu)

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
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/KAVU"
desktop_link="$WINEPREFIX/drive_c/users/Public/Desktop/KAVU.lnk"
# %TEMP% of the prefix, as this system spells it.
temp_dir=$WINEPREFIX/drive_c$(/usr/lib/wine/wine64 cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r' |
  sed 's/^C://; s,\\,/,g')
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
no_key() { ! wine reg query "$1" >/dev/null 2>&1; }
# no_value KEY NAME: the registry KEY has no value NAME.
no_value() { ! wine reg query "$1" /v "$2" >/dev/null 2>&1; }
# no_uninstaller_folder: %TEMP% holds no folder of an uninstaller's copy (~nsu*.tmp).
no_uninstaller_folder() { [ -z "$(find "$temp_dir" -maxdepth 1 -name '~nsu*' -print -quit)" ]; }
# link_to LINK TEXT: the shortcut LINK names TEXT (its target, kept in the shortcut in 8-bit
# and in 16-bit characters, or its arguments, in 16-bit ones).
link_to() {
  local text
  [ -f "$1" ] && text=$(strings "$1"; strings -el "$1") && grep -qF "$2" <<<"$text"
}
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

# crlf_copy_of FILE ORIGINAL: FILE is ORIGINAL with its lines ended in CR LF.
crlf_copy_of() { cmp -s "$1" <(sed 's/$/\r/' "$2"); }
# extracts_shipped_sample EXE FOLDER: EXE turns FOLDER's samples\IA.ICAMA into its
# samples\IA.ICAMA.txt byte for byte.
extracts_shipped_sample() {
  wine "$1" extract "$2/samples/IA.ICAMA" 2>/dev/null | cmp -s - "$2/samples/IA.ICAMA.txt"
}

check_zip() {
  local listed expected
  listed=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
  expected="LICENSE.txt README.txt $(printf 'bin/%s.exe ' "${programs[@]}" | tr ' ' '\n' | sort | tr '\n' ' ')"
  expected+="samples/IA.ICAMA samples/IA.ICAMA.txt "
  same "the zip holds bin\\ with the programs, samples\\, README.txt and LICENSE.txt" \
    "$expected" "$listed"
  unzip -q "$zip" -d "$work/zip"
  check "LICENSE.txt is LICENSE in CR LF" crlf_copy_of "$work/zip/LICENSE.txt" LICENSE
  check "the zip's sample is samples/IA.ICAMA" cmp -s "$work/zip/samples/IA.ICAMA" samples/IA.ICAMA
  check "the zip's kavu-cli.exe turns the zip's sample into its expected output" \
    extracts_shipped_sample "$work/zip/bin/kavu-cli.exe" "$work/zip"
  check "README.txt names the version" grep -q "^KAVU $version for 64-bit Windows" "$work/zip/README.txt"
  check "README.txt holds kavu-cli.exe --help word for word" holds_usage "$work/zip/README.txt" \
    "$work/zip/bin/kavu-cli.exe"
  for section in "Install" "Open a prompt" "PATH" "The first command" "Uninstall" "Licence" "Help"; do
    check "README.txt has a section '$section'" grep -qE "^[0-9]\. $section"$'\r'"?$" "$work/zip/README.txt"
  done
  check "README.txt lines end in CR LF" ends_in_crlf "$work/zip/README.txt"
  same "the zip's kavu-cli.exe --version" "kavu-cli $version" \
    "$(wine "$work/zip/bin/kavu-cli.exe" --version | tr -d '\r')"
  check "the zip's kavu-cli.exe extracts samples/IA.ICAMA to samples/IA.ICAMA.txt byte for byte" \
    extracts_sample "$work/zip/bin/kavu-cli.exe"
}

# check_reproducible: scripts/package-windows, run again, gives the same zip and installer
# bytes.
check_reproducible() {
  cp "$zip" "$work/first.zip"
  cp "$setup" "$work/first-setup.exe"
  touch samples/IA.ICAMA.txt  # an installed file newer than in the first packages
  scripts/package-windows >/dev/null 2>&1
  check "a second scripts/package-windows run gives the same zip bytes" cmp -s "$work/first.zip" "$zip"
  check "a second scripts/package-windows run gives the same installer bytes" \
    cmp -s "$work/first-setup.exe" "$setup"
}

check_version_resources() {
  local program resource
  for program in "${programs[@]}"; do
    resource=$(version_resource "$work/zip/bin/$program.exe")
    check "$program.exe: the program icon, one icon group" \
      test "$(grep -c "RT_GROUP_ICON" <<<"$resource")" = 1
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
  # shellcheck disable=SC2046  # one word per program
  for file in $(printf 'bin/%s.exe ' "${programs[@]}") README.txt LICENSE.txt samples/IA.ICAMA \
    samples/IA.ICAMA.txt Uninstall.exe; do
    check "installed: Program Files\\KAVU\\${file//\//\\}" test -f "$install_dir/$file"
  done
  check_start_menu
  same "the uninstall entry's DisplayIcon is kavu-cli.exe, which holds the icon" \
    'C:\Program Files\KAVU\bin\kavu-cli.exe' "$(registry_value "$uninstall_key" DisplayIcon)"
  check "no desktop shortcut without the box ticked" test ! -e "$desktop_link"
  check "the installed kavu-cli.exe extracts samples/IA.ICAMA to samples/IA.ICAMA.txt byte for byte" \
    extracts_sample "C:\\Program Files\\KAVU\\bin\\kavu-cli.exe"
  same "the uninstall entry's DisplayVersion" "$version" "$(registry_value "$uninstall_key" DisplayVersion)"
  same "a silent install leaves the user's PATH alone" "$user_path" \
    "$(registry_value "$user_environment" PATH)"
  same "a silent install leaves the system PATH alone" "$system_path" \
    "$(registry_value "$system_environment" PATH)"
  check_uninstall "/S"
}

# check_start_menu: the Start-menu folder KAVU has an entry for each program (a prompt for
# the console ones) and the uninstaller.
check_start_menu() {
  local program
  for program in kavu-cli kavu-gen; do
    check "Start menu > KAVU > $program: a prompt that runs $program --help" \
      link_to "$start_menu/$program.lnk" "$program --help"
  done
  if [[ " ${programs[*]} " == *" kavu "* ]]; then
    check "Start menu > KAVU > KAVU: the window" link_to "$start_menu/KAVU.lnk" 'bin\kavu.exe'
  fi
  check "Start menu > KAVU > Uninstall" link_to "$start_menu/Uninstall.lnk" 'Uninstall.exe'
}

# check_uninstall WHAT: the silent uninstaller leaves no file, shortcut, registry key or
# temporary folder.
check_uninstall() {
  check "$1: the uninstaller runs silently" uninstall
  check "$1: Program Files\\KAVU is gone" test ! -e "$install_dir"
  check "$1: the uninstall entry is gone" no_key "$uninstall_key"
  check "$1: no key of the vendor is left" no_key 'HKLM\Software\The KAVU developers'
  check "$1: the Start-menu folder is gone" test ! -e "$start_menu"
  check "$1: no desktop shortcut is left" test ! -e "$desktop_link"
  check "$1: no folder of the uninstaller is left in %TEMP%" no_uninstaller_folder
}

# check_desktop_shortcut: /DESKTOP ticks the box: a desktop shortcut to the window (or, in a
# build without it, to the kavu-cli prompt), which the uninstaller takes away.
check_desktop_shortcut() {
  local target='kavu-cli --help'
  [[ " ${programs[*]} " != *" kavu "* ]] || target='bin\kavu.exe'
  check "/S /DESKTOP: the installer runs" install /DESKTOP
  check "/S /DESKTOP: the desktop shortcut KAVU" link_to "$desktop_link" "$target"
  check_uninstall "/S /DESKTOP"
}

# first_command_as_written: README.txt's first command, in a batch file as it stands (bin\ on
# PATH), writes the sample's expected output into the user's folder.
first_command_as_written() {
  local batch="$WINEPREFIX/drive_c/kavu-first-command.bat" profile
  sed -n '/^4\. The first command/,/^  fc /p' "$work/zip/README.txt" | grep -E '^  (cd|kavu-cli) ' |
    sed 's/^  //' >"$batch"
  [ "$(wc -l <"$batch")" = 2 ] || return 1
  wine cmd /c 'C:\kavu-first-command.bat' >/dev/null 2>&1
  profile=$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r' | sed 's/^C://; s,\\,/,g')
  rm -f "$batch"
  cmp -s "$WINEPREFIX/drive_c$profile/IA.txt" samples/IA.ICAMA.txt &&
    rm "$WINEPREFIX/drive_c$profile/IA.txt"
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
  [ "$1" != user ] || check "/S /PATH=user: README.txt's first command, as written, gives the sample's lines" \
    first_command_as_written
  check_uninstall "/S /PATH=$1"
  check "/S /PATH=$1: bin\\ is off PATH again" path_lacks "$2" "$bin"
  check "/S /PATH=$1: the rest of PATH is as before" test \
    "$(registry_value "$2" PATH)" = "$before"
  [ -n "$before" ] || check "/S /PATH=$1: no PATH value where there was none" no_value "$2" PATH
}

check_zip
check_reproducible
check_version_resources
check_silent_install
check_desktop_shortcut
check_path_option user "$user_environment"
check_path_option all "$system_environment"

if [ "$failures" -gt 0 ]; then
  echo "Windows package checks: $failures failed" >&2
  exit 1
fi
echo "Windows package checks: all passed ($(basename "$zip"), $(basename "$setup"))"
