#!/usr/bin/env python3
"""Plans the emoji art of one brand for scripts/prepare-assets.

Every brand ends up as one PNG per emoji of emoji-test.txt that the source has, named
by the emoji's scalars in lower-case hexadecimal without leading zeros, joined by "-",
with U+FE0E, U+FE0F and U+200D left out (the identifiers' normalised form, so each file
name reads back as the catalogue's identifier).

  emoji_art.py noto FONT EMOJI_TEST STAGING      extracts the colour bitmaps of a CBDT/CBLC
                                                  font into square SVG wrappers in STAGING
  emoji_art.py folder SOURCE_DIR EMOJI_TEST      plans a folder of <hex>[-<hex>...].svg files

Both print one job per line, "<source file>\t<file name without .png>", which the shell
script hands to rsvg-convert once per tile height. Diagnostics go to standard error.
Only the standard library is used.
"""

import base64
import os
import struct
import sys

BANNED = {0xFE0E, 0xFE0F, 0x200D}


class FontError(Exception):
    pass


def normalised(scalars):
    return tuple(s for s in scalars if s not in BANNED)


def file_name(scalars):
    return "-".join(format(s, "x") for s in scalars)


def read_emoji_test(path):
    """Returns the emoji sequences of emoji-test.txt in file order, fully-qualified and
    component entries first so that they win when two forms normalise alike."""
    preferred, others = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line or ";" not in line:
                continue
            points, status = (part.strip() for part in line.split(";", 1))
            try:
                scalars = tuple(int(p, 16) for p in points.split())
            except ValueError:
                continue
            if not scalars:
                continue
            (preferred if status in ("fully-qualified", "component") else others).append(scalars)
    return preferred + others


