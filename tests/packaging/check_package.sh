#!/usr/bin/env bash
# Checks the Debian package that scripts/package makes: its control fields and file list, its
# kavu-cli on the sample file (extracted into a temporary root) and the shipped sample, the
# programs' hardening (hardening-check), the desktop entry and the AppStream metadata
# (validators, what they point at, the same release facts as the changelog and the About tab),
# no placeholder web address, the manual pages (rendered with warnings as failures, an entry
# with a heading of its own for every option of --help), the bash completion (loaded from the
# package by bash-completion's own loader, then asked for completions), lintian (no hardening
# tag even with -I --pedantic), and the same bytes from a second scripts/package run; then
# python3-kavu, made beside it: its control fields, its files, import kavu from them, lintian.
# Prints one line per check; exit status 1 when one fails.
#
#   tests/packaging/check_package.sh [DEB]    (default: the package that scripts/package makes)
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ $# -gt 0 ]; then
  deb=$(realpath "$1")
  scripts/setup --packaging
  made_here=
else
  deb=$(scripts/package)
  made_here=1
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

app_id=org.kavu.Kavu
# ok and FAIL lines, $failures, check and same.
source tests/packaging/checks.sh
# quietly COMMAND...: runs COMMAND, showing what it printed only when it fails.
quietly() {
  local output
  output=$("$@" 2>&1) || { echo "$output" >&2; return 1; }
}

check_control_fields() {
  local field
  same "package name" kavu "$(dpkg-deb -f "$deb" Package)"
  same "section" utils "$(dpkg-deb -f "$deb" Section)"
  same "file name kavu_<version>_amd64.deb" "kavu_$(dpkg-deb -f "$deb" Version)_amd64.deb" \
    "$(basename "$deb")"
  check "Depends (from dpkg-shlibdeps) names the C library and Qt Widgets" \
    grep -q 'libc6 .*libqt6widgets6' <<<"$(dpkg-deb -f "$deb" Depends)"
  for field in Maintainer Description; do
    check "control field $field" test -n "$(dpkg-deb -f "$deb" "$field")"
  done
}

check_file_list() {
  local listed path
  listed=$(dpkg-deb -c "$deb" | awk '{print $NF}')
  for path in \
    usr/bin/kavu usr/bin/kavu-cli usr/bin/kavu-gen \
    usr/share/applications/$app_id.desktop \
    usr/share/metainfo/$app_id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/$app_id.png \
    usr/share/man/man1/{kavu,kavu-cli,kavu-gen}.1.gz \
    usr/share/bash-completion/completions/kavu-cli \
    usr/share/doc/kavu/copyright usr/share/doc/kavu/changelog.gz usr/share/doc/kavu/README.md.gz \
    usr/share/doc/kavu/examples/IA.ICAMA usr/share/doc/kavu/examples/IA.ICAMA.txt; do
    check "dpkg-deb -c lists $path" grep -qxF "./$path" <<<"$listed"
  done
  check "the copyright file holds the MIT licence of LICENSE" \
    grep -qF "$(sed -n 5p LICENSE)" "$root/usr/share/doc/kavu/copyright"
}

# The packaged programs on the sample file: kavu-cli's lines, and kavu-gen's bytes again.
extracts_sample() {
  "$root/usr/bin/kavu-cli" extract samples/IA.ICAMA 2>/dev/null | cmp -s - samples/IA.ICAMA.txt
}
generates_sample() {
  "$root/usr/bin/kavu-gen" --records 40 --seed 1 | cmp -s - samples/IA.ICAMA
}

# The packaged kavu-cli on the packaged sample gives the packaged expected output.
extracts_shipped_sample() {
  local examples=$root/usr/share/doc/kavu/examples
  "$root/usr/bin/kavu-cli" extract "$examples/IA.ICAMA" 2>/dev/null | cmp -s - "$examples/IA.ICAMA.txt"
}

check_programs() {
  same "kavu-cli --version is the package's version" "kavu-cli $(dpkg-deb -f "$deb" Version)" \
    "$("$root/usr/bin/kavu-cli" --version)"
  check "the packaged kavu-cli extracts samples/IA.ICAMA to samples/IA.ICAMA.txt byte for byte" \
    extracts_sample
  check "the packaged kavu-gen writes samples/IA.ICAMA again" generates_sample
  check "the packaged kavu-cli on the packaged sample gives the packaged expected output" \
    extracts_shipped_sample
}

