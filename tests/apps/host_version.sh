#!/usr/bin/env bash
# The host program tells its version from the bundle and the saver's stored settings.
#   host_version.sh BIN_DIR
set -euo pipefail
bin="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config"
unset BLINKVISTA_RESOURCES

fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$bin/blinkvista")
first=$(head -1 <<<"$out")
[[ "$first" =~ ^Blinkvista\ [0-9]+\.[0-9]+\.[0-9]+\ \(Build\ [0-9]+\) ]] || fail "version line: $first"
grep -q '(none stored)' <<<"$out" || fail "fresh settings not reported as empty"

"$bin/blinkvista-defaults" write eu.blinkvista.Blinkvista repertoryCode Speckle
out=$("$bin/blinkvista")
grep -q 'repertoryCode = Speckle;' <<<"$out" || fail "stored setting not shown: $out"

set +o pipefail
"$bin/blinkvista" | :
[ "${PIPESTATUS[0]}" -ne 141 ] || fail "died of SIGPIPE"
echo "host_version: all checks passed"