class Font:
    """The few sfnt tables needed to find an emoji's colour bitmap. Every read is
    bounds-checked, so a damaged font raises FontError instead of yielding garbage."""

    def __init__(self, data):
        self.data = data
        self.tables = {}
        count = self.u16(4)
        for i in range(count):
            tag, _, offset, length = self.unpack(">4sIII", 12 + 16 * i)
            if offset + length > len(data):
                raise FontError(f"table {tag!r} runs past the end of the file")
            self.tables[tag.decode("latin-1")] = (offset, length)
        for needed in ("cmap", "CBLC", "CBDT"):
            if needed not in self.tables:
                raise FontError(f"no {needed} table")

    def unpack(self, fmt, offset):
        size = struct.calcsize(fmt)
        if offset < 0 or offset + size > len(self.data):
            raise FontError(f"read of {size} bytes at {offset} is out of bounds")
        return struct.unpack_from(fmt, self.data, offset)

    def u16(self, offset):
        return self.unpack(">H", offset)[0]

    def cmap(self):
        """Unicode scalar → glyph, from the format 12 subtable (format 4 as a fallback)."""
        base = self.tables["cmap"][0]
        mapping = {}
        for i in range(self.u16(base + 2)):
            platform, encoding, offset = self.unpack(">HHI", base + 4 + 8 * i)
            sub = base + offset
            fmt = self.u16(sub)
            if fmt == 12 and (platform, encoding) in ((3, 10), (0, 4), (0, 6)):
                for g in range(self.unpack(">I", sub + 12)[0]):
                    first, last, glyph = self.unpack(">III", sub + 16 + 12 * g)
                    if last - first > 0x110000:
                        raise FontError("cmap group too large")
                    for c in range(first, last + 1):
                        mapping.setdefault(c, glyph + c - first)
            elif fmt == 4 and (platform, encoding) in ((3, 1), (0, 3)):
                segments = self.u16(sub + 6) // 2
                ends, starts = sub + 14, sub + 16 + 2 * segments
                deltas, ranges = starts + 2 * segments, starts + 4 * segments
                for s in range(segments):
                    end, start = self.u16(ends + 2 * s), self.u16(starts + 2 * s)
                    delta = self.unpack(">h", deltas + 2 * s)[0]
                    range_offset = self.u16(ranges + 2 * s)
                    for c in range(start, min(end, 0xFFFE) + 1):
                        if range_offset == 0:
                            glyph = (c + delta) & 0xFFFF
                        else:
                            at = ranges + 2 * s + range_offset + 2 * (c - start)
                            glyph = self.u16(at)
                            glyph = (glyph + delta) & 0xFFFF if glyph else 0
                        if glyph:
                            mapping.setdefault(c, glyph)
        return mapping

    def coverage(self, offset):
        fmt = self.u16(offset)
        if fmt == 1:
            return [self.u16(offset + 4 + 2 * i) for i in range(self.u16(offset + 2))]
        if fmt == 2:
            glyphs = []
            for i in range(self.u16(offset + 2)):
                start, end, _ = self.unpack(">HHH", offset + 4 + 6 * i)
                glyphs.extend(range(start, end + 1))
            return glyphs
        raise FontError(f"unknown coverage format {fmt}")

    def ligatures(self):
        """(glyph, glyph, ...) → ligature glyph, from every GSUB ligature lookup
        (extension lookups included); an earlier lookup's entry wins."""
        result = {}
        if "GSUB" not in self.tables:
            return result
        base = self.tables["GSUB"][0]
        lookups = base + self.u16(base + 8)
        for i in range(self.u16(lookups)):
            lookup = lookups + self.u16(lookups + 2 + 2 * i)
            kind, _, count = self.unpack(">HHH", lookup)
            for s in range(count):
                sub = lookup + self.u16(lookup + 6 + 2 * s)
                sub_kind = kind
                if kind == 7:
                    _, sub_kind, offset = self.unpack(">HHI", sub)
                    sub += offset
                if sub_kind != 4 or self.u16(sub) != 1:
                    continue
                firsts = self.coverage(sub + self.u16(sub + 2))
                sets = self.u16(sub + 4)
                for k in range(min(sets, len(firsts))):
                    lig_set = sub + self.u16(sub + 6 + 2 * k)
                    for m in range(self.u16(lig_set)):
                        lig = lig_set + self.u16(lig_set + 2 + 2 * m)
                        glyph, components = self.unpack(">HH", lig)
                        rest = [self.u16(lig + 4 + 2 * c) for c in range(max(components - 1, 0))]
                        result.setdefault((firsts[k], *rest), glyph)
        return result

    def bitmaps(self):
        """glyph → (width, height, PNG bytes) of the largest strike, from CBLC index
        formats 1 and 3 with CBDT image formats 17, 18 and 19 (the PNG ones)."""
        cblc, cbdt = self.tables["CBLC"][0], self.tables["CBDT"][0]
        cbdt_end = cbdt + self.tables["CBDT"][1]
        strikes = self.unpack(">I", cblc + 4)[0]
        if strikes == 0:
            return {}
        best = max(range(strikes), key=lambda s: self.unpack(">B", cblc + 8 + 48 * s + 44)[0])
        record = cblc + 8 + 48 * best
        array_offset, _, tables = self.unpack(">III", record)
        result = {}
        for k in range(tables):
            first, last, additional = self.unpack(">HHI", cblc + array_offset + 8 * k)
            index = cblc + array_offset + additional
            index_format, image_format, image_offset = self.unpack(">HHI", index)
            if image_format not in (17, 18, 19) or last < first:
                continue
            for g in range(first, last + 1):
                if index_format == 1:
                    start, end = self.unpack(">II", index + 8 + 4 * (g - first))
                elif index_format == 3:
                    start, end = self.unpack(">HH", index + 8 + 2 * (g - first))
                else:
                    break
                at = cbdt + image_offset + start
                if end <= start or at + (end - start) > cbdt_end:
                    continue
                if image_format == 17:
                    height, width = self.unpack(">BB", at)
                    length, png_at = self.unpack(">I", at + 5)[0], at + 9
                elif image_format == 18:
                    height, width = self.unpack(">BB", at)
                    length, png_at = self.unpack(">I", at + 8)[0], at + 12
                else:
                    height = width = 0
                    length, png_at = self.unpack(">I", at)[0], at + 4
                png = self.data[png_at:png_at + length]
                if len(png) == length and png.startswith(b"\x89PNG\r\n\x1a\n"):
                    result[g] = (width, height, png)
        return result


