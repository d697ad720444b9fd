#!/usr/bin/env python3
"""Checks the emoji-art planner of scripts/prepare-assets on fixtures made here: a tiny
colour-bitmap font (cmap, GSUB ligature, CBLC/CBDT with PNG glyphs) and folders of SVG
names as the npm packages spell them."""

import os
import struct
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "prepare-assets"))

import emoji_art  # noqa: E402

EMOJI_TEST = """# group: test
1F600                                  ; fully-qualified     # 😀 grinning face
0023 FE0F 20E3                         ; fully-qualified     # #️⃣ keycap: #
0023 20E3                              ; unqualified         # #⃣ keycap: #
1F468 200D 1F469 200D 1F467            ; fully-qualified     # 👨‍👩‍👧 family
1F441 FE0F 200D 1F5E8 FE0F             ; fully-qualified     # 👁️‍🗨️ eye in speech bubble
1F441 200D 1F5E8                       ; unqualified         # 👁‍🗨 eye in speech bubble
1F3FB                                  ; component           # 🏻 light skin tone
"""


def png(width, height):
    raw = b"".join(b"\x00" + b"\xff\x00\x00\xff" * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def sfnt(tables):
    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag.encode(), 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return struct.pack(">IHHHH", 0x00010000, len(tags), 0, 0, 0) + directory + body


def cmap12(mapping):
    groups = b"".join(struct.pack(">III", c, c, g) for c, g in sorted(mapping.items()))
    sub = struct.pack(">HHIII", 12, 0, 16 + len(groups), 0, len(mapping)) + groups
    return struct.pack(">HHHHI", 0, 1, 3, 10, 12) + sub


def gsub_ligature(first, rest, ligature):
    # One lookup (type 4), one subtable, one ligature set with one ligature.
    lig = struct.pack(">HH", ligature, len(rest) + 1) + b"".join(struct.pack(">H", g) for g in rest)
    lig_set = struct.pack(">HH", 1, 4) + lig
    coverage = struct.pack(">HHH", 1, 1, first)
    sub_header = 8
    sub = struct.pack(">HHHH", 1, sub_header + len(lig_set), 1, sub_header) + lig_set + coverage
    lookup = struct.pack(">HHHH", 4, 0, 1, 8) + sub
    lookup_list = struct.pack(">HH", 1, 4) + lookup
    header = struct.pack(">HHHHH", 1, 0, 0, 0, 10)
    return header + lookup_list


def colour_tables(glyph_pngs):
    """CBLC with one strike of index format 1 / image format 17 over consecutive glyphs."""
    first, last = min(glyph_pngs), max(glyph_pngs)
    cbdt, offsets = struct.pack(">HH", 3, 0), []
    for g in range(first, last + 1):
        offsets.append(len(cbdt) - 4)
        if g in glyph_pngs:
            data = glyph_pngs[g]
            cbdt += struct.pack(">BBbbB", 128, 136, 0, 101, 136) + struct.pack(">I", len(data)) + data
    offsets.append(len(cbdt) - 4)
    index_sub = struct.pack(">HHI", 1, 17, 4) + b"".join(struct.pack(">I", o) for o in offsets)
    array_offset = 8 + 48
    index_array = struct.pack(">HHI", first, last, 8)
    strike = struct.pack(">IIII", array_offset, len(index_array) + len(index_sub), 1, 0) + b"\0" * 24
    strike += struct.pack(">HHBBBb", first, last, 109, 109, 32, 1)
    return struct.pack(">HHI", 3, 0, 1) + strike + index_array + index_sub, cbdt


class PlannerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.emoji_test = os.path.join(self.dir.name, "emoji-test.txt")
        with open(self.emoji_test, "w", encoding="utf-8") as f:
            f.write(EMOJI_TEST)

    def tearDown(self):
        self.dir.cleanup()

    def font(self, truncate=None):
        # Glyphs: 1 😀, 2 #, 3 U+20E3, 4 keycap ligature (bitmap), 5 U+1F3FB.
        cblc, cbdt = colour_tables({1: png(136, 128), 4: png(136, 128), 5: png(136, 128)})
        data = sfnt({
            "cmap": cmap12({0x1F600: 1, 0x23: 2, 0x20E3: 3, 0x1F3FB: 5}),
            "GSUB": gsub_ligature(2, [3], 4),
            "CBLC": cblc,
            "CBDT": cbdt,
        })
        path = os.path.join(self.dir.name, "font.ttf")
        with open(path, "wb") as f:
            f.write(data[:truncate] if truncate else data)
        return path

    def test_extracts_bitmaps_by_cmap_and_ligatures(self):
        staging = os.path.join(self.dir.name, "staging")
        jobs = emoji_art.plan_noto(self.font(), self.emoji_test, staging)
        names = sorted(name for _, name in jobs)
        # The keycap's qualified and unqualified forms share one image; the family has no glyphs.
        self.assertEqual(names, ["1f3fb", "1f600", "23-20e3"])
        with open(os.path.join(staging, "23-20e3.svg"), encoding="ascii") as f:
            wrapper = f.read()
        self.assertIn('viewBox="0 0 136 136"', wrapper)
        self.assertIn('y="4.0" width="136" height="128"', wrapper)

    def test_refuses_a_damaged_font(self):
        with self.assertRaises(emoji_art.FontError):
            emoji_art.plan_noto(self.font(truncate=300), self.emoji_test, os.path.join(self.dir.name, "s"))
        path = os.path.join(self.dir.name, "empty.ttf")
        open(path, "wb").close()
        self.assertEqual(emoji_art.main(["emoji_art.py", "noto", path, self.emoji_test, self.dir.name]), 1)

    def test_plans_folders_of_svg_names(self):
        source = os.path.join(self.dir.name, "svg")
        os.makedirs(source)
        for name in ["1F600.svg", "0023-FE0F-20E3.svg", "1f468-200d-1f469-200d-1f467.svg",
                     "1f441-200d-1f5e8.svg", "1f441-fe0f-200d-1f5e8-fe0f.svg", "E000.svg",
                     "notes.txt", "1f600-zz.svg", "110000.svg"]:
            open(os.path.join(source, name), "w").close()
        jobs = dict((name, os.path.basename(path)) for path, name in emoji_art.plan_folder(source, self.emoji_test))
        self.assertEqual(jobs, {
            "1f600": "1F600.svg",
            "23-20e3": "0023-FE0F-20E3.svg",
            "1f468-1f469-1f467": "1f468-200d-1f469-200d-1f467.svg",
            # The file spelled like the fully-qualified sequence wins.
            "1f441-1f5e8": "1f441-fe0f-200d-1f5e8-fe0f.svg",
        })

    def test_names_files_like_the_identifiers(self):
        self.assertEqual(emoji_art.file_name(emoji_art.normalised((0x23, 0xFE0F, 0x20E3))), "23-20e3")
        self.assertEqual(emoji_art.file_name((0xA9,)), "a9")
        self.assertEqual(emoji_art.file_name((0x1F44D, 0x1F3FD)), "1f44d-1f3fd")


if __name__ == "__main__":
    unittest.main()
