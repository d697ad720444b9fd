#!/usr/bin/env bash
# The host as XScreenSaver runs it on a server with two X screens: one hack process per
# screen, each drawing into the window the daemon made for it (XSCREENSAVER_WINDOW, and
# DISPLAY naming the window's screen). "Main display only" leaves the second display
# blank, "All displays the same" shows the first display's mode on both, also after a
# timed change, and "A mode each" lets each draw its own; stopped as the daemon stops
# it, the hack ends by the signal.
#   xscreensaver_displays.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
source "$(dirname "$0")/support/x_server.bash"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
defaults() { "$bin/blinkvista-defaults" "$@" >/dev/null; }

x_server -screen 0 320x200x24 -screen 1 320x200x24
# The daemon's windows, one per screen.
x_windows windows 6
[ "$(wc -l <"$work/windows")" -eq 2 ] || fail "no window on each screen: $(cat "$work/windows")"
window0=$(awk '$1 == 0 { print $2 }' "$work/windows")
window1=$(awk '$1 == 1 { print $2 }' "$work/windows")

defaults write eu.blinkvista.Blinkvista buildNumber -int 60
defaults write eu.blinkvista.Blinkvista repertoryCode Random
defaults write eu.blinkvista.Blinkvista selectedCodesForRandomSaver -array Speckle DuckDrops DuckZoomer DuckSinus \
  DuckStarfield GooseVerySimple
defaults write eu.blinkvista.Blinkvista effectChangeInterval -int 180

# Both hacks, as the daemon runs them: started at once (the second a little later or
# sooner) and stopped with SIGTERM, by which each ends after its clean-up. The second
# display's hack stops first: one that outlives the first's file rightly draws its own
# mode at its next change, which is not what these checks are about.
hacks() {
  local seconds=$1 delay=$2 shares=${3:-0}
  DISPLAY=$display.0 XSCREENSAVER_WINDOW=$window0 timeout 300 "$bin/blinkvista" --root >/dev/null 2>"$work/first.log" &
  local first=$!
  sleep "$delay"
  DISPLAY=$display.1 XSCREENSAVER_WINDOW=$window1 timeout 300 "$bin/blinkvista" --root >/dev/null 2>"$work/second.log" &
  local second=$!
  # The seconds count from the first frame of the first hack.
  for _ in $(seq 600); do grep -q 'Next up saver' "$work/first.log" && break; sleep 0.1; done
  sleep "$seconds"
  # With shares, the signal comes a second after the first shared that many modes, halfway
  # between two timed changes, so that none is half made when the hacks stop.
  if [ "$shares" -gt 0 ]; then
    for _ in $(seq 600); do [ "$(grep -c 'Shared the mode' "$work/first.log")" -ge "$shares" ] && break; sleep 0.1; done
    sleep 1
  fi
  local status=0
  kill -TERM "$second"
  wait "$second" || status=$?
  [ "$status" -eq 143 ] || fail "SIGTERM ended the second hack with status $status, not by the signal: $(tail -3 "$work/second.log")"
  status=0
  kill -TERM "$first"
  wait "$first" || status=$?
  [ "$status" -eq 143 ] || fail "SIGTERM ended the first hack with status $status, not by the signal: $(tail -3 "$work/first.log")"
  grep -q 'The host ran' "$work/first.log" "$work/second.log" || fail "the hacks did not clean up before they ended"
}
# The modes a hack installed, in order.
modes() { sed -n 's/.*Next up saver "\([A-Za-z]*\)".*/\1/p' "$work/$1.log" | tr '\n' ' '; }
# The modes a hack shared with the other displays, in order. A hack shares a mode before
# it installs it, so a signal can end it between the two.
shared_modes() { sed -n 's/.*Shared the mode \([A-Za-z]*\) with.*/\1/p' "$work/$1.log" | tr '\n' ' '; }

defaults write eu.blinkvista.Blinkvista multipleDisplayMode -int 0
hacks 3 0
grep -q "display 0 of $display" "$work/first.log" || fail "the first screen's window is not display 0: $(grep 'Drawing into' "$work/first.log")"
grep -q "display 1 of $display" "$work/second.log" || fail "the second screen's window is not display 1: $(grep 'Drawing into' "$work/second.log")"
first=$(modes first)
[ -n "$first" ] && [ "${first%% *}" != Blank ] || fail "main display only: the main display shows \"$first\""
[ "$(modes second)" = "Blank " ] || fail "main display only: the second display shows \"$(modes second)\""