def png_size(png):
    if len(png) >= 24 and png[12:16] == b"IHDR":
        return struct.unpack(">II", png[16:24])
    return 0, 0


def plan_noto(font_path, emoji_test, staging):
    with open(font_path, "rb") as f:
        font = Font(f.read())
    cmap, ligatures, bitmaps = font.cmap(), font.ligatures(), font.bitmaps()
    os.makedirs(staging, exist_ok=True)
    seen, jobs, missing = set(), [], 0
    for sequence in read_emoji_test(emoji_test):
        eid = normalised(sequence)
        if not eid or eid in seen:
            continue
        # The font holds no glyph for the variation selectors: shapers drop them.
        glyphs = [cmap.get(s) for s in sequence if s not in (0xFE0E, 0xFE0F)]
        if any(g is None for g in glyphs):
            continue
        glyph = glyphs[0] if len(glyphs) == 1 else ligatures.get(tuple(glyphs))
        if glyph is None or glyph not in bitmaps:
            continue
        seen.add(eid)
        width, height, png = bitmaps[glyph]
        if not width or not height:
            width, height = png_size(png)
        if not width or not height:
            missing += 1
            continue
        # The strike's bitmaps are wider than tall; centre them on a square so that a
        # tile scaled to fill its square keeps the art's proportions.
        side = max(width, height)
        name = file_name(eid)
        wrapper = os.path.join(staging, name + ".svg")
        with open(wrapper, "w", encoding="ascii") as out:
            out.write(
                f'<svg xmlns="http://www.w3.org/2000/svg" width="{side}" height="{side}" '
                f'viewBox="0 0 {side} {side}"><image x="{(side - width) / 2}" '
                f'y="{(side - height) / 2}" width="{width}" height="{height}" '
                f'href="data:image/png;base64,{base64.b64encode(png).decode("ascii")}"/></svg>'
            )
        jobs.append((wrapper, name))
    if missing:
        print(f"emoji_art: {missing} bitmaps without a readable size skipped", file=sys.stderr)
    return jobs


def scalars_from_name(base):
    try:
        values = tuple(int(part, 16) for part in base.split("-"))
    except ValueError:
        return None
    if any(v > 0x10FFFF for v in values):
        return None
    return values


def plan_folder(source_dir, emoji_test):
    wanted = {}
    for sequence in read_emoji_test(emoji_test):
        wanted.setdefault(normalised(sequence), sequence)
    found = {}
    for entry in sorted(os.listdir(source_dir)):
        base, dot, extension = entry.rpartition(".")
        if not dot or extension.lower() != "svg":
            continue
        scalars = scalars_from_name(base)
        if not scalars:
            continue
        eid = normalised(scalars)
        if eid not in wanted:
            continue
        # Of two files that normalise alike, the one spelled like the qualified sequence wins.
        if eid not in found or scalars == wanted[eid]:
            found[eid] = os.path.join(source_dir, entry)
    return [(path, file_name(eid)) for eid, path in sorted(found.items())]


def main(argv):
    try:
        if len(argv) == 5 and argv[1] == "noto":
            jobs = plan_noto(argv[2], argv[3], argv[4])
        elif len(argv) == 4 and argv[1] == "folder":
            jobs = plan_folder(argv[2], argv[3])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (OSError, FontError) as error:
        print(f"emoji_art: {error}", file=sys.stderr)
        return 1
    for source, name in jobs:
        if "\t" in source or "\n" in source:
            continue
        print(f"{source}\t{name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
