#!/usr/bin/env bash
# vindra-gui's own command line, before any window opens: a usage error is one line naming the option and
# exit 2, a file error one line and exit 1, as vindra gives them. Usage: gui-command-line.sh VINDRA_GUI
set -uo pipefail
gui=$1
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$runtime
failures=0
expect() {  # expect CODE TEXT ARGS...: exit CODE and one line on stderr that starts "vindra-gui: " and holds TEXT
  local code=$1 text=$2; shift 2
  local err; err=$(timeout 20 "$gui" "$@" 2>&1 >/dev/null); local got=$?
  if [ "$got" != "$code" ] || [ "$(printf '%s\n' "$err" | wc -l)" != 1 ] || [[ "$err" != "vindra-gui: "*"$text"* ]]; then
    echo "FAIL: vindra-gui $*: exit $got (expected $code), stderr: $err"; failures=$((failures + 1))
  fi
}
expect 2 "--bogus" --bogus
expect 2 "--drive" --drive
expect 2 "--drive" --drive bogus
expect 1 "/nonexistent/user.reg" --reg /nonexistent/user.reg
expect 1 "no such folder" --appdata /nonexistent
exit $((failures > 0))