# All the same: the second starts from what the first shared, or waits for it, and
# follows every timed change (180 ticks with the developer switch: three seconds).
# FOLDER is where the hacks share the mode.
same_on_all() {
  local label=$1 delay=$2 folder=$3
  hacks 0 "$delay" 3
  first=$(modes first)
  shared=$(shared_modes first)
  second=$(modes second)
  second=${second#Blank }
  [ "$(wc -w <<<"$first")" -ge 2 ] || fail "same on all ($label): the first did not change its mode in time: $first"
  [ "$shared" = "$first" ] || [ "${shared% * }" = "${first% }" ] ||
    fail "same on all ($label): the first showed \"$first\" but shared \"$shared\""
  # The second may start after the first's first mode, and a signal can end it before
  # it follows the last.
  tail_of_shared=${shared#* }
  [ "$second" = "$shared" ] || [ "$second" = "$tail_of_shared" ] || [ "$second " = "${shared% * } " ] ||
    [ "$second " = "${tail_of_shared% * } " ] ||
    fail "same on all ($label): the first shared \"$shared\", the second showed \"$second\""
  grep -q 'Shared the mode' "$work/first.log" || fail "same on all ($label): the first shared nothing"
  grep -q 'Shared the mode' "$work/second.log" && fail "same on all ($label): the second display's process shared a mode"
  grep -q "share their mode through the folder $folder\$" "$work/first.log" "$work/second.log" ||
    fail "same on all ($label): the hacks did not say they share through $folder: $(grep -h 'share their mode' "$work"/*.log)"
  [ -z "$(ls -A "$folder")" ] ||
    fail "same on all ($label): the shared file stayed: $(ls "$folder"): $(cat "$folder"/* 2>&1); first: $(grep -E 'Shared the mode|Drawing into|The host ran' "$work/first.log" | tail -4); second: $(grep -E 'Shared the mode|Drawing into|The host ran|draws its own' "$work/second.log" | tail -4)"
}
defaults write eu.blinkvista.Blinkvista multipleDisplayMode -int 1
export CORVEXHOME=YES
for delay in 1 0; do
  same_on_all "delay $delay" "$delay" "$XDG_RUNTIME_DIR/blinkvista"
done
# A session started without a login manager has no runtime folder: the user's private
# folder in the temporary folder stands in, made closed to everyone else. (Without
# TMPDIR that is /tmp, which this test leaves alone.)
(
  unset XDG_RUNTIME_DIR
  export TMPDIR="$work/tmp"
  mkdir "$TMPDIR"
  private="$TMPDIR/blinkvista-$(id -u)"
  same_on_all "no runtime folder" 1 "$private"
  [ "$(stat -c '%a %u' "$private")" = "700 $(id -u)" ] ||
    fail "the private folder is not the user's alone: $(stat -c '%a %u' "$private")"
)

unset CORVEXHOME

# Without a main display's process the second draws its own after a short wait.
hacks_second_alone() {
  DISPLAY=$display.1 XSCREENSAVER_WINDOW=$window1 timeout 300 "$bin/blinkvista" --root --seconds 6 \
    >/dev/null 2>"$work/second.log" || fail "the lone hack failed: $(tail -5 "$work/second.log")"
}
hacks_second_alone
grep -q 'this display draws its own' "$work/second.log" || fail "the lone second display did not draw its own"
[ "$(modes second | wc -w)" -eq 2 ] && [ "$(modes second | cut -d' ' -f2)" != Blank ] ||
  fail "the lone second display shows \"$(modes second)\""

# A mode each: nobody shares, nobody follows, the second draws at once.
defaults write eu.blinkvista.Blinkvista multipleDisplayMode -int 2
defaults write eu.blinkvista.Blinkvista effectChangeInterval -int 0
hacks 3 0
[ "$(modes first | wc -w)" -eq 1 ] && [ "$(modes second | wc -w)" -eq 1 ] ||
  fail "a mode each: \"$(modes first)\" and \"$(modes second)\""
[ "$(modes second)" != "Blank " ] || fail "a mode each: the second is blank"
grep -q 'Shared the mode\|follows' "$work/first.log" "$work/second.log" && fail "a mode each shared a mode"

echo "xscreensaver_displays: all checks passed"
