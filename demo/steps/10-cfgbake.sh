#!/usr/bin/env bash
# Demo step: compiles the suite's default setup text (demo/setup/cfgbake.def) with cfgbake into
# the setup file cfgbake.dat of the work directory, then checks that a faulty text is refused
# and leaves it as it was. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
need cfgbake
export VUX_CFGBAKE="$(pwd)/cfgbake.dat"
"$BIN/cfgbake" "$DEMO/setup/cfgbake.def" || fail "cfgbake refused demo/setup/cfgbake.def"
[ -s cfgbake.dat ] || fail "cfgbake wrote no cfgbake.dat"
sum=$(cksum <cfgbake.dat)
printf 'SETUP\nLAYMAXUNDO (10);\nEND.\n' >faulty.def
rc=0
"$BIN/cfgbake" faulty.def || rc=$?
rm -f faulty.def
[ $rc -ne 0 ] || fail "cfgbake took a faulty setup text"
[ "$sum" = "$(cksum <cfgbake.dat)" ] || fail "the refused text changed cfgbake.dat"
said "setup compiled into cfgbake.dat; a faulty text refused (exit code $rc), the file unchanged"
