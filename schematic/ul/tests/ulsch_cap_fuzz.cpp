// Fuzz target of the cap_ handlers: the fixture plan "top" (or "tags") is loaded once per input;
// the bytes are a stream of calls, each naming a handler and its arguments: ints (also -1, stale
// and huge indexes), doubles (also NaN, infinities, huge), strings (also empty and long, the
// fixture's file and names, rule names and query texts). The rule and scan functions run with
// function references that name no function (no callbacks). Every call answers without a crash
// or a sanitizer report.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ul_fuzzcall.h"
#include "ulsch_fuzzenv.h"

namespace {

using ulschfuzz::Reader;

// The template fills the cell first and the type is set afterwards, so fields a caller leaves
// alone hold the template's values.
UliCell cell(int type) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = static_cast<uint8_t>(type);
  return c;
}

// Bytes below 200 pick one of the eleven listed values, the rest give small numbers from 0 to 55:
// byte 12 yields kInts[1] = 0 and byte 210 yields 10. The number is stored in real too, so both
// fields agree whichever a handler reads.
UliCell intarg(Reader &r, int type) {
  static const int kInts[] = {-1, 0, 1, 2, 3, 5, 100, 100000, -100000, 2147483647, -2147483647};
  UliCell c = cell(type);
  const uint8_t b = r.byte();
  c.ival = b < 200 ? kInts[b % (sizeof kInts / sizeof kInts[0])] : b - 200;
  c.real = c.ival;
  return c;
}

// NaN and the two infinities have bytes of their own, 250 to 252. The other bytes, 253 to 255
// included, go through the table by remainder: 253 % 10 = 3 gives 1e300.
UliCell dblarg(Reader &r) {
  static const double kDbls[] = {0, 0.001, -0.001, 1e300, -1e300, 1e-300, 0.01, 1.0, -1.0, 0.0082};
  UliCell c = cell(ULI_DBL);
  const uint8_t b = r.byte();
  if (b == 250)
    c.real = std::nan("");
  else if (b == 251)
    c.real = std::numeric_limits<double>::infinity();
  else if (b == 252)
    c.real = -std::numeric_limits<double>::infinity();
  else
    c.real = kDbls[b % (sizeof kDbls / sizeof kDbls[0])];
  return c;
}

std::vector<std::string> g_texts;  // the strings of one call, alive until it ends

// Byte 255 stands for the fixture's file name and 254 for 300 letters; the rest choose from the 15
// texts. The cell points into g_texts, so the string must stay where it is until the call has
// taken it.
UliCell strarg(Reader &r, const std::string &file) {
  static const char *kStrs[] = {"",    "R1",   "R2",   "TG1",         "$val",
                                "blk", "late", "x",    "missing.ddb", "r1",
                                "res", "?d",   "%d?f", "-%s?s",       ":dgr_rules:rot_vis=33;"};
  const uint8_t b = r.byte();
  std::string s = b == 255   ? file
                  : b == 254 ? std::string(300, 'a')
                             : kStrs[b % (sizeof kStrs / sizeof kStrs[0])];
  g_texts.push_back(s);
  UliCell c = cell(ULI_STR);
  c.ptr = const_cast<char *>(g_texts.back().c_str());  // copied by the push
  return c;
}

}  // namespace

