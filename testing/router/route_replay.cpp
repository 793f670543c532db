// Replayer of the router's call log (route_replay.h).
#include "route_replay.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "rte_api.h"

namespace {

// The highest index a log may use; it bounds the memory that a damaged log can ask for.
constexpr long MAXINDEX = 1000000;

// An argument as parsed: its int or real value (array arguments carry nothing).
struct Arg {
  // The signature letter decides which of the two is filled; the other stays 0.
  int i = 0;
  double d = 0;
};

// The log's arrays, as C's zero-initialised globals.
struct Arrays {
  // The arrays last for the whole replay: an element set before one call keeps its value for later
  // calls until it is assigned again.
  std::vector<int> il, ipl;
  std::vector<double> fpl;
  std::vector<long> plj;
  bool toolarge = false;  // a call's count argument went beyond the arrays' limit

  // The array's elements, at least n of them; null (and toolarge set) above the limit.
  template <class T>
  T *need(std::vector<T> &a, long n) {
    // An index of MAXINDEX needs MAXINDEX + 1 elements, so exactly that many are still allowed.
    if (n > MAXINDEX + 1) {
      toolarge = true;
      return nullptr;
    }
    // Arrays only grow, and new elements are 0. Growing may move the data, so a pointer from an
    // earlier need on the same array is then no longer valid.
    if (n > (long)a.size()) a.resize((size_t)n);
    // Gives a valid pointer even for a count of 0, as data() of an empty vector may be null.
    if (a.empty()) a.resize(1);
    return a.data();
  }
};

// A call of the log: its name, its arguments (i int, d real, I the array il, F fpl, P ipl,
// J plj) and how it is made.
struct CallDef {
  const char *name;
  // One letter per argument, in order. An array letter takes a position too, so in r_init il is
  // argument 6 and the next int is a[7]. The letters and the indices used in run must be changed
  // together.
  const char *sig;
  int (*run)(const Arg *a, Arrays &ar);
};

const CallDef calls[] = {
    {"r_init", "diddiiIiiii",
     [](const Arg *a, Arrays &ar) {
       // The engine reads at most 16 entries of il, and none for a count outside 0..16.
       const int *il = ar.need(ar.il, a[5].i < 0 ? 0 : a[5].i > 16 ? 16 : a[5].i);
       // The count goes on as logged, so the engine itself answers a bad one; only the array's
       // size is limited. A count of 20 makes room for 16 entries but still passes 20.
       return r_init(a[0].d, a[1].i, a[2].d, a[3].d, a[4].i, a[5].i, il, a[7].i, a[8].i, a[9].i,
                     a[10].i);
     }},
    {"r_term", "", [](const Arg *, Arrays &) { return r_term(); }},
    {"r_clrpoly", "", [](const Arg *, Arrays &) { return r_clrpoly(); }},
    {"r_polypoint", "ddi",
     [](const Arg *a, Arrays &) { return r_polypoint(a[0].d, a[1].d, a[2].i); }},
    {"r_setpar", "ii", [](const Arg *a, Arrays &) { return r_setpar(a[0].i, a[1].i); }},
    {"r_setlayat", "ii", [](const Arg *a, Arrays &) { return r_setlayat(a[0].i, a[1].i); }},
    {"r_setdist", "id", [](const Arg *a, Arrays &) { return r_setdist(a[0].i, a[1].d); }},
    {"r_setdrcblkdata", "iidddd",
     [](const Arg *a, Arrays &) {
       return r_setdrcblkdata(a[0].i, a[1].i, a[2].d, a[3].d, a[4].d, a[5].d);
     }},
    {"r_setdrcgrpcomb", "iii",
     [](const Arg *a, Arrays &) { return r_setdrcgrpcomb(a[0].i, a[1].i, a[2].i); }},
    {"r_border", "", [](const Arg *, Arrays &) { return r_border(); }},
    {"r_plcglarea", "", [](const Arg *, Arrays &) { return r_plcglarea(); }},
    {"r_padstack", "iddd",
     [](const Arg *a, Arrays &) { return r_padstack(a[0].i, a[1].d, a[2].d, a[3].d); }},
    {"r_stdpad", "iiid",
     [](const Arg *a, Arrays &) { return r_stdpad(a[0].i, a[1].i, a[2].i, a[3].d); }},
    {"r_paddef", "ii", [](const Arg *a, Arrays &) { return r_paddef(a[0].i, a[1].i); }},
    {"r_padfarea", "ii", [](const Arg *a, Arrays &) { return r_padfarea(a[0].i, a[1].i); }},
    {"r_padstkpowinfo", "iJ",
     [](const Arg *a, Arrays &ar) { return r_padstkpowinfo(a[0].i, ar.need(ar.plj, 1)); }},
    {"r_viastack", "i", [](const Arg *a, Arrays &) { return r_viastack(a[0].i); }},
    {"r_plcpin", "iiiddidiidii",
     [](const Arg *a, Arrays &) {
       return r_plcpin(a[0].i, a[1].i, a[2].i, a[3].d, a[4].d, a[5].i, a[6].d, a[7].i, a[8].i,
                       a[9].d, a[10].i, a[11].i);
     }},
    {"r_plcpart", "iidddddiii",
     [](const Arg *a, Arrays &) {
       return r_plcpart(a[0].i, a[1].i, a[2].d, a[3].d, a[4].d, a[5].d, a[6].d, a[7].i, a[8].i,
                        a[9].i);
     }},
    {"r_setpingateswap", "iiiiiii",
     [](const Arg *a, Arrays &) {
       return r_setpingateswap(a[0].i, a[1].i, a[2].i, a[3].i, a[4].i, a[5].i, a[6].i);
     }},
    {"r_storecon", "iiiIiFiP",
     [](const Arg *a, Arrays &ar) {
       // The engine reads the counts' entries; negative counts read none.
       auto n = [](int c) { return c < 0 ? 0L : (long)c; };
       const int *il = ar.need(ar.il, n(a[2].i));
       const double *fpl = ar.need(ar.fpl, n(a[4].i));
       const int *ipl = ar.need(ar.ipl, n(a[6].i));
       // Keeps a null array from the engine. This -1 never shows up as an answer, since the parser
       // tests toolarge before it records the call.
       if (ar.toolarge) return -1;
       return r_storecon(a[0].i, a[1].i, a[2].i, il, a[4].i, fpl, a[6].i, ipl);
     }},
    {"r_chgconpar", "iidii",
     [](const Arg *a, Arrays &) { return r_chgconpar(a[0].i, a[1].i, a[2].d, a[3].i, a[4].i); }},
    {"r_clrpath", "", [](const Arg *, Arrays &) { return r_clrpath(); }},
    {"r_iroute", "ii", [](const Arg *a, Arrays &) { return r_iroute(a[0].i, a[1].i); }},
    {"r_croute", "", [](const Arg *, Arrays &) { return r_croute(); }},
    {"r_route", "", [](const Arg *, Arrays &) { return r_route(); }},
    {"r_evalpaths", "", [](const Arg *, Arrays &) { return r_evalpaths(); }},
    {"r_makeswapsperm", "", [](const Arg *, Arrays &) { return r_makeswapsperm(); }},
    {"r_ruroute", "", [](const Arg *, Arrays &) { return r_ruroute(); }},
    {"rte_ruroutesingle", "", [](const Arg *, Arrays &) { return rte_ruroutesingle(); }},
    {"r_netdelete", "i", [](const Arg *a, Arrays &) { return r_netdelete(a[0].i); }},
    {"r_svroute", "i", [](const Arg *a, Arrays &) { return r_svroute(a[0].i); }},
    {"r_optimize", "i", [](const Arg *a, Arrays &) { return r_optimize(a[0].i); }},
    {"r_netroute", "ii", [](const Arg *a, Arrays &) { return r_netroute(a[0].i, a[1].i); }},
    {"r_redraw", "", [](const Arg *, Arrays &) { return r_redraw(); }},
    {"r_pathpoint", "ddi",
     [](const Arg *a, Arrays &) { return r_pathpoint(a[0].d, a[1].d, a[2].i); }},
    {"r_conpath", "iiidii",
     [](const Arg *a, Arrays &) {
       return r_conpath(a[0].i, a[1].i, a[2].i, a[3].d, a[4].i, a[5].i);
     }},
    {"r_convia", "iiddiii",
     [](const Arg *a, Arrays &) {
       return r_convia(a[0].i, a[1].i, a[2].d, a[3].d, a[4].i, a[5].i, a[6].i);
     }},
    {"r_conpartvia", "iidddiii",
     [](const Arg *a, Arrays &) {
       return r_conpartvia(a[0].i, a[1].i, a[2].d, a[3].d, a[4].d, a[5].i, a[6].i, a[7].i);
     }},
    {"r_plcjctcop", "ii", [](const Arg *a, Arrays &) { return r_plcjctcop(a[0].i, a[1].i); }},
    {"r_plccopper", "ii", [](const Arg *a, Arrays &) { return r_plccopper(a[0].i, a[1].i); }},
    {"r_plcfarea", "i", [](const Arg *a, Arrays &) { return r_plcfarea(a[0].i); }},
    {"r_plcbitarea", "ii", [](const Arg *a, Arrays &) { return r_plcbitarea(a[0].i, a[1].i); }},
    {"r_plcpowarea", "ii", [](const Arg *a, Arrays &) { return r_plcpowarea(a[0].i, a[1].i); }},
    {"r_plcrarea", "ii", [](const Arg *a, Arrays &) { return r_plcrarea(a[0].i, a[1].i); }},
};

// Reads the log in one pass and makes each call as soon as its statement is complete. It keeps a
// reference to the text, which must outlive it.
class Parser {
 public:
  Parser(const std::string &t, std::vector<ReplayCall> *out) : s_(t), out_(out) {}

