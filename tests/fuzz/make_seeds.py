#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: icon files of a few sizes and
depths, icon cache files and shortcut target files (whole, truncated, of
another version, foreign),
requests to the running copy (each command, a folder's path, and
damaged ones), two tiny programs with an icon resource (32-bit and 64-bit, made with
the MinGW toolchain and windres; named .bin, since the repository ignores
.exe files), and damaged copies of them. The seeds are
kept in the repository; run this again only to change them.

    tests/fuzz/make_seeds.py
"""
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(HERE, "corpus", "icon_file")
PROGRAMS = os.path.join(HERE, "corpus", "program_icon")
CACHES = os.path.join(HERE, "corpus", "icon_cache")
REQUESTS = os.path.join(HERE, "corpus", "remote_request")
TARGETS = os.path.join(HERE, "corpus", "shortcut_targets")


def image(side, bits, table=0, colour=lambda x, y: (x * 16 + y) & 0xFF):
    """A bitmap icon image: header, colour table, colours, mask (bottom row first)."""
    palette = (1 << bits) if bits <= 8 else table
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, bits, 0, 0, 0, 0,
                         table if bits > 8 else 0, 0)
    colours = b"".join(struct.pack("<BBBB", i, 255 - i, i // 2, 0) for i in range(palette))
    stride = (side * bits + 31) // 32 * 4
    rows = bytearray()
    for y in range(side):
        row = bytearray(stride)
        for x in range(side):
            v = colour(x, y)
            if bits == 32:
                row[x * 4:x * 4 + 4] = struct.pack("<I", (x * 8 & 0xFF) << 24 | v * 0x010101)
            elif bits == 24:
                row[x * 3:x * 3 + 3] = bytes((v, 255 - v, x & 0xFF))
            else:
                per = 8 // bits
                row[x // per] |= (v % (1 << bits)) << ((per - 1 - x % per) * bits)
        rows += row
    mask_stride = (side + 31) // 32 * 4
    mask = bytes([0xF0] + [0] * (mask_stride - 1)) * side
    return header + colours + bytes(rows) + mask


PNG = b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0)


def icon_file(images, directory_bits=True):
    """An icon file of (side, bits, data) images."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for side, bits, data in images:
        out += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1,
                           bits if directory_bits else 0, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def icons():
    four = (16, 4, image(16, 4))
    true = (16, 32, image(16, 32))
    seeds = {
        "16-4bit-32-32bit.ico": icon_file([four, (32, 32, image(32, 32))]),
        "16-1bit-8bit.ico": icon_file([(16, 1, image(16, 1)), (16, 8, image(16, 8))]),
        "24-24bit-with-table.ico": icon_file([(24, 24, image(24, 24, table=3))]),
        "48-32bit-no-directory-depth.ico": icon_file([(48, 4, image(48, 4)), (48, 32, image(48, 32))], False),
        "16-png.ico": icon_file([(16, 32, PNG), four]),
        "256-1bit.ico": icon_file([(256, 1, image(256, 1))]),
    }
    whole = icon_file([four, true])
    seeds["damaged-truncated.ico"] = whole[: len(whole) - 70]
    seeds["damaged-huge-count.ico"] = struct.pack("<HHH", 0, 1, 0xFFFF) + whole[6:200]
    seeds["damaged-offset.ico"] = whole[:18] + struct.pack("<I", 0xFFFFFFF0) + whole[22:]
    for name, data in seeds.items():
        write(ICONS, name, data)
    return icon_file([four, true])


