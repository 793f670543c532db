// The packaging sequence (pkg_pack.h): the sheet instances in order, each sheet's logical
// netlist read record by record from a temporary copy, block calls, architectures, the net
// passes, test points, the final checks and the optimisation.
#include "pkg_pack.h"

#include <algorithm>
#include <cstdlib>

#include "ddb_copy.h"
#include "pkg_lognet.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "pkg_text.h"
#include "utl_text.h"

// The one instance shared by the packaging modules. pkg_packageall resets it at the start of a
// run, and its handles are open only between openfiles and closeall.
PkgPackState pkgpk;

namespace {

void outline(const std::string &s) { pkg_outline(s.c_str()); }

// Closes the sheet's handles (design, libraries); a failing close of the design file is a
// database error. The run's change of the design file (pkgrun.hd) stays open: an element the
// sheet left open on it is closed, one cut off while being written gives the change up. 0 or -1.
int closeall() {
  int r = 0;
  if (pkgpk.hl >= 0) ddb_close(pkgpk.hl);
  if (pkgpk.ha >= 0) ddb_close(pkgpk.ha);
  pkgpk.hl = pkgpk.ha = -1;
  if (pkgpk.hd >= 0 && pkgpk.hd == pkgrun.hd) {
    int state = ddb_elemstate(pkgpk.hd);
    if (state == DDB_ELEM_READ) {
      ddb_elemclose(pkgpk.hd);
    } else if (state != DDB_ELEM_IDLE) {
      ddb_abandon(pkgpk.hd);
      r = -1;
    }
  } else if (pkgpk.hd >= 0 && ddb_close(pkgpk.hd) != 0) {
    pkg_dberror();
    r = -1;
  }
  // Only this copy of the handle is dropped. When it is the run's change, pkgrun.hd still holds it
  // and the next openfiles takes it up again.
  pkgpk.hd = -1;
  return r;
}

// Opens the design file for writing (the run's change when there is one) and the libraries
// read-only (messages once per run when quiet is 0). 0 or -1.
int openfiles(int quiet) {
  pkgpk.hd = pkgrun.hd >= 0 ? pkgrun.hd : ddb_open(pkgpk.design.c_str(), 1);
  // The libraries are not open yet at this point, so callers return on failure without calling
  // closeall.
  if (pkgpk.hd < 0) return pkg_dberror(), -1;
  struct Lib {
    const std::string &name;
    DdbHandle *h;
    int *fail;
    int slot;
  } libs[] = {{pkgpk.library, &pkgpk.hl, &pkgrun.libfail, PKG_T_NOLIB},
              {pkgpk.altlib, &pkgpk.ha, &pkgrun.altfail, PKG_T_NOALTLIB}};
  // A library with the same name as the design is not opened a second time and its handle stays
  // -1. The flag is set for the main library only, not for the alternative one.
  pkgpk.libisdesign = 0;
  for (Lib &l : libs) {
    // The fail flags live in pkgrun and so outlast the sheet: a library that could not be opened
    // is not tried again on later sheets. A missing library does not make openfiles fail.
    if (l.name.empty() || *l.fail) continue;
    if (l.name == pkgpk.design) {
      if (&l == &libs[0]) pkgpk.libisdesign = 1;
      continue;
    }
    *l.h = ddb_open(l.name.c_str(), 0);
    if (*l.h >= 0) continue;
    *l.fail = 1;
    if (!quiet) pkg_msg(0, 1, pkg_format(pkg_text(l.slot), l.name.c_str()));
  }
  return 0;
}

struct Prefixes {
  std::string symbol, module, local;
};

// Kind 0 with number 5 gives "[p5]", "[m5]" and "[l5]", so each block number has its own names.
// Kind 2 with block "cpu" gives no symbol prefix, "[mscpu]" and "[lscpu]", independent of the
// number. The module form must match the prefix pkg_blockcall hands out, or a block's ports would
// not meet the nets of the caller.
Prefixes prefixes(const PkgSheet &s) {
  if (s.kind == 1) return {"", "[mt]", "[lt]"};
  if (s.kind == 2) return {"", "[ms" + s.block + "]", "[ls" + s.block + "]"};
  std::string n = std::to_string(s.number);
  return {"[p" + n + "]", "[m" + n + "]", "[l" + n + "]"};
}

// A prefixed name of a port or local net, cut to 40 with the length messages.
std::string joined(const std::string &prefix, const std::string &rest, int slot,
                   const std::string &caller) {
  std::string name = prefix + rest;
  if (name.size() <= size_t(PKG_NAMELEN)) return name;
  pkg_qsymbol(1, 1, caller);
  pkg_msg(1, 1, pkg_format(pkg_text(slot), rest.c_str()));
  pkg_msg(1, 1, pkg_format(pkg_text(slot), prefix.c_str()));
  name.resize(PKG_NAMELEN);
  return name;
}

// Works through the collected records as a small state machine: kind 0 sets the current sub part,
// and kinds 1 and 2 apply to it until the next kind 0. A definition or pin record before the first
// name is a fatal error.
int architectures(const PkgSheet &s, const Prefixes &px) {
  // The records are moved out so that pkgpk.arch collects only what pkg_packsymbol adds during the
  // walk.
  std::vector<PkgArch> arch = std::move(pkgpk.arch);
  pkgpk.arch.clear();
  std::string cur;
  static const std::vector<PkgAttr> kNone;
  // The walk goes by index and reads the size anew each time because arch grows inside the loop.
  // The reference r must not be used after the append at the end of the body, which can move the
  // elements.
  for (size_t i = 0; i < arch.size(); ++i) {
    const PkgArch &r = arch[i];
    switch (r.kind) {
      case 0:
        cur = px.symbol + r.text;
        if (cur.size() > size_t(PKG_NAMELEN)) {
          pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_SYMLONG), cur.c_str()));
          cur.resize(PKG_NAMELEN);
        }
        break;
      case 1:
        if (cur.empty()) {
          pkg_fatal(1001);
          break;
        }
        if (pkg_packsymbol(cur, cur, r.text, s.plan, s.block, s.part, px.symbol, s.kind, 1,
                           &kNone) < 0)
          return -1;
        break;
      case 2:
        if (cur.empty() || r.net < 0) {
          pkg_fatal(1002);
          break;
        }
        // pkg_msg takes pkgrun.symbol as its context, so it is set around the connection and
        // emptied afterwards.
        utl_copyname(pkgrun.symbol, cur.c_str());
        pkg_connectnum(cur, r.text, r.net, 1);
        pkgrun.symbol[0] = 0;
        break;
      default: pkg_fatal(1003); break;
    }
    // Records added while a sub part was packaged (its own architecture) follow in the walk.
    for (PkgArch &x : pkgpk.arch) arch.push_back(std::move(x));
    // Moving the elements out leaves empty records behind. Without the clear they would be
    // appended again on the next pass.
    pkgpk.arch.clear();
  }
  return 0;
}

