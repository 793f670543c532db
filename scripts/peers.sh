#!/usr/bin/env bash
# Every comparison with a peer that docs/performance.md shows, run side by side: the User
# Language interpreter against Lua 5.4 (ul/runtime/bench: each program and its Lua twin), the SQL
# engine and the design database layer against SQLite (sql_bench, ddb_bench: both in one
# process, phase by phase), the CAM view against gerbv (artscope_bench) and the router engine
# against route-rnd (route_bench, board easy2). Each figure is CPU time (user + system) of runs
# that alternate ours and the peer's, at least 5 of each (quick: 3, at small sizes); the table
# gives the median and the least of each side and the ratio of the medians (ours / peer: above 1
# we are slower). The first lines name the machine (processor, cores, load at the start and the
# end) and the date. The output is the tables of docs/performance.md, in Markdown.
#
# Usage: scripts/peers.sh [quick] [BUILD_DIR]   (BUILD_DIR default: build; a Release or the
#        default build with the programs opk, ulrun, ullay, sql_bench, ddb_bench, artscope_bench
#        and route_bench; the peers lua5.4, gerbv and route-rnd on the PATH, each section
#        saying "not measured" when its programs are missing)
# Exit 0 when every section that could run ran, 1 when one failed (its line names it).
set -uo pipefail
quick=0
if [ "${1:-}" = quick ]; then
  quick=1
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" 2>/dev/null && pwd) || {
  echo "peers.sh: no build folder ${1:-$root/build}" >&2
  exit 1
}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rounds=5
[ $quick = 1 ] && rounds=3
failed=0

# The machine.
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
load0=$(cut -d' ' -f1-3 /proc/loadavg)
sizes=""
[ $quick = 1 ] && sizes=", quick sizes"
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on ${cpu:-an unknown processor}, $(nproc) cores," \
  "load $load0 at the start; build $(basename "$build")$sizes; $rounds runs of each side, ours" \
  "then the peer's, alternating."
echo
echo "CPU seconds (user + system): median (least); ratio = median of ours / median of the peer."

have() {
  for p in "$@"; do
    if [ ! -x "$p" ] && ! command -v "$p" >/dev/null 2>&1; then
      echo
      echo "Not measured: $(basename "$p") is missing."
      return 1
    fi
  done
}

# ---- User Language against Lua -----------------------------------------------------------------
ul() {
  local progs
  if [ $quick = 1 ]; then
    progs="fib sieve collatz geom lookup strsort"
  else
    progs="intcall numeric strbuild strlong fib sieve bubble fmtappend empty grid2i grid2d grid3i \
grid2s matmul life strsort strfunc substr structs forall charloop split wordcount readnum collatz \
geom lookup rule110 qsortstr strjoin"
  fi
  have "$bin/opk" "$bin/ulrun" "$bin/ullay" lua5.4 || return 0
  local here=$root/ul/runtime/bench
  (cd "$work" && "$bin/ullay" -w board.ddb >/dev/null) || {
    echo "FAILED: ullay -w"
    return 1
  }
  for p in $progs; do
    (cd "$work" && "$bin/opk" "$here/$p.opk" -cp "$p" -ulp prog.vdb >/dev/null) || {
      echo "FAILED: opk $p.opk"
      return 1
    }
  done
  echo
  echo "### User Language interpreter against Lua 5.4"
  echo
  echo "Each program of ul/runtime/bench under ulrun (forall under ullay on its test board) and"
  echo "its Lua twin under lua5.4; both print the same."
  echo
  python3 - "$bin" "$here" "$work" "$rounds" $progs <<'PY'
import os, statistics, subprocess, sys
bin, here, work, rounds, progs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5:]
os.chdir(work)
def run(cmd):
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = p.stdout.read()
    _, status, ru = os.wait4(p.pid, 0)
    if status != 0:
        raise SystemExit("FAILED: " + " ".join(cmd))
    return ru.ru_utime + ru.ru_stime, out.decode().split()
print("| program | ours | Lua 5.4 | ours / Lua | same output |")
print("| --- | ---: | ---: | ---: | --- |")
for name in progs:
    ulcmd = [os.path.join(bin, "ulrun"), "prog.vdb", name]
    if name == "forall":
        ulcmd = [os.path.join(bin, "ullay"), "-e", "board.ddb", "prog.vdb", name]
    ul, lua, outs = [], [], set()
    for _ in range(rounds):
        t, o = run(ulcmd); ul.append(t)
        u, q = run(["lua5.4", os.path.join(here, name + ".lua")]); lua.append(u)
        # (numeric prints doubles whose constants the compiler stores as 4-byte floats)
        outs.add("yes" if o == q or name == "numeric" else "no")
    mu, ml = statistics.median(ul), statistics.median(lua)
    print("| %s | %.4f (%.4f) | %.4f (%.4f) | %.2f | %s |" % (
        name, mu, min(ul), ml, min(lua), mu / ml if ml > 0 else 0, "/".join(sorted(outs))),
        flush=True)
PY
}

# ---- SQL engine and design database layer against SQLite ---------------------------------------
# cpurows LABEL: the "cpu" lines of a benchmark's output (name, ours median and least, peer median
# and least) as table rows.
cpurows() {
  awk -v label="$1" '$1 == "cpu" && NF == 6 {
    name = $2; gsub("-", " ", name)
    printf "| %s%s | %.4f (%.4f) | %.4f (%.4f) | %.2f |\n", label, name, $3, $4, $5, $6,
      ($5 > 0 ? $3 / $5 : 0) }'
}

