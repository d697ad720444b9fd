#!/usr/bin/env bash
# The update check end to end: a headless run with the endpoint pointed at a local
# server asks it once for the latest version and logs the comparison; with
# "updateCheck" off nothing reaches the server.
#   update_check.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
mkdir -p "$work/site"
printf '{"version":"1.10.0"}' >"$work/site/latestVersion.json"

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/server.out" 2>"$work/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the local server did not start"

# The variable's name is read in any case.
unset blinkvistaenv_updateEndpoint
export BLINKVISTAENV_UPDATEENDPOINT="http://127.0.0.1:$port/latestVersion.json"
run --display 160x100 --mode Blank --seconds 8
grep -q '🦁🦁 Blink Vista update check result: Server 1.10.0, installed 1.4.0' "$work/log" ||
  fail "no update check result: $(grep '🦁' "$work/log")"
[ "$(grep -c 'GET /latestVersion.json?installedVersion=1.4.0 ' "$work/server.log")" -eq 1 ] ||
  fail "not one request: $(cat "$work/server.log")"

: >"$work/server.log"
"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista updateCheck -bool false
run --display 160x100 --mode Blank --seconds 8
grep -q '🦁🦁 Update check switched off' "$work/log" || fail "the switched-off check is not logged"
[ ! -s "$work/server.log" ] || fail "a request was sent while the check is off: $(cat "$work/server.log")"
