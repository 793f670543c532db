#!/usr/bin/env bash
# Demo step: compiles the font "standard" (demo/fonts/standard.fon) with glyphin into the font
# library fonts.fnt of the work directory and writes it back as text with glyphout; the text
# compiled and written back once more is the same (diff). Env: BIN = program directory, DEMO =
# demo dir.
set -euo pipefail
if [ ! -x "$BIN/glyphin" ] || [ ! -x "$BIN/glyphout" ]; then
  echo "glyphin/glyphout: not built yet, no font compiled"
  exit 0
fi
rm -rf fonts.fnt again.fnt again standard.fon
"$BIN/glyphin" "$DEMO/fonts/standard.fon" fonts.fnt
"$BIN/glyphout" standard fonts.fnt
"$BIN/glyphin" standard.fon again.fnt
mkdir again
(cd again && "$BIN/glyphout" standard ../again.fnt)
echo "--- standard.fon (first lines)"
head -n 8 standard.fon
echo "--- diff standard.fon again/standard.fon"
if diff standard.fon again/standard.fon; then
  echo "round trip identical ($(grep -c '^CHAR' standard.fon) characters)"
fi
