#!/usr/bin/env bash
# Under a file-size limit (ulimit -f) the programs end by their status, never by the
# limit's signal: the saver's cold start builds its textures without the disk cache, and a
# settings write too large for the limit is refused with the old file left whole.
#   file_size_limit.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
limit_kb=1024
domain=eu.blinkvista.test.limit
settings="$XDG_CONFIG_HOME/blinkvista/$domain.json"

# limited STATUS_FILE command...: runs the command under the limit, its status in the file.
limited() {
  local status_file=$1; shift
  set +e
  (ulimit -f "$limit_kb"; "$@")
  echo $? >"$status_file"
  set -e
}
# Exit statuses above 128 are the end by a signal (153 for SIGXFSZ).
ended_by_status() {  # ended_by_status WHAT STATUS ALLOWED...
  local what=$1 status=$2; shift 2
  [ "$status" -le 128 ] || fail "$what ended by signal $((status - 128))"
  for allowed in "$@"; do [ "$status" -eq "$allowed" ] && return 0; done
  fail "$what ended with status $status"
}
no_temporary_files() {  # no_temporary_files FOLDER
  local left
  left=$(find "$1" -name '*.tmp-*' -o -name '*.partial')
  [ -z "$left" ] || fail "temporary files left: $left"
}

# The saver's first start on an empty cache: its slice files are far above the limit.
limited "$work/saver-status" timeout 300 "$bin/blinkvista" --headless --display 640x360 --frames 30 \
  --mode PatternsInTheRain >/dev/null 2>"$work/saver.log"
ended_by_status "the saver's cold start" "$(cat "$work/saver-status")" 0
grep -q 'File too large' "$work/saver.log" || fail "no write was refused: $(grep '☢️' "$work/saver.log" | head -5)"
grep -q 'textures stay uncached' "$work/saver.log" || fail "the textures were not built uncached"
cache="$XDG_CACHE_HOME/eu.blinkvista.Blinkvista"
no_temporary_files "$cache"
if ls "$cache"/s*_textures.txt >/dev/null 2>&1; then fail "an eid list was written for slices that were not"; fi

# A settings write above the limit: values of 100,000 characters, as one argument may
# not be longer than 128 KiB.
"$bin/blinkvista-defaults" write $domain greeting -string hello
before=$(cat "$settings")
item=$(head -c 100000 /dev/zero | tr '\0' x)
items=()
for _ in $(seq 12); do items+=(-string "$item"); done
limited "$work/defaults-status" "$bin/blinkvista-defaults" write $domain big -array "${items[@]}" 2>"$work/defaults.log"
ended_by_status "blinkvista-defaults write" "$(cat "$work/defaults-status")" 1
grep -q 'could not be stored' "$work/defaults.log" || fail "no message: $(cat "$work/defaults.log")"
[ "$(cat "$settings")" = "$before" ] || fail "the settings file changed: $(head -c 200 "$settings")"
[ "$("$bin/blinkvista-defaults" read $domain greeting)" = hello ] || fail "the old value cannot be read"
no_temporary_files "$XDG_CONFIG_HOME"

# The alphabet sheets' PDF is larger than a limit of 100 KiB.
limit_kb=100
limited "$work/sheets-status" "$bin/emoji-alphabet-sheets" --language en --out "$work/sheets.pdf" \
  >/dev/null 2>"$work/sheets.log"
ended_by_status "emoji-alphabet-sheets" "$(cat "$work/sheets-status")" 0 1
grep -q 'File too large' "$work/sheets.log" || fail "the sheets' write was not refused: $(tail -2 "$work/sheets.log")"
echo "file_size_limit: all checks passed"
