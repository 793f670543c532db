#!/usr/bin/env bash
# Writes the User Language reference docs/ul-reference.md with the build's uldoc
# (ul/common/uldoc.cpp) from the system function table, the descriptions docs/ul-functions.txt
# and the menu listings of the window programs (the text form of their menu tables that their
# tests check). With --check it writes nothing and fails when docs/ul-reference.md differs from
# what uldoc writes now (ctest docs_ulref).
# Usage: scripts/ulref.sh BUILD_DIR [--check]; exit 0 done or current, 1 differs or uldoc
# failed, 2 on usage.
set -uo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] && { [ $# -eq 1 ] || [ "$2" = --check ]; } ||
  { echo "usage: ulref.sh BUILD_DIR [--check]" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
uldoc="$1/tests/uldoc"
[ -x "$uldoc" ] || { echo "ulref: $uldoc is not built" >&2; exit 2; }
ref="$root/docs/ul-reference.md"
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
if ! "$uldoc" "$root/docs/ul-functions.txt" \
  "lyt=$root/apps/lyt/tests/golden/lyt_menus.txt" \
  "routix=$root/apps/routix/tests/golden/routix_menus.txt" \
  "dgr=$root/apps/dgr/tests/golden/dgr_menus.txt" \
  "cam=$root/apps/cam/tests/golden/cam_menus.txt" \
  "artscope=$root/apps/artscope/tests/golden/artscope_menus.txt" >"$tmp"; then
  echo "ulref: uldoc failed, $ref not written" >&2
  exit 1
fi
if [ $# -eq 2 ]; then
  if ! diff -q "$ref" "$tmp" >/dev/null; then
    diff -u "$ref" "$tmp" | head -n 40
    echo "ulref: docs/ul-reference.md is not current: run scripts/ulref.sh BUILD_DIR and commit it"
    exit 1
  fi
  echo "ulref: docs/ul-reference.md is current"
  exit 0
fi
cp "$tmp" "$ref"
echo "ulref: $ref written"
