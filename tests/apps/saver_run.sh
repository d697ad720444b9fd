#!/usr/bin/env bash
# The saver in the host program, headless: frames of two displays and the preview with
# a contact sheet, the blank mode beside the main display, the fallback for an unknown
# stored mode, a mode asked for on the command line that is not stored, and scripted
# keys that store the next mode and write a screenshot to the desktop folder.
#   saver_run.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
export XDG_DESKTOP_DIR="$work/Desktop"
mkdir -p "$XDG_DESKTOP_DIR"
defaults() { "$bin/blinkvista-defaults" "$@"; }

# A fresh store: the settings are reset, one mode runs on the main display, Blank elsewhere.
# A mode that draws from its first frame (what Random draws may first draw after 40 frames);
# the first frame of a large display can still be on the GPU at frame 0.
run --display 1920x1080@2 --display 1280x800@1 --preview 296x184 --frames 60 --every 20 --mode PatternsInTheRain \
  --out "$work/out"
for place in display-0:3840:2160 display-1:1280:800 preview:296:184; do
  IFS=: read -r name width height <<<"$place"
  files=("$work/out/$name"-frame-*.png)
  [ "${#files[@]}" -ge 2 ] || fail "fewer than two frames of $name"
  [ "$(png_number "${files[0]}" 16)" -eq "$width" ] || fail "$name frames are not $width wide"
  [ "$(png_number "${files[0]}" 20)" -eq "$height" ] || fail "$name frames are not $height high"
done
[ -s "$work/out/contact-sheet.png" ] || fail "no contact sheet"
grep -q 'Found buildNumber nil saver in settings. Resetting.' "$work/log" || fail "a fresh store was not reset"
[ "$(grep -c 'Next up saver "Blank"' "$work/log")" -eq 2 ] || fail "display 1 and the preview do not show Blank"

# A stored code the registry does not hold falls back to Speckle.
defaults write eu.blinkvista.Blinkvista buildNumber -int 60
defaults write eu.blinkvista.Blinkvista repertoryCode NoSuchMode
run --display 640x360 --frames 3
grep -q 'Cannot get screen saver description for "NoSuchMode". Using Fallback "Speckle".' "$work/log" ||
  fail "no fallback line"
grep -q 'Next up saver "Speckle"' "$work/log" || fail "Speckle was not installed"

# --mode runs a mode for this run only.
run --display 640x360 --frames 3 --mode Blank
grep -q 'Next up saver "Blank"' "$work/log" || fail "--mode Blank was not run"
[ "$(defaults read eu.blinkvista.Blinkvista repertoryCode)" = NoSuchMode ] || fail "--mode changed the stored mode"

# The comma stores the next mode; "s" writes a screenshot of the first display.
defaults write eu.blinkvista.Blinkvista repertoryCode Speckle
run --display 640x360 --frames 40 --keys "#5:comma #10:s"
next=$(sed -n "s/.*Setting repertory '\([^']*\)'.*/\1/p" "$work/log" | head -1)
[ -n "$next" ] || fail "the comma stored nothing"
[ "$(defaults read eu.blinkvista.Blinkvista repertoryCode)" = "$next" ] || fail "the next mode $next was not stored"
shots=("$XDG_DESKTOP_DIR"/BlinkvistaScreenshot-*.png)
[ -s "${shots[0]}" ] || fail "no screenshot in the desktop folder: $(grep -i screenshot "$work/log" | tail -3)"
[ "$(png_number "${shots[0]}" 16)" -eq 640 ] || fail "the screenshot is not the display's size"
echo "saver_run: all checks passed"
