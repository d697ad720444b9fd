#!/usr/bin/env bash
# cmake --install, staged with DESTDIR as a package build does, lays out a tree that
# works wherever it lies: the hack in libexec/xscreensaver finds its resources and the
# copied emoji art in share/blinkvista from its own place (BLINKVISTA_RESOURCES unset,
# run from a copy of the prefix away from the build and the source clone), the tools
# and the hack are on the PATH in bin, and XScreenSaver's description names every mode
# with its title; its manual page in section 6 lists every option, mode and key of
# --help. Without its resources the hack names every place it looked in. The build's
# list of what its last real install put in place (install_manifest.txt, which the
# README removes an install by) is left as it was.
#   install.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
build=$(cd "$bin/.." && pwd)
[ -f "$build/cmake_install.cmake" ] || { echo "install: skipped, $build is no build tree"; exit 77; }

manifest="$build/install_manifest.txt"
manifest_state() { if [ -f "$manifest" ]; then sha256sum <"$manifest"; else echo "none"; fi; }
manifest_before=$(manifest_state)
# Every rule installs the one default component, and an install of a named component
# writes its list to a file of its own, which goes again.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr/local --component Unspecified >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -5 "$work/install.log")"
rm -f "$build/install_manifest_Unspecified.txt"
[ "$(manifest_state)" = "$manifest_before" ] || fail "the staged install rewrote the build's install_manifest.txt"
prefix="$work/stage/usr/local"
for file in libexec/xscreensaver/blinkvista bin/blinkvista bin/blinkvista-defaults bin/emoji-alphabet-sheets; do
  [ -x "$prefix/$file" ] || fail "no program $file"
done
[ -f "$prefix/share/blinkvista/Info.json" ] || fail "no resources in share/blinkvista"
[ -d "$prefix/share/blinkvista/EmojiAssets/NotoEmoji" ] || fail "no emoji art in share/blinkvista/EmojiAssets"
# The art is copied; the one link is bin/blinkvista, relative, to the hack.
links=$(cd "$prefix" && find . -type l -printf '%p -> %l\n')
[ "$links" = "./bin/blinkvista -> ../libexec/xscreensaver/blinkvista" ] ||
  fail "the installation links other than bin/blinkvista to the hack: $links"

# The description: well-formed, every mode code of --help with its English title.
"$prefix/libexec/xscreensaver/blinkvista" --help >"$work/help.txt"
python3 - "$prefix/share/xscreensaver/config/blinkvista.xml" "$work/help.txt" <<'PY' || fail "the description is wrong"
import re, sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "screensaver" and root.get("name") == "blinkvista", root.attrib
assert root.find("command").get("arg") == "--root"
assert "emoji" in root.find("_description").text
options = {o.get("id"): o for o in root.find("select[@id='mode']")}
help_text = open(sys.argv[2]).read().split("Modes (--mode CODE")[1].split("\n\n")[0]
modes = [line.split(None, 1) for line in help_text.splitlines()[1:] if line.strip()]
assert len(modes) == 19, modes
for code, title in modes:
    option = options.get(code)
    assert option is not None, f"no option for {code}"
    assert option.get("_label") == title.strip(), (code, option.get("_label"), title)
    assert option.get("arg-set") == f"--mode {code}", option.attrib
assert set(options) == {code for code, _ in modes} | {"stored"}, sorted(options)
assert options["stored"].get("arg-set") is None
PY

# The manual page: well-formed, with every option, mode code and key of --help.
page="$prefix/share/man/man6/blinkvista.6"
[ -f "$page" ] || fail "no manual page in share/man/man6"
LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man cannot show the page: $(cat "$work/man.err")"
[ -s "$work/man.err" ] && fail "the page has faults: $(head -5 "$work/man.err")"
grep -q "^BLINKVISTA(6)" "$work/man.txt" || fail "the page is no page of section 6: $(head -1 "$work/man.txt")"
python3 - "$work/help.txt" "$work/man.txt" <<'PY' || fail "the manual page is not the --help text"
import re, sys
help_text, page = open(sys.argv[1]).read(), open(sys.argv[2]).read()
# Words broken across lines are put together again.
words = " ".join(re.sub(r"\u2010\n\s*", "", page).split())
sections = re.findall(r"^([A-Z][A-Z ]+)$", page, re.M)
for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "MODES", "KEYS", "SETTINGS", "LOG", "FILES"):
    assert section in sections, (section, sections)