// Attribute records {kind, name, value} until 0 into *out. 0 or -1.
int readattrs(DdbHandle h, int kind, std::vector<PkgAttr> *out) {
  for (;;) {
    int k;
    if (ddb_readint(h, &k) != 0) return -1;
    if (k == 0) return 0;
    // The list may hold only the expected kind before its 0, so another kind means a damaged
    // element and not the start of the next record.
    if (k != kind) return ddb_damaged(h, ddb_elemname(h));
    PkgAttr a;
    if (pkg_readname(h, &a.name, PKG_NAMELEN) != 0 || pkg_readname(h, &a.value, PKG_VALUELEN) != 0)
      return -1;
    out->push_back(std::move(a));
  }
}

// The records of the sheet's netlist in h. 0, -1 (a message was written).
int sheetnet(DdbHandle h, int si) {
  // A copy, not a reference: pkg_blockcall appends to pkgtab.sheets, which can move its elements
  // while this sheet is still being read.
  PkgSheet s = pkgtab.sheets[size_t(si)];
  Prefixes px = prefixes(s);
  auto bad = [] {
    pkg_msg(1, 1, pkg_text(PKG_T_BADLOGNET));
    return -1;
  };
  auto dberr = [] { return pkg_dberror(), -1; };
  int format, kind, hkind = 1;
  if (ddb_readint(h, &format) != 0) return dberr();
  if (format != 3) return bad();
  if (ddb_readint(h, &kind) != 0) return dberr();
  // The header is the format number 3, then optionally record 4 with a block name and the sheet
  // kind, then the first record's kind. Without record 4 hkind stays 1, so such a netlist is
  // accepted only for a sheet of kind 1.
  if (kind == 4) {
    std::string block;
    if (pkg_readname(h, &block, PKG_NAMELEN) != 0 || ddb_readint(h, &hkind) != 0 ||
        ddb_readint(h, &kind) != 0)
      return dberr();
  }
  if (hkind != s.kind) return bad();
  for (;;) {
    std::string name, macro;
    int local, zero, n;
    switch (kind) {
      case 0: return architectures(s, px);
      case 1:
        if (pkg_readname(h, &name, PKG_NAMELEN) != 0 || ddb_readint(h, &local) != 0 ||
            ddb_readint(h, &zero) != 0)
          return dberr();
        if (zero != 0) return ddb_damaged(h, ddb_elemname(h)), dberr();
        // "/&" has to be tested before "/", which would match it too. With number 5 on a kind 0
        // sheet, "/&clk" becomes "[l5]/clk", "?in" becomes "[m5]in" and "&x" becomes "[l5]x",
        // while "/vcc" and names without a mark stay as they are.
        if (name.compare(0, 2, "/&") == 0)
          name = joined(px.local + "/", name.substr(2), PKG_T_NETLONG, s.part);
        else if (name[0] == '/')
          ;
        else if (name[0] == '?')
          name = joined(px.module, name.substr(1), PKG_T_PORTLONG, s.part);
        else if (name[0] == '&')
          name = joined(px.local, name.substr(1), PKG_T_NETLONG, s.part);
        if (local < 0) {
          pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NEGNET), name.c_str()));
        } else {
          int ni = pkg_netbyname(name, 0);
          // Ties the net to the sheet's local number, the same numbering the pin records of the
          // symbols use further down.
          if (ni >= 0) pkg_setlocal(ni, local);
        }
        break;
      case 2: {
        if (pkg_readname(h, &name, PKG_NAMELEN) != 0 || pkg_readname(h, &macro, PKG_NAMELEN) != 0)
          return dberr();
        // Both forms are needed later: the prefixed name identifies the symbol in the run's
        // tables, the plain one goes to pkg_packsymbol and the tag links.
        std::string sym = px.symbol + name;
        if (sym.size() > size_t(PKG_NAMELEN)) {
          pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_SYMLONG), sym.c_str()));
          sym.resize(PKG_NAMELEN);
        }
        if (pkg_packsymbol(sym, name, macro, s.plan, s.block, s.part, px.symbol, s.kind, 0,
                           nullptr) < 0)
          return -1;
        int syi = pkg_findsymbol(sym);
        if (syi < 0) {
          pkg_fatal(1000);
          return -1;
        }
        std::vector<PkgAttr> attrs;
        // The pin count stands before the symbol's attributes in the record, so it is read first
        // and used only after them.
        if (ddb_readint(h, &n) != 0 || readattrs(h, 3, &attrs) != 0) return dberr();
        int part = pkgtab.symbols[size_t(syi)].part;
        utl_copyname(pkgrun.symbol, sym.c_str());
        pkgpk.part = part >= 0 ? pkgtab.parts[size_t(part)].name : "";
        // A symbol without a layout part still has its attributes read, to keep the position in
        // the stream, but they are not applied.
        if (part >= 0)
          for (const PkgAttr &a : attrs) pkg_setpartattr(part, a.name, a.value, nullptr);
        for (int i = 0; i < n; ++i) {
          std::string pin;
          std::vector<PkgAttr> pattrs;
          if (pkg_readname(h, &pin, PKG_NAMELEN) != 0 || ddb_readint(h, &local) != 0 ||
              readattrs(h, 4, &pattrs) != 0)
            return pkgrun.symbol[0] = 0, dberr();
          // Symbol and part are looked up by name again for each pin, so no index is carried
          // across the connection made for the previous one.
          syi = pkg_findsymbol(sym);
          part = pkgtab.symbols[size_t(syi)].part;
          for (const PkgAttr &a : pattrs) {
            int li = pkg_findlogpin(syi, pin);
            // Pin attributes belong to the physical pin, reached through the logical pin's phys
            // index. If either is missing the attribute is reported and dropped, but the pin is
            // still connected below.
            int k = li >= 0 ? pkgtab.symbols[size_t(syi)].pins[size_t(li)].phys : -1;
            if (k >= 0 && part >= 0) {
              pkg_setpinattr(part, k, a.name, a.value, 0);
              continue;
            }
            pkg_qpart(1, 1, pkgpk.part);
            pkg_qsymbol(1, 0, sym);
            pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_SYMPINATTR), pin.c_str(), a.name.c_str()));
          }
          pkg_connectnum(sym, pin, local, 0);
        }
        syi = pkg_findsymbol(sym);
        // The pin names are copied first so that the loop does not walk the symbol table while
        // pkg_taglinks runs.
        std::vector<std::string> lpins;
        for (const PkgLogPin &l : pkgtab.symbols[size_t(syi)].pins) lpins.push_back(l.name);
        for (const std::string &l : lpins) pkg_taglinks(4, name, l, s.plan, px.symbol);
        pkgrun.symbol[0] = 0;
        pkgpk.part.clear();
        break;
      }
      case 5:
        // The name is read only to move past the record.
        if (pkg_readname(h, &name, PKG_NAMELEN) != 0) return dberr();
        break;
      default: return bad();
    }
    if (ddb_readint(h, &kind) != 0) return dberr();
  }
}

