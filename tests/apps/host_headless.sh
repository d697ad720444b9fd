#!/usr/bin/env bash
# The host program end to end: its help, a refused option, and a headless run that
# writes the frames of two displays and the preview.
#   host_headless.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"

help=$("$bin/blinkvista" --help)
for option in --headless --display --preview --window --fullscreen --scale --window-id --root --seconds \
              --frames --fps --keys --out --every --mode --version --print-settings XSCREENSAVER_WINDOW; do
  grep -q -- "$option" <<<"$help" || fail "--help does not mention $option"
done

set +e
"$bin/blinkvista" --display nonsense >/dev/null 2>"$work/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a refused option exits with $rc"
grep -q 'is not WIDTHxHEIGHT' "$work/err" || fail "no reason given: $(cat "$work/err")"
# An id beyond X's 29 bits names no window; cut to 32 bits it would name another one.
set +e
"$bin/blinkvista" --window-id 0x100200001 >/dev/null 2>"$work/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a window id beyond X's ids exits with $rc"
grep -q '"0x100200001" is not a window id' "$work/err" || fail "no reason given: $(cat "$work/err")"

"$bin/blinkvista" --version | grep -qE '^Blinkvista [0-9]+\.[0-9]+' || fail "no version line"

# A mode that draws from its first frame: what Random draws may first draw after 40 frames.
timeout 120 "$bin/blinkvista" --headless --mode PatternsInTheRain --display 320x180@2 --display 160x100 --preview 74x46 \
  --frames 40 --every 10 --out "$work/out" >/dev/null 2>"$work/log" || fail "the run failed: $(tail -5 "$work/log")"
for place in display-0:640:360 display-1:160:100 preview:74:46; do
  IFS=: read -r name width height <<<"$place"
  files=("$work/out/$name"-frame-*.png)
  [ -e "${files[0]}" ] || fail "no frames of $name"
  [ "$(png_number "${files[0]}" 16)" -eq "$width" ] || fail "$name frames are not $width wide"
  [ "$(png_number "${files[0]}" 20)" -eq "$height" ] || fail "$name frames are not $height high"
done
echo "host_headless: all checks passed"
