#!/bin/sh
# Runs the benchmark programs compiled by opk under ulrun and the same algorithms in Lua 5.4,
# interleaved (User Language, Lua, User Language, ...) ROUNDS times, and prints per program the
# median CPU time (user + system of the process, seconds, from wait4) of each side, the median
# wall-clock times and the ratio of the CPU medians (ours / Lua). Both sides print their result
# (numeric differs in the last digits: compiled programs store double constants as 4-byte
# floats).
#
# Usage: ul/runtime/bench/run.sh BUILD_DIR [ROUNDS [OPTLEVEL [PROGRAM...]]]
#   BUILD_DIR  a Release build with the targets opk and ulrun
#   ROUNDS     interleaved runs per side (default 7)
#   OPTLEVEL   opk optimisation option, -O0 (default) or -O1
set -e
bin=$(cd "${1:?build directory}" && pwd)/bin
rounds=${2:-7}
opt=${3:--O0}
[ $# -gt 3 ] && shift 3 && progs="$*"
progs=${progs:-intcall numeric strbuild strlong fib sieve bubble fmtappend empty}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for p in $progs; do "$bin/opk" "$here/$p.opk" -cp "$p" -ulp prog.vdb $opt >/dev/null; done
python3 - "$bin/ulrun" "$here" "$rounds" $progs <<'PY'
import os, statistics, subprocess, sys, time
ulrun, here, rounds, progs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]

def run(cmd):
    """Runs cmd; returns (cpu seconds, wall seconds, stdout)."""
    t = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE)
    out = p.stdout.read()
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t
    if status != 0:
        sys.exit("failed: " + " ".join(cmd))
    return ru.ru_utime + ru.ru_stime, wall, out.decode().strip()

print("%-10s %9s %9s %9s %9s %7s  %s" % ("program", "ul cpu", "lua cpu", "ul wall", "lua wall",
                                        "ratio", "output (ul | lua)"))
for prog in progs:
    ul, lua = [], []
    for _ in range(rounds):
        ul.append(run([ulrun, "prog.vdb", prog]))
        lua.append(run(["lua5.4", os.path.join(here, prog + ".lua")]))
    m = lambda rs, i: statistics.median(r[i] for r in rs)
    uc, lc = m(ul, 0), m(lua, 0)
    print("%-10s %9.4f %9.4f %9.4f %9.4f %7.2f  %s | %s" % (
        prog, uc, lc, m(ul, 1), m(lua, 1), uc / lc if lc > 0 else 0, ul[0][2], lua[0][2]),
        flush=True)
PY
