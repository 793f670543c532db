// Logical library compiler: builds the class 900 elements of a finished definition as token
// lists (record order and fields in llc_lib.h) and applies the collected operations to the
// design file; the simple element writer llc_deflogpart.
#include <algorithm>

#include "ddb.h"
#include "ddb_output.h"
#include "llc_int.h"

namespace {

// Collects an element in memory as typed tokens, so that nothing touches the design file until
// writeelement replays them. Each string carries its own length limit, 40 bytes for a name and 200
// for a text.
class Toks {
 public:
  std::vector<LlcTok> t;
  void i(int v) { t.push_back({LlcTok::INT, v, {}, 0}); }
  void name(const std::string &s) { t.push_back({LlcTok::STR, 0, s, LLC_NAMELEN}); }
  void text(const std::string &s) { t.push_back({LlcTok::STR, 0, s, LLC_TEXTLEN}); }
  void block(bool begin) { t.push_back({begin ? LlcTok::BEGIN : LlcTok::END, 0, {}, 0}); }
  void names(const std::vector<std::string> &v) {
    // The count precedes the names, so a reader knows how many follow.
    i((int)v.size());
    for (const std::string &s : v) name(s);
  }
};

// Names of the pins (in pin order) that satisfy keep.
template <class F>
std::vector<std::string> pinnames(const LlcDef &d, F keep) {
  std::vector<std::string> v;
  for (const LlcPin &p : d.pins)
    if (keep(p)) v.push_back(p.name);
  return v;
}

// Writes one record per pin that has the value selected by the member pointer. A negative field is
// unset; otherwise it is an index into the value pool.
void netvalues(Toks &t, const LlcDef &d, int tag, int LlcPin::*field) {
  for (const LlcPin &p : d.pins)
    if (p.*field >= 0) {
      t.i(tag);
      t.name(p.name);
      t.text(d.pool[p.*field]);
    }
}

void xlats(Toks &t, const LlcDef &d) {
  // logical names and package pins of every statement: names[x][pos], pins[x][alt * n + pos]
  std::vector<std::vector<std::string>> names(d.xlats.size()), pins(d.xlats.size());
  // Both tables are sized in advance, so a place that no pin fills is written as an empty name and
  // the record keeps the length its counts announce.
  for (size_t x = 0; x < d.xlats.size(); x++) {
    names[x].resize(std::max(d.xlats[x].npos, 0));
    pins[x].resize((size_t)std::max(d.xlats[x].npos, 0) * std::max(d.xlats[x].nalt, 0));
  }
  for (const LlcLogName &l : d.lognames)
    if (l.pos >= 0 && l.pos < d.xlats[l.xlat].npos) names[l.xlat][l.pos] = l.name;
  for (const LlcPin &p : d.pins) {
    if (p.xlat < 0) continue;
    const LlcXlat &xl = d.xlats[p.xlat];
    // Package pins are laid out alternative by alternative: with npos 3, alternative 1 at position
    // 2 goes to index 5.
    if (p.alt >= 0 && p.alt < xl.nalt && p.xpos >= 0 && p.xpos < xl.npos)
      pins[p.xlat][(size_t)p.alt * xl.npos + p.xpos] = p.name;
  }
  for (size_t x = 0; x < d.xlats.size(); x++) {
    const LlcXlat &xl = d.xlats[x];
    if (xl.npos < 1 || xl.nalt < 1) continue;
    t.i(LLC_REC_XLAT);
    t.i(xl.npos);
    t.i(xl.nalt);
    for (const std::string &s : names[x]) t.name(s);
    for (const std::string &s : pins[x]) t.name(s);
  }
}

void swaps(Toks &t, const LlcDef &d) {
  // Collected first because the number of entries has to be written before them.
  std::vector<const LlcPin *> v;
  for (const LlcPin &p : d.pins)
    if (p.element >= 0) v.push_back(&p);
  if (v.empty()) return;
  t.i(LLC_REC_SWAP);
  t.i((int)v.size());
  for (const LlcPin *p : v) {
    t.name(p->name);
    t.i(p->element);
    t.i(p->statement);
    t.i(p->subgroup);
    t.i(p->block);
    t.i(p->position);
  }
}

// The element of definition d with class cls and package pkg; withlist: the package list.
std::vector<LlcTok> element(const LlcDef &d, const std::string &cls, const std::string &pkg,
                            bool withlist) {
  Toks t;
  if (!cls.empty()) {
    t.i(LLC_REC_CLASS);
    t.name(cls);
  }
  if (d.mainpart) t.i(LLC_REC_MAINPART);
  // Virtual takes precedence over logical, and neither record carries a package name. For the
  // rest, subpart takes precedence over the default package.
  if (d.isvirtual) {
    t.i(LLC_REC_VIRTUAL);
  } else if (d.logical) {
    t.i(LLC_REC_LOGICAL);
  } else {
    t.i(d.subpart ? LLC_REC_SUBPART : d.deflt ? LLC_REC_DEFNAME : LLC_REC_PHYSNAME);
    t.name(pkg);
  }
  if (!d.comment.empty()) {
    t.i(LLC_REC_COMMENT);
    t.name(d.comment);
  }
  std::vector<std::string> symbols = pinnames(d, [](const LlcPin &p) { return p.liststate != 0; });
  // Depends on whether a pin, bus or xlat statement occurred, not on the number of symbols, so an
  // empty list is still written with count 0.
  if (d.pinsdecl) {
    t.i(LLC_REC_PINS);
    t.names(symbols);
  } else {
    t.i(LLC_REC_NOPINS);
  }
  if (d.busdecl) {
    t.i(LLC_REC_BUS);
    t.names(pinnames(d, [](const LlcPin &p) { return p.bus; }));
  }
  // A single package is already named by the record above, so the list appears only from two
  // packages on.
  if (withlist && d.packages.size() >= 2) {
    t.i(LLC_REC_PHYSLIST);
    t.names(d.packages);
  }
  for (const auto &a : d.attrs) {
    t.i(LLC_REC_ATTR);
    t.name(d.pool[a.first]);
    t.text(a.second);
  }
  for (const LlcPinAttr &g : d.pinattrs) {
    t.i(LLC_REC_PINATTR);
    t.name(d.pool[g.name]);
    t.text(g.value);
    t.i((int)g.pins.size());
    for (int p : g.pins) t.name(d.pins[p].name);
  }
  // Pins refer to their net, so they are regrouped by net here. A net left without pins, for
  // instance because a later statement took them over, gets no record.
  std::vector<std::vector<std::string>> netpins(d.nets.size());
  for (const LlcPin &p : d.pins)
    if (p.net >= 0) netpins[p.net].push_back(p.name);
  for (size_t n = 0; n < d.nets.size(); n++) {
    if (netpins[n].empty()) continue;
    t.i(LLC_REC_NET);
    t.name(d.nets[n].name);
    t.names(netpins[n]);
  }
  netvalues(t, d, LLC_REC_POWWIDTH, &LlcPin::powwidth);
  netvalues(t, d, LLC_REC_ROUTWIDTH, &LlcPin::routwidth);
  netvalues(t, d, LLC_REC_MINDIST, &LlcPin::mindist);
  netvalues(t, d, LLC_REC_PRIORITY, &LlcPin::priority);
  for (const LlcNetAttr &a : d.netattrs) {
    t.i(LLC_REC_NETATTR);
    t.name(d.pins[a.pin].name);
    t.name(a.name);
    t.text(d.pool[a.value]);
  }
  for (const std::string &c : d.calls) {
    t.i(LLC_REC_CALL);
    t.name(c);
    t.i((int)symbols.size());
    // Each symbol is written twice, as a pair of identical names, while the count before them is
    // the number of pairs.
    for (const std::string &s : symbols) {
      t.name(s);
      t.name(s);
    }
  }
  xlats(t, d);
  swaps(t, d);
  if (!d.arch.empty()) {
    t.i(LLC_REC_ARCH);
    t.block(true);
    for (const LlcArch &a : d.arch) {
      t.i(a.tag);
      // The end marker of an architecture part consists of its tag alone.
      if (a.tag != LLC_ARCH_PARTEND) t.name(a.name);
    }
    t.i(LLC_ARCH_BLOCKEND);
    t.block(false);
  }
  t.i(LLC_REC_END);
  // The explicit move is needed because a member of a local object is not moved by a plain return;
  // the list would be copied.
  return std::move(t.t);
}

void add(const std::string &name, std::vector<LlcTok> toks) {
  llc_state.ops.push_back({false, name, std::move(toks)});
}

// Writes one element (with overwrite). 0 or -1 (ddb_error).
int writeelement(DdbHandle h, const std::string &name, const std::vector<LlcTok> &toks) {
  if (ddb_elemcreate(h, DDB_CLASS_LOGICLIB, name.c_str(), 1) < 0) return -1;
  // Stops at the first failing write and leaves the element unclosed; the caller decides what
  // becomes of the file.
  for (const LlcTok &t : toks) {
    int rc = 0;
    switch (t.kind) {
      case LlcTok::INT: rc = ddb_writeint(h, t.value); break;
      case LlcTok::STR: rc = ddb_writestr(h, t.text.c_str(), t.maxlen); break;
      case LlcTok::BEGIN: rc = ddb_blockbegin(h); break;
      case LlcTok::END: rc = ddb_blockend(h); break;
    }
    if (rc < 0) return -1;
  }
  return ddb_elemclose(h);
}

}  // namespace