  // Stops at the first bad statement with -1. Calls made before it stay made in the engine and
  // stay in the output list; error may be null.
  int run(std::string *error) {
    for (;;) {
      skipspace();
      if (p_ >= s_.size()) return 0;
      start_ = line_;
      if (!statement()) {
        if (error) *error = "line " + std::to_string(start_) + ": " + why_;
        return -1;
      }
    }
  }

 private:
  const std::string &s_;
  std::vector<ReplayCall> *out_;
  size_t p_ = 0;
  int line_ = 1, start_ = 1;
  std::string why_;
  Arrays ar_;

  // Returns false so that a reading method can note the reason and give up in one statement.
  bool fail(const std::string &why) {
    why_ = why;
    return false;
  }
  // The only place that accepts white space, so it may stand between statements but not within
  // one: "il[0]=5;" is read, "il[0] = 5;" is refused.
  void skipspace() {
    // strchr also finds the terminating zero of its list, so a zero byte in the text needs its own
    // test to not pass as a space.
    while (p_ < s_.size() && std::strchr(" \t\r\n", s_[p_]) && s_[p_] != '\0') {
      if (s_[p_] == '\n') ++line_;
      ++p_;
    }
  }
  // Moves on only when the whole text matches; otherwise the position stays for the next attempt
  // or the error.
  bool lit(const char *t) {
    size_t n = std::strlen(t);
    if (s_.compare(p_, n, t) != 0) return false;
    p_ += n;
    return true;
  }
  std::string name() {
    size_t b = p_;
    while (p_ < s_.size() && (std::isalnum((unsigned char)s_[p_]) || s_[p_] == '_')) ++p_;
    return s_.substr(b, p_ - b);
  }
  // A token of the characters allowed in numbers.
  std::string token() {
    // Letters are taken along so that "12abc" is refused as a whole instead of being read as 12,
    // and so that nan and inf can be read.
    size_t b = p_;
    while (p_ < s_.size() &&
           (std::isalnum((unsigned char)s_[p_]) || s_[p_] == '-' || s_[p_] == '.'))
      ++p_;
    return s_.substr(b, p_ - b);
  }
  bool integer(int *v) {
    std::string t = token();
    size_t d = t.size() > 0 && t[0] == '-' ? 1 : 0;
    // The first test refuses an empty token and a lone minus sign.
    if (t.size() == d || t.find_first_not_of("0123456789", d) != std::string::npos)
      return fail("bad integer '" + t + "'");
    // strtoll sets errno on overflow but does not clear it. A value like 3000000000 fits a long
    // long and is caught by the int limits instead.
    errno = 0;
    long long x = std::strtoll(t.c_str(), nullptr, 10);
    if (errno != 0 || x < INT_MIN || x > INT_MAX) return fail("integer out of range '" + t + "'");
    *v = (int)x;
    return true;
  }
  bool real(double *v) {
    std::string t = token();
    std::string u = t.size() > 0 && t[0] == '-' ? t.substr(1) : t;
    if (u == "nan" || u == "inf") {
      *v = u == "nan" ? NAN : INFINITY;
      if (t[0] == '-') *v = -*v;
      return true;
    }
    size_t dot = u.find('.');
    std::string whole = u.substr(0, dot), frac = dot == std::string::npos ? "" : u.substr(dot + 1);
    // Stricter than strtod: digits, then optionally a point with digits after it. "5" and "-0.25"
    // pass; ".5", "5." and "1e5" do not.
    if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos ||
        frac.find_first_not_of("0123456789") != std::string::npos ||
        (dot != std::string::npos && frac.empty()))
      return fail("bad real '" + t + "'");
    *v = std::strtod(t.c_str(), nullptr);
    return true;
  }
  bool hex(long *v) {
    if (!lit("0x")) return fail("bad hexadecimal number");
    std::string t = token();
    // Sixteen digits fill 64 bits. They are read as unsigned because a value with the top bit set
    // would overflow the signed conversion.
    if (t.empty() || t.size() > 16 ||
        t.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return fail("bad hexadecimal number '" + t + "'");
    *v = (long)std::strtoull(t.c_str(), nullptr, 16);
    return true;
  }

  // Two forms exist: "status=name(arguments);" makes a call, "il[3]=7;" sets an array element for
  // later calls.
  bool statement() {
    std::string n = name();
    if (n == "status") return call();
    if (n != "il" && n != "ipl" && n != "fpl" && n != "plj") return fail("unknown statement");
    int index;
    if (!lit("[")) return fail("'[' expected");
    if (!integer(&index)) return false;
    if (!lit("]") || !lit("=")) return fail("malformed array assignment");
    // After this test need cannot return null below: the largest index, 1000000, asks for 1000001
    // elements, just the limit.
    if (index < 0 || index > MAXINDEX) return fail("array index out of range");
    if (n == "fpl") {
      double v;
      if (!real(&v)) return false;
      ar_.need(ar_.fpl, index + 1L)[index] = v;
    } else if (n == "plj") {
      long v;
      if (!hex(&v)) return false;
      ar_.need(ar_.plj, index + 1L)[index] = v;
    } else {
      int v;
      if (!integer(&v)) return false;
      ar_.need(n == "il" ? ar_.il : ar_.ipl, index + 1L)[index] = v;
    }
    return lit(";") || fail("';' expected");
  }

  bool call() {
    if (!lit("=")) return fail("'=' expected");
    std::string n = name();
    const CallDef *def = nullptr;
    for (const CallDef &c : calls)
      if (n == c.name) def = &c;
    if (!def) return fail("unknown call '" + n + "'");
    if (!lit("(")) return fail("'(' expected");
    // The slots have to cover the longest signature in the table; r_plcpin has 12 letters.
    Arg args[16];
    static const char *arrays = "IFPJ";
    const char *arraynames[] = {"il", "fpl", "ipl", "plj"};
    size_t count = std::strlen(def->sig);
    for (size_t k = 0; k < count; ++k) {
      if (k > 0 && !lit(",")) return fail("wrong argument count");
      char c = def->sig[k];
      if (const char *a = std::strchr(arrays, c)) {
        // The log gives just the array's name here; its contents come from the assignments made
        // before. The order of arraynames must follow the letters in arrays: P is at 2, as is
        // "ipl".
        if (name() != arraynames[a - arrays]) return fail("array argument expected");
      } else if (!(c == 'i' ? integer(&args[k].i) : real(&args[k].d))) {
        return false;
      }
    }
    if (!lit(")")) return fail("wrong argument count");
    // The statement is checked to its end before the engine is called, so a malformed call is
    // never made.
    if (!lit(";")) return fail("';' expected");
    int r = def->run(args, ar_);
    if (ar_.toolarge) return fail("array count out of range");
    int kind = 0;
    // Read straight after the call, so that the kind belongs to it. A call that answers an error
    // is recorded like the others and the replay goes on.
    rte_lasterror(&kind, nullptr);
    if (out_) out_->push_back(ReplayCall{start_, def->name, r, kind});
    return true;
  }
};

}  // namespace

// Every replay starts with fresh arrays of zeros, but the engine keeps the state it has. New
// entries are appended to calls, which may be null; 0 means that the log was read to its end, not
// that every call succeeded.
int route_replay(const std::string &text, std::vector<ReplayCall> *calls, std::string *error) {
  Parser p(text, calls);
  return p.run(error);
}