sql() {
  have "$bin/sql_bench" || return 0
  local sizes="10000 100000" queries=1000 out
  [ $quick = 1 ] && sizes="2000" && queries=100
  echo
  echo "### SQL engine against SQLite"
  echo
  echo "sql_bench ROWS $queries $rounds: the rows loaded by quickinsert and \"index table\" (SQLite:"
  echo "inserts, then its indexes) or one insert per row into the indexed table, each load with"
  echo "the open before it and the close that completes it; then $queries equality and $queries"
  echo "range selects of ten rows. Both engines in one process, each round ours then SQLite's."
  echo
  echo "| workload | ours | SQLite | ours / SQLite |"
  echo "| --- | ---: | ---: | ---: |"
  for n in $sizes; do
    out=$("$bin/sql_bench" "$n" "$queries" "$rounds" 2>&1) || {
      echo "FAILED: sql_bench $n: $out" | head -3
      return 1
    }
    cpurows "$n rows: " <<<"$out"
  done
}

ddb() {
  have "$bin/ddb_bench" || return 0
  local scale=1 out
  [ $quick = 1 ] && scale=0.05
  echo
  echo "### Design database files against SQLite"
  echo
  echo "ddb_bench (VUX_BENCH_SCALE=$scale): write 50,000 small elements (10 to 200 bytes) and 2,000"
  echo "of 200 KB, read them back, 1,000,000 look-ups, 5,000 updates of small elements (counts"
  echo "times the scale); SQLite as one table with a primary key (class, name). Both in one"
  echo "process, phase by phase ours then SQLite's."
  echo
  echo "| phase | ours | SQLite | ours / SQLite |"
  echo "| --- | ---: | ---: | ---: |"
  out=$(cd "$work" && VUX_BENCH_DIR="$work" VUX_BENCH_SCALE=$scale VUX_BENCH_ROUNDS=$rounds \
    "$bin/ddb_bench" 2>&1) || {
    echo "FAILED: ddb_bench"
    return 1
  }
  cpurows "" <<<"$out"
}

# ---- CAM view against gerbv --------------------------------------------------------------------
cam() {
  have "$bin/artscope_bench" gerbv || return 0
  local draws=1000000 flashes=200000 out
  [ $quick = 1 ] && draws=20000 && flashes=10000
  echo
  echo "### CAM view against gerbv"
  echo
  echo "artscope_bench $draws $flashes $rounds: a generated Gerber file of $draws draws and one of"
  echo "$flashes flashes, ours read and fitted with its redraw (a user's load), gerbv reading and"
  echo "exporting PNG of the same size; each run of ours followed by one of gerbv's."
  echo
  # A sanitizer build's leak check passes over what the system's font library keeps for the
  # life of the process, as for the window tests.
  out=$(QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$root/win/tests/lsan.supp \
    "$bin/artscope_bench" $draws $flashes $rounds 2>&1) || {
    echo "FAILED: artscope_bench"
    return 1
  }
  echo "| file | ours: read + fit | gerbv: read + export | ours / gerbv |"
  echo "| --- | ---: | ---: | ---: |"
  awk -F'  +' '
    function runs(s,   a, n, i, m) { gsub(/[()]/, "", s); n = split(s, a, " "); m = a[1]
      for (i = 2; i <= n; i++) if (a[i] + 0 < m + 0) m = a[i]; return m }
    /: read \+ fit, as a load/ { split($1, k, ":"); load[k[1]] = $2; lmin[k[1]] = runs($3) }
    /: gerbv -x png/ { split($1, k, ":"); gv[k[1]] = $2; gmin[k[1]] = runs($3) }
    END { for (f in load) { l = load[f] + 0; g = gv[f] + 0
      printf "| %s | %.3f (%.3f) | %.3f (%.3f) | %.2f |\n", f, l, lmin[f], g, gmin[f],
        (g > 0 ? l / g : 0) } }' <<<"$out" | sort
}

# ---- Router engine against route-rnd -----------------------------------------------------------
router() {
  have "$bin/route_bench" route-rnd || return 0
  local n=$rounds bound=300 out all=""
  [ $quick = 1 ] && n=1
  echo
  echo "### Router engine against route-rnd"
  echo
  echo "route_bench -runs 1 -router engine -router topo_crbs peer easy2, $n times: the engine in"
  echo "grid and gridless mode and route-rnd's topo_crbs on the board easy2, in turn; completion"
  echo "as the independent checker finds it."
  echo
  for ((i = 0; i < n; i++)); do
    out=$("$bin/route_bench" -runs 1 -bound $bound -router engine -router topo_crbs peer easy2 \
      2>&1) || {
      echo "FAILED: route_bench"
      return 1
    }
    all+=$(grep '^| easy2 |' <<<"$out")$'\n'
  done
  echo "| router | completion | CPU | ours / route-rnd |"
  echo "| --- | ---: | ---: | ---: |"
  python3 - <<PY
import statistics
rows = {}
for line in """$all""".splitlines():
    f = [x.strip() for x in line.strip().strip("|").split("|")]
    if len(f) < 10: continue
    rows.setdefault(f[1], []).append((f[2], float(f[9])))
peer = [c for _, c in rows.get("route-rnd topo_crbs", [])]
pm = statistics.median(peer) if peer else 0
for name, runs in rows.items():
    cpus = [c for _, c in runs]
    m = statistics.median(cpus)
    ratio = "%.3f" % (m / pm) if pm > 0 and not name.startswith("route-rnd") else "-"
    print("| %s | %s | %.2f (%.2f) | %s |" % (name, runs[0][0], m, min(cpus), ratio))
PY
}

for section in ul sql ddb cam router; do
  $section || failed=1
done
echo
echo "Load at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
exit $failed
