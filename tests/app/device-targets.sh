#!/usr/bin/env bash
# The command line against devices: run inside a private mount namespace whose /dev is a tmpfs with its own
# null, full and urandom nodes, so that nothing the test does can reach the machine's own /dev.
# Usage: device-targets.sh VINDRA. Exits 77 (skipped) where no private mount namespace can be made.
set -uo pipefail
vindra=$1
if [ "${IN_PRIVATE_DEV:-}" != 1 ]; then
  if [ "$(id -u)" != 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "skipped: needs root and unshare -m for a private /dev"; exit 77
  fi
  exec env IN_PRIVATE_DEV=1 unshare -m --propagation private bash "$0" "$@"
fi
set -e
mount -t tmpfs -o mode=755 tmpfs /dev
mknod -m 666 /dev/null c 1 3
mknod -m 666 /dev/full c 1 7
mknod -m 666 /dev/urandom c 1 9
ln -s /proc/self/fd /dev/fd
ln -s /proc/self/fd/1 /dev/stdout
set +e

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
run() { "$vindra" --no-global-hotkeys "$@"; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
is_char_device() { [ -c "$1" ] || fail "$1 is no longer a device: $(ls -l "$1")"; }

run export --format csv -o "$work/reference.csv" >/dev/null || fail "the reference export"

# A device is written, never replaced; a full one is an error.
for format in csv html; do
  out=$(run export --format $format -o /dev/full 2>&1); code=$?
  [ $code = 1 ] || fail "export $format to /dev/full: exit $code"
  case "$out" in *$'\n'*) fail "export to /dev/full said more than a line: $out" ;;
    "vindra: "*"/dev/full"*": No space left on device") ;; *) fail "export to /dev/full said: $out" ;; esac
  is_char_device /dev/full
  out=$(run export --format $format -o /dev/null 2>&1); code=$?
  [ $code = 0 ] || fail "export $format to /dev/null: exit $code: $out"
  is_char_device /dev/null
done

# Standard output: "-" and /dev/stdout, to a pipe and to a file; the matrix alone, byte for byte.
run export --format csv -o - | cat > "$work/piped.csv"
cmp -s "$work/piped.csv" "$work/reference.csv" || fail "export -o - to a pipe differs from the file export"
run export --format csv -o /dev/stdout | cat > "$work/piped2.csv"
cmp -s "$work/piped2.csv" "$work/reference.csv" || fail "export -o /dev/stdout to a pipe differs"
out=$(run export --format csv -o - 2>&1 > /dev/full); code=$?
[ $code = 1 ] && [ "$out" = "vindra: cannot write standard output: No space left on device" ] ||
  fail "export -o - > /dev/full: exit $code: $out"

for option in --json --open; do
  out=$(run export --format csv -o - $option 2>&1); code=$?
  [ $code = 2 ] || fail "export -o - $option: exit $code: $out"
done

# Every command's output to a full disk: one line, exit 1.
for command in "list" "list --json" "elements" "elements --json" "lookup Ctrl+K" "reg query Software --recurse" \
               "reg query Software --recurse --json" "--help"; do
  # shellcheck disable=SC2086
  out=$(run $command 2>&1 > /dev/full); code=$?
  [ $code = 1 ] && [ "$out" = "vindra: cannot write standard output: No space left on device" ] ||
    fail "vindra $command > /dev/full: exit $code: $out"
done
dll='C:\Program Files (x86)\DDevExtensions\DDevExtensions26.dll'
for json in "" --json; do
  out=$(run fileinfo "$dll" $json 2>&1 > /dev/full); code=$?
  [ $code = 1 ] && [ "$out" = "vindra: cannot write standard output: No space left on device" ] ||
    fail "vindra fileinfo $json > /dev/full: exit $code: $out"
done
is_char_device /dev/full

[ $failures = 0 ] && echo "all device targets behave"
exit $((failures > 0))