# Every line of --help that names an option, a mode or a key, with what it says of it.
for line in help_text.splitlines():
    item = re.match(r"^  (\S.*?) {2,}(\S.*)$", line)
    if item:
        term, said = item.groups()
        assert re.search(re.escape(term) + r" " + re.escape(said.split(" ")[0]), words), (term, said)
        assert " ".join(said.split()) in words, said
for needed in ("blinkvista-defaults write DOMAIN KEY", "multipleDisplayMode", "BLINKVISTA_LOG_LEVEL",
               "share/xscreensaver/config/blinkvista.xml", "libexec/xscreensaver/blinkvista"):
    assert needed in words, needed
PY

# A copy of the prefix elsewhere, run from elsewhere, with nothing pointing back.
mv "$prefix" "$work/moved"
rm -rf "$work/stage"
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && env -u BLINKVISTA_RESOURCES -u BLINKVISTA_SOURCE_DIR \
  timeout 300 "$work/moved/libexec/xscreensaver/blinkvista" --headless --display 320x180 --mode Speckle --seconds 3 \
  --every 30 --out "$work/out" >/dev/null 2>"$work/log") || fail "the installed hack failed: $(tail -5 "$work/log")"
grep -q "resources are missing" "$work/log" && fail "the installed hack found no resources"
# Without the art only the system font's tiles are left, named by the hex placeholders.
for brand in NotoEmoji OpenMoji Twemoji; do
  grep -q "Types = \\[.*\"${brand}_" "$work/log" || fail "no $brand art: $(grep 'Types =' "$work/log")"
done
frames=("$work/out"/display-0-frame-*.png)
[ -e "${frames[0]}" ] || fail "no frames"
[ "$(png_number "${frames[-1]}" 16)" -eq 320 ] || fail "the frames are not the display's size"

"$work/moved/bin/blinkvista-defaults" --help | grep -q multipleDisplayMode || fail "the installed blinkvista-defaults does not run"
# On the PATH the hack is the same program, with its resources: the modes' titles.
(cd "$work/elsewhere" && env -u BLINKVISTA_RESOURCES -u BLINKVISTA_SOURCE_DIR PATH="$work/moved/bin:$PATH" \
  blinkvista --help >"$work/help-on-path.txt") || fail "blinkvista --help on the PATH failed"
cmp -s "$work/help.txt" "$work/help-on-path.txt" || fail "blinkvista on the PATH is not the hack: $(head -3 "$work/help-on-path.txt")"
grep -q '^  DuckZoomer  *Zoomer$' "$work/help-on-path.txt" || fail "blinkvista on the PATH lists no mode titles"

# Without share/blinkvista the hack cannot run; one error line says everywhere it looked.
rm -rf "$work/moved/share/blinkvista"
status=0
(cd "$work/elsewhere" && env -u BLINKVISTA_RESOURCES -u BLINKVISTA_SOURCE_DIR \
  timeout 300 "$work/moved/libexec/xscreensaver/blinkvista" --headless --display 320x180 --seconds 3 \
  >/dev/null 2>"$work/log") 2>/dev/null || status=$?
[ "$status" -ne 0 ] || fail "the hack ran without its resources"
first_error=$(grep -m1 -E '<(Error|Fault)>' "$work/log")
for place in libexec/xscreensaver/Blinkvista.resources share/blinkvista libexec/share/blinkvista; do
  [[ "$first_error" == *"missing: no Info.json in "*"$work/moved/$place"* ]] ||
    fail "the first error does not name $place: $first_error"
done
echo "install: all checks passed"
