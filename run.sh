#!/usr/bin/env bash
# Builds the suite and runs its main job on the demo data set in demo/.
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/deps.sh
vux_install_deps
# ccache hits across checkouts in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
exec ./demo/run-demo.sh build
