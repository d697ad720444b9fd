#!/usr/bin/env bash
# blinkvista --configure end to end: without a display it says so; with one the sheet's
# picture is written, escape cancels and leaves the stored settings as they were, return
# stores the shown mode's settings and the mode, --seconds cancels.
#   configure_sheet.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"

"$bin/blinkvista" --help | grep -q -- '--configure' || fail "--help does not mention --configure"

set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$bin/blinkvista" --configure >"$work/nodisplay.log" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "without a display --configure ended with $rc"
grep -q "needs a display" "$work/nodisplay.log" || fail "without a display nothing says why: $(cat "$work/nodisplay.log")"

settings() { "$bin/blinkvista" --print-settings | tail -n +3; }
configure() {
  timeout 300 "$bin/blinkvista" --configure "$@" >"$work/run.log" 2>&1 || fail "--configure $* failed: $(tail -5 "$work/run.log")"
}

# A first run stores the build number and the reset settings; the sheet starts from them.
timeout 300 "$bin/blinkvista" --headless --frames 2 >/dev/null 2>&1 || fail "the first run failed"
before=$(settings)
echo "$before" | grep -q 'ssld_' && fail "the first run stored mode settings already: $before"

configure --out "$work/out" --keys "2:escape"
grep -q "Configure sheet ended: Cancel" "$work/run.log" || fail "escape did not cancel: $(tail -3 "$work/run.log")"
[ -s "$work/out/configure-sheet.png" ] || fail "no configure-sheet.png"
[ "$(png_number "$work/out/configure-sheet.png" 16)" -ge 400 ] || fail "the sheet's picture is too narrow"
[ "$(settings)" = "$before" ] || fail "Cancel changed the stored settings"

configure --keys "2:return"
grep -q "Configure sheet ended: OK" "$work/run.log" || fail "return did not end with OK: $(tail -3 "$work/run.log")"
after=$(settings)
echo "$after" | grep -q 'repertoryCode = Random;' || fail "OK stored no mode: $after"
echo "$after" | grep -q 'ssld_Global_emojiBags = ' || fail "OK stored none of the shown mode's lines: $after"
echo "$after" | grep -q 'multipleDisplayMode = 0;' || fail "OK stored no display mode: $after"
# Random's codes (sorted) and the change interval, which the first run did not store.
echo "$before" | grep -q 'selectedCodesForRandomSaver\|effectChangeInterval = ' && fail "the first run stored Random's values: $before"
echo "$after" | grep -A1 'selectedCodesForRandomSaver = (' | grep -q 'Alphabet,' || fail "OK stored no sorted Random codes: $after"
echo "$after" | grep -q 'effectChangeInterval = 36000;' || fail "OK stored no change interval: $after"

configure --seconds 2
grep -q "Configure sheet ended: Cancel" "$work/run.log" || fail "--seconds did not cancel"

# OK on a store that cannot write (the file size limit stands in for a read-only folder,
# which root could still write): an alert on the sheet says so, return closes it, and the
# closing line and the status tell the caller. The log goes through a pipe, which the
# limit leaves alone.
set +e
(ulimit -f 0; trap '' XFSZ; exec timeout 300 "$bin/blinkvista" --configure --keys "2:return 4:return") 2>&1 |
  cat >"$work/full.log"
rc=${PIPESTATUS[0]}
set -e
[ "$rc" -eq 1 ] || fail "OK that stored nothing ended with $rc: $(tail -3 "$work/full.log")"
grep -q "^Configure sheet ended: OK, not stored: cannot write .*eu.blinkvista.Blinkvista.json (File too large)$" \
  "$work/full.log" || fail "no closing line that says why: $(tail -3 "$work/full.log")"
[ "$(settings)" = "$after" ] || fail "OK that stored nothing changed the stored settings"

# A settings file made read-only in a writable folder stays as it is, with the same alert
# and closing line, and keeps its mode.
file="$XDG_CONFIG_HOME/blinkvista/eu.blinkvista.Blinkvista.json"
[ -f "$file" ] || fail "no settings file at $file"
chmod 0400 "$file"
set +e
timeout 300 "$bin/blinkvista" --configure --keys "2:return 4:return" >"$work/readonly.log" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "OK on a read-only settings file ended with $rc: $(tail -3 "$work/readonly.log")"
grep -q "^Configure sheet ended: OK, not stored: cannot write $file (Permission denied)$" "$work/readonly.log" ||
  fail "no closing line for the read-only file: $(tail -3 "$work/readonly.log")"
[ "$(stat -c %a "$file")" = 400 ] || fail "the read-only settings file is now of mode $(stat -c %a "$file")"
[ "$(settings)" = "$after" ] || fail "OK on a read-only settings file changed the stored settings"
chmod 0640 "$file"
configure --keys "2:return"
grep -q "Configure sheet ended: OK$" "$work/run.log" || fail "OK on a writable file did not store: $(tail -3 "$work/run.log")"
[ "$(stat -c %a "$file")" = 640 ] || fail "a rewrite changed the settings file's mode to $(stat -c %a "$file")"
