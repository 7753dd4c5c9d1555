#!/usr/bin/env python3
"""Writes src/core/gbk_table.cpp: every double-byte GBK code and what glibc's GBK converter
makes of it, so that every build of Hestrel reads and writes the same bytes whatever converter
its platform has. Run on a glibc system; the test gbk_table_test compares the table with
iconv code by code both ways."""
import ctypes
import ctypes.util
import sys

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                       ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                       ctypes.POINTER(ctypes.c_size_t)]
cd = libc.iconv_open(b"UTF-32LE", b"GBK")


def decode(data):
    """The one code point glibc reads from data, or None when it reads none or leaves bytes."""
    libc.iconv(cd, None, None, None, None)
    src = ctypes.c_char_p(data)
    src_left = ctypes.c_size_t(len(data))
    buf = ctypes.create_string_buffer(16)
    dst = ctypes.c_char_p(ctypes.addressof(buf))
    dst_left = ctypes.c_size_t(16)
    result = libc.iconv(cd, ctypes.byref(src), ctypes.byref(src_left), ctypes.byref(dst),
                        ctypes.byref(dst_left))
    if result == ctypes.c_size_t(-1).value or src_left.value != 0 or dst_left.value != 12:
        return None
    return int.from_bytes(buf.raw[:4], "little")


single_0x80 = decode(b"\x80")
rows = []
count = 0
for lead in range(0x81, 0xFF):
    row = []
    for trail in range(0x40, 0xFF):
        cp = decode(bytes([lead, trail]))
        if cp is not None and cp > 0xFFFF:
            sys.exit("code %02X%02X reads beyond the basic plane" % (lead, trail))
        row.append(cp if cp is not None else 0xFFFD)
        count += cp is not None
    rows.append(row)

out = []
out.append("// Made by scripts/gbk/make_gbk_table.py from glibc's GBK converter; do not edit.")
out.append("// %d double-byte codes; 0xFFFD where a code is no character." % count)
out.append('#include "core/gbk_table.h"')
out.append("")
out.append("namespace hestrel::gbk {")
out.append("")
out.append("const char16_t kSingleByte0x80 = 0x%04X;" % (single_0x80 or 0xFFFD))
out.append("")
out.append("const char16_t kDoubleByte[kLeads * kTrails] = {")
for lead, row in zip(range(0x81, 0xFF), rows):
    out.append("    // %02X" % lead)
    for i in range(0, len(row), 12):
        out.append("    " + ", ".join("0x%04X" % cp for cp in row[i:i + 12]) + ",")
out.append("};")
out.append("")
out.append("}  // namespace hestrel::gbk")
sys.stdout.write("\n".join(out) + "\n")