// The element's date as comparable fields (second, minute, hour, day, month, year); false
// without a date.
bool elemdate(DdbHandle h, int d[6]) {
  return ddb_elemhasdate(h) == 1 && ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]) == 0;
}

// Symbol macros (class 801) the plan element (class 800) refers to that were written after the
// plan: a counted warning once per macro and plan, the advice once per run. 0 or -1 (database
// error).
int macrocheck(const std::string &plan) {
  DdbHandle h = pkgpk.hd;
  // A plan that has no element of this class has nothing to compare, which is not an error.
  if (ddb_elemopen(h, DDB_CLASS_DGRPLAN, plan.c_str()) != 0)
    return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  int pd[6];
  bool dated = elemdate(h, pd);
  std::vector<std::string> macros;
  // An undated plan collects no macros, so it gives no warnings. The names are gathered first
  // because the same handle is needed to open the macro elements after the plan is closed.
  for (int i = 0, n = ddb_refcount(h); dated && i < n; ++i) {
    int cls;
    char name[DDB_NAMELEN + 1];
    if (ddb_getref(h, i, &cls, name) == 0 && cls == DDB_CLASS_DGRSYMBOL) macros.push_back(name);
  }
  if (ddb_elemclose(h) != 0) return -1;
  for (const std::string &m : macros) {
    if (ddb_elemopen(h, DDB_CLASS_DGRSYMBOL, m.c_str()) != 0) {
      if (ddb_error.code == DDB_ERR_NOTFOUND) continue;
      return -1;
    }
    int md[6];
    bool later = elemdate(h, md) && utl_cmpdatetime(md[0], md[1], md[2], md[3], md[4], md[5], pd[0],
                                                    pd[1], pd[2], pd[3], pd[4], pd[5]) > 0;
    if (ddb_elemclose(h) != 0) return -1;
    // Several instances of a block share a plan, so the pair is remembered to keep the warning
    // from repeating for each of them.
    auto key = std::make_pair(m, plan);
    if (!later || std::find(pkgpk.macrowarned.begin(), pkgpk.macrowarned.end(), key) !=
                      pkgpk.macrowarned.end())
      continue;
    pkgpk.macrowarned.push_back(key);
    std::string l =
        pkg_format(pkg_text(PKG_T_MACRODATE), m.c_str(), plan.c_str(), pkg_text(PKG_T_MACRODATE2));
    pkg_warnline(l.c_str(), 1, "", "");
    if (!pkgpk.advised) {
      pkgpk.advised = 1;
      l = pkg_format(pkg_text(PKG_T_MACROADVICE), pkg_text(PKG_T_MACROADVICE2));
      pkg_warnline(l.c_str(), 0, "", "");
    }
  }
  return 0;
}

