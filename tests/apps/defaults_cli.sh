#!/usr/bin/env bash
# End-to-end check of blinkvista-defaults: values written by one run are read by the
# next, land in the documented file, and bad input is refused without a crash.
#   defaults_cli.sh BIN_DIR
set -euo pipefail
bin="$1/blinkvista-defaults"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config"
domain=eu.blinkvista.Blinkvista
file="$XDG_CONFIG_HOME/blinkvista/$domain.json"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {  # expect "description" "wanted output" command...
  local what=$1 wanted=$2; shift 2
  local got
  got=$("$@" 2>/dev/null) || fail "$what: command failed"
  [ "$got" = "$wanted" ] || fail "$what: got '$got', wanted '$wanted'"
}
refuses() {  # refuses "description" command...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then fail "$what: was accepted"; fi
}

"$bin" write $domain buildNumber -int 47
expect "int round trip" 47 "$bin" read $domain buildNumber
[ -f "$file" ] || fail "settings file not at $file"
grep -q '"buildNumber": 47' "$file" || fail "file does not hold the integer"

"$bin" write $domain repertoryCode Speckle
expect "untyped value is a string" Speckle "$bin" read $domain repertoryCode
"$bin" write $domain updateCheck -bool NO
expect "bool" 0 "$bin" read $domain updateCheck
"$bin" write $domain speed -float 0.25
expect "float" 0.25 "$bin" read $domain speed
"$bin" write $domain selectedCodesForRandomSaver -array Speckle Drops
grep -q '"Drops"' "$file" || fail "array not stored"
expect "earlier keys survive later writes" 47 "$bin" read $domain buildNumber

"$bin" delete $domain speed
refuses "deleted key" "$bin" read $domain speed
refuses "missing key" "$bin" read $domain nothingHere
refuses "bad int" "$bin" write $domain buildNumber -int 4x7
refuses "bad bool" "$bin" write $domain updateCheck -bool maybe
refuses "domain outside the folder" "$bin" write ../escape key value
refuses "domain that is a path" "$bin" write /tmp/x key value
refuses "unknown verb" "$bin" frobnicate $domain
[ ! -e "$XDG_CONFIG_HOME/escape.json" ] || fail "a domain name escaped the settings folder"
expect "refused writes changed nothing" 47 "$bin" read $domain buildNumber

# Global domain.
"$bin" write -g AppleInterfaceStyle Dark
expect "global domain" Dark "$bin" read NSGlobalDomain AppleInterfaceStyle

# A broken file reads as empty, is left alone by reads, and is kept aside on the next write.
broken="$XDG_CONFIG_HOME/blinkvista/broken.json"
printf '{"a": 1, "b": ' > "$broken"
refuses "key of a broken file" "$bin" read broken a
[ "$(cat "$broken")" = '{"a": 1, "b": ' ] || fail "reading changed the broken file"
"$bin" write broken c -int 3
[ -f "$broken.corrupt" ] || fail "broken file not kept as .corrupt"
expect "new value after a broken file" 3 "$bin" read broken c

# A second broken file gets its own copy; the first copy stays.
printf 'second {' > "$broken"
"$bin" write broken c -int 4
[ "$(cat "$broken.corrupt.2")" = 'second {' ] || fail "second broken file not kept as .corrupt.2"
[ -f "$broken.corrupt" ] && ! grep -q second "$broken.corrupt" || fail "first .corrupt copy replaced"

# Settings nested 20,000 deep read as broken instead of overflowing the stack.
deep="$XDG_CONFIG_HOME/blinkvista/deep.json"
python3 -c 'import sys; sys.stdout.write("{\"k\": " + "[" * 20000 + "1" + "]" * 20000 + "}")' > "$deep"
refuses "key of a deep file" "$bin" read deep k
"$bin" write deep c -int 5 || fail "write over a deep file"
expect "new value after a deep file" 5 "$bin" read deep c

# A value that does not reach the disk is an error (the file size limit stands in for a full disk).
if (ulimit -f 0; trap '' XFSZ; "$bin" write $domain full -int 1) 2>/dev/null; then fail "write on a full disk reported success"; fi
if (ulimit -f 0; trap '' XFSZ; "$bin" delete $domain buildNumber) 2>/dev/null; then fail "delete on a full disk reported success"; fi
expect "failed delete changed nothing" 47 "$bin" read $domain buildNumber
blocked=$(mktemp -d)
touch "$blocked/blinkvista"
if XDG_CONFIG_HOME="$blocked" "$bin" write $domain k v 2>/dev/null; then fail "write without a settings folder reported success"; fi
rm -rf "$blocked"

# Bytes that are no UTF-8 are refused (stored, they would read back as U+FFFD), in a
# value, an array element or the key; nothing is written.
before=$(cat "$file")
refuses "value that is no UTF-8" "$bin" write $domain bad $'caf\xe9'
refuses "array element that is no UTF-8" "$bin" write $domain bad -array ok $'\xff'
refuses "key that is no UTF-8" "$bin" write $domain $'k\xc3' v
[ "$(cat "$file")" = "$before" ] || fail "a refused UTF-8 write changed the file"
err=$("$bin" write $domain bad $'\xfe' 2>&1 >/dev/null) && fail "no UTF-8 accepted"
[ "$err" = $'blinkvista-defaults: The value is not valid UTF-8.\nDefaults have not been changed.' ] ||
  fail "message for no UTF-8: '$err'"

# Control characters and escapes read back escaped as the platform's tool writes them,
# alone and inside the domain's description; other text stays as it is.
"$bin" write $domain escapes $'red \e[31m\a\x7f\xc2\x9b bell\ttab\nline \\ caf\xc3\xa9'
expect "escaped value" 'red \033[31m\a\177\U009b bell\ttab\nline \ café' "$bin" read $domain escapes
whole=$("$bin" read $domain)
grep -qF '    escapes = "red \033[31m\a\177\U009b bell\ttab\nline \\ café";' <<<"$whole" ||
  fail "escaped value in the domain: $whole"
if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' <<<"$whole"; then fail "a control character reached the output"; fi

# Writing into a closed pipe must not kill the program with SIGPIPE (141): the reader
# ends at once, long before the program has its output ready.
set +o pipefail
"$bin" read $domain 2>/dev/null | :
[ "${PIPESTATUS[0]}" -ne 141 ] || fail "died of SIGPIPE"
echo "defaults_cli: all checks passed"
