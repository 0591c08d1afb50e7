#!/usr/bin/env python3
"""Exits 0 when two `vindra reg query --recurse --json` outputs hold the same keys with the same values.

Usage: same-registry.py A.json B.json
Keys are matched by path and values by name, both without regard to case as Windows compares them: the system's
registry lists subkeys (and Wine values too) by name, where the Linux build keeps the order of the files. Anything
else (types, bytes, text) must be equal. On a difference, says the first one on standard error.
"""
import json
import sys


def keys(path):
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    result = {}
    for key in document["keys"]:
        values = {}
        for value in key["values"]:
            values[value["name"].lower()] = value
        result[key["path"].lower()] = (key["path"], values)
    return result


def main():
    a, b = keys(sys.argv[1]), keys(sys.argv[2])
    for path in sorted(set(a) | set(b)):
        if path not in a or path not in b:
            side = sys.argv[2] if path not in b else sys.argv[1]
            print("key %s is missing from %s" % ((a.get(path) or b.get(path))[0], side), file=sys.stderr)
            return 1
        name, va = a[path]
        vb = b[path][1]
        for value in sorted(set(va) | set(vb)):
            if va.get(value) != vb.get(value):
                print("key %s, value %r: %s against %s" % (name, value, json.dumps(va.get(value)),
                                                          json.dumps(vb.get(value))), file=sys.stderr)
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