// load and the call loop read from the same reader, so the calls begin where load stopped. The
// plan is not loaded again between calls, so later calls meet the state that earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Reader r{data, size};
  std::string file;
  if (!ulschfuzz::load(r, &file)) return 0;
  UliTestProg p;
  while (r.more()) {
    g_texts.clear();
    // Room for 8 strings keeps push_back from moving the earlier ones, to whose characters cells
    // already point. The call with the most strings, cap_rulequery, takes four; one with more than
    // eight would need a larger reserve.
    g_texts.reserve(8);
    const uint8_t op = r.byte();
    // Appends the eight arguments the scan functions have in common: three doubles and five ints,
    // of which the last four stand in the places of the callbacks. An argument handed in through a
    // is read from the stream before these.
    auto scanargs = [&](std::vector<UliCell> a) {
      for (int k = 0; k < 3; k++) a.push_back(dblarg(r));
      for (int k = 0; k < 5; k++) a.push_back(intarg(r, ULI_INT));
      return a;
    };
    // The remainder maps each byte to one of the 32 cases, so none is wasted; a new case needs a
    // larger divisor, which changes what existing inputs mean. Arguments in braces are evaluated
    // from left to right, so an input leads to the same calls with any compiler.
    switch (op % 32) {
      case 0: ulfuzz::call(p, "cap_partplan", {strarg(r, file), strarg(r, file)}); break;
      case 1: ulfuzz::call(p, "cap_blocktopflag", {}); break;
      case 2: ulfuzz::call(p, "cap_blockname", {}); break;
      case 3: ulfuzz::call(p, "cap_findblockname", {strarg(r, file), strarg(r, file)}); break;
      case 4:
        ulfuzz::call(p, "cap_getpartattrib", {strarg(r, file), strarg(r, file), strarg(r, file)});
        break;
      case 5: ulfuzz::call(p, "cap_nrefsearch", {strarg(r, file), intarg(r, ULI_IDX)}); break;
      case 6: ulfuzz::call(p, "cap_lastconseg", {intarg(r, ULI_IDX)}); break;
      case 7:
        ulfuzz::call(p, "cap_figboxtest",
                     {intarg(r, ULI_IDX), dblarg(r), dblarg(r), dblarg(r), dblarg(r)});
        break;
      case 8:
        ulfuzz::call(p, "cap_gettagdata",
                     {intarg(r, ULI_IDX), intarg(r, ULI_INT), intarg(r, ULI_INT), strarg(r, file),
                      strarg(r, file), strarg(r, file)});
        break;
      case 9: ulfuzz::call(p, "cap_ruleplanatt", {strarg(r, file), intarg(r, ULI_INT)}); break;
      case 10: ulfuzz::call(p, "cap_rulefigatt", {intarg(r, ULI_IDX), strarg(r, file)}); break;
      case 11: ulfuzz::call(p, "cap_ruleconatt", {intarg(r, ULI_IDX), strarg(r, file)}); break;
      case 12: ulfuzz::call(p, "cap_ruleplandet", {intarg(r, ULI_INT)}); break;
      case 13: ulfuzz::call(p, "cap_rulefigdet", {intarg(r, ULI_IDX)}); break;
      case 14: ulfuzz::call(p, "cap_rulecondet", {intarg(r, ULI_IDX)}); break;
      case 15:
        ulfuzz::call(p, "cap_getrulename",
                     {intarg(r, ULI_INT), intarg(r, ULI_INT), intarg(r, ULI_INT), strarg(r, file)});
        break;
      case 16:
        ulfuzz::call(p, "cap_rulequery",
                     {intarg(r, ULI_INT), intarg(r, ULI_INT), strarg(r, file), strarg(r, file),
                      strarg(r, file), dblarg(r), intarg(r, ULI_INT), strarg(r, file)});
        break;
      case 17: ulfuzz::call(p, "cap_ruleerr", {intarg(r, ULI_INT), strarg(r, file)}); break;
      case 18: ulfuzz::call(p, "cap_scanall", scanargs({})); break;
      case 19: ulfuzz::call(p, "cap_scanfelem", scanargs({intarg(r, ULI_IDX)})); break;
      case 20: ulfuzz::call(p, "cap_scanpool", scanargs({intarg(r, ULI_IDX)})); break;
      case 21:
        ulfuzz::call(p, "cap_vecttext",
                     {dblarg(r), dblarg(r), dblarg(r), intarg(r, ULI_INT), dblarg(r),
                      intarg(r, ULI_INT), strarg(r, file), intarg(r, ULI_INT)});
        break;
      case 22:
        ulfuzz::call(p, "cap_macload",
                     {intarg(r, ULI_IDX), strarg(r, file), strarg(r, file), intarg(r, ULI_INT)});
        break;
      // The index is whatever intarg yields, so a release may come without a load before it or
      // twice in a row.
      case 23: ulfuzz::call(p, "cap_macrelease", {intarg(r, ULI_IDX)}); break;
      case 24: ulfuzz::call(p, "cap_getglobnetref", {strarg(r, file)}); break;
      case 25: ulfuzz::call(p, "cap_lastfigelem", {intarg(r, ULI_IDX)}); break;
      case 26: ulfuzz::call(p, "cap_getrulecnt", {intarg(r, ULI_INT), intarg(r, ULI_INT)}); break;
      // the walk position queries outside a walk
      case 27:
        ulfuzz::call(p, "cap_maccoords", {dblarg(r), dblarg(r), dblarg(r), intarg(r, ULI_INT)});
        break;
      case 28:
        ulfuzz::call(p, "cap_mactaglink",
                     {intarg(r, ULI_INT), dblarg(r), dblarg(r), dblarg(r), dblarg(r)});
        break;
      case 29:
        ulfuzz::call(p, "cap_getscrefpidx", {});
        ulfuzz::call(p, "cap_getscstkcnt", {});
        break;
      case 30: ulfuzz::call(p, "cap_pointpoolidx", {}); break;
      case 31: ulfuzz::call(p, "cap_layconload", {strarg(r, file), strarg(r, file)}); break;
    }
  }
  // Freed once per input, after the last call, because all calls share p.
  uli_stackfree(p);
  schfuzz::finish();
  return 0;
}
