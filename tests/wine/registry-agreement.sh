#!/usr/bin/env bash
# The Windows build over the system's own registry agrees with the Linux build over the same files: the sample's
# registry, written out as a regedit export, is imported into the Wine prefix with `wine reg import`; then
#   - `vindra.exe reg query --json` of the sample's keys prints what the Linux vindra prints reading the export
#     (the same keys and values; the system lists them by name, the Linux build in the order of the file),
#   - `vindra.exe list --json` (the sample's drive and host profile, the registry Wine's) lists what the Linux
#     vindra lists over the sample.
# Usage: registry-agreement.sh VINDRA_EXE LINUX_VINDRA SOURCE_DIR SAMPLE_DRIVE_C WORK_DIR
# Runs under scripts/test-windows, which sets WINEPREFIX and keeps one wineserver up.
set -euo pipefail
exe=$1 linux=$2 source=$3 drive=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
fail() { echo "registry-agreement: $*" >&2; exit 1; }
[ -x "$linux" ] || fail "no Linux build of vindra at $linux (scripts/build normal)"

# What the Linux build reads from the sample's registry files, as one regedit export.
"$linux" --no-global-hotkeys reg query Software --recurse --json >"$work/sample.json"
python3 "$source/tests/wine/regedit-from-json.py" "$work/sample.json" "$work/sample-export.reg"
wine reg import "$(winepath -w "$work/sample-export.reg")" >/dev/null 2>&1 || fail "wine reg import refused the export"

# The keys the export holds, read back through the system's registry (not Software\Microsoft, where Wine keeps
# keys of its own).
keys=$(python3 -c 'import json,sys
for k in json.load(open(sys.argv[1]))["keys"]:
    if k["path"].count("\\") == 1 and k["path"] != "Software\\Microsoft": print(k["path"])' "$work/sample.json")
[ -n "$keys" ] || fail "the sample has no keys below Software"
while IFS= read -r key; do
  "$linux" --no-global-hotkeys --reg "$work/sample-export.reg" reg query "$key" --recurse --json >"$work/linux.json"
  wine "$exe" --no-global-hotkeys reg query "$key" --recurse --json 2>"$work/windows.err" | tr -d '\r' >"$work/windows.json" ||
    fail "vindra.exe reg query $key failed: $(cat "$work/windows.err")"
  python3 "$source/tests/wine/same-registry.py" "$work/linux.json" "$work/windows.json" ||
    fail "reg query $key differs"
done <<<"$keys"

# The whole list: only the registry differs from the Linux run over the sample.
"$linux" --no-global-hotkeys list --json >"$work/linux-list.json"
wine "$exe" --no-global-hotkeys --drive "C=$(winepath -w "$drive")" --host "$(winepath -w "$source/samples/host.json")" \
  --appdata 'C:\users\developer\AppData\Roaming' list --json 2>"$work/windows-list.err" | tr -d '\r' >"$work/windows-list.json" ||
  fail "vindra.exe list failed: $(cat "$work/windows-list.err")"
cmp -s "$work/linux-list.json" "$work/windows-list.json" ||
  { diff <(python3 -m json.tool "$work/linux-list.json") <(python3 -m json.tool "$work/windows-list.json") | head -20 >&2
    fail "list differs"; }
echo "registry-agreement: reg query and list agree with the Linux build"
