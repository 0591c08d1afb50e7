#!/usr/bin/env python3
"""Writes sample_export.reg: the keys and values of sample_user.reg as regedit exports them (version 5.00,
UTF-16LE with BOM, CRLF line ends, long hex lists wrapped with a trailing backslash)."""
import pathlib


def hexlist(prefix, data):
    # regedit wraps after about 80 columns, continuing with two spaces.
    out, line = [], prefix
    for i, b in enumerate(data):
        item = "%02x" % b + ("," if i + 1 < len(data) else "")
        if len(line) + len(item) > 77 and i + 1 < len(data):
            out.append(line + "\\")
            line = "  "
        line += item
    out.append(line)
    return out


def utf16z(*strings):
    return b"".join(s.encode("utf-16-le") + b"\0\0" for s in strings)


lines = ["Windows Registry Editor Version 5.00", ""]
lines += [r"[HKEY_CURRENT_USER\Software\Vindra Test\Key With Spaces]", '@="default text"']
lines += hexlist('"Blob"=hex:', bytes(range(40)))
lines += ['"Count"=dword:0000002a', '"Empty"=hex:']
lines += hexlist('"Expand"=hex(2):', utf16z("%APPDATA%\\Vindra"))
lines += hexlist('"Multi"=hex(7):', utf16z("one", "", "three", ""))
lines += ['"Name"="plain"', '"Odd"=hex(1234):de,ad', r'"Path"="C:\\Program Files\\Vindra"']
lines += ['"QW"=hex(b):2a,00,00,00,01,00,00,00', r'"Quote\"d"="say \"hi\""']
lines += hexlist('"Tabs"=hex(1):', utf16z("a\tb\nc"))
lines += ["", '[HKEY_CURRENT_USER\\Software\\Vindra Test\\[Brackets] and "quotes"]']
lines += ['"Raw"="café"', '"Ünïcödé"="Grüße \U0001F30D"']
lines += ["", "[HKEY_CURRENT_USER\\Software\\Vindra Test\\Ключ]", "@=dword:ffffffff", ""]

target = pathlib.Path(__file__).with_name("sample_export.reg")
target.write_bytes(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le") + "\r\n".encode("utf-16-le"))
