#!/usr/bin/env bash
# The info label on screen: after "d" the frames that --out writes show the label in
# their lower right corner, on its F3C04E background with dark red text, one line as
# wide as the rendering data needs; before the key the corner is the mode's own.
#   info_label.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
pixels() { python3 "$(dirname "$0")/support/png_pixels.py" "$@"; }
"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista buildNumber -int 60

run --mode DuckDrops --keys "1:d" --seconds 3 --out "$work/out"
frames=("$work/out"/display-0-frame-*.png)
[ "${#frames[@]}" -ge 2 ] || fail "only ${#frames[@]} frames"
last="${frames[-1]}"
[ "$(pixels "$last")" = "1920 1080" ] || fail "the frames are not 1920 x 1080"

# The label's background: F3C04E, give or take a step of the colour conversion.
label='function abs(v) { return v < 0 ? -v : v }
       function isLabel(r, g, b) { return abs(r - 243) <= 2 && abs(g - 192) <= 2 && abs(b - 78) <= 2 }
       function isText(r, g, b) { return r >= 60 && r <= 200 && g <= 90 && b <= 60 }
       function inLabel(r, g, b) { return r >= 100 && g >= 20 && b <= 110 }'
# The run of pixels from the right end of a row or the bottom end of a column that lie
# in the label (its background, its glyphs and their edges), and how many of them are
# the background.
run_from_end() {
  awk "$label"' { inside[NR] = inLabel($2, $3, $4); bg[NR] = isLabel($2, $3, $4) }
                 END { n = 0; b = 0; for (i = NR; i >= 1 && inside[i]; --i) { ++n; b += bg[i] } print n, b }'
}

read -r width background < <(pixels "$last" row:-1 | run_from_end)
[ "$width" -ge 500 ] || fail "the label along the bottom edge is $width pixels wide"
[ "$width" -lt 1920 ] || fail "the whole bottom edge is the label's colour"
[ "$((background * 10))" -ge "$((width * 6))" ] || fail "only $background of $width pixels are the label's background"
read -r height background < <(pixels "$last" column:-2 | run_from_end)
[ "$height" -ge 20 ] && [ "$height" -le 40 ] || fail "the label is $height pixels high, not one line of 20 points"
# Text in the label: dark red glyph pixels between the label's edges.
text=$(pixels "$last" "row:-$((height / 2))" |
       awk -v from=$((1920 - width)) "$label"' $1 >= from && isText($2, $3, $4) { ++n } END { print n + 0 }')
[ "$text" -ge 40 ] || fail "only $text text pixels on the label's middle line"
# Above the label and before the key: no label.
[ "$(pixels "$last" "-2,-$((height + 3))" | awk "$label"' { print isLabel($2, $3, $4) }')" = 0 ] ||
  fail "the label reaches above its line"
early="${frames[0]}"
[ "$(pixels "$early" -2,-2 | awk "$label"' { print isLabel($2, $3, $4) }')" = 0 ] || fail "a label before the key"
grep -q 'DuckDrops' "$work/log" || fail "DuckDrops did not run"
echo "info_label: all checks passed"
