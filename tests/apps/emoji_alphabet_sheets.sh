#!/usr/bin/env bash
# End-to-end check of emoji-alphabet-sheets: an English card sheet and a quad sheet on
# A4 with the document title, and the exit codes for bad options and unwritable files.
#   emoji_alphabet_sheets.sh BIN_DIR
set -euo pipefail
source "$(dirname "$0")/support/host_env.bash"
sheets="$bin/emoji-alphabet-sheets"

exits() {  # exits CODE "description" command...
  local wanted=$1 what=$2; shift 2
  local got=0
  "$@" >"$work/out.txt" 2>"$work/err.txt" || got=$?
  [ "$got" -eq "$wanted" ] || fail "$what: exit $got, wanted $wanted ($(tail -3 "$work/err.txt"))"
}

exits 0 "cards" "$sheets" --language en --kind cards --out "$work/alphabet-en.pdf" --skin-tone type3
# A brand the type manager listed while making the first sheet.
brand=$(grep -o 'Brands = \["[^"]*"' "$work/err.txt" | sed 's/.*\["//; s/"$//' || true)
brand=${brand:-Pellow}
pdfinfo "$work/alphabet-en.pdf" >"$work/info.txt"
grep -q '^Title: *Emoji Alphabet Learning Sheet$' "$work/info.txt" || fail "no title: $(cat "$work/info.txt")"
grep -q '^Author: *Blinkvista$' "$work/info.txt" || fail "no author"
grep -q '^Page size: *595 x 842 pts (A4)' "$work/info.txt" || fail "not A4: $(grep 'Page size' "$work/info.txt")"
pages=$(awk '/^Pages:/ { print $2 }' "$work/info.txt")
[ "$pages" -ge 26 ] || fail "only $pages pages for 26 letters"
pdftotext -f 1 -l 1 "$work/alphabet-en.pdf" - | grep -q 'Emojis with A (1/' || fail "the first page is not letter A"
ls "$work" | grep -v -e alphabet-en.pdf -e info.txt -e out.txt -e err.txt -e config -e cache | grep -q . &&
  fail "a temporary file was left behind: $(ls "$work")"

# Every card is named after the tone it shows: with a tone given, no name tells another
# (the alphabet stores its emoji in the medium tone).
for tone in neutral:Neutral type6:Dark; do
  exits 0 "cards in ${tone%%:*}" "$sheets" --language en --kind cards --out "$work/tone.pdf" --skin-tone "${tone%%:*}"
  named=$(pdftotext "$work/tone.pdf" - | tr '\n' ' ' |
    grep -o -E -- '- (Neutral|Light|MediumLight|Medium|MediumDark|Dark)\b' | sort -u | tr '\n' ' ')
  [ "$named" = "- ${tone#*:} " ] || fail "cards in ${tone%%:*} are named with the tones: $named"
done
rm -f "$work/tone.pdf"

exits 0 "quads" "$sheets" --language de --kind quads --out "$work/quads.pdf" --font-size 8
quadPages=$(pdfinfo "$work/quads.pdf" | awk '/^Pages:/ { print $2 }')
[ $((quadPages % 2)) -eq 0 ] || fail "quad sheets have an odd number of pages"

exits 2 "unknown option" "$sheets" --language en --out "$work/x.pdf" --colour red
exits 2 "unknown brand" "$sheets" --language en --out "$work/x.pdf" --brand NoSuchBrand
exits 2 "missing height" "$sheets" --language en --out "$work/x.pdf" --brand "$brand" --heidth 7
exits 2 "unknown tone" "$sheets" --language en --out "$work/x.pdf" --skin-tone purple
exits 2 "unknown language" "$sheets" --language fr --out "$work/x.pdf"
[ ! -e "$work/x.pdf" ] || fail "a refused run wrote a file"
exits 1 "unwritable" "$sheets" --language en --out "$work/no/such/folder/x.pdf"
[ ! -e "$work/no/such/folder/x.pdf" ] || fail "an unwritable target appeared"
grep -q 'cannot write' "$work/err.txt" || fail "no message for an unwritable file"
echo ok
