#!/usr/bin/env bash
# The preview pane of XScreenSaver's settings GUI: it runs the programs line,
# "blinkvista --root", with --window-id of its pane appended. As in XScreenSaver's own
# hacks the window id wins, also over the daemon's XSCREENSAVER_WINDOW: the emoji art
# is in the pane, as the X server's picture of it shows, and the daemon's window stays
# black.
#   xscreensaver_preview.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
command -v Xvfb >/dev/null || { echo "xscreensaver_preview: skipped, no Xvfb"; exit 77; }
support=$(dirname "$0")/support

server=
helpers=()
hack=
cleanup() {
  [ -n "$hack" ] && kill "$hack" 2>/dev/null && wait "$hack" 2>/dev/null || true
  exec 6>&- 7>&- 2>/dev/null || true
  for helper in "${helpers[@]}"; do wait "$helper" 2>/dev/null || true; done
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 640x400x24 -nolisten tcp 3>"$work/number" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do [ -s "$work/number" ] && break; sleep 0.1; done
[ -s "$work/number" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/number")"

# A window as the daemon's and, beside it, the pane of the settings GUI; each lives
# while its descriptor is open.
window() {
  local name=$1 fd=$2 geometry=$3
  mkfifo "$work/hold-$name"
  python3 "$support/x_windows.py" "$geometry" <"$work/hold-$name" >"$work/$name" &
  helpers+=($!)
  eval "exec $fd>\"\$work/hold-\$name\""
  for _ in $(seq 100); do [ -s "$work/$name" ] && break; sleep 0.1; done
  [ -s "$work/$name" ] || fail "no $name window"
}
window cover 6 300x200+330+10
window pane 7 296x184+10+10
cover=$(awk '{ print $2 }' "$work/cover")
pane=$(awk '{ print $2 }' "$work/pane")

XSCREENSAVER_WINDOW=$cover timeout 300 "$bin/blinkvista" --root --mode Speckle --window-id "$pane" \
  >/dev/null 2>"$work/log" &
hack=$!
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
hack=
[ "$status" -eq 143 ] || fail "SIGTERM ended the hack with status $status: $(tail -3 "$work/log")"
echo "xscreensaver_preview: all checks passed"