void llc_builddef(const LlcDef &d) {
  std::string cls = d.cls;
  bool physical = !d.isvirtual && !d.logical && !d.subpart;
  // A class is derived only when the definition names none. Virtual and logical parts stay without
  // one; a subpart takes its package name as class, other parts their own name.
  if (llc_state.autoclass && cls.empty()) {
    if (d.isvirtual || d.logical) {
      add(d.part, element(d, "", d.package, true));
      return;
    }
    cls = d.subpart ? d.package : d.part;
    // Each package also gets an element of its own, without the package list: part 7400 with dil14
    // and so14 yields 7400_dil14 and 7400_so14 before 7400 itself. A combined name over 40 bytes
    // is left out.
    if (physical)
      for (const std::string &pkg : d.packages)
        if (d.part.size() + 1 + pkg.size() <= LLC_NAMELEN)
          add(d.part + "_" + pkg, element(d, cls, pkg, false));
  }
  add(d.part, element(d, cls, d.package, true));
}

// The operations are one change of the library: a failure gives it up, and a library made by
// the run is kept only when every operation was done.
int llc_writeops(const char *ddbfile) {
  DdbHandle h = ddb_open(ddbfile, DDB_OPEN_NEW);
  if (h < 0) {
    llc_ddbmessage();
    return -1;
  }
  for (const LlcOp &op : llc_state.ops) {
    int rc = op.remove ? ddb_elemdelete(h, DDB_CLASS_LOGICLIB, op.name.c_str())
                       : writeelement(h, op.name, op.toks);
    // Deleting an element that does not exist counts as done; any other failure ends the run.
    if (rc < 0 && !(op.remove && ddb_error.code == DDB_ERR_NOTFOUND)) {
      llc_ddbmessage();
      return ddb_giveup(h);
    }
  }
  if (ddb_close(h) < 0) {
    llc_ddbmessage();
    return -1;
  }
  return 0;
}

int llc_deflogpart(const char *ddbfile, const char *part, const char *package, int deflt,
                   const char *const *list, int count) {
  Toks t;
  // A null or empty package makes the part virtual, and list is then not read. A list with a
  // single entry is not written either.
  if (package != nullptr && package[0] != '\0') {
    t.i(deflt ? LLC_REC_DEFNAME : LLC_REC_PHYSNAME);
    t.name(package);
    t.i(LLC_REC_NOPINS);
    if (count > 1) {
      t.i(LLC_REC_PHYSLIST);
      t.i(count);
      for (int i = 0; i < count; i++) t.name(list[i]);
    }
  } else {
    t.i(LLC_REC_VIRTUAL);
  }
  t.i(LLC_REC_END);
  DdbHandle h = ddb_open(ddbfile, 1);
  if (h < 0) return -1;
  int rc = writeelement(h, part, t.t);
  // The file is closed even after a failed write, and a failing close turns success into -1. No
  // message is issued here, so the caller has to act on the result.
  if (ddb_close(h) < 0) rc = -1;
  return rc;
}