# The programs are built with Debian's hardening flags: hardening-check finds each protection
# in each program. Debian 12's C start files carry no IBT/SHSTK property, so no program of it
# gets one and hardening-check's control-flow test cannot pass; -fcf-protection shows in the
# endbr64 instructions at the functions' entries instead.
check_hardening() {
  local program report
  for program in kavu kavu-cli kavu-gen; do
    report=$(hardening-check --nocfprotection "$root/usr/bin/$program" 2>&1) || true
    check "hardening-check $program: PIE, stack protector, FORTIFY, RELRO, BIND_NOW" \
      hardening-check --quiet --nocfprotection "$root/usr/bin/$program"
    check "$program: -fcf-protection (endbr64 at function entries)" \
      grep -q endbr64 <<<"$(objdump -d --no-show-raw-insn "$root/usr/bin/$program")"
    printf '      %s\n' "${report//$'\n'/$'\n'      }"
  done
}

# No file or field of the package names a placeholder web host (example.org and the like) as
# if it were real; the distributor's address (a build setting) is the only one that may.
check_no_placeholder_host() {
  local maintainer placeholders
  maintainer=$(dpkg-deb -f "$deb" Maintainer | sed 's/.*<\(.*\)>.*/\1/')
  placeholders=$({ dpkg-deb -f "$deb"; grep -raoh "[A-Za-z0-9.@<-]*example\.\(org\|com\|net\)[^ \"<>]*" "$root"; } |
    grep -F -v "$maintainer" | grep "example\.\(org\|com\|net\)" | sort -u | paste -sd ' ') || true
  same "no placeholder web address in the package (the distributor's own aside)" "" "$placeholders"
}

# The value of KEY in the desktop entry.
desktop_value() { sed -n "s/^$1=//p" "$root/usr/share/applications/$app_id.desktop"; }

check_desktop_entry() {
  local entry=$root/usr/share/applications/$app_id.desktop report
  report=$(desktop-file-validate "$entry" 2>&1) || report+=" (exit status $?)"
  same "desktop-file-validate: no error, warning or hint" "" "$report"
  same "desktop entry Exec" kavu "$(desktop_value Exec)"
  check "the Exec program is in the package" test -x "$root/usr/bin/$(desktop_value Exec)"
  same "desktop entry Icon is the icon's name" "$app_id" "$(desktop_value Icon)"
  same "desktop entry Name" KAVU "$(desktop_value Name)"
  check "desktop entry GenericName and Comment" \
    test -n "$(desktop_value GenericName)" -a -n "$(desktop_value Comment)"
  check "the window sets the desktop entry's name as its desktop file name" \
    grep -q "setDesktopFileName(\"$app_id\")" ui/window/main.cpp
}

