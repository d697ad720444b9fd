#!/usr/bin/env bash
# blinkvista --about end to end, in the light and in the dark appearance: the page
# loads, its picture is written, Escape ends the sheet and the program with status 0.
#   about_window.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"

"$bin/blinkvista" --help | grep -q -- '--about' || fail "--help does not mention --about"

# The mean brightness of the picture's middle band (the page's text area).
brightness() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
at, idat, w, h = 8, b"", 0, 0
while at < len(data):
    n, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IHDR": w, h, depth, ctype = struct.unpack(">IIBB", data[at + 8:at + 18])
    if kind == b"IDAT": idat += data[at + 8:at + 8 + n]
    at += 12 + n
raw, bpp = zlib.decompress(idat), 4
stride, rows, prev = w * bpp, [], bytearray(w * bpp)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line); prev = line
band = [sum(r[x * 4:x * 4 + 3]) / 3 for r in rows[h // 3:h // 2] for x in range(w)]
print(int(sum(band) / len(band)))
PY
}

for look in light dark; do
  if [ "$look" = dark ]; then
    mkdir -p "$XDG_CONFIG_HOME/gtk-4.0"
    printf '[Settings]\ngtk-application-prefer-dark-theme=1\n' >"$XDG_CONFIG_HOME/gtk-4.0/settings.ini"
  fi
  set +e
  timeout 120 "$bin/blinkvista" --about --out "$work/$look" --keys "3:escape" >"$work/$look.log" 2>&1
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || fail "--about ($look) ended with $rc: $(tail -5 "$work/$look.log")"
  [ -s "$work/$look/about-window.png" ] || fail "no about-window.png ($look)"
  [ "$(png_number "$work/$look/about-window.png" 16)" -ge 340 ] || fail "the $look picture is too narrow"
  value=$(brightness "$work/$look/about-window.png")
  if [ "$look" = light ]; then [ "$value" -gt 180 ] || fail "the light page is dark ($value)"
  else [ "$value" -lt 110 ] || fail "the dark page is light ($value)"; fi
done
