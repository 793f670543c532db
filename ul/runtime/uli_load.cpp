// Loading compiled programs (class 1200) and their libraries (class 1201) from the program
// database into one UliProgram, and the table of loaded programs.
//
// Element content (token stream of the design database layer; items marked L exist only in
// library elements):
//    int version (50..56); int, int (stored, not interpreted)
//  L checksum starts
//    int access mask (module bits; 0x10000 no undo step)
//    int code items C, double constants D, string constants S, globals G, functions F
//  L block begin (body); int struct definitions
//    int library count K; K x (reference 1201/name, string name, long checksum)
//    C x (int value, int kind)   kind 12 = prefix: value is a library number, the next pair
//                                refers into that library
//    D x float
//    block begin; S x string (<= 1025); F x (int result type, parameter count, local count,
//    first item, last item); block end
//  L declarations block (skipped)
//    int grammar flag; grammar tables when 1 (see readgrammar)
//  L int optimisation level; block end; checksum ends; long checksum
//    int 0
//
// The merged tables hold the libraries in list order, then the program. Everything read is
// checked against the tables (the code walk, every argument's range, jump targets, function
// descriptors, grammar tables) so that a damaged element is refused with error 4 and the loop
// never indexes a table outside its bounds.
#include <algorithm>
#include <cstring>
#include <new>

#include "../common/ul_tables.h"
#include "ddb.h"
#include "uli_int.h"