// One sheet instance. 0, or -1 when it failed or errors were counted.
int sheet(int si) {
  const PkgSheet s = pkgtab.sheets[size_t(si)];
  if (s.kind == 1)
    outline(pkg_format(pkg_text(PKG_T_ACTPLAN), s.plan.c_str()));
  else
    outline(pkg_format(pkg_text(PKG_T_ACTBLOCK), s.number, s.block.c_str(), s.plan.c_str()));
  // Local numbers and local "@" names hold for one sheet only. Left over from the previous sheet,
  // they would join unrelated nets.
  pkg_clearlocals();
  pkgpk.localat.clear();
  if (openfiles(0) != 0) return -1;
  if (ddb_elemopen(pkgpk.hd, DDB_CLASS_LOGNETLIST, s.plan.c_str()) != 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) {
      pkg_dberror();
    } else {
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NONETLIST), s.plan.c_str()));
    }
    closeall();
    return -1;
  }
  // The element was opened only to tell a missing netlist from a database error. It is closed
  // again because macrocheck and the copy use the same handle.
  if (ddb_elemclose(pkgpk.hd) != 0 || macrocheck(s.plan) != 0) return pkg_dberror(), closeall(), -1;
  // The netlist is read from a temporary copy while definitions and macros are copied into the
  // design file.
  char *tmp = nullptr;
  int r = -1;
  if (ddb_tmpname(&tmp) != 0) {
    pkg_dberror();
    closeall();
    return -1;
  }
  std::string tmpname = tmp;
  ddb_free(tmp);
  DdbHandle ht = ddb_open(tmpname.c_str(), 1);
  if (ht < 0 || ddb_elemcopy(ht, pkgpk.hd, DDB_CLASS_LOGNETLIST, s.plan.c_str(), 1) != 0 ||
      ddb_elemopen(ht, DDB_CLASS_LOGNETLIST, s.plan.c_str()) != 0) {
    pkg_dberror();
  } else {
    r = sheetnet(ht, si);
    // When sheetnet failed it has already written its message, so a failing close is reported only
    // after a good read.
    if (ddb_elemclose(ht) != 0 && r == 0) r = -1, pkg_dberror();
    if (r == 0) {
      std::vector<std::string> nets;
      // Names are collected before pkg_taglinks is called, and generated names, which start with
      // "@", are left out.
      for (const PkgNet &n : pkgtab.nets)
        if (n.name[0] != '@') nets.push_back(n.name);
      for (const std::string &n : nets) pkg_taglinks(3, n, "", s.plan, prefixes(s).symbol);
    }
  }
  if (ht >= 0) ddb_close(ht);
  ddb_filedelete(tmpname.c_str());
  if (closeall() != 0) r = -1;
  pkgpk.localat.clear();
  // Errors counted in pkgrun fail the sheet even when all records could be read, and
  // pkg_packageall then stops.
  return r != 0 || pkgrun.errors ? -1 : 0;
}

