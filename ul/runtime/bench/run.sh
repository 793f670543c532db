#!/bin/sh
# Runs the benchmark programs compiled by opk and the same algorithms in Lua 5.4, interleaved
# (User Language, Lua, User Language, ...) ROUNDS times, and prints per program the median CPU
# time (user + system of the process, seconds, from wait4) of each side, the ratio of the CPU
# medians (ours / Lua), the median peak resident size of each side (KB, from /usr/bin/time)
# with its ratio, and both outputs (numeric differs in the last digits: compiled programs store
# double constants as 4-byte floats).
#
# Programs run under ulrun; forall runs under ullay on the test layout (ullay -w). A program
# named NAME@N runs NAME with the environment variable N set (the grid programs take their size
# from it, the text programs charloop, split, wordcount and readnum a scale factor of their
# text; both print the cells, characters or lines they went through as their second number); its
# line also gives the CPU time per such unit in nanoseconds of each side.
#
# Usage: ul/runtime/bench/run.sh BUILD_DIR [ROUNDS [OPTLEVEL [PROGRAM...]]]
#   BUILD_DIR  a Release build with the targets opk, ulrun and ullay
#   ROUNDS     interleaved runs per side (default 7)
#   OPTLEVEL   opk optimisation option, -O0 (default) or -O1
#   e.g. run.sh build 9 -O0 grid2i@60 grid2i@120 grid2i@180 grid2i@240
#        run.sh build 5 -O0 charloop@1 charloop@4 charloop@16
set -e
bin=$(cd "${1:?build directory}" && pwd)/bin
rounds=${2:-7}
opt=${3:--O0}
[ $# -gt 3 ] && shift 3 && progs="$*"
progs=${progs:-intcall numeric strbuild strlong fib sieve bubble fmtappend empty \
  grid2i grid2d grid3i grid2s matmul life strsort strfunc substr structs forall \
  charloop split wordcount readnum collatz geom lookup rule110 qsortstr strjoin}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/ullay" -w board.ddb
for p in $(printf '%s\n' $progs | sed 's/@.*//' | sort -u); do
  "$bin/opk" "$here/$p.opk" -cp "$p" -ulp prog.vdb $opt >/dev/null
done
python3 - "$bin" "$here" "$rounds" $progs <<'PY'
import os, statistics, subprocess, sys, time
bin, here, rounds, progs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]

def run(cmd, env):
    """Runs cmd; returns (cpu seconds, peak resident KB, stdout). The peak comes from
    /usr/bin/time started in between: a child's peak counts the memory of the process that
    forked it, which for this script would be the interpreter of the script."""
    p = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", "maxrss"] + cmd,
                         stdout=subprocess.PIPE, env=env)
    out = p.stdout.read()
    _, status, ru = os.wait4(p.pid, 0)
    if status != 0:
        sys.exit("failed: " + " ".join(cmd))
    with open("maxrss") as f:
        kb = int(f.read().split()[-1])
    return ru.ru_utime + ru.ru_stime, kb, out.decode().strip()

print("%-12s %8s %8s %6s %8s %8s %5s %13s  %s" % (
    "program", "ul cpu", "lua cpu", "ratio", "ul KB", "lua KB", "mem", "ns/cell ul lua",
    "output (ul | lua)"))
for spec in progs:
    name, _, size = spec.partition("@")
    env = dict(os.environ)
    env.pop("N", None)
    if size:
        env["N"] = size
    ulcmd = [os.path.join(bin, "ulrun"), "prog.vdb", name]
    if name == "forall":
        ulcmd = [os.path.join(bin, "ullay"), "-e", "board.ddb", "prog.vdb", name]
    ul, lua = [], []
    for _ in range(rounds):
        ul.append(run(ulcmd, env))
        lua.append(run(["lua5.4", os.path.join(here, name + ".lua")], env))
    m = lambda rs, i: statistics.median(r[i] for r in rs)
    uc, lc, um, lm = m(ul, 0), m(lua, 0), m(ul, 1), m(lua, 1)
    percell = ""
    if size:
        cells = int(ul[0][2].split()[1])
        percell = "%6.1f %6.1f" % (uc / cells * 1e9, lc / cells * 1e9)
    print("%-12s %8.4f %8.4f %6.2f %8d %8d %5.2f %13s  %s | %s" % (
        spec, uc, lc, uc / lc if lc > 0 else 0, um, lm, um / lm if lm > 0 else 0, percell,
        ul[0][2], lua[0][2]), flush=True)
PY