namespace {

constexpr int ULI_CLS_PROG = 1200;
constexpr int ULI_CLS_LIB = 1201;
constexpr int ULI_MAXITEMS = 1 << 20;  // per table
constexpr int ULI_MAXLIBS = 1000;
constexpr int ULI_MAXPROGS = 0xFFFFB;

std::vector<UliProgram *> P;  // sorted by name (byte order)

// Reader state of one element: the database handle and the failure code to use.
struct Rd {
  DdbHandle h;
  bool ok = true;
  int i() {
    int v = 0;
    if (ok && ddb_readint(h, &v) < 0) ok = false;
    return v;
  }
  int32_t l() {
    int32_t v = 0;
    if (ok && ddb_readlong(h, &v) < 0) ok = false;
    return v;
  }
  double d() {
    double v = 0;
    if (ok && ddb_readdbl(h, &v) < 0) ok = false;
    return v;
  }
  std::string s(int max) {
    std::vector<char> b(max + 1, 0);
    if (ok && ddb_readstr(h, b.data(), max) < 0) ok = false;
    return ok ? std::string(b.data()) : std::string();
  }
};

int readfail(const Rd &r) {
  (void)r;
  return uli_fail(ULI_ERR_DDB);
}

bool counts_ok(const int *c, int n) {
  for (int i = 0; i < n; i++)
    if (c[i] < 0 || c[i] > ULI_MAXITEMS) return false;
  return true;
}

// Reads a library list entry: reference token, name, checksum.
bool readlibentry(Rd &r, std::string &name, uint32_t &sum) {
  int cls;
  char ref[DDB_NAMELEN + 1];
  if (r.ok && ddb_readref(r.h, &cls, ref) < 0) r.ok = false;
  name = r.s(41);
  sum = static_cast<uint32_t>(r.l());
  return r.ok;
}

int opendb(const char *file, DdbHandle *h) {
  *h = ddb_open(file, 0);
  if (*h >= 0) return 0;
  return uli_fail(ddb_error.code == DDB_ERR_NOFILE ? 3 : 1);
}

// End of module m's slots in the merged tables.
struct Range {
  int lo, hi;
};
Range modrange(const UliProgram *p, int m, int UliModule::*field, int total) {
  int lo = p->modules[m].*field;
  int hi = m + 1 < static_cast<int>(p->modules.size()) ? p->modules[m + 1].*field : total;
  return {lo, hi};
}

// Reads the code items, reals, strings and function descriptors of module m.
int readtables(Rd &r, UliProgram *p, int m, int nlibs) {
  auto code = modrange(p, m, &UliModule::code, static_cast<int>(p->code.size()));
  for (int k = code.lo; k < code.hi; k++) {
    int v = r.i(), kind = r.i();
    int target = m;
    if (kind == OPK_ARG_LIBREF) {
      if (v < 0 || v >= nlibs) return uli_corrupt();
      target = p->libmap[v];
      v = r.i();
      kind = r.i();
    }
    if (!r.ok) return readfail(r);
    if (kind < 0 || kind > OPK_ARG_ADDRESS) return uli_corrupt();
    int UliModule::*field = nullptr;
    int total = 0;
    switch (kind) {
      case OPK_ARG_DOUBLE:
        field = &UliModule::reals, total = static_cast<int>(p->reals.size());
        break;
      case OPK_ARG_STRING:
        field = &UliModule::strings, total = static_cast<int>(p->strings.size());
        break;
      case OPK_ARG_GLOBAL: field = &UliModule::globals, total = p->globalcount; break;
      case OPK_ARG_USERFUNC:
        field = &UliModule::functions, total = static_cast<int>(p->functions.size());
        break;
      case OPK_ARG_ADDRESS:
        field = &UliModule::code, total = static_cast<int>(p->code.size()), target = m;
        break;
    }
    if (field) {
      Range rg = modrange(p, target, field, total);
      if (v < 0 || v >= rg.hi - rg.lo) return uli_corrupt();
      v += rg.lo;
    }
    p->code[k] = {v, static_cast<uint8_t>(kind)};
  }
  auto reals = modrange(p, m, &UliModule::reals, static_cast<int>(p->reals.size()));
  for (int k = reals.lo; k < reals.hi; k++) p->reals[k] = r.d();
  auto strs = modrange(p, m, &UliModule::strings, static_cast<int>(p->strings.size()));
  for (int k = strs.lo; k < strs.hi && r.ok; k++) p->strings[k] = r.s(1025);
  auto fns = modrange(p, m, &UliModule::functions, static_cast<int>(p->functions.size()));
  for (int k = fns.lo; k < fns.hi; k++) {
    UliFuncDesc &f = p->functions[k];
    int rt = r.i();
    f.nparams = r.i();
    f.nlocals = r.i();
    int start = r.i(), end = r.i();
    if (!r.ok) break;
    if (rt < 0 || rt > ULI_INT2 || f.nparams < 0 || f.nparams > ULI_MAXITEMS || start < 0 ||
        start >= code.hi - code.lo)
      return uli_corrupt();
    f.rtype = static_cast<uint8_t>(rt);
    f.start = start + code.lo;
    f.end = end + code.lo;
  }
  return r.ok ? 0 : readfail(r);
}

// Grammar block: flag; counts S R A K O L C; S states of n (symbol, action, function) triples;
// R (pop count, left-hand symbol); A (module, function, argument); K keywords; O operators; the
// single-character token string of L characters; C (begin, end) comment pairs.
int readgrammar(Rd &r, UliProgram *p, int m, int nlibs) {
  int flag = r.i();
  if (!r.ok) return readfail(r);
  if (!flag) return 0;
  int c[7];
  for (int &x : c) x = r.i();
  if (!r.ok) return readfail(r);
  // The parse starts in state 0: a grammar without states is damaged.
  if (!counts_ok(c, 7) || c[5] > 1024 || c[0] < 1 || c[0] > 65536) return uli_corrupt();
  auto *g = new UliGrammar;
  delete p->grammar;  // the last grammar read (the program's) is the one used
  p->grammar = g;
  g->states.resize(c[0]);
  for (auto &st : g->states) {
    int n = r.i();
    if (!r.ok) return readfail(r);
    if (n < 0 || n > 100000) return uli_corrupt();
    st.resize(n);
    for (auto &e : st) {
      e.symbol = r.i();
      e.action = r.i();
      e.func = r.i();
      if (e.action >= c[0] || (e.action < 0 && -(e.action + 1) >= c[1]) || e.func < 0 ||
          e.func > c[2])
        return r.ok ? uli_corrupt() : readfail(r);
    }
  }
  g->rules.resize(c[1]);
  for (auto &ru : g->rules) {
    ru.first = r.i();
    ru.second = r.i();
    if (ru.first < 0) return r.ok ? uli_corrupt() : readfail(r);
  }
  g->funcs.resize(c[2]);
  for (auto &f : g->funcs) {
    int mod = r.i(), fn = r.i();
    f.arg = r.i();
    if (!r.ok) return readfail(r);
    if (mod < -1 || mod >= nlibs) return uli_corrupt();
    int target = mod < 0 ? m : p->libmap[mod];
    Range rg = modrange(p, target, &UliModule::functions, static_cast<int>(p->functions.size()));
    if (fn < 0 || fn >= rg.hi - rg.lo) return uli_corrupt();
    f.func = fn + rg.lo;
  }
  for (int k = 0; k < c[3]; k++) g->keywords.push_back(r.s(1025));
  for (int k = 0; k < c[4]; k++) g->operators.push_back(r.s(1025));
  g->singles = r.s(1025);
  if (r.ok && static_cast<int>(g->singles.size()) != c[5]) return uli_corrupt();
  for (int k = 0; k < c[6]; k++) {
    std::string b = r.s(1025), e = r.s(1025);
    g->comments.emplace_back(b.substr(0, 2), e.substr(0, 2));
  }
  return r.ok ? 0 : readfail(r);
}

// uli_libcheck: the library's checksum over access mask, counts and body must equal its stored
// checksum and the one recorded by the program. Fills the counts of the next module.
int libcheck(DdbHandle h, UliProgram *p, int i) {
  UliModule &mod = p->modules[i];
  if (ddb_elemopen(h, ULI_CLS_LIB, mod.name) < 0)
    return uli_fail(ddb_error.code == DDB_ERR_NOTFOUND ? 4 : 1);
  Rd r{h};
  int ver = r.i();
  if (r.ok && (ver < 50 || ver > 56)) {
    ddb_elemclose(h);
    return uli_corrupt();
  }
  r.i();
  r.i();
  if (r.ok && ddb_sumbegin(h) < 0) r.ok = false;
  r.i();
  int c[5];
  for (int &x : c) x = r.i();
  if (r.ok && ddb_skipblock(h) < 0) r.ok = false;
  uint32_t sum = 0;
  if (r.ok && ddb_sumend(h, &sum) < 0) r.ok = false;
  uint32_t stored = static_cast<uint32_t>(r.l());
  bool closed = ddb_elemclose(h) == 0;
  if (!r.ok || !closed) return uli_fail(ULI_ERR_DDB);
  if (!counts_ok(c, 5) || sum != stored || stored != mod.checksum) return uli_corrupt();
  UliModule &next = p->modules[i + 1];
  next.code = mod.code + c[0];
  next.reals = mod.reals + c[1];
  next.strings = mod.strings + c[2];
  next.globals = mod.globals + c[3];
  next.functions = mod.functions + c[4];
  if (next.code > ULI_MAXITEMS || next.reals > ULI_MAXITEMS || next.strings > ULI_MAXITEMS ||
      next.globals > ULI_MAXITEMS || next.functions > ULI_MAXITEMS)
    return uli_corrupt();
  return 0;
}

int libload(DdbHandle h, UliProgram *p, int i) {
  if (ddb_elemopen(h, ULI_CLS_LIB, p->modules[i].name) < 0) return uli_corrupt();
  Rd r{h};
  int ver = r.i();
  if (!r.ok) {
    ddb_elemclose(h);
    return uli_fail(ddb_error.code == DDB_ERR_NOTFOUND ? 4 : 1);
  }
  int rc = 0;
  if (ver < 50 || ver > 56) rc = uli_corrupt();
  for (int k = 0; k < 9 && !rc; k++) r.i();  // reserved ints, access mask, counts, struct count
  int nlibs = rc ? 0 : r.i();
  if (!rc && r.ok && (nlibs < 0 || nlibs > i)) rc = uli_corrupt();
  for (int j = 0; j < nlibs && !rc && r.ok; j++) {
    std::string name;
    uint32_t sum;
    if (!readlibentry(r, name, sum)) break;
    int found = -1;
    for (int k = i - 1; k >= 0; k--)
      if (name == p->modules[k].name) {
        found = k;
        break;
      }
    if (found < 0 || p->modules[found].checksum != sum)
      rc = uli_corrupt();
    else
      p->libmap[j] = found;
  }
  if (!rc && !r.ok) rc = readfail(r);
  if (!rc) rc = readtables(r, p, i, nlibs);
  if (!rc && ddb_skipblock(h) < 0) rc = uli_fail(ULI_ERR_DDB);
  if (!rc) rc = readgrammar(r, p, i, nlibs);
  if (ddb_elemclose(h) < 0 && !rc) rc = uli_fail(ULI_ERR_DDB);
  return rc;
}

// Walks the merged code: every item is an opcode followed by its argument item of the right
// kind; code addresses and function starts point at opcode items.
int checkcode(UliProgram *p) {
  int n = static_cast<int>(p->code.size());
  std::vector<uint8_t> isop(n, 0);
  for (int k = 0; k < n;) {
    const UliInstr &in = p->code[k];
    if (in.kind != OPK_ARG_NONE || in.value < 0 || in.value >= OPK_NOPCODE) return uli_corrupt();
    isop[k] = 1;
    int ak = opk_opcodes[in.value].argkind;
    if (!ak) {
      k++;
      continue;
    }
    if (k + 1 >= n || p->code[k + 1].kind != ak) return uli_corrupt();
    int v = p->code[k + 1].value;
    bool bad = (ak == OPK_ARG_LOCAL && v == 0) ||
               (ak == OPK_ARG_INDEXTYPE && (v < 0 || v >= OPK_NIDXTYPE)) ||
               (ak == OPK_ARG_SYSFUNC && (v < 0 || v >= OPK_NSYSFUNC)) ||
               (ak == OPK_ARG_MEMBER && v < 0);
    if (bad) return uli_corrupt();
    k += 2;
  }
  for (int k = 0; k < n; k++)
    if (p->code[k].kind == OPK_ARG_ADDRESS && !isop[p->code[k].value]) return uli_corrupt();
  for (auto &f : p->functions)
    if (f.start >= n || !isop[f.start]) return uli_corrupt();
  return 0;
}

int hdrread(Rd &r, UliProgram *p, const char *file) {
  p->version = r.i();
  if (r.ok && (p->version < 50 || p->version > 56)) return uli_corrupt();
  p->hdr1 = r.i();
  p->hdr2 = r.i();
  p->access = r.i();
  if (r.ok && !(p->access & uli_modulebit())) return uli_fail(ULI_ERR_MODULE);
  int c[5];
  for (int &x : c) x = r.i();
  int nlibs = r.i();
  if (!r.ok) return readfail(r);
  if (!counts_ok(c, 5) || nlibs < 0 || nlibs > ULI_MAXLIBS) return uli_corrupt();
  try {
    p->modules.assign(nlibs + 1, UliModule{});
    p->libmap.assign(nlibs + 1, 0);
    for (int i = 0; i < nlibs; i++) {
      std::string name;
      uint32_t sum;
      if (!readlibentry(r, name, sum)) return readfail(r);
      if (name.empty() || name.size() > DDB_NAMELEN) return uli_corrupt();
      std::strcpy(p->modules[i].name, name.c_str());
      p->modules[i].checksum = sum;
    }
    p->libcount = nlibs;
    if (nlibs > 0) {
      DdbHandle h2;
      if (opendb(file, &h2) < 0) return -1;
      int rc = 0;
      for (int i = 0; i < nlibs && !rc; i++) rc = libcheck(h2, p, i);
      ddb_close(h2);
      if (rc) return rc;
    }
    const UliModule &own = p->modules[nlibs];
    long tot[5] = {c[0] + (long)own.code, c[1] + (long)own.reals, c[2] + (long)own.strings,
                   c[3] + (long)own.globals, c[4] + (long)own.functions};
    for (long t : tot)
      if (t > ULI_MAXITEMS) return uli_corrupt();
    p->code.assign(tot[0], UliInstr{0, 0});
    p->reals.assign(tot[1], 0.0);
    p->strings.assign(tot[2], std::string());
    p->globalcount = static_cast<int>(tot[3]);
    p->functions.assign(tot[4], UliFuncDesc{});
  } catch (const std::bad_alloc &) {
    return uli_fail(ULI_ERR_NOMEM);
  }
  return 0;
}

int loadbody(UliProgram *p, const char *file, DdbHandle h) {
  if (ddb_elemopen(h, ULI_CLS_PROG, p->name.c_str()) < 0) return uli_fail(ULI_ERR_NOPROG);
  Rd r{h};
  int rc = hdrread(r, p, file);
  if (!rc && p->libcount > 0) {
    DdbHandle h2;
    rc = opendb(file, &h2);
    for (int i = 0; i < p->libcount && !rc; i++) rc = libload(h2, p, i);
    if (h2 >= 0 && ddb_close(h2) < 0 && !rc) rc = uli_fail(ULI_ERR_DDB);
  }
  if (!rc) {
    for (int i = 0; i <= p->libcount; i++) p->libmap[i] = i;
    rc = readtables(r, p, p->libcount, p->libcount);
  }
  if (!rc) rc = readgrammar(r, p, p->libcount, p->libcount);
  if (!rc) rc = checkcode(p);
  if (!rc) uli_fusehints(p);
  if (ddb_elemclose(h) < 0 && !rc) rc = uli_fail(ULI_ERR_DDB);
  return rc;
}

}  // namespace

