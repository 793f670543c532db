#!/usr/bin/env bash
# Demo step: compiles the suite's default setup text (demo/setup/cfgbake.def) with cfgbake into
# the setup file cfgbake.dat of the work directory, then shows that a faulty text leaves it as
# it was. Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
if [ ! -x "$BIN/cfgbake" ]; then
  echo "cfgbake: not built yet, nothing compiled"
  exit 0
fi
export VUX_CFGBAKE="$(pwd)/cfgbake.dat"
"$BIN/cfgbake" "$DEMO/setup/cfgbake.def"
sum=$(cksum < cfgbake.dat)
printf 'SETUP\nLAYMAXUNDO (10);\nEND.\n' > faulty.def
"$BIN/cfgbake" faulty.def || echo "cfgbake: faulty.def refused (exit code $?)"
[ "$sum" = "$(cksum < cfgbake.dat)" ] && echo "cfgbake.dat unchanged"
rm -f faulty.def
