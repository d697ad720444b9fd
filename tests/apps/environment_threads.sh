#!/usr/bin/env bash
# The hack puts Mesa's shader cache variables into its environment while it is the only
# thread: with glibc a setenv races with the getenv calls of every other thread (the file
# manager's, fontconfig's, Mesa's). A preloaded library reports each change with the
# number of threads at that moment.
#   environment_threads.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
watch=${BLINKVISTA_ENVIRONMENT_WATCH:-}
[ -f "$watch" ] || { echo "environment_threads: skipped, no environment watch library"; exit 77; }
unset MESA_SHADER_CACHE_DISABLE MESA_GLSL_CACHE_DISABLE MESA_SHADER_CACHE_DIR MESA_GLSL_CACHE_DIR

# watched LOG ARGS...: runs the hack with the watch; its log is LOG.
watched() {
  local log=$1; shift
  LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$watch" timeout 300 "$bin/blinkvista" "$@" >/dev/null 2>"$log" ||
    fail "blinkvista $* failed: $(tail -5 "$log")"
}
# checked LOG: Mesa's variables were set, and every change was made while the process had
# one thread.
checked() {
  grep -q '^environment-watch: setenv MESA_SHADER_CACHE_DIR with 1 thread$' "$1" ||
    fail "Mesa's cache folder was not set with one thread: $(grep -m3 'environment-watch: .* MESA_' "$1" || echo none)"
  if grep '^environment-watch: ' "$1" | grep -v ' with 1 thread$'; then
    fail "the environment was changed while other threads ran"
  fi
}

watched "$work/headless.log" --headless --display 320x180 --mode Speckle --frames 30
checked "$work/headless.log"
[ -d "$XDG_CACHE_HOME/eu.blinkvista.Blinkvista/mesa" ] || fail "Mesa's cache is not in the hack's caches folder"

# GTK's windows draw with GL too.
if [ -n "${DISPLAY:-}" ]; then
  watched "$work/configure.log" --configure --seconds 3
  checked "$work/configure.log"
fi

# --help and --version leave the environment alone.
for option in --help --version; do
  watched "$work/option.log" "$option"
  grep -q 'environment-watch: .* MESA_' "$work/option.log" && fail "$option changed Mesa's variables"
done
echo "environment_threads: all checks passed"