int uli_progfind(const char *name) {
  auto it = std::lower_bound(P.begin(), P.end(), name, [](const UliProgram *p, const char *n) {
    return std::strcmp(p->name.c_str(), n) < 0;
  });
  return it != P.end() && (*it)->name == name ? static_cast<int>(it - P.begin()) : -1;
}

static int progslot(const char *name) {
  int i = uli_progfind(name);
  if (i >= 0) return i;
  if (static_cast<int>(P.size()) >= ULI_MAXPROGS) return uli_fail(ULI_ERR_NOMEM);
  auto it = std::lower_bound(P.begin(), P.end(), name, [](const UliProgram *p, const char *n) {
    return std::strcmp(p->name.c_str(), n) < 0;
  });
  try {
    auto *p = new UliProgram;
    p->name = name;
    it = P.insert(it, p);
  } catch (const std::bad_alloc &) {
    return uli_fail(ULI_ERR_NOMEM);
  }
  return static_cast<int>(it - P.begin());
}

int uli_load(const char *dbfile, const char *name) {
  if (!name || !*name) return uli_fail(ULI_ERR_NOPROG);
  int i = progslot(name);
  if (i < 0) return -1;
  UliProgram *p = P[i];
  if (p->loaded) return uli_fail(ULI_ERR_LOADED);
  DdbHandle h;
  if (opendb(dbfile, &h) < 0) return -1;
  int rc;
  try {
    rc = loadbody(p, dbfile, h);
  } catch (const std::bad_alloc &) {
    rc = uli_fail(ULI_ERR_NOMEM);
  }
  if (ddb_close(h) < 0 && !rc) rc = uli_fail(ULI_ERR_DDB);
  if (rc) return -1;
  p->loaded = true;
  return 0;
}

