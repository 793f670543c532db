#!/usr/bin/env bash
# Demo step: the backannotation of layout changes (a part renamed, two gates swapped) into the
# schematic plan. The packager's backannotation is built, but no program of the suite can yet
# make those layout changes and start the run headless from the demo (lyt's renames and swaps
# are interactive commands, and dgr offers the run only at a plan's load), so the step says so.
# Env: BIN = program directory, DEMO = demo dir.
set -euo pipefail
. "$DEMO/lib.sh"
said "NOT RUN YET: backannotation (rename, gate swap, plan updated) has no headless driver in the demo"
