# Sourced after host_env.bash by the end-to-end tests that need an X server of their own:
#   x_server ARGS...            starts Xvfb with ARGS; its name is in $display
#   x_windows NAME FD [WxH+X+Y] stand-ins for the daemon's windows (one per X screen) or
#                               the settings GUI's pane (one of that geometry), listed as
#                               "SCREEN 0xID" in $work/NAME, alive while descriptor FD is open
# Processes a test adds to $ended_at_exit are stopped when it ends; then the windows and
# the server go, and $work with them.
command -v Xvfb >/dev/null || { echo "$(basename "$0" .sh): skipped, no Xvfb"; exit 77; }

server=
window_helpers=()
window_descriptors=()
ended_at_exit=()
x_cleanup() {
  local pid fd
  for pid in "${ended_at_exit[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  for fd in "${window_descriptors[@]}"; do eval "exec $fd>&-" 2>/dev/null || true; done
  for pid in "${window_helpers[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap x_cleanup EXIT

x_server() {
  Xvfb -displayfd 3 "$@" -nolisten tcp 3>"$work/number" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 100); do [ -s "$work/number" ] && break; sleep 0.1; done
  [ -s "$work/number" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  display=":$(head -1 "$work/number")"
}

x_windows() {
  local name=$1 fd=$2
  shift 2
  mkfifo "$work/hold-$name"
  DISPLAY=$display python3 "$(dirname "${BASH_SOURCE[0]}")/x_windows.py" "$@" <"$work/hold-$name" >"$work/$name" &
  window_helpers+=($!)
  eval "exec $fd>\"\$work/hold-\$name\""
  window_descriptors+=("$fd")
  # The helper prints its whole list at once.
  for _ in $(seq 100); do [ -s "$work/$name" ] && break; sleep 0.1; done
  [ -s "$work/$name" ] || fail "no $name window"
}