def programs(icon):
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "icon.ico"), "wb") as f:
            f.write(icon)
        with open(os.path.join(tmp, "icon.rc"), "w") as f:
            f.write('1 ICON "icon.ico"\n7 ICON "icon.ico"\n')
        with open(os.path.join(tmp, "start.c"), "w") as f:
            f.write("void start(void) {}\n")
        # A C function's symbol carries a leading underscore on 32-bit Windows.
        for arch, entry, name in (("i686", "_start", "program32.bin"), ("x86_64", "start", "program64.bin")):
            obj = os.path.join(tmp, arch + ".res.o")
            subprocess.run([arch + "-w64-mingw32-windres", "icon.rc", "-o", obj], cwd=tmp, check=True)
            out = os.path.join(PROGRAMS, name)
            subprocess.run([arch + "-w64-mingw32-gcc", "-Os", "-s", "-nostdlib", "-Wl,--entry=" + entry,
                            "-Wl,--file-alignment=512", "start.c", obj, "-o", out], cwd=tmp, check=True)
    with open(os.path.join(PROGRAMS, "program32.bin"), "rb") as f:
        program = f.read()
    write(PROGRAMS, "damaged-half.bin", program[: len(program) // 2])
    write(PROGRAMS, "damaged-new-header.bin", program[:0x3C] + struct.pack("<I", 0x7FFFFFF0) + program[0x40:])
    write(PROGRAMS, "icon-file.ico", icon)


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def cache_file(side, entries, version=1):
    """An icon cache file of (key, last used, pixel) entries, every picture one colour."""
    out = b"TrvxIcn\x1a" + struct.pack("<IIII", version, side, side, len(entries))
    for key, used, pixel in entries:
        units = key.encode("utf-16-le")
        out += struct.pack("<I", len(units) // 2) + units + struct.pack("<Q", used)
        out += struct.pack("<I", pixel) * (side * side)
    return out + struct.pack("<I", fnv1a(out))


def caches():
    entries = [("type|.txt|txtfile||", 132000000000000000, 0xFF2040C0),
               ("own|C:\\users\\me\\Desktop\\Tool.exe|1024/5/32", 132000000000000001, 0xFFC04020),
               ("kind|folder", 132000000000000002, 0x80FFFF00)]
    whole = cache_file(16, entries)
    write(CACHES, "three-16.cache", whole)
    write(CACHES, "one-4.cache", cache_file(4, entries[:1]))
    write(CACHES, "empty-16.cache", cache_file(16, []))
    write(CACHES, "damaged-truncated.cache", whole[: len(whole) // 2])
    write(CACHES, "damaged-other-version.cache", cache_file(16, entries[:1], version=2))
    write(CACHES, "damaged-hash.cache", whole[:-1] + bytes([whole[-1] ^ 1]))
    write(CACHES, "foreign.cache", b"[.ShellClassInfo]\r\nIconResource=shell32.dll,3\r\n")


def targets_file(records, version=1):
    """A shortcut targets file of (path, size, last write, last used, target,
    recorded attributes, asked, answered) records."""
    out = b"TrvxLnk\x1a" + struct.pack("<II", version, len(records))
    for path, size, write_time, used, target, recorded, asked, answered in records:
        units = path.encode("utf-16-le")
        out += struct.pack("<I", len(units) // 2) + units + struct.pack("<QQQ", size, write_time, used)
        units = target.encode("utf-16-le")
        out += struct.pack("<I", len(units) // 2) + units + struct.pack("<III", recorded, asked, answered)
    return out + struct.pack("<I", fnv1a(out))


def shortcut_targets():
    records = [("C:\\users\\me\\Desktop\\Tools.lnk", 1024, 132000000000000000, 132000000000000005,
                "\\\\server\\share\\Tools", 0x10, 0, 0),
               ("C:\\users\\me\\Desktop\\Caf\u00e9.lnk", 512, 132000000000000001, 132000000000000004,
                "D:\\notes.txt", 0x20, 1, 0xFFFFFFFF),
               ("C:\\users\\me\\Desktop\\Control panel.lnk", 300, 132000000000000002, 0, "", 0, 0, 0)]
    whole = targets_file(records)
    write(TARGETS, "three.targets", whole)
    write(TARGETS, "empty.targets", targets_file([]))
    write(TARGETS, "damaged-truncated.targets", whole[: len(whole) // 2])
    write(TARGETS, "damaged-other-version.targets", targets_file(records[:1], version=2))
    write(TARGETS, "damaged-hash.targets", whole[:-1] + bytes([whole[-1] ^ 1]))
    write(TARGETS, "damaged-asked-flag.targets", targets_file([records[0][:6] + (7, 0)]))
    write(TARGETS, "foreign.targets", b"[InternetShortcut]\r\nURL=https://example.com/\r\n")


def folder_request(path, stated=None):
    """A folder's menu request: command 4, the length it states, the UTF-16 units."""
    units = path.encode("utf-16-le")
    return struct.pack("<II", 4, len(units) // 2 if stated is None else stated) + units


def requests():
    for number, name in ((1, "menu"), (2, "options"), (3, "exit")):
        write(REQUESTS, name + ".req", struct.pack("<I", number))
    write(REQUESTS, "folder.req", folder_request("D:\\Tools"))
    write(REQUESTS, "folder-long.req", folder_request("C:\\" + "\u00e9\u4e2d\\" * 400))
    write(REQUESTS, "damaged-short.req", folder_request("D:\\Tools", stated=9))
    write(REQUESTS, "damaged-long.req", folder_request("D:\\Tools", stated=7))
    write(REQUESTS, "damaged-nul.req", folder_request("D:\\To\0ls"))
    write(REQUESTS, "damaged-odd.req", folder_request("D:\\Tools") + b"\0")
    write(REQUESTS, "damaged-too-long.req", folder_request("a" * 32768))
    write(REQUESTS, "damaged-menu-with-more.req", struct.pack("<II", 1, 0))
    write(REQUESTS, "unknown.req", struct.pack("<I", 5))


if __name__ == "__main__":
    os.makedirs(REQUESTS, exist_ok=True)
    requests()
    os.makedirs(CACHES, exist_ok=True)
    caches()
    os.makedirs(TARGETS, exist_ok=True)
    shortcut_targets()
    os.makedirs(ICONS, exist_ok=True)
    os.makedirs(PROGRAMS, exist_ok=True)
    programs(icons())
