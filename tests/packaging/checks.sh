# The checks' counting, sourced by the package check scripts: each check prints "ok" or
# "FAIL" with its description, and $failures counts the failed ones.
failures=0
pass() { echo "ok    $1"; }
fail() {
  echo "FAIL  $1" >&2
  failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: runs COMMAND, passes when it succeeds.
check() {
  local description=$1
  shift
  if "$@"; then pass "$description"; else fail "$description"; fi
}
# same DESCRIPTION EXPECTED ACTUAL: passes when the two texts are equal, else shows both.
same() {
  if [ "$2" = "$3" ]; then
    pass "$1"
  else
    fail "$1"
    printf '      expected: %s\n      actual:   %s\n' "$2" "$3" >&2
  fi
}
