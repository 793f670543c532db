// Fuzz target of dgr's element changing User Language functions in process on the fixture plan
// "top": the bytes are a stream of calls, each naming a handler (the changes as new versions,
// group flags, deletions, the fixed answers, the guard switch of vux_storepoint, the picks after a
// queued click, the pre-picked element, the input state readers, the creations from the point
// list that vux_storepoint fills, the checks, prompts (answered from the queue) and settings of
// single things), the placements of symbols, labels and bus taps, the net name browser, the
// library names, the numbered parameters and the switches of redraws and element replacement,
// and its arguments: ints (also -1, stale and huge indexes), doubles (also NaN, infinities,
// huge). Every call answers without a crash or a sanitizer report and leaves the figure list
// sound.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "sch_design.h"
#include "sch_fuzzenv.h"
#include "sed_st.h"
#include "sed_ul.h"
#include "ul_fuzzcall.h"
#include "ule.h"
#include "ulsch.h"
#include "utl_text.h"
#include "vis_iact.h"

using schfuzz::check;

namespace {

struct Reader {
  const uint8_t *data;
  size_t size, i = 0;
  bool more() const { return i < size; }
  uint8_t byte() { return i < size ? data[i++] : 0; }
};

UliCell cell(int type) {
  UliCell c;
  uli_celltemplate(&c);
  c.type = static_cast<uint8_t>(type);
  return c;
}

UliCell intarg(Reader &r, int type = ULI_INT) {
  static const int kInts[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 12, 20, 101, 102, 100000, 2147483647};
  UliCell c = cell(type);
  const uint8_t b = r.byte();
  c.ival = b < 200 ? kInts[b % (sizeof kInts / sizeof kInts[0])] : b - 200;
  c.real = c.ival;
  return c;
}

UliCell dblarg(Reader &r) {
  static const double kDbls[] = {0, 0.001, -0.001, 1e300, -1e300, 0.01, 1.5707963267948966, -0.01};
  UliCell c = cell(ULI_DBL);
  const uint8_t b = r.byte();
  c.real = b == 250   ? std::nan("")
           : b == 251 ? std::numeric_limits<double>::infinity()
                      : kDbls[b % (sizeof kDbls / sizeof kDbls[0])];
  return c;
}

// A text argument: empty, short, "$" texts, one over the length limit.
UliCell strarg(Reader &r) {
  static const std::string kStrs[] = {
      "",    "x", "$val",          "$",          "hello world", "R1",
      "TG1", "1", "$val\003x\003", "$pltdatede", "\003",        std::string(201, 'a')};
  UliCell c = cell(ULI_STR);
  c.ptr = const_cast<char *>(kStrs[r.byte() % (sizeof kStrs / sizeof kStrs[0])].c_str());
  return c;
}

// A name for the placements: macros of the fixture and others, a replacing name (leading blank),
// names that normalisation empties, one over the length limit.
UliCell namearg(Reader &r) {
  static const std::string kNames[] = {
      "",  "res", "pin", "lab",    "tap", " r1", "R1",  "#",    "*", "?x",
      " ", "n?",  "vcc", "nosuch", "d0",  "TG1", "a b", "\001", "x", std::string(41, 'n')};
  UliCell c = cell(ULI_STR);
  c.ptr = const_cast<char *>(kNames[r.byte() % (sizeof kNames / sizeof kNames[0])].c_str());
  return c;
}

// A queued left click at a point of the fixture's area from the next two bytes, alone in the
// queue, taken by the picks' wait (which, headless, waits for ever on an empty queue).
void click(Reader &r) {
  const uint8_t x = r.byte(), y = r.byte();
  vis_clriactqueue();
  vis_storeiact(VIS_IACT_MOUSE, 1, x * 40.0, y * 40.0, nullptr, 0, 0, 0x10);
}

// The live chain ends at the tail and every node's object has a record.
void sound() {
  SedNode *last = nullptr;
  for (SedNode *n = sed_fig.head; n; n = n->next) {
    check(n->prev == last);
    const SedObject *o = sed_obj(n->object);
    check(o && o->data);
    last = n;
  }
  check(sed_fig.tail == last);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  schfuzz::reset();
  sed_streset();
  static bool started =
      (uli_init(0x80, nullptr), ule_install(), sed_ulinstall(), ulsch_install(), true);
  (void)started;
  const std::string file = schfuzz::path("d.ddb");
  if (schfix::write(file, schdesign::design()) != 0) return 0;
  if (sed_readelem(file.c_str(), 800, "top", 0, 0, 0, 0, 0, 0) < 0) return 0;
  // The placements' configured macros are the fixture's labels.
  utl_copyname(sed_st().labelmacro, "lab");
  utl_copyname(sed_st().portmacro, "lab");
  utl_copyname(sed_st().tapmacro, "tap");
  Reader r{data, size};
  UliTestProg p;
  while (r.more()) {
    const uint8_t op = r.byte();
    switch (op % 44) {
      case 0: ulfuzz::call(p, "dgr_elemposchg", {intarg(r, ULI_IDX), dblarg(r), dblarg(r)}); break;
      case 1: ulfuzz::call(p, "dgr_elemangchg", {intarg(r, ULI_IDX), dblarg(r)}); break;
      case 2: ulfuzz::call(p, "dgr_elemmirrchg", {intarg(r, ULI_IDX), intarg(r)}); break;
      case 3: ulfuzz::call(p, "dgr_elemsizechg", {intarg(r, ULI_IDX), dblarg(r)}); break;
      case 4: ulfuzz::call(p, "dgr_elemgrpchg", {intarg(r, ULI_IDX), intarg(r)}); break;
      case 5: ulfuzz::call(p, "dgr_conseggrpchg", {intarg(r, ULI_IDX), intarg(r)}); break;
      case 6: ulfuzz::call(p, "dgr_delelem", {intarg(r, ULI_IDX)}); break;
      case 7: ulfuzz::call(p, "dgr_delconseg", {intarg(r, ULI_IDX)}); break;
      case 8: ulfuzz::call(p, "dgr_selectgenericprinter", {dblarg(r), dblarg(r)}); break;
      case 9: ulfuzz::call(p, "vux_storepoint", {dblarg(r), dblarg(r), intarg(r)}); break;
      case 11: ulfuzz::call(p, "dgr_setpickelem", {intarg(r, ULI_IDX)}); break;
      case 12: ulfuzz::call(p, "dgr_setpickconseg", {intarg(r, ULI_IDX)}); break;
      case 13:
        click(r);
        ulfuzz::call(p, "dgr_pickelem", {intarg(r, ULI_IDX), intarg(r)});
        break;
      case 14:
        click(r);
        ulfuzz::call(
            p, "dgr_pickanyelem",
            {intarg(r, ULI_IDX), intarg(r, ULI_IDX), intarg(r, ULI_IDX), intarg(r), intarg(r)});
        break;
      case 15:
        click(r);
        ulfuzz::call(p, "dgr_pickconseg", {intarg(r, ULI_IDX)});
        break;
      case 16:
        click(r);
        ulfuzz::call(p, "dgr_pickbustap", {intarg(r, ULI_IDX)});
        break;
      case 17: {
        std::vector<UliCell> refs;
        for (char t : std::string("dddidddiiddddiddddi"))
          refs.push_back(t == 'd' ? dblarg(r) : intarg(r));
        ulfuzz::call(p, "dgr_getinputdata", refs);
        ulfuzz::call(p, "dgr_getgroupdata",
                     {dblarg(r), dblarg(r), dblarg(r), dblarg(r), intarg(r), dblarg(r), dblarg(r),
                      intarg(r), intarg(r)});
        break;
      }
      case 18: ulfuzz::call(p, "dgr_storepoly", {intarg(r)}); break;
      case 19: {
        std::vector<UliCell> a = {strarg(r), dblarg(r), dblarg(r), dblarg(r),
                                  dblarg(r), intarg(r), intarg(r)};
        ulfuzz::call(p, "dgr_storetext", a);
        break;
      }
      case 20: ulfuzz::call(p, "dgr_storecon", {}); break;
      case 21: ulfuzz::call(p, "vux_clearpoints", {}); break;
      case 22: ulfuzz::call(p, "dgr_chkattrname", {strarg(r)}); break;
      case 23: ulfuzz::call(p, "dgr_checkjunctplot", {dblarg(r), dblarg(r)}); break;
      case 24:
        ulfuzz::call(p, "zz0052_dgr_checkbustapplot", {intarg(r, ULI_IDX), intarg(r, ULI_IDX)});
        break;
      case 25: ulfuzz::call(p, "dgr_drawelem", {intarg(r, ULI_IDX), intarg(r)}); break;
      case 26: ulfuzz::call(p, "dgr_defsegbus", {intarg(r, ULI_IDX)}); break;
      case 27: {
        UliCell answer = strarg(r);
        vis_clriactqueue();
        vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, static_cast<const char *>(answer.ptr), 0, 0, 0);
        ulfuzz::call(p, "dgr_askrefname", {strarg(r)});
        break;
      }
      case 28: {
        std::vector<UliCell> a = {strarg(r), strarg(r), strarg(r), intarg(r)};
        ulfuzz::call(p, "dgr_setpartattrib", a);
        break;
      }
      case 29: {
        std::vector<UliCell> a = {intarg(r, ULI_IDX), strarg(r), strarg(r), strarg(r)};
        ulfuzz::call(p, "dgr_settagdata", a);
        break;
      }
      case 30: {
        std::vector<UliCell> a = {intarg(r, ULI_IDX), strarg(r), dblarg(r), dblarg(r),
                                  dblarg(r),          dblarg(r), intarg(r)};
        ulfuzz::call(p, "dgr_attachtextpos", a);
        break;
      }
      case 31: ulfuzz::call(p, "dgr_highlnet", {intarg(r), intarg(r)}); break;
      case 32: ulfuzz::call(p, "dgr_gethighlnet", {intarg(r), intarg(r)}); break;
      case 34: {
        std::vector<UliCell> a = {namearg(r), namearg(r), dblarg(r),
                                  dblarg(r),  dblarg(r),  intarg(r)};
        ulfuzz::call(p, "dgr_storepart", a);
        break;
      }
      case 35: {
        std::vector<UliCell> a = {namearg(r), intarg(r), dblarg(r),
                                  dblarg(r),  dblarg(r), intarg(r)};
        ulfuzz::call(p, "dgr_storelabel", a);
        break;
      }
      case 36: {
        UliCell answer = namearg(r);
        vis_clriactqueue();
        vis_storeiact(VIS_IACT_TEXT, 1, 0, 0, static_cast<const char *>(answer.ptr), 0, 0, 0);
        ulfuzz::call(p, "dgr_asktreename", {namearg(r)});
        break;
      }
      case 37:
        ulfuzz::call(p, "dgr_defloglname", {});
        ulfuzz::call(p, "dgr_deflibname", {});
        break;
      // the redraw suppression and the element replacement switch
      case 38: ulfuzz::call(p, "vux_setintpar", {intarg(r), intarg(r)}); break;
      case 39: ulfuzz::call(p, "dgr_setintpar", {intarg(r), intarg(r)}); break;
      case 40:
        ulfuzz::call(p, "dgr_getintpar", {intarg(r), intarg(r)});
        ulfuzz::call(p, "dgr_getdblpar", {intarg(r), dblarg(r)});
        ulfuzz::call(p, "dgr_getstrpar", {intarg(r), strarg(r)});
        break;
      case 41: ulfuzz::call(p, "dgr_setdblpar", {intarg(r), dblarg(r)}); break;
      case 42: ulfuzz::call(p, "dgr_setstrpar", {intarg(r), strarg(r)}); break;
      case 43:
        ulfuzz::call(p, "dgr_gethpglparam",
                     {strarg(r), dblarg(r), dblarg(r), dblarg(r), intarg(r), intarg(r)});
        ulfuzz::call(p, "dgr_findpartplc", {strarg(r)});
        break;
      default: ulfuzz::call(p, "dgr_elemposchg", {intarg(r, ULI_IDX)}); break;  // arguments missing
    }
    uli_err.code = 0;
    sound();
  }
  uli_stackfree(p);
  vis_clriactqueue();
  ulfuzz::call(p, "vux_storepoint", {cell(ULI_DBL), cell(ULI_DBL), [] {
                                       UliCell c = cell(ULI_INT);
                                       c.ival = 102;
                                       return c;
                                     }()});
  uli_stackfree(p);
  schfuzz::finish();
  return 0;
}
