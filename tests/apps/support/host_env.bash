# Sourced by the end-to-end tests of the host program, with the folder of the built
# programs as $1: a private home for the test, removed when it ends, and shared helpers.
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export LIBGL_ALWAYS_SOFTWARE=1
# The tests read Info lines, which the log leaves out unless asked.
export BLINKVISTA_LOG_LEVEL=info

fail() { echo "FAIL: $*" >&2; exit 1; }
# A PNG's width or height: the big-endian number at byte 16 or 20.
png_number() { od -An -tu1 -j"$2" -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
# A headless run of the saver; its log is in $work/log.
# A sanitizer's report is shown whole: its last lines are only the legend.
run() {
  timeout 300 "$bin/blinkvista" --headless "$@" >/dev/null 2>"$work/log" ||
    fail "the run failed: $(grep -m1 -A60 'ERROR: [A-Za-z]*Sanitizer' "$work/log" || tail -5 "$work/log")"
}
