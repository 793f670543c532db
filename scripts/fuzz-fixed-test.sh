#!/usr/bin/env bash
# The replay of a fuzz program runs the same inputs for the same seed and runs: two runs print the
# same inputs digest, so does the corpus copied into another folder with its files made in the
# other order (a fresh clone lists a folder in its own order), and another seed gives another.
#   fuzz-fixed-test.sh PROGRAM CORPUS   (PROGRAM: a replay, build/tests/<target>)
set -u
prog=$1 corpus=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzzfixed.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# digest SEED DIR: the inputs digest of a replay of 300 mutations from SEED.
digest() {
  VUX_FUZZ_SEED=$1 VUX_FUZZ_RUNS=300 VUX_FUZZ_MUTATIONS= "$prog" "$2" 2>/dev/null |
    sed -n 's/.*inputs digest \([0-9a-f]\{16\}\)).*/\1/p'
}
mkdir "$work/c"
for f in $(ls "$corpus" | sort -r); do cp "$corpus/$f" "$work/c/$f"; done
a=$(digest 7 "$corpus") b=$(digest 7 "$corpus") c=$(digest 7 "$work/c") d=$(digest 8 "$corpus")
rc=0
[ -n "$a" ] || { echo "no inputs digest from $prog"; exit 1; }
[ "$a" = "$b" ] || { echo "two runs, seed 7: $a and $b"; rc=1; }
[ "$a" = "$c" ] || { echo "the corpus made in the other order: $c, not $a"; rc=1; }
[ "$a" != "$d" ] || { echo "seeds 7 and 8 give the same inputs ($a)"; rc=1; }
[ $rc -eq 0 ] && echo "seed 7: inputs digest $a in each run and order; seed 8: $d"
exit $rc