// Packages def once for each wanted test point and connects it to the net. Nets without pins,
// "n.c." and nets with "$notest" are passed over; mode 1 also skips nets with a single pin. With
// prefix "tp_" and "$tpcnt" 3, net "clk" gets "tp_clk_1" to "tp_clk_3"; with a count of 1 it gets
// just "tp_clk".
int testpoints(const std::string &prefix, const std::string &def, int mode) {
  if (openfiles(1) != 0) return -1;
  // The names are copied up front because packaging test points changes the run's tables while the
  // loop runs.
  std::vector<std::string> names;
  for (const PkgNet &n : pkgtab.nets) names.push_back(n.name);
  int r = 0;
  for (const std::string &name : names) {
    int ni = pkg_findnet(name);
    const PkgNet &n = pkgtab.nets[size_t(ni)];
    if (n.pincount <= 0 || n.name == "n.c." || (mode == 1 && n.pincount < 2)) continue;
    int count = 1;
    bool notest = false;
    for (const PkgNetAttr &a : n.attrs) {
      if (a.name == "$notest") notest = true;
      // A value that is not a number, zero or negative gives one test point.
      if (a.name == "$tpcnt") count = std::max(1, std::atoi(a.value.c_str()));
    }
    if (notest) continue;
    std::string base = name;
    if (name[0] == '@') {
      // Taken before the sort because n refers into the net table and should not be relied on
      // afterwards.
      int number = n.number;
      pkg_tabsort();  // the test point parts made so far, in part order
      for (const PkgPart &p : pkgtab.parts) {
        if (p.isvirtual || p.excluded) continue;
        for (const PkgPin &pin : p.pins)
          if (pin.net == number) {
            // A generated name is replaced by the first real pin on the net: "@12" becomes "r1.2"
            // when pin 2 of r1 is found first. If no such pin exists the generated name is kept.
            base = p.name + "." + pin.name;
            break;
          }
        if (base != name) break;
      }
    }
    base = prefix + base;
    if (base.size() > size_t(PKG_NAMELEN)) base.resize(PKG_NAMELEN);
    for (int i = 1; i <= count; ++i) {
      std::string tp = count > 1 ? base + "_" + std::to_string(i) : base;
      std::string sym = "[" + tp + "]";
      std::vector<PkgAttr> attrs = {{"$rpname", tp, 0}};
      if (pkg_packsymbol(sym, sym, def, "[tp]", "[tp]", "", "", 1, 1, &attrs) < 0) {
        r = -1;
        break;
      }
      int si = pkg_findsymbol(sym);
      if (si < 0) {
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NOTDEFINED), sym.c_str()));
        continue;
      }
      // Only the first logical pin is connected. The net is looked up by name again because the
      // tables may have changed since ni was found.
      if (!pkgtab.symbols[size_t(si)].pins.empty()) pkg_connect(si, 0, pkg_findnet(name));
    }
    if (r) break;
  }
  if (closeall() != 0) r = -1;
  return r;
}

}  // namespace

