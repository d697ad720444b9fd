#!/usr/bin/env bash
# A stored change interval that the interval pop-up does not offer is read as its
# default (ten minutes) with a log line, so that Random never rebuilds the canvases
# without pause; offered intervals are kept, and the timer is never shorter than the
# shortest offered one.
#   change_interval.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
defaults() { "$bin/blinkvista-defaults" "$@"; }
domain=eu.blinkvista.Blinkvista

installs() { grep -c 'Next up saver' "$work/log" || true; }

# One display, one second of host frames: the canvas is installed once.
for stored in "-int 1" "-int 59" "-int -5" "-string often" "-int 9000000000000000000" "-float 3600.5" "-bool YES"; do
  defaults delete $domain >/dev/null 2>&1 || true
  defaults write $domain buildNumber -int 60
  defaults write $domain repertoryCode Random
  # shellcheck disable=SC2086
  defaults write $domain effectChangeInterval $stored
  run --display 320x180 --frames 60
  grep -q '☢️ The stored effectChangeInterval .* is not an interval the settings offer; using 36000' "$work/log" ||
    fail "$stored: no log line for the interval"
  grep -q 'Change timer: next modes in 600 seconds' "$work/log" || fail "$stored: the timer is not the default's"
  [ "$(installs)" -eq 1 ] || fail "$stored: the canvas was installed $(installs) times"
done

# Offered intervals are read as stored, without a line.
for pair in 3600:60 648000:10800 0:none; do
  IFS=: read -r ticks seconds <<<"$pair"
  defaults write $domain effectChangeInterval -int "$ticks"
  run --display 320x180 --frames 20
  ! grep -q 'not an interval the settings offer' "$work/log" || fail "$ticks was not taken as offered"
  if [ "$seconds" = none ]; then
    ! grep -q 'Change timer:' "$work/log" || fail "Never armed a timer"
  else
    grep -q "Change timer: next modes in $seconds seconds" "$work/log" || fail "$ticks ticks are not $seconds seconds"
  fi
done

# The three-second entry exists only behind its switch.
defaults write $domain effectChangeInterval -int 180
CORVEXHOME=YES run --display 320x180 --frames 20
grep -q 'Change timer: next modes in 3 seconds' "$work/log" || fail "180 ticks with the switch are not 3 seconds"
run --display 320x180 --frames 20
grep -q 'using 36000' "$work/log" || fail "180 ticks without the switch were taken"
echo "change_interval: all checks passed"
