#!/usr/bin/env bash
# The saver on a full file system of its caches, with Mesa's shader disk cache left as a
# user has it (on): full from the start, it runs from memory and says why (so does the
# configure sheet, with a display); filled while it runs, new modes link their programs
# and it goes on. Mesa maps its cache's index, and a
# page that the file system cannot back used to end the process with SIGBUS (exit 135).
# The file systems are small tmpfs mounts in a mount namespace of the test's own.
#   full_disk.sh BIN_DIR
set -euo pipefail
if [ -z "${FULL_DISK_NAMESPACE:-}" ]; then
  if FULL_DISK_NAMESPACE=1 unshare --mount --propagation private true 2>/dev/null; then
    FULL_DISK_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
  fi
  echo "full_disk: skipped, no mount namespace can be made"
  exit 77
fi
source "$(dirname "$0")/support/host_env.bash"
unset MESA_SHADER_CACHE_DISABLE MESA_GLSL_CACHE_DISABLE MESA_SHADER_CACHE_DIR MESA_GLSL_CACHE_DIR
trap 'umount "$work"/disk-* 2>/dev/null || true; rm -rf "$work"' EXIT

# disk NAME SIZE: a tmpfs of the size for the caches, empty.
disk() {
  mkdir -p "$work/disk-$1"
  mount -t tmpfs -o "size=$2" tmpfs "$work/disk-$1" || { echo "full_disk: skipped, tmpfs cannot be mounted"; exit 77; }
  mkdir "$work/disk-$1/cache"
}
fill() { head -c 1G /dev/zero >"$work/disk-$1/filler" 2>/dev/null || true; }
saver_status() {  # saver_status LOG ARGS...: runs the saver headless with its caches there
  local log=$1; shift
  set +e
  XDG_CACHE_HOME="$cache" timeout 300 "$bin/blinkvista" --headless --display 640x360 "$@" >/dev/null 2>"$log"
  echo $?
  set -e
}

# Full from the start.
disk full 8m
fill full
cache="$work/disk-full/cache"
status=$(saver_status "$work/full.log" --seconds 10)
[ "$status" -eq 0 ] || fail "on a full disk the saver ended with $status: $(tail -3 "$work/full.log")"
grep -q "Mesa's shader cache is off for this process: $cache/eu.blinkvista.Blinkvista/mesa cannot take a write (No space left on device)" \
  "$work/full.log" || fail "no line says why Mesa's cache is off: $(grep '☢️' "$work/full.log" | head -5)"
grep -q 'building textures without the disk cache' "$work/full.log" || fail "the textures were not built without the cache"
# GTK draws the configure sheet with a GL context of its own, made before the saver's.
if [ -n "${DISPLAY:-}" ]; then
  set +e
  XDG_CACHE_HOME="$cache" timeout 300 "$bin/blinkvista" --configure --seconds 5 >/dev/null 2>"$work/configure.log"
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "on a full disk the configure sheet ended with $status: $(tail -3 "$work/configure.log")"
  grep -q "Mesa's shader cache is off for this process" "$work/configure.log" || fail "the configure sheet kept Mesa's cache on"
fi

# Filled once the GPU context is up; every mode after it links programs of its own.
disk later 100m
cache="$work/disk-later/cache"
keys=""
for second in $(seq 6 26); do keys+=" $second:,"; done
XDG_CACHE_HOME="$cache" timeout 300 "$bin/blinkvista" --headless --display 640x360 --mode BucketParty \
  --seconds 28 --keys "$keys" >/dev/null 2>"$work/later.log" &
pid=$!
started=0
for _ in $(seq 600); do
  if grep -q 'GPU context on EGL' "$work/later.log"; then started=1; break; fi
  sleep 0.1
done
[ "$started" -eq 1 ] || { kill "$pid"; fail "the saver made no GPU context: $(tail -3 "$work/later.log")"; }
fill later
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || fail "with the disk filled while it ran the saver ended with $status: $(tail -3 "$work/later.log")"
grep -q "Mesa's shader cache is off" "$work/later.log" && fail "Mesa's cache was off with room at the start"
[ "$(grep -c 'Next up saver' "$work/later.log")" -gt 10 ] || fail "too few modes ran after the disk filled"
[ -n "$(find "$cache/eu.blinkvista.Blinkvista/mesa" -type f)" ] || fail "Mesa's cache was not in the saver's caches folder"
echo "full_disk: all checks passed"