int uli_unload(const char *name) {
  int i = name ? uli_progfind(name) : -1;
  if (i < 0) return 0;
  UliProgram *p = P[i];
  uli_stackfree(p);
  delete p->grammar;
  delete p;
  P.erase(P.begin() + i);
  if (P.empty()) P.shrink_to_fit();
  return 0;
}

int uli_progcount() { return static_cast<int>(P.size()); }

UliProgram *uli_progget(const char *name) {
  int i = name ? uli_progfind(name) : -1;
  return i < 0 ? nullptr : P[i];
}

void uli_progreset() {
  while (!P.empty()) uli_unload(P.back()->name.c_str());
}

int uli_progaccess(const UliProgram *p) { return p->access; }
int uli_progfunccount(const UliProgram *p) { return static_cast<int>(p->functions.size()); }
int uli_progfuncresult(const UliProgram *p, int f) {
  return f >= 0 && f < uli_progfunccount(p) ? p->functions[f].rtype : -1;
}
int uli_progfuncparams(const UliProgram *p, int f) {
  return f >= 0 && f < uli_progfunccount(p) ? p->functions[f].nparams : -1;
}
const char *uli_progname(const UliProgram *p) { return p->name.c_str(); }
int uli_progcodecount(const UliProgram *p) { return static_cast<int>(p->code.size()); }
int uli_progpc(const UliProgram *p) { return p->pc; }
UliGrammar *uli_proggrammar(UliProgram *p) { return p->grammar; }
