#!/usr/bin/env bash
# What a user's log gets from an ordinary activation: the hack run as the daemon runs it,
# with the stored settings of an earlier run, no Apple Color Emoji font (as on every
# machine but Apple's), no network and the update check off, writes no Error or Fault
# line from its start to the daemon's SIGTERM. The missing font is said once, at the
# default level.
#   quiet_log.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
source "$(dirname "$0")/support/x_server.bash"
# The user sees the default level; Info lines are no errors either way.
unset BLINKVISTA_LOG_LEVEL
"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista buildNumber -int 52 >/dev/null
"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista updateCheck -bool false >/dev/null

x_server -screen 0 480x300x24
x_windows windows 6
window=$(awk '{ print $2 }' "$work/windows")

# No Error line, and the missing font said once at the default level.
quiet() {
  local how=$1
  errors=$(grep -E '<(Error|Fault)>' "$work/log" || true)
  [ -z "$errors" ] || fail "$how: the log has errors: $errors"
  fc-list 2>/dev/null | grep -qi 'Apple Color Emoji' && return
  [ "$(grep -c 'Apple Color Emoji' "$work/log")" -eq 1 ] ||
    fail "$how: the missing font is not said once: $(grep 'Apple Color Emoji' "$work/log")"
  grep -q '<Default> The font "Apple Color Emoji" is not installed' "$work/log" ||
    fail "$how: the missing font is not said at the default level: $(grep 'Apple Color Emoji' "$work/log")"
}

# Stopped by the daemon.
DISPLAY=$display XSCREENSAVER_WINDOW=$window timeout 300 "$bin/blinkvista" --root >/dev/null 2>"$work/log" &
hack=$!
ended_at_exit+=("$hack")
for _ in $(seq 600); do grep -q 'Next up saver' "$work/log" && break; sleep 0.1; done
grep -q 'Next up saver' "$work/log" || fail "no mode started: $(tail -5 "$work/log")"
sleep 3
status=0
kill -TERM "$hack"
wait "$hack" || status=$?
[ "$status" -eq 143 ] || fail "SIGTERM ended the hack with status $status: $(tail -3 "$work/log")"
quiet "stopped by SIGTERM"

# Ended by its own clock, through the program's whole exit.
DISPLAY=$display XSCREENSAVER_WINDOW=$window timeout 300 "$bin/blinkvista" --root --seconds 3 >/dev/null 2>"$work/log" ||
  fail "the timed run failed: $(tail -3 "$work/log")"
quiet "ended after its seconds"
echo "quiet_log: all checks passed"
