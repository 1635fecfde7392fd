#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: icon files of a few sizes and
depths, icon cache files and shortcut target files (whole, truncated, of
another version, foreign),
shortcut (.lnk) files of each kind the reader answers or leaves to the shell,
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
LINKS = os.path.join(HERE, "corpus", "link_file")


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


LINK_CLASS = bytes([0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46])
HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_ARGUMENTS, HAS_ICON = 0x1, 0x2, 0x4, 0x20, 0x40
IS_UNICODE, HAS_EXP_STRING, HAS_DARWIN_ID, HAS_EXP_ICON = 0x80, 0x200, 0x1000, 0x4000


def link_header(flags, attributes=0x20, icon_index=0):
    return (struct.pack("<I", 0x4C) + LINK_CLASS + struct.pack("<II", flags, attributes) +
            bytes(24) + struct.pack("<IiI", 0, icon_index, 1) + bytes(12))


def local_link_info(base, wide=None):
    """A LinkInfo with a volume and a local base path (ANSI, and UTF-16 when wide)."""
    header = 0x24 if wide is not None else 0x1C
    volume = struct.pack("<IIII", 0x11, 3, 0x12345678, 0x10) + b"\0"
    base_at = header + len(volume)
    suffix_at = base_at + len(base) + 1
    tail = base + b"\0" + b"\0"
    offsets = struct.pack("<IIIII", 1, header, base_at, 0, suffix_at)
    if wide is not None:
        base_wide_at = suffix_at + 1
        units = wide.encode("utf-16-le") + b"\0\0"
        offsets += struct.pack("<II", base_wide_at, base_wide_at + len(units))
        tail += units + b"\0\0"
    body = struct.pack("<I", header) + offsets + volume + tail
    return struct.pack("<I", 4 + len(body)) + body


def share_link_info(net_name, suffix):
    network = struct.pack("<IIIII", 0x14 + len(net_name) + 1, 0, 0x14, 0, 0x20000) + net_name + b"\0"
    suffix_at = 0x1C + len(network)
    body = struct.pack("<IIIIII", 0x1C, 2, 0, 0, 0x1C, suffix_at) + network + suffix + b"\0"
    return struct.pack("<I", 4 + len(body)) + body


def link_text(text):
    units = text.encode("utf-16-le")
    return struct.pack("<H", len(units) // 2) + units


def environment_block(signature, path):
    ansi = path.encode("ascii", "replace")[:259].ljust(260, b"\0")
    wide = path.encode("utf-16-le")[:518].ljust(520, b"\0")
    return struct.pack("<II", 0x314, signature) + ansi + wide


def link_files():
    end = struct.pack("<I", 0)
    local = link_header(HAS_LINK_INFO | IS_UNICODE) + local_link_info(b"C:\\dir\\file.txt") + end
    write(LINKS, "local.lnk", local)
    write(LINKS, "local-wide.lnk", link_header(HAS_LINK_INFO | IS_UNICODE) +
          local_link_info(b"C:\\R?sum?.txt", "C:\\R\u00e9sum\u00e9.txt") + end)
    write(LINKS, "share.lnk", link_header(HAS_LINK_INFO | IS_UNICODE, 0x10) +
          share_link_info(b"\\\\server\\share", b"dir") + end)
    write(LINKS, "everything.lnk",
          link_header(HAS_ID_LIST | HAS_LINK_INFO | HAS_NAME | HAS_ARGUMENTS | HAS_ICON | IS_UNICODE |
                      HAS_EXP_STRING | HAS_EXP_ICON, 0x20, -3) +
          struct.pack("<H", 6) + struct.pack("<HI", 0, 0) +
          local_link_info(b"C:\\Windows\\notepad.exe", "C:\\Windows\\notepad.exe") +
          link_text("Notes") + link_text("/p file.txt") + link_text("C:\\Windows\\system32\\shell32.dll") +
          struct.pack("<II", 0x60, 0xA0000003) + bytes(0x58) +
          environment_block(0xA0000001, "%SystemRoot%\\notepad.exe") +
          environment_block(0xA0000007, "%SystemRoot%\\system32\\shell32.dll") + end)
    write(LINKS, "ansi-icon.lnk", link_header(HAS_LINK_INFO | HAS_ICON, 0, 5) +
          local_link_info(b"C:\\dir\\file.txt") + struct.pack("<H", 8) + b"C:\\a.ico" + end)
    write(LINKS, "id-list-only.lnk", link_header(HAS_ID_LIST | IS_UNICODE) +
          struct.pack("<H", 20) + struct.pack("<H", 18) + bytes(16) + end)
    write(LINKS, "advertised.lnk", link_header(HAS_LINK_INFO | HAS_DARWIN_ID | IS_UNICODE) +
          local_link_info(b"C:\\dir\\file.txt") + environment_block(0xA0000006, "[product]>feature") + end)
    write(LINKS, "known-folder.lnk", local[:-4] + struct.pack("<II", 0x1C, 0xA000000B) + bytes(0x14) + end)
    write(LINKS, "damaged-truncated.lnk", local[: len(local) // 2])
    write(LINKS, "damaged-class.lnk", local[:4] + bytes(16) + local[20:])
    write(LINKS, "damaged-link-info-size.lnk", local[:0x4C] + struct.pack("<I", 0x7FFFFFF0) + local[0x50:])
    write(LINKS, "damaged-block-size.lnk", local[:-4] + struct.pack("<II", 0x7FFFFFF0, 0xA0000001))
    write(LINKS, "foreign.lnk", b"[InternetShortcut]\r\nURL=https://example.com/\r\n")


if __name__ == "__main__":
    os.makedirs(LINKS, exist_ok=True)
    link_files()
    os.makedirs(REQUESTS, exist_ok=True)
    requests()
    os.makedirs(CACHES, exist_ok=True)
    caches()
    os.makedirs(TARGETS, exist_ok=True)
    shortcut_targets()
    os.makedirs(ICONS, exist_ok=True)
    os.makedirs(PROGRAMS, exist_ok=True)
    programs(icons())
