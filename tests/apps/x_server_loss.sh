#!/usr/bin/env bash
# The X server goes away under a drawing saver, as at a logout or a display manager's
# restart, in its own window, full screen and in a daemon's window, the server ended by
# SIGTERM or SIGKILL: the saver says so in one line and ends with status 1, never by a
# signal and without hanging, and withdraws the mode it shared with other displays.
#   x_server_loss.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
source "$(dirname "$0")/support/x_server.bash"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# "All displays the same": the main display's process shares its mode in a file.
"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista buildNumber -int 60 >/dev/null
"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista multipleDisplayMode -int 1 >/dev/null

# kind: window, fullscreen, daemon (--root into XSCREENSAVER_WINDOW) or pane (--window-id).
loss() {
  local kind=$1 signal=$2 round=$3
  local log="$work/$kind-$signal-$round.log"
  x_server -screen 0 320x200x24
  local -a args=(--mode Speckle)
  local -a environment=(DISPLAY="$display")
  case $kind in
    window) args+=(--window) ;;
    fullscreen) args+=(--fullscreen) ;;
    daemon | pane)
      x_windows "$kind-$round" 6
      local window
      window=$(awk 'NR == 1 { print $2 }' "$work/$kind-$round")
      if [ "$kind" = daemon ]; then
        args+=(--root)
        environment+=(XSCREENSAVER_WINDOW="$window")
      else
        args+=(--window-id "$window")
      fi
      ;;
  esac
  env "${environment[@]}" timeout -s KILL 60 "$bin/blinkvista" "${args[@]}" >/dev/null 2>"$log" &
  local saver=$!
  # The loss comes while frames are drawn: on the main thread and on the GPU's at once.
  for _ in $(seq 300); do grep -q 'Next up saver' "$log" && break; sleep 0.1; done
  grep -q 'Next up saver' "$log" || fail "$kind: the saver did not start: $(tail -3 "$log")"
  sleep "0.$((round % 4))"
  kill "-$signal" "$server"
  wait "$server" 2>/dev/null || true
  # A killed server leaves its lock and socket behind.
  local number=${display#:}
  if [ "$(awk '{ print $1 }' "/tmp/.X$number-lock" 2>/dev/null)" = "$server" ]; then
    rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  fi
  server=
  local status=0
  wait "$saver" || status=$?
  [ "$status" -ne 137 ] || fail "$kind after SIG$signal: the saver hung: $(tail -3 "$log")"
  [ "$status" -eq 1 ] || fail "$kind after SIG$signal: status $status, not 1: $(grep -m1 -A20 'Sanitizer\|Fatal' "$log" || tail -3 "$log")"
  local said
  said=$(grep -c 'The connection to the X server .* is lost: the program ends' "$log" || true)
  [ "$said" -eq 1 ] || fail "$kind after SIG$signal: $said lines about the lost server: $(tail -3 "$log")"
  if [ "$kind" = daemon ]; then
    grep -q 'Shared the mode' "$log" || fail "daemon: the saver shared no mode: $(grep -m3 'share' "$log")"
    [ -z "$(ls -A "$XDG_RUNTIME_DIR/blinkvista")" ] || fail "daemon: the shared mode stayed: $(ls "$XDG_RUNTIME_DIR/blinkvista")"
  fi
  if [ "$kind" = daemon ] || [ "$kind" = pane ]; then
    exec 6>&-
    window_descriptors=()
  fi
  rm -f "$work/number"
}

round=0
for kind in window daemon fullscreen pane daemon; do
  for signal in TERM KILL; do
    round=$((round + 1))
    loss "$kind" "$signal" "$round"
  done
done
echo "x_server_loss: all checks passed"