int pkg_blockcall(const std::string &block, const std::string &part, std::string *prefix) {
  // A block that calls itself, directly or through other blocks, is refused.
  for (int x = pkgpk.sheet; x >= 0; x = pkgtab.sheets[size_t(x)].parent) {
    const PkgSheet &s = pkgtab.sheets[size_t(x)];
    if (s.kind != 1 && s.block == block) {
      pkg_qsymbol(1, 0, pkgrun.symbol);
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_BLOCKLOOP), block.c_str()));
      return 1;
    }
  }
  int number = -1, lastkind = -1;
  // The count is fixed before the loop, since the instances created here are appended to the same
  // table and must not be visited.
  size_t count = pkgtab.sheets.size();
  for (size_t i = 0; i < count; ++i) {
    if (!pkgtab.sheets[i].subsheet || pkgtab.sheets[i].block != block) continue;
    // This reference is valid only until the push_back below, which is why later lines index the
    // table again.
    PkgSheet &s = pkgtab.sheets[i];
    if (s.kind == 2) {
      if (s.used) pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_SINGLEMULTI), block.c_str()));
      s.used = 1;
    }
    // All sheets of the block share the number drawn at the first match. Kind 0 counts from 1 and
    // single blocks from 100000, unless blocknum is 1, when both draw from the first counter. With
    // blocknum 0 the call fails at 99999, which keeps the two ranges apart.
    if (number < 0) {
      if (s.kind == 0 || pkgpar.cur.blocknum == 1) {
        number = pkgpk.blockcount++;
        if (pkgpar.cur.blocknum == 0 && number >= 99999) return pkg_nomem(), -1;
      } else {
        number = pkgpk.singlecount++;
      }
    }
    lastkind = pkgtab.sheets[i].kind;
    PkgSheet inst;
    inst.plan = pkgtab.sheets[i].plan;
    inst.block = block;
    inst.part = part;
    inst.kind = lastkind;
    inst.number = number;
    // The parent link is what the loop check above follows when this instance calls a block
    // itself.
    inst.parent = pkgpk.sheet;
    pkgtab.sheets.push_back(std::move(inst));
  }
  if (number < 0) {
    pkg_qsymbol(1, 0, pkgrun.symbol);
    pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NOBLOCK), block.c_str()));
    // A number is still drawn for an unknown block, so the caller gets a usable prefix such as
    // "[m100000]" after the message.
    number = pkgpk.singlecount++;
  }
  *prefix = lastkind == 2 ? "[ms" + block + "]" : "[m" + std::to_string(number) + "]";
  return 0;
}

