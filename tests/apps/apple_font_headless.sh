#!/usr/bin/env bash
# The "Apple" brand end to end: with a built colour-emoji font where the saver looks for
# one (Downloads/Apple Color Emoji.ttc), a headless run lists the brand's types and its
# frames show the font's glyphs; with a damaged font there, the saver runs on the other
# brands.
#   apple_font_headless.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
mkdir -p "$work/Downloads"

"$bin/write_font_corpus" "$work/corpus" --colours >"$work/colours"
cp "$work/corpus/fixture-second-face.ttc" "$work/Downloads/Apple Color Emoji.ttc"
# A store without a build number is reset at start-up. The fixture has images of a few
# emoji only, some in one strike; of the flags it has 🇸🇭, in both.
"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista buildNumber -int 52
"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista ssld_Global_brandName -string Apple
"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista ssld_Global_emojiBags -string flags

run --display 320x180 --mode Speckle --seconds 8 --every 60 --out "$work/out"
grep -q 'Types = \["Apple_20", "Apple_40", ' "$work/log" || fail "no Apple types: $(grep 'Types =' "$work/log")"
# Speckle's emoji are large: a solid glyph image shows as an area of exactly its colour.
python3 - "$work/colours" "$work/out"/display-0-frame-*.png <<'PY' || fail "no glyph of the font in the frames"
import struct, sys, zlib
from collections import Counter

def rgb_pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    previous, pixels = bytearray(stride), Counter()
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = previous[x], previous[x - bpp] if x >= bpp else 0
            if kind == 1: line[x] = (line[x] + a) & 255
            elif kind == 2: line[x] = (line[x] + b) & 255
            elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        pixels.update(tuple(line[x:x + 3]) for x in range(0, stride, bpp))
        previous = line
    return pixels

colours = {tuple(int(v) for v in line.split()) for line in open(sys.argv[1]) if line.strip()}
seen = sum((rgb_pixels(path) for path in sys.argv[2:]), Counter())
sys.exit(0 if any(seen[c] >= 400 for c in colours) else 1)
PY

# A damaged font (the collection cut short, its tables past the end) leaves the brand
# out; the other brands still draw.
head -c 1000 "$work/corpus/fixture-second-face.ttc" >"$work/Downloads/Apple Color Emoji.ttc"
run --display 320x180 --mode Speckle --frames 20
grep -q "Cannot read the font file" "$work/log" || fail "the damaged font was not refused as such: $(grep -i font "$work/log" | head -3)"
grep -q 'Types = \["Apple' "$work/log" && fail "a broken font still gives Apple types"
grep -q 'Types = \["NotoEmoji' "$work/log" || fail "no other brands: $(grep 'Types =' "$work/log")"
echo "apple_font_headless: all checks passed"
