#!/usr/bin/env bash
# The command line describes itself: --help lists every mode code with its title and the
# keys, an unknown --mode ends with status 2 naming the codes, blinkvista-defaults --help
# names the settings on stdout. The log keeps Info lines out of stderr unless asked.
#   host_cli.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"

help=$("$bin/blinkvista" --help)
codes=$(sed -n '/^Modes (--mode CODE/,/^$/p' <<<"$help" | sed -n 's/^  \([A-Za-z]*\)  *\(.*\)$/\1=\2/p')
[ "$(wc -l <<<"$codes")" -eq 19 ] || fail "--help lists $(wc -l <<<"$codes") modes, not the 18 and Random: $codes"
for pair in DuckDrops=Drops GooseAllEmojisParade=All-Emoji\ Parade Blank=Blank Random=Random BucketParty=Bucket\ Party; do
  grep -qxF "$pair" <<<"$codes" || fail "--help does not list $pair"
done
for key in d i b n o R r s , p; do
  grep -qE "^  $key  +[a-z]" <<<"$help" || fail "--help does not describe the key $key"
done
grep -q '^  1 ... 9, 0 ' <<<"$help" || fail "--help does not describe the digits"

status=0
"$bin/blinkvista" --mode Nope --headless --frames 1 >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "--mode Nope ended with $status, not 2"
grep -q '"Nope" is no mode code' "$work/err" || fail "no reason given: $(cat "$work/err")"
grep -q 'DuckDrops, DuckSinus' "$work/err" || fail "the codes are not named: $(cat "$work/err")"

status=0
"$bin/blinkvista-defaults" --help >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "blinkvista-defaults --help ended with $status"
[ ! -s "$work/err" ] || fail "blinkvista-defaults --help wrote to stderr: $(cat "$work/err")"
for key in repertoryCode multipleDisplayMode selectedCodesForRandomSaver effectChangeInterval updateCheck buildNumber; do
  grep -q "^  $key " "$work/out" || fail "blinkvista-defaults --help does not name $key"
done
grep -q '1/60 second' "$work/out" || fail "the interval's unit is not named"
grep -q '0 the mode on the main' "$work/out" || fail "the display modes are not named"
status=0
"$bin/blinkvista-defaults" frobnicate >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q '^usage:' "$work/err" || fail "a wrong command does not give the usage on stderr with 2"

# Info lines only when asked: by default Default, Error and Fault reach stderr.
unset BLINKVISTA_LOG_LEVEL BLINKVISTA_LOG_DEBUG
"$bin/blinkvista" --headless --display 320x180 --mode Speckle --frames 20 >/dev/null 2>"$work/quiet.log" ||
  fail "the quiet run failed: $(tail -5 "$work/quiet.log")"
grep -q '<Default> Next up saver' "$work/quiet.log" || fail "no Default lines: $(head -3 "$work/quiet.log")"
grep -q '<Info>\|<Debug>' "$work/quiet.log" && fail "Info lines by default: $(grep -m3 '<Info>\|<Debug>' "$work/quiet.log")"
BLINKVISTA_LOG_LEVEL=info "$bin/blinkvista" --headless --display 320x180 --mode Speckle --frames 20 >/dev/null \
  2>"$work/info.log" || fail "the info run failed: $(tail -5 "$work/info.log")"
grep -q '<Info>' "$work/info.log" || fail "BLINKVISTA_LOG_LEVEL=info brought no Info lines"
grep -q '<Debug>' "$work/info.log" && fail "Debug lines at info"
BLINKVISTA_LOG_LEVEL=loud "$bin/blinkvista" --version >/dev/null 2>"$work/err"
grep -q 'BLINKVISTA_LOG_LEVEL "loud" is none of' "$work/err" || fail "an unknown level is not named: $(cat "$work/err")"
echo "host_cli: all checks passed"
