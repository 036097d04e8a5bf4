#!/bin/sh
# kavu --help and kavu --version print their text and exit 0 where there is no display (no X,
# no Wayland, no platform chosen); a text that cannot be written fails with exit 1.
kavu=$1 version=$2
fail=0
check() {  # check NAME EXPECTED-STATUS ACTUAL-STATUS
  if [ "$2" != "$3" ]; then echo "FAIL: $1: exit $3, expected $2"; fail=1; fi
}
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

printed=$(nodisplay "$kavu" --version); check "--version" 0 $?
[ "$printed" = "kavu $version" ] || { echo "FAIL: --version printed '$printed'"; fail=1; }
help=$(nodisplay "$kavu" --help); check "--help" 0 $?
case $help in
  "usage: kavu "*) ;;
  *) echo "FAIL: --help printed '$help'"; fail=1 ;;
esac
nodisplay "$kavu" --version >/dev/full 2>/dev/null; check "--version >/dev/full" 1 $?
nodisplay "$kavu" --help >/dev/full 2>/dev/null; check "--help >/dev/full" 1 $?
exit $fail
