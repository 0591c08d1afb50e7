#!/usr/bin/env python3
"""Writes a regedit export (version 5, UTF-16LE) of what `vindra reg query KEY --recurse --json` printed.

Usage: regedit-from-json.py QUERY.json EXPORT.reg
Every value keeps its type and bytes: strings as strings, DWORDs as dword:, everything else as hex(TYPE):.
"""
import json
import sys

REG_SZ, REG_DWORD = 1, 4


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def value_line(value):
    name = "@" if value["name"] == "" else quoted(value["name"])
    data = bytes.fromhex(value["data"])
    kind = value["type"]
    if kind == REG_SZ and "text" in value and "\n" not in value["text"] and "\r" not in value["text"] \
            and data.endswith(b"\0\0") and data[:-2].decode("utf-16-le", "strict") == value["text"]:
        return name + "=" + quoted(value["text"])
    if kind == REG_DWORD and len(data) == 4:
        return name + "=dword:%08x" % int.from_bytes(data, "little")
    prefix = "hex:" if kind == 3 else "hex(%x):" % kind
    return name + "=" + prefix + ",".join("%02x" % b for b in data)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        keys = json.load(f)["keys"]
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key in keys:
        lines.append("[HKEY_CURRENT_USER\\" + key["path"] + "]")
        lines.extend(value_line(v) for v in key["values"])
        lines.append("")
    with open(target, "wb") as f:
        f.write(b"\xff\xfe" + "\r\n".join(lines + [""]).encode("utf-16-le"))


if __name__ == "__main__":
    main()