int pkg_packageall(const char *library, const char *design, const char *altlib,
                   const char *tpprefix, const char *tpdef, int tpmode) {
  pkgpk = PkgPackState{};
  pkgpk.design = design;
  pkgpk.library = library;
  pkgpk.altlib = altlib;
  if (pkgtab.sheets.empty()) {
    pkg_msg(1, 1, pkg_text(PKG_T_NOSHEET));
    return -1;
  }
  if (pkg_readsymdata(design) != 0) return -1;
  // The size is read anew on each pass because block calls append instances while a sheet is
  // processed; they are packaged later in this same loop. Entries marked subsheet are only the
  // patterns for those instances and are skipped.
  for (size_t i = 0; i < pkgtab.sheets.size(); ++i) {
    if (pkgtab.sheets[i].subsheet) continue;
    pkgpk.sheet = int(i);
    std::string plan = pkgtab.sheets[i].plan;
    utl_copyname(pkgrun.sheet, plan.c_str());
    if (sheet(int(i)) != 0) {
      utl_copyname(pkgrun.firstsheet, plan.c_str());
      pkgrun.sheet[0] = 0;
      return -1;
    }
    pkgrun.sheet[0] = 0;
  }
  // No sheet is current from here on, so the parent walk in pkg_blockcall would end at once.
  pkgpk.sheet = -1;
  double t0 = pkg_seconds();
  int r = -1;
  pkg_tabsort();
  bool ok = pkg_netpasses(pkgpar.cur.unnamed) == 0;
  if (ok && tpdef && tpdef[0]) ok = testpoints(tpprefix ? tpprefix : "", tpdef, tpmode) == 0;
  // Sorted a second time because the net passes and test points may have changed the tables since
  // the first sort.
  pkg_tabsort();
  if (ok) {
    pkg_pinwidths();
    // The optimisation runs only on a result that passed the part checks; otherwise the run
    // returns -1.
    if (pkg_partchecks() == 0) {
      pkg_optimize();
      r = 0;
    }
  }
  // Covers everything after the last sheet, and is set on failure as well.
  pkgrun.tnets = pkg_seconds() - t0;
  return r;
}
