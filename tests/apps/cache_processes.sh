#!/usr/bin/env bash
# Three savers starting at once on an empty texture cache (as the display and preview
# processes of a screen saver do) leave a complete cache that one of them built, and three
# more then load it without building anything.
#   cache_processes.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
cache="$XDG_CACHE_HOME/eu.blinkvista.Blinkvista"
# A brand's cache takes about 350 MB; on a fuller disk the runs rightly build without
# caching, which says nothing about sharing the cache. 77 tells ctest the test was skipped.
free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt $((2 * 1024 * 1024)) ]; then echo "cache_processes: skipped, less than 2 GB free"; exit 77; fi

round() {  # round NAME: three runs at once, each with its own log
  local pids=() i
  for i in 1 2 3; do
    timeout 300 "$bin/blinkvista" --headless --display 640x360 --frames 3 --mode PatternsInTheRain \
      >/dev/null 2>"$work/$1-$i.log" &
    pids+=($!)
  done
  for i in 0 1 2; do wait "${pids[$i]}" || fail "run $((i + 1)) of $1 failed: $(tail -3 "$work/$1-$((i + 1)).log")"; done
  if grep -q 'No space left on device' "$work/$1"-*.log; then echo "cache_processes: skipped, the disk filled up"; exit 77; fi
}
count() { cat "$work/$1"-*.log | grep -c "$2" || true; }
# What the runs said about the cache, for a failure's report.
story() { grep -H '☢️\|cached textures\|unusable\|Crash\|Cache version\|cache version\|Cleaaring\|took' "$work/$1"-*.log | sed "s|$work/||"; }

round first
built=$(count first 'Generating cached textures for')
[ "$built" -ge 1 ] || fail "the first round built no cache"
brands=$(cat "$work"/first-*.log | sed -n 's/.*Generating cached textures for \(.*\)$/\1/p' | sort)
[ "$(sort -u <<<"$brands")" = "$brands" ] || fail "a brand was built twice: $brands
$(story first)"
[ "$(count first 'Crash on last cache read')" -eq 0 ] || fail "a reading process was taken for a crash"
[ "$(count first 'unusable')" -eq 0 ] || fail "a cache was found unusable: $(grep -h unusable "$work"/first-*.log)"
for brand in $brands; do
  [ -s "$cache/s${brand}_textures.txt" ] || fail "no eid list of $brand"
  [ -s "$cache/s${brand}_texture0.bin" ] || fail "no slice file of $brand"
done
leftovers=$(find "$cache" -name '*.tmp-*' -o -name '*.partial')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

round second
[ "$(count second 'Generating cached textures for')" -eq 0 ] || fail "the second round built again: $(grep -h 'Generating\|unusable\|Crash' "$work"/second-*.log)"
for brand in $brands; do
  [ "$(count second "Loading cached textures for $brand")" -eq 3 ] || fail "not every run loaded $brand"
done
echo "cache_processes: all checks passed"