check_metainfo() {
  local metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
  check "appstreamcli validate --no-net" quietly appstreamcli validate --no-net "$metainfo"
  check "appstreamcli validate-tree --no-net (metadata, desktop entry and icon together)" \
    quietly appstreamcli validate-tree --no-net "$root"
  same "the newest release in the metadata is the package's version" \
    "$(dpkg-deb -f "$deb" Version)" \
    "$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)"
  same "the changelog's newest entry is the package's version" \
    "kavu ($(dpkg-deb -f "$deb" Version))" \
    "$(zcat "$root/usr/share/doc/kavu/changelog.gz" | head -1 | cut -d' ' -f1,2)"
  local date changelog_date program tab
  date=$(grep -o '<release version="[^"]*" date="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f4)
  changelog_date=$(zcat "$root/usr/share/doc/kavu/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -1)
  same "the metadata's release date is the changelog's newest" "$date" \
    "$(date -u -d "$changelog_date" +%F)"
  check "the About tab of the packaged window shows the same release date" \
    grep -qaF "$(LC_ALL=C date -u -d "$date" '+%d %b %Y')" "$root/usr/bin/kavu"
  for program in "$root"/usr/bin/*; do
    check "the metadata provides $(basename "$program")" \
      grep -qF "<binary>$(basename "$program")</binary>" "$metainfo"
  done
  local metainfo_text description_text
  metainfo_text=$(tr -s ' \n' ' ' <"$metainfo")
  description_text=$(dpkg-deb -f "$deb" Description | tr -s ' \n' ' ')
  for tab in "CDR Extractor" Analyser About Traffic; do
    check "the metadata names the $tab tab" grep -qF "$tab" <<<"$metainfo_text"
    check "the package description names the $tab tab" grep -qF "$tab" <<<"$description_text"
  done
  same "the metadata's summary is the package's" "$(dpkg-deb -f "$deb" Description | head -1)" \
    "$(sed -n 's:.*<summary>\(.*\)</summary>.*:\1:p' "$metainfo")"
}

# The sub-commands that kavu-cli's --help names, one a line.
help_commands() { "$root/usr/bin/kavu-cli" --help | sed -nE 's/^(usage:)? +kavu-cli ([a-z]+).*/\2/p' | sort -u; }

# The options that PROGRAM's --help names, one a line.
help_options() { "$root/usr/bin/$1" --help | grep -oE '(^|[ [(|])--?[a-z][a-z-]*' | tr -d ' [(|' | sort -u; }

# The options of kavu-cli's --help synopsis with their argument, one a line: "-o OUT",
# "--on-invalid continue|stop", "--bucket 1m|5m|15m|1h|1d", ...
help_synopsis_options() {
  "$root/usr/bin/kavu-cli" --help | sed -n '/^ *$/q;p' | grep -oE '\[--?[a-z][a-z-]* [^]]+\]' |
    tr -d '[]' | sort -u
}

check_manual_pages() {
  local page warnings text command option
  for page in kavu kavu-cli kavu-gen; do
    warnings=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    same "man -l renders $page(1) without a warning" "" "$warnings"
    same "$page(1) has the whatis line that man -k and apropos read" "$page - " \
      "$(lexgrog "$root/usr/share/man/man1/$page.1.gz" | cut -d'"' -f2 | cut -c-$((${#page} + 3)))"
  done
  text=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/kavu-cli.1.gz" 2>/dev/null)
  for command in $(help_commands); do
    check "kavu-cli(1) has an entry for the command $command of --help" grep -qE "^ +$command$" <<<"$text"
  done
  # Each option with its argument starts a line of its own, at the entries' indent (an entry
  # without its .TP runs its heading into the text of the entry before it).
  while read -r option; do
    check "kavu-cli(1): '$option' heads an entry of its own" \
      grep -qE -- "^ {7}${option//|/\\|}( |$)" <<<"$text"
  done < <(help_synopsis_options)
  for page in kavu-cli kavu-gen; do
    text=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null)
    for option in $(help_options "$page"); do
      check "$page(1) has an entry for $option of --help" grep -qE -- "^ +$option([ ,]|$)" <<<"$text"
    done
  done
}

# Runs the bash commands SCRIPT in a shell that has bash-completion and the packaged
# completion for kavu-cli, loaded the way bash-completion loads an installed one.
with_completion() {
  XDG_DATA_DIRS=$root/usr/share bash --norc -c "
    source /usr/share/bash-completion/bash_completion
    __load_completion kavu-cli || exit 1
    $1"
}

# What the words of LINE complete to: the candidates sorted on one line, then "nospace" when
# the completion asked for no space after the candidate.
complete_line() {
  # shellcheck disable=SC2016  # the inner shell expands them
  LINE=$1 with_completion '
    compopt() { [ "$*" = "-o nospace" ] && nospace=1; }
    read -ra COMP_WORDS <<<"$LINE"
    [[ $LINE == *" " ]] && COMP_WORDS+=("")
    COMP_LINE=$LINE COMP_POINT=${#LINE} COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _kavu_cli kavu-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort -V | paste -sd " "
    [ -z "${nospace:-}" ] || echo nospace'
}

check_completion() {
  local option offered
  same "bash-completion loads the packaged completion for kavu-cli" \
    "complete -F _kavu_cli kavu-cli" "$(with_completion 'complete -p kavu-cli')"
  same "kavu-cli <Tab>: the commands of --help" "$(help_commands | paste -sd ' ')" \
    "$(complete_line 'kavu-cli ')"
  same "kavu-cli extract -f <Tab>" "$(echo {0..19} all none)" \
    "$(complete_line 'kavu-cli extract -f ')"
  same "kavu-cli extract -f 1<Tab>" "$(echo 1 {10..19})" "$(complete_line 'kavu-cli extract -f 1')"
  same "kavu-cli extract -f 1,2,1<Tab>: the numbers the list does not hold" \
    "$(echo 1,2,1{0..9})" "$(complete_line 'kavu-cli extract -f 1,2,1')"
  local most=3,1,2,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18
  same "kavu-cli extract -f $most,1<Tab>: one candidate, no space after it" \
    "$(printf '%s\nnospace' "$most,19")" "$(complete_line "kavu-cli extract -f $most,1")"
  same "kavu-cli extract --on-invalid <Tab>" "continue stop" \
    "$(complete_line 'kavu-cli extract --on-invalid ')"
  same "kavu-cli extract --format <Tab>" "csv jsonl sqlite text" \
    "$(complete_line 'kavu-cli extract --format ')"
  same "kavu-cli extract samples/IA<Tab>: file names" "samples/IA.ICAMA samples/IA.ICAMA.txt" \
    "$(complete_line 'kavu-cli extract samples/IA')"
  same "kavu-cli analyse samples/IA<Tab>: file names" "samples/IA.ICAMA samples/IA.ICAMA.txt" \
    "$(complete_line 'kavu-cli analyse samples/IA')"
  same "kavu-cli extract -- -<Tab>: no options after --" "" "$(complete_line 'kavu-cli extract -- -')"
  same "kavu-cli traffic FILE --bucket <Tab>" "1d 1h 1m 5m 15m" \
    "$(complete_line 'kavu-cli traffic samples/IA.ICAMA --bucket ')"
  offered=" $(complete_line 'kavu-cli -') $(complete_line 'kavu-cli extract -') "
  offered+="$(complete_line 'kavu-cli traffic -') "
  for option in $(help_options kavu-cli); do
    check "the completion offers $option of --help" grep -qF -- " $option " <<<"$offered"
  done
}

# check_lintian [DEB]: lintian finds no error and no warning in DEB (default: kavu's).
check_lintian() {
  local report hardening package=${1:-$deb}
  hardening=$(lintian -I --pedantic "$package" 2>/dev/null | grep 'hardening-' || true)
  same "lintian -I --pedantic: no hardening tag in $(basename "$package")" "" "$hardening"
  if report=$(lintian --fail-on error,warning "$package" 2> >(grep -v 'with root privileges' >&2)); then
    pass "lintian: no error, no warning in $(basename "$package")"
  else
    fail "lintian $(basename "$package")"
  fi
  [ -z "$report" ] || printf '      %s\n' "${report//$'\n'/$'\n'      }"
}

# check_reproducible: scripts/package, run again, gives the same bytes, in both packages.
check_reproducible() {
  local made package
  mkdir "$root/first"
  cp "$(dirname "$deb")"/*.deb "$root/first/"
  touch samples/IA.ICAMA.txt  # an installed file newer than in the first package
  made=$(dirname "$(scripts/package 2>/dev/null)")
  for package in "$root"/first/*.deb; do
    check "a second scripts/package run gives the same bytes of $(basename "$package") (SOURCE_DATE_EPOCH from the commit)" \
      cmp -s "$package" "$made/$(basename "$package")"
  done
}

# The second package of the same CPack run: the Python module, imported from its files.
check_python_package() {
  local python_deb listed path module_root sample=$PWD/samples/IA.ICAMA
  python_deb=$(dirname "$deb")/python3-kavu_$(dpkg-deb -f "$deb" Version)_amd64.deb
  check "python3-kavu is made beside kavu" test -f "$python_deb" || return 0
  same "python3-kavu: package name" python3-kavu "$(dpkg-deb -f "$python_deb" Package)"
  check "python3-kavu: Depends names Python 3, numpy and pandas" \
    grep -qE '^python3 .*python3-numpy, python3-pandas' <<<"$(dpkg-deb -f "$python_deb" Depends)"
  listed=$(dpkg-deb -c "$python_deb" | awk '{print $NF}')
  module_root=usr/lib/python3/dist-packages
  for path in $module_root/kavu/__init__.py $module_root/kavu/dask.py \
    usr/share/doc/python3-kavu/copyright usr/share/doc/python3-kavu/changelog.gz; do
    check "python3-kavu lists $path" grep -qxF "./$path" <<<"$listed"
  done
  check "python3-kavu lists the compiled module" \
    grep -qE "^\./$module_root/kavu/_kavu\.cpython-.*\.so\$" <<<"$listed"
  mkdir "$root/python3-kavu"
  dpkg-deb -x "$python_deb" "$root/python3-kavu"
  same "import kavu from the package reads the sample's 35 calls" 35 \
    "$(cd "$root" && PYTHONPATH="$root/python3-kavu/$module_root" /usr/bin/python3 -c \
      "import kavu; print(len(kavu.read_calls('$sample')))" 2>&1)"
  check_lintian "$python_deb"
}

check_control_fields
check_file_list
check_programs
check_hardening
check_no_placeholder_host
check_desktop_entry
check_metainfo
check_manual_pages
check_completion
check_lintian
check_python_package
[ -z "$made_here" ] || check_reproducible

if [ "$failures" -gt 0 ]; then
  echo "package checks: $failures failed" >&2
  exit 1
fi
echo "package checks: all passed ($deb)"
