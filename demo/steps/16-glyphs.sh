#!/usr/bin/env bash
# Demo step: compiles the font "standard" (demo/fonts/standard.fon) with glyphin into the font
# library fonts.fnt of the work directory and writes it back as text with glyphout; the text
# compiled and written back once more must be the same. Env: BIN = program directory, DEMO =
# demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need glyphin glyphout
rm -rf fonts.fnt again.fnt again standard.fon
"$BIN/glyphin" "$DEMO/fonts/standard.fon" fonts.fnt
"$BIN/glyphout" standard fonts.fnt
"$BIN/glyphin" standard.fon again.fnt
mkdir again
(cd again && "$BIN/glyphout" standard ../again.fnt)
echo "--- standard.fon (first lines)"
head -n 8 standard.fon
diff standard.fon again/standard.fon || fail "the font written back differs after a second round"
said "font 'standard' compiled into fonts.fnt; written back and compiled again: identical ($(grep -c '^CHAR' standard.fon) characters)"
