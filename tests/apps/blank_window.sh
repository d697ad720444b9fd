#!/usr/bin/env bash
# The blank mode in the window XScreenSaver gives, made white here so that a picture
# that never reaches it is seen: the window turns black when the mode starts, and again
# after another window covered it and went, since the X server keeps no picture of it.
#   blank_window.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
source "$(dirname "$0")/support/x_server.bash"
support=$(dirname "$0")/support

x_server -screen 0 320x200x24
export DISPLAY=$display
x_windows daemon 6 --white 240x150+20+20
window=$(awk '{ print $2 }' "$work/daemon")

XSCREENSAVER_WINDOW=$window timeout 300 "$bin/blinkvista" --root --mode Blank >/dev/null 2>"$work/log" &
hack=$!
ended_at_exit+=("$hack")
# Polls until the whole window is black; the limit only turns a hang into a failure.
all_black() {
  local what=$1 picture width height dark
  for _ in $(seq 300); do
    kill -0 "$hack" 2>/dev/null || fail "the hack ended: $(tail -5 "$work/log")"
    picture=$(python3 "$support/x_window_picture.py" "$window")
    read -r width height _ dark <<<"$picture"
    [ "$dark" -eq $((width * height)) ] && return 0
    sleep 0.1
  done
  fail "$what: $dark of $((width * height)) pixels black: $(grep -E 'Next up|Error' "$work/log" | tail -3)"
}
for _ in $(seq 600); do grep -q 'Next up saver "Blank"' "$work/log" && break; sleep 0.1; done
all_black "at the start"

# A window over it, then gone: the server fills the uncovered window with its white.
x_windows cover 7 300x180+0+0
exec 7>&-
for _ in $(seq 100); do
  [ "$(python3 "$support/x_window_picture.py" "$(awk '{ print $2 }' "$work/cover")" 2>/dev/null)" = "" ] && break
  sleep 0.1
done
all_black "after another window covered it"

status=0
kill -TERM "$hack"
wait "$hack" || status=$?
[ "$status" -eq 143 ] || fail "SIGTERM ended the hack with status $status: $(tail -3 "$work/log")"
echo "blank_window: all checks passed"
