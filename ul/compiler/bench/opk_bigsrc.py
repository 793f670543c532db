#!/usr/bin/env python3
"""Writes a generated User Language program of about LINES lines (default 20000) to FILE, for
timing the compiler with and without optimisation:

    python3 ul/compiler/bench/opk_bigsrc.py /tmp/big.opk [LINES]
    build/bin/opk /tmp/big.opk -O0 -ulp /tmp/big.vdb
    build/bin/opk /tmp/big.opk -O1 -ulp /tmp/big.vdb

Each generated function (19 lines) has parameters, locals with constant and computed values, a
loop with a condition, a switch and a global; main (one line per function) calls every function
and prints the sum, so that both compilations can be run and compared."""
import sys


def function(k):
    return f"""int f{k}(int a, int b)
{{
  int i, s, t, u;
  s = 0;
  t = {k % 7 + 1};
  for (i = 0; i < a; i++) {{
    if (i % 2 == 0)
      s = s + i * t;
    else
      s = s - b;
  }}
  switch (a) {{
    case 1: s++; break;
    case 2: s += {k % 5}; break;
    default: break;
  }}
  g{k % 50} = g{k % 50} + s;
  return s + t;
}}
"""


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: opk_bigsrc.py FILE [LINES]")
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    n = max(1, (lines - 60) // 20)
    out = ["int " + ", ".join(f"g{k}" for k in range(50)) + ";\n"]
    out += [function(k) for k in range(n)]
    out.append("void main()\n{\n  int total;\n  total = 0;\n")
    out += [f"  total = total + f{k}({k % 9}, {k % 4});\n" for k in range(n)]
    out.append('  printf("%d %d\\n", total, g7);\n}\n')
    with open(sys.argv[1], "w") as f:
        f.write("".join(out))


main()
