#!/usr/bin/env bash
# Faults of the machine that the saver finds at start: its resources missing or damaged,
# or no GPU to draw with. Each ends the program with status 1 and a clear line, never by
# an abort (a core dump for every screen at every activation under a daemon), and a
# program without its manifest prints no version it does not know.
#   start_faults.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
bin=$(cd "$bin" && pwd)
resources=${BLINKVISTA_RESOURCES:-$bin/Blinkvista.resources}

# name | what is done to a copy of the resources | what the saver must say
cases=(
  "no manifest|rm Info.json|The program's resources are missing: no Info.json"
  "a damaged manifest|echo '{' >Info.json|Info.json is not valid JSON"
  "a manifest naming no program|echo '{\"CFBundleVersion\": \"52\"}' >Info.json|Info.json in .* has no CFBundleIdentifier"
  "a manifest with no version|sed -i '/CFBundleShortVersionString/d' Info.json|Info.json in .* has no CFBundleShortVersionString"
  "a manifest with a version that is none|sed -i 's/\"1[.0-9]*\"/\"one\"/' Info.json|short version string is no version number"
  "no shaders|rm -r shaders|No shader library in the bundle"
  "a shader missing|rm shaders/f_emojiQuad.frag|has no function v_emojiQuad or f_emojiQuad"
  "a damaged shader|echo 'garbage(' >shaders/f_quad.frag|refused the easel's quad pipeline"
  "a damaged shader of the instanced modes|echo 'garbage(' >shaders/f_duuse.frag; mode=DuckDrops|the device refused the pipeline"
  "no fonts|rm -r Emojis_Emojis.bundle/jsons/fonts|Cannot list the fonts folder"
  "no GPU|export BLINKVISTA_EGL_PLATFORM=none|no metal device"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name damage said <<<"$entry"
  copy="$work/resources"
  rm -rf "$copy"
  cp -a "$resources/." "$copy/"
  status=0
  (
    cd "$copy"
    eval "$damage"
    BLINKVISTA_RESOURCES="$copy" timeout 120 "$bin/blinkvista" --headless --display 160x90 --mode "${mode:-Speckle}" --frames 2 \
      >"$work/out" 2>"$work/log"
  ) || status=$?
  [ "$status" -eq 1 ] || fail "$name: status $status, not 1: $(tail -3 "$work/log")"
  grep -q -- "$said" "$work/log" || fail "$name: the saver did not say \"$said\": $(grep -m3 -E '<(Error|Fault)>' "$work/log")"
  case $name in
    "no manifest" | "a damaged manifest" | "a manifest naming no program" | "a manifest with no version")
      [ "$(grep -c -E '<(Error|Fault)>' "$work/log")" -eq 1 ] ||
        fail "$name: not one line: $(grep -E '<(Error|Fault)>' "$work/log")"
      ;;
  esac
  case $name in
    "no manifest" | "a damaged manifest" | "a manifest naming no program" | "a manifest with no version")
      [ ! -s "$work/out" ] || fail "$name: the program printed $(head -1 "$work/out")"
      ;;
  esac
done
echo "start_faults: all checks passed"
