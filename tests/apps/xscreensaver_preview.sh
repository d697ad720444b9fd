#!/usr/bin/env bash
# The preview pane of XScreenSaver's settings GUI: it runs the programs line,
# "blinkvista --root", with --window-id of its pane appended. As in XScreenSaver's own
# hacks the window id wins, also over the daemon's XSCREENSAVER_WINDOW: the emoji art
# is in the pane, as the X server's picture of it shows, and the daemon's window stays
# black.
#   xscreensaver_preview.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
source "$(dirname "$0")/support/x_server.bash"
support=$(dirname "$0")/support

x_server -screen 0 640x400x24
export DISPLAY=$display
# A window as the daemon's and, beside it, the pane of the settings GUI.
x_windows cover 6 300x200+330+10
x_windows pane 7 296x184+10+10
cover=$(awk '{ print $2 }' "$work/cover")
pane=$(awk '{ print $2 }' "$work/pane")

XSCREENSAVER_WINDOW=$cover timeout 300 "$bin/blinkvista" --root --mode Speckle --window-id "$pane" \
  >/dev/null 2>"$work/log" &
hack=$!
ended_at_exit+=("$hack")
# The pane fills with art as Speckle draws; the limit only turns a hang into a failure.
picture=
for _ in $(seq 600); do
  kill -0 "$hack" 2>/dev/null || fail "the hack ended: $(tail -5 "$work/log")"
  picture=$(python3 "$support/x_window_picture.py" "$pane")
  [ "$(cut -d' ' -f3 <<<"$picture")" -ge 2000 ] && break
  sleep 0.1
done
output=${BLINKVISTA_TEST_OUTPUT:-${TMPDIR:-/tmp}/blinkvista-test-output}
mkdir -p "$output"
picture=$(python3 "$support/x_window_picture.py" "$pane" "$output/xscreensaver-preview-pane.png")
read -r width height colourful _ <<<"$picture"
[ "$width x $height" = "296 x 184" ] || fail "the pane is $width x $height"
# Speckle covers its easel with emoji: a good part of the pane is colourful.
[ "$colourful" -ge 2000 ] || fail "no emoji art in the pane: $colourful colourful pixels of $((width * height))"
read -r width height colourful dark <<<"$(python3 "$support/x_window_picture.py" "$cover")"
[ "$dark" -eq $((width * height)) ] || fail "the daemon's window was drawn into: $dark of $((width * height)) black"
grep -q "Drawing into X window $pane of 296 x 184" "$work/log" ||
  fail "the hack did not say it draws into the pane: $(grep 'Drawing into' "$work/log")"

status=0
kill -TERM "$hack"
wait "$hack" || status=$?
[ "$status" -eq 143 ] || fail "SIGTERM ended the hack with status $status: $(tail -3 "$work/log")"
echo "xscreensaver_preview: all checks passed"
