// Runs a User Language program two ways and compares: every opcode alone (uli_singleops) and the
// interpreter's fused sequences, statement forms and call forms. The source is compiled in
// process (the compiler's library) and stored as program "p" in the program database; both runs
// load it from there. Shared by the random-program test and its fuzz target (no test framework
// here: the host is ul_capture.h's).
#pragma once
#include <string>

#include "../uli_int.h"
#include "opk.h"
#include "ul_capture.h"

// Compiles source (written to the file src) with optimisation level opt into program "p" of the
// database db. 0; 1 when the compiler's code checks refuse it (a division by a constant zero at
// -O1); -1 for any other compiler error.
inline int ul_compile(const std::string &source, const std::string &src, const std::string &db,
                      int opt) {
  FILE *fp = std::fopen(src.c_str(), "wb");
  if (!fp) return -1;
  bool written = std::fwrite(source.data(), 1, source.size(), fp) == source.size();
  if (std::fclose(fp) != 0 || !written) return -1;
  return opk_compileone(src.c_str(), db.c_str(), "p", opt);
}

// Runs program "p" of db once, every opcode alone or not, with a step budget (-1 unlimited).
inline UlRunOutcome ul_runway(const std::string &db, bool single, long budget) {
  return ul_runonce(
      [&db] {
        int pos;
        return uli_run(&pos, "p", db.c_str(), 0);
      },
      single, budget);
}

// Compares both ways on the program stored in db: with the budget cap (a program that runs
// longer is compared up to the cap), then with the budgets of the list budgets[0 .. nbudgets)
// taken as fractions in 1/65536 of the opcodes the capped run took (and one opcode short of
// all; nbudgets -1: the capped runs alone). Returns "" when they agree, else what differed;
// *end (when given) receives the outcome of the capped fused run.
inline std::string ul_samecompare(const std::string &db, long cap, const unsigned *budgets,
                                  int nbudgets, UlRunOutcome *end) {
  UlRunOutcome one = ul_runway(db, true, cap), fused = ul_runway(db, false, cap);
  if (end) *end = fused;
  if (!(one == fused))
    return "budget " + std::to_string(cap) + ": singly " + one.text() + "\nfused " + fused.text();
  const long n = one.left >= 0 ? cap - one.left : cap;
  for (int i = 0; i <= nbudgets && n > 0; i++) {
    long b =
        i < nbudgets ? static_cast<long>(budgets[i] * static_cast<unsigned long>(n) >> 16) : n - 1;
    one = ul_runway(db, true, b);
    fused = ul_runway(db, false, b);
    if (!(one == fused))
      return "budget " + std::to_string(b) + ": singly " + one.text() + "\nfused " + fused.text();
  }
  return "";
}
