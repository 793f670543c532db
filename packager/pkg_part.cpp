// Definitions, layout parts and their attributes (pkg_pack.h): a symbol's logical definition
// found in the design file or the libraries, main and sub parts resolved, the layout part
// chosen or created with its pins from the layout macro or part info, part and pin attributes
// with their conflict rules, and the final part checks.
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "ddb_copy.h"
#include "llc_lib.h"
#include "netconv.h"
#include "pkg_lognet.h"
#include "pkg_pack.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "pkg_tab.h"
#include "pkg_text.h"
#include "utl_text.h"

namespace {

// The header of the open definition element: class, mainpart flag, kind record (its tag into
// *kind, its name into *name). 0 or -1 (database error; 6 for an unknown record).
int readheader(DdbHandle h, PkgDef *d, int *kind, std::string *name) {
  // Class, main part flag and comment may come in any order; the first kind record ends the
  // header, and whatever follows it stays unread for the caller.
  for (;;) {
    int tag;
    if (ddb_readint(h, &tag) != 0) return -1;
    switch (tag) {
      case LLC_REC_CLASS:
        if (pkg_readname(h, &d->cls, PKG_NAMELEN) != 0) return -1;
        break;
      case LLC_REC_MAINPART: d->ismain = 1; break;
      case LLC_REC_COMMENT:
        // Read mainly to get past it. With a virtual or logical kind the comment text stays in
        // *name, so *name is meaningful only for the three kinds that carry a name.
        if (pkg_readname(h, name, PKG_NAMELEN) != 0) return -1;
        break;
      case LLC_REC_PHYSNAME:
      case LLC_REC_DEFNAME:
      case LLC_REC_SUBPART: *kind = tag; return pkg_readname(h, name, PKG_NAMELEN);
      case LLC_REC_VIRTUAL:
      case LLC_REC_LOGICAL: *kind = tag; return 0;
      default: return ddb_damaged(h, ddb_elemname(h));
    }
  }
}

// Whether file handle h holds the definition (class 900) name. 1, 0, or -1 (database error).
int hasdef(DdbHandle h, const std::string &name, int cls = DDB_CLASS_LOGICLIB) {
  // A handle below 0 counts as a file that does not hold the name, so callers can pass the library
  // handles without checking them.
  if (h < 0) return 0;
  // The element is opened only to learn whether it exists and is closed again, so the caller can
  // open it afresh; NOTFOUND is an answer, not an error.
  if (ddb_elemopen(h, cls, name.c_str()) != 0) return ddb_error.code == DDB_ERR_NOTFOUND ? 0 : -1;
  return ddb_elemclose(h) == 0 ? 1 : -1;
}

// The handles to search in order for a definition.
std::vector<DdbHandle> searchorder(int forupdate) {
  // In update mode the libraries come first, so their version wins over one already in the design
  // file. Otherwise the design file wins and the libraries only fill gaps.
  if (forupdate && pkgpar.cur.update) return {pkgpk.hl, pkgpk.ha, pkgpk.hd};
  return {pkgpk.hd, pkgpk.hl, pkgpk.ha};
}

// pkg_finddef: the definition record of name with the package override (empty none) and the
// current symbol's unique values; loaded when needed. The index or -1 (database error).
int finddef(const std::string &name, const std::string &override, int variantvirtual) {
  // A loaded record is reused when name and override match and the current symbol has the same
  // value for each of the record's unique attributes. A record without unique attributes matches
  // on name and override alone, so one name can have several records.
  for (size_t i = 0; i < pkgtab.defs.size(); ++i) {
    const PkgDef &d = pkgtab.defs[i];
    if (d.name != name || d.override != override) continue;
    bool same = true;
    for (const PkgAttr &u : d.unique) {
      // Starts empty for the case that the symbol lacks the attribute.
      char v[PKG_VALUELEN + 1] = "";
      pkg_symattr(u.name.c_str(), v, PKG_VALUELEN);
      if (u.value != v) same = false;
    }
    if (same) return int(i);
  }
  pkg_addused(name);
  PkgDef d;
  d.name = name;
  d.override = override;
  // Stands for a definition found in no file; the record is then stored as a virtual one.
  int kind = LLC_REC_VIRTUAL;
  std::string kindname;
  DdbHandle found = -1;
  for (DdbHandle h : searchorder(1)) {
    int r = hasdef(h, name);
    if (r < 0) return pkg_dberror(), -1;
    if (r == 1) {
      found = h;
      break;
    }
  }
  if (found < 0) {
    pkg_qsymbol(1, 0, pkgrun.symbol);
    pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_DEFNOTINLIB), name.c_str()));
    // The record is still stored after the counted error, so a later symbol with the same name and
    // override can find it in the loop above instead of searching and reporting again.
    d.isvirtual = 1;
  } else {
    d.file = ddb_filename(found);
    // The header is read from the design file below, so a definition found in a library is copied
    // there first. The copy is left out in update mode when libisdesign is set.
    if (found != pkgpk.hd && !(pkgpar.cur.update && pkgpk.libisdesign))
      if (ddb_elemcopy(pkgpk.hd, found, DDB_CLASS_LOGICLIB, name.c_str(), 1) != 0)
        return pkg_dberror(), -1;
    if (ddb_elemopen(pkgpk.hd, DDB_CLASS_LOGICLIB, name.c_str()) != 0) return pkg_dberror(), -1;
    if (readheader(pkgpk.hd, &d, &kind, &kindname) != 0) {
      // Closing may overwrite ddb_error, so the error of the failed read is kept and put back
      // before it is reported.
      DdbError e = ddb_error;
      ddb_elemclose(pkgpk.hd);
      ddb_error = e;
      return pkg_dberror(), -1;
    }
    if (ddb_elemclose(pkgpk.hd) != 0) return pkg_dberror(), -1;
    d.isvirtual = kind == LLC_REC_VIRTUAL || kind == LLC_REC_LOGICAL;
    d.logical = kind == LLC_REC_LOGICAL;
    // For a sub part the name is that of its main part, not a macro; it goes into mainname further
    // down.
    if (kind == LLC_REC_PHYSNAME || kind == LLC_REC_DEFNAME) d.macro = kindname;
    d.notoverridden = 1;
    if (!override.empty()) {
      // A package override is accepted for a DEFNAME or a sub part. With a PHYSNAME, virtual or
      // logical definition it is refused, with a message unless variantvirtual is set.
      if (kind == LLC_REC_DEFNAME || kind == LLC_REC_SUBPART) {
        d.macro = override;
        d.notoverridden = 0;
      } else {
        if (!variantvirtual) {
          pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_PLNAMEFIXED), pkgrun.symbol));
          pkg_msg(1, 0, pkg_text(PKG_T_NODEFAULT));
        }
        // Drops the record built here and returns the one without override; the recursion goes no
        // deeper because the override is now empty. Nothing is stored under the refused override,
        // so the next symbol that asks for it comes through here again.
        return finddef(name, "", variantvirtual);
      }
    }
  }
  // Also removes an override put into macro above: a sub part gets its macro from the main part,
  // in resolvesub.
  if (kind == LLC_REC_SUBPART) {
    d.mainname = kindname;
    d.macro.clear();
  }
  // id decides which symbols may share a layout part, and resolvesub later overwrites it in a sub
  // part with the main part's. running stays the record's own and serves as the owner key of its
  // pins.
  d.id = pkgpk.nextid++;
  d.running = pkgpk.nextrunning++;
  pkgtab.defs.push_back(std::move(d));
  return int(pkgtab.defs.size()) - 1;
}

// A main part's sub part linked: its number, and the main part's id, macro and override flag.
int resolvesub(int di) {
  PkgDef &d = pkgtab.defs[size_t(di)];
  if (d.mainname.empty()) return di;
  // Already linked; going on would raise the main part's subcount a second time for the same sub
  // part.
  if (d.mainpart >= 0) return di;
  // Copied out because finddef may append to pkgtab.defs and move it, which leaves d dangling.
  // Both records are fetched again by index afterwards.
  std::string mainname = d.mainname;
  std::string override = d.override;
  // The main part is looked up with the sub part's override, so an override given on a sub part's
  // symbol reaches the macro through the main part.
  int mi = finddef(mainname, override, 0);
  if (mi < 0) return -1;
  PkgDef &m = pkgtab.defs[size_t(mi)];
  PkgDef &s = pkgtab.defs[size_t(di)];
  // Reported as an error, but the link is still made so that the run can go on and find further
  // errors.
  if (!m.ismain) {
    pkg_qsymbol(1, 1, pkgrun.symbol);
    pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_MAINBAD), m.name.c_str()));
  }
  s.mainpart = mi;
  // Sub parts are numbered in the order in which they are first linked, not by their order in a
  // file.
  s.subpart = ++m.subcount;
  s.id = m.id;
  s.macro = m.macro;
  s.notoverridden = m.notoverridden;
  return di;
}

// Index of the definition a symbol is to use, or -1 after a database error. The default is loaded
// even when another definition is requested, because the two are compared. A default without a
// class cannot be replaced, and its own index is returned after a counted error. A mismatch
// between the two is reported, yet the requested one is still used.
int resolvedef(const std::string &deflt, const std::string &requested,
               const std::string &override) {
  int di = finddef(deflt, override, 0);
  if (di < 0) return -1;
  if (resolvesub(di) < 0) return -1;
  if (requested == deflt) return di;
  if (pkgtab.defs[size_t(di)].cls.empty()) {
    pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_DEFASSIGN), pkgrun.symbol));
    return di;
  }
  int ri = finddef(requested, override, 0);
  if (ri < 0) return -1;
  // Taken only after both finddef calls, since each of them may move the table.
  const PkgDef &a = pkgtab.defs[size_t(di)], &b = pkgtab.defs[size_t(ri)];
  bool asub = !a.mainname.empty(), bsub = !b.mainname.empty();
  // A default of class "universal" may be exchanged between sub part and whole part; the class
  // comparison in the next branch still applies to it.
  if (asub != bsub && a.cls != "universal") {
    std::string l = pkg_format(pkg_text(PKG_T_DEFINCONS), pkgrun.symbol) +
                    pkg_format(pkg_text(PKG_T_DEFINCONS2), a.name.c_str(), b.name.c_str());
    pkg_errorline(l.c_str(), 1, pkgrun.symbol, pkgpk.part.c_str());
  } else if (a.cls != b.cls) {
    std::string l = pkg_format(pkg_text(PKG_T_DEFCLASS), pkgrun.symbol) +
                    pkg_format(pkg_text(PKG_T_DEFCLASS2), a.cls.c_str(), b.cls.c_str());
    pkg_errorline(l.c_str(), 1, pkgrun.symbol, pkgpk.part.c_str());
  }
  if (resolvesub(ri) < 0) return -1;
  return ri;
}

// The pins of a new part from the layout macro (class 101) or the part info (902) named macro,
// looked up in the design file, the library and the alternative library; one found in a library
// is copied into the design file. 0, 1 when neither exists, -1 after a database error.
int loadpins(int part, const std::string &macro) {
  // Each file is tried for a layout macro before the first is tried for a part info, so a macro in
  // the alternative library wins over a part info in the design file.
  for (int cls : {int(DDB_CLASS_LAYOUTPART), int(DDB_CLASS_PARTINFO)}) {
    for (DdbHandle h : {pkgpk.hd, pkgpk.hl, pkgpk.ha}) {
      int r = hasdef(h, macro, cls);
      if (r < 0) return -1;
      if (r == 0) continue;
      if (h != pkgpk.hd && ddb_elemcopy(pkgpk.hd, h, cls, macro.c_str(), 1) != 0) return -1;
      if (ddb_elemopen(pkgpk.hd, cls, macro.c_str()) != 0) return -1;
      int bad = 0;
      if (cls == DDB_CLASS_LAYOUTPART) {
        std::vector<NcvMacroPin> pins;
        bad = ncv_readmacrostream(pkgpk.hd, &pins) != 0;
        // Pins of a macro are added only after the whole macro has been read without error.
        if (!bad)
          for (const NcvMacroPin &p : pins) pkg_addpin(part, p.name);
      } else {
        // A part info is a list of records with tag 1 and a pin name, ended by tag 0; any other
        // tag is a format error.
        for (;;) {
          int tag;
          std::string name;
          if (ddb_readint(pkgpk.hd, &tag) != 0) {
            bad = 1;
            break;
          }
          if (tag == 0) break;
          if (tag != 1) {
            ddb_seterror(DDB_ERR_FORMAT, macro.c_str(), ddb_filename(pkgpk.hd));
            ddb_error.elemclass = DDB_CLASS_PARTINFO;
            bad = 1;
            break;
          }
          if (pkg_readname(pkgpk.hd, &name, PKG_NAMELEN) != 0) {
            bad = 1;
            break;
          }
          pkg_addpin(part, name);
        }
      }
      // Saved around the close so that a read error is the one reported; after a good read the
      // result of the close decides.
      DdbError e = ddb_error;
      int c = ddb_elemclose(pkgpk.hd);
      if (bad) {
        ddb_error = e;
        return -1;
      }
      return c == 0 ? 0 : -1;
    }
  }
  return 1;
}

// Room for definition key in part (the gate preset pin when gp is given); consult: the previous
// layout netlist decides whether a free pin was connected there.
bool room(int pi, int key, const std::string &gp, int consult) {
  const PkgPart &p = pkgtab.parts[size_t(pi)];
  // Without pins there is nothing a definition could occupy, so the part is never offered.
  if (p.pins.empty()) return false;
  bool owned = false;
  // Stays -1 without consult, and the check against the previous netlist is then skipped.
  int old = consult ? pkg_findoldpart(p.name) : -1;
  for (const PkgPin &pin : p.pins) {
    if (pin.owner != key) continue;
    owned = true;
    if (!gp.empty() && pin.name != gp) continue;
    if (pin.used) continue;
    // A pin that had a net in the previous layout netlist does not count as free, even though
    // nothing in this run uses it yet.
    if (old >= 0) {
      int op = pkg_findoldpin(old, pin.name);
      if (op >= 0 && pkgtab.oldparts[size_t(old)].pins[size_t(op)].net >= 0) continue;
    }
    return true;
  }
  // A part on which this key owns no pin yet counts as having room. If key 7 owns pins 1 and 2 and
  // both are used, the answer for 7 is false, while for key 8, which owns none, it is true.
  return !owned;
}

// The part named name for definition di: created when missing or a placeholder; -3 another
// definition, -2 no room; -1 failure.
int partbyname(const std::string &name, int di, int key, const std::string &gp) {
  const PkgDef &d = pkgtab.defs[size_t(di)];
  int pi = pkg_findpart(0, name);
  if (pi < 0 || pkgtab.parts[size_t(pi)].state == 2) {
    int r = pkg_newpart(name, d.macro, d.id, 0, 0);
    // Marks a part created because its name was asked for; parts that pkg_packsymbol creates under
    // the symbol's own name do not get this state here.
    if (r >= 0) pkgtab.parts[size_t(r)].state = 1;
    return r;
  }
  // Compares ids, not records: linked sub parts carry the id of their main part, so they fit on
  // the same layout part.
  if (pkgtab.parts[size_t(pi)].defid != d.id) return -3;
  // The previous netlist is not consulted, as the part was chosen by name and not by search.
  if (!room(pi, key, gp, 0)) return -2;
  return pi;
}

// The attribute value reduced to its first word; *given: the attribute exists. Empty after
// reduction gives the message slot (when not 0) as counted error.
std::string wordattr(const char *name, int slot, bool *given) {
  char v[PKG_VALUELEN + 1] = "";
  *given = pkg_symattr(name, v, PKG_VALUELEN) >= 0;
  if (!*given) return "";
  std::string w = pkg_word(v, PKG_VALUELEN);
  if (w.empty() && slot) pkg_msg(1, 1, pkg_format(pkg_text(slot), pkgrun.symbol));
  // An attribute that is present but holds no word counts as not given, so callers go on to their
  // next source for the value.
  if (w.empty()) *given = false;
  return w;
}

}  // namespace

// On 0 the element stays open in pkgpk.hd, positioned behind its kind record; the caller reads on
// and has to close it. 1 when the design file does not hold the name, -1 after an error, with the
// element closed. The header values themselves are discarded.
int pkg_opendefinition(const std::string &name) {
  if (ddb_elemopen(pkgpk.hd, DDB_CLASS_LOGICLIB, name.c_str()) != 0)
    return ddb_error.code == DDB_ERR_NOTFOUND ? 1 : -1;
  PkgDef d;
  int kind = 0;
  std::string n;
  if (readheader(pkgpk.hd, &d, &kind, &n) != 0) {
    DdbError e = ddb_error;
    ddb_elemclose(pkgpk.hd);
    ddb_error = e;
    return -1;
  }
  return 0;
}

// Returns the index of the new pin. The pin list may move, so references to pins of this part must
// not be kept across the call.
int pkg_addpin(int part, const std::string &name) {
  PkgPin p;
  p.name = name;
  pkgtab.parts[size_t(part)].pins.push_back(std::move(p));
  return int(pkgtab.parts[size_t(part)].pins.size()) - 1;
}

// Creates a part and loads its pins; a placeholder (state 2) of the same name is replaced. If a
// part that is not a placeholder already has the name, a counted error is given and that part's
// index returned unchanged. Virtual and layout parts are looked up separately. Returns the index,
// or -1 after a database error.
int pkg_newpart(const std::string &name, const std::string &macrotext, int defid, int isvirtual,
                int logical) {
  int pi = pkg_findpart(isvirtual, name);
  if (pi >= 0 && pkgtab.parts[size_t(pi)].state != 2) {
    if (pkgrun.symbol[0]) pkg_qsymbol(1, 0, pkgrun.symbol);
    pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_PARTMULTI), name.c_str()));
    return pi;
  }
  PkgPart p;
  p.name = name;
  // A bracketed list gives its first entry, cut to PKG_NAMELEN: "[dil14,so14]" becomes "dil14".
  // Other text is taken whole.
  if (!macrotext.empty() && macrotext[0] == '[') {
    for (char c : macrotext) {
      if (c == ',' || c == ']') break;
      if (c != '[') p.macro += c;
    }
    if (p.macro.size() > size_t(PKG_NAMELEN)) p.macro.resize(PKG_NAMELEN);
  } else {
    p.macro = macrotext;
  }
  p.isvirtual = isvirtual;
  p.logical = logical;
  p.defid = defid;
  if (pi >= 0) {
    pkg_replacepart(pi, std::move(p));
  } else {
    pi = pkg_insertpart(pkgtab.lastpos, std::move(p));
  }
  // Virtual parts and parts without a macro start with no pins.
  if (isvirtual || pkgtab.parts[size_t(pi)].macro.empty()) return pi;
  int r = loadpins(pi, pkgtab.parts[size_t(pi)].macro);
  if (r < 0) return pkg_dberror(), -1;
  if (r == 1) {
    // With PKG_REPORT_IGNOREPINS a missing macro is only a warning, and the pins are added one by
    // one through pkg_missingpin. Otherwise it is an error, and macromissing stops pkg_missingpin
    // from reporting every pin of the part again.
    int ignore = pkgpar.cur.report & PKG_REPORT_IGNOREPINS;
    pkg_qsymbol(!ignore, 0, pkgrun.symbol);
    pkg_msg(!ignore, 1,
            pkg_format(pkg_text(PKG_T_MACRONF), pkgtab.parts[size_t(pi)].macro.c_str()));
    if (!ignore) pkgtab.parts[size_t(pi)].macromissing = 1;
  }
  return pi;
}

// Handles a pin that the layout part does not have. With PKG_REPORT_IGNOREPINS it warns with text,
// adds the pin and returns its index; otherwise it returns -1, so callers must check the result
// before using it as an index.
int pkg_missingpin(int part, const std::string &pin, const std::string &text) {
  PkgPart &p = pkgtab.parts[size_t(part)];
  int ignore = pkgpar.cur.report & PKG_REPORT_IGNOREPINS;
  if (!ignore) {
    if (p.macromissing) return -1;
    pkg_qpart(1, 1, p.name);
    pkg_qsymbol(1, 0, pkgrun.symbol);
    pkg_msg(1, 0, text);
    return -1;
  }
  pkg_qpart(0, 1, p.name);
  pkg_qsymbol(0, 0, pkgrun.symbol);
  pkg_msg(0, 0, text);
  return pkg_addpin(part, pin);
}

// Merges one attribute into a part. List attributes collect their values, "$noplc" follows its own
// rules, and all others take the newest non-empty value, with a message when it differs from the
// old one. Conflicts are only reported; the result is 0 in every case.
int pkg_setpartattr(int part, const std::string &name, const std::string &value,
                    const std::string *def) {
  PkgPart &p = pkgtab.parts[size_t(part)];
  std::string plain = pkg_stripvariant(name);
  // Remains valid throughout, because p.attrs grows only in the branches where old is null.
  PkgAttr *old = nullptr;
  for (PkgAttr &a : p.attrs)
    if (a.name == name) old = &a;
  bool collect =
      name == "$pagename" || name == "$blkname" || name == "$blkrname" || plain == "$orgname";
  // Only further values are merged here; the first one is stored by the last branch like any other
  // attribute.
  if (old && collect) {
    if (!value.empty() && value != old->value)
      old->value = old->value.empty() ? value : pkg_mergelist(old->value, value);
  } else if (plain == "$noplc") {
    // Variant sub-symbols marked as not placed.
    int vnum = pkg_variantnumber(name);
    // In a part with "$vgrp" the symbols may differ in this attribute, so the status messages
    // below are limited to parts without it.
    bool vgrouped = std::any_of(p.attrs.begin(), p.attrs.end(),
                                [](const PkgAttr &a) { return a.name == "$vgrp"; });
    auto status = [&](int slot) {
      pkg_msg(0, 1, pkg_format(pkg_text(PKG_T_QMULTI), p.name.c_str()));
      pkg_msg(0, 0, pkg_format(pkg_text(slot), vnum, pkgrun.symbol));
    };
    // Once the attribute exists, an empty value wins in either order: "yes" followed by "" ends
    // empty, and "" followed by "yes" stays empty.
    if (old && !value.empty()) {
      if (!vgrouped && old->value.empty()) status(PKG_T_VARUNPLACED);
    } else if (old) {
      // Two symbols of one variant group both give an empty value for the same variant, which is
      // an error and not just a status message.
      if (vgrouped && old->value.empty()) {
        pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_QVARPART), p.name.c_str()));
        pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_VAROVER), vnum, pkgrun.symbol));
      } else if (!vgrouped && !old->value.empty()) {
        status(PKG_T_VARPLACED);
      }
      old->value.clear();
    } else {
      std::string v = value;
      if (def) {
        if (value.empty() != def->empty()) status(PKG_T_VARUNPLACED);
        v = *def;
      }
      p.attrs.push_back({name, v, 0});
    }
  } else if (old) {
    if (!value.empty() && !old->value.empty() && value != old->value) {
      int vnum = pkg_variantnumber(name);
      if (vnum > 0)
        pkg_msg(0, 1,
                pkg_format(pkg_text(PKG_T_VARATTRDIFF), p.name.c_str(), plain.c_str(), vnum,
                           value.c_str(), old->value.c_str()));
      else
        pkg_msg(0, 1,
                pkg_format(pkg_text(PKG_T_ATTRDIFF), p.name.c_str(), name.c_str(), value.c_str(),
                           old->value.c_str()));
    }
    // An empty value never erases one already there. "10k" followed by "22k" gives a message and
    // "22k"; a following "" leaves "22k".
    if (!value.empty()) old->value = value;
  } else {
    p.attrs.push_back({name, value, 0});
  }
  // Worked out from the stored attributes and not from value, so it is right whichever merge rule
  // was applied above.
  for (const PkgAttr &a : p.attrs)
    if (a.name == "$optimize") p.optimisable = pkg_lower(pkg_trim(a.value)) == "yes";
  return 0;
}

// Sets a pin attribute and keeps the derived pin fields in step: "$routwidth", "$pintype" and
// "$powpin" also set width, type and supply flag. With keep an existing attribute stays as it is.
// The result is 0 even after a reported error.
int pkg_setpinattr(int part, int pin, const std::string &name, const std::string &value, int keep) {
  PkgPart &p = pkgtab.parts[size_t(part)];
  PkgPin &q = p.pins[size_t(pin)];
  PkgAttr *old = nullptr;
  for (PkgAttr &a : q.attrs)
    if (a.name == name) old = &a;
  if (old) {
    // Leaving here also skips the derived fields below, so they stay in step with the attribute
    // that was kept.
    if (keep || value.empty()) return 0;
    // These names are replaced without a message; "$net" is among them unless PKG_REPORT_NETCHANGE
    // is set.
    bool quiet = name == "$sym" || name == "$blkname" || name == "$blkrname" ||
                 (name == "$net" && !(pkgpar.cur.report & PKG_REPORT_NETCHANGE));
    int vnum = pkg_variantnumber(name);
    if (!old->value.empty() && old->value != value && !quiet && vnum > 0)
      pkg_msg(0, 1,
              pkg_format(pkg_text(PKG_T_VARPINDIFF), p.name.c_str(), q.name.c_str(),
                         pkg_stripvariant(name).c_str(), vnum, value.c_str(), old->value.c_str()));
    else if (!old->value.empty() && old->value != value && !quiet)
      pkg_msg(0, 1,
              pkg_format(pkg_text(PKG_T_PINATTRDIFF), p.name.c_str(), q.name.c_str(), name.c_str(),
                         value.c_str(), old->value.c_str()));
    old->value = value;
  } else {
    q.attrs.push_back({name, value, 0});
  }
  std::string plain = pkg_stripvariant(name);
  if (plain == "$routwidth") {
    double w = utl_atoflen(value.c_str(), 37.795275590551185);
    // Zero, negative and tiny widths are errors and leave rwidth unchanged, although the attribute
    // text has already been stored.
    if (w <= 0.01) {
      pkg_qpart(1, 1, p.name);
      pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_BADRWIDTH), q.name.c_str()));
    } else {
      // The widest value counts, while the attribute holds the latest text. After a wide value and
      // then a narrow one, the two therefore differ.
      q.rwidth = std::max(q.rwidth, w);
    }
  } else if (plain == "$pintype") {
    // The type number is the position in this table plus 1, so "in" is 1 and "sup" is 5, and 0
    // remains for a type not known.
    static const char *const kTypes[] = {"in", "out", "bidi", "anl", "sup"};
    std::string v = pkg_lower(pkg_trim(value));
    int t = 0;
    for (int i = 0; i < 5; ++i)
      if (v == kTypes[i]) t = i + 1;
    if (!t) {
      pkg_qpart(0, 0, p.name);
      pkg_qsymbol(0, 0, pkgrun.symbol);
      pkg_msg(0, 0, pkg_format(pkg_text(PKG_T_BADPINFUNC), q.name.c_str(), value.c_str()));
    } else {
      // Two different known types on one pin are an error; the newer one is stored all the same.
      if (q.type && q.type != t) {
        pkg_qpart(1, 1, p.name);
        pkg_qsymbol(1, 0, pkgrun.symbol);
        pkg_msg(1, 0, pkg_format(pkg_text(PKG_T_PINFUNCCONF), q.name.c_str()));
      }
      q.type = t;
    }
  } else if (plain == "$powpin" && !pkg_trim(value).empty()) {
    q.supply = 1;
  }
  return 0;
}

// Puts one symbol on a part: gathers its attributes, resolves its definition, chooses the part and
// hands over to pkg_defexec. A layout part is looked for by "$vgrp", else "$rpname" or "$rbname",
// else the previous assignment and then "$spname". If that gives none, the first part of the same
// definition with room is taken, and last a new part named after the symbol. Returns the part's
// index or -1.
int pkg_packsymbol(const std::string &symbol, const std::string &plain, const std::string &macro,
                   const std::string &plan, const std::string &block, const std::string &blockpart,
                   const std::string &prefix, int kind, int synth,
                   const std::vector<PkgAttr> *ownattrs) {
  // Set before anything else, since the helpers below name this symbol in their messages.
  utl_copyname(pkgrun.symbol, symbol.c_str());
  pkgpk.part.clear();
  // Attributes passed in replace the stored symbol data completely, and there are then no pin
  // attributes.
  if (ownattrs) {
    pkgtab.curattrs = *ownattrs;
    pkgtab.curpinattrs.clear();
  } else {
    int sd = pkg_findsymdata(plain);
    if (sd < 0) {
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_NOSYMDATA), plain.c_str(), plan.c_str()));
      return -1;
    }
    // Copied into the shared current lists, because these are cleared at the end while the symbol
    // data has to stay.
    pkgtab.curattrs = pkgtab.symdata[size_t(sd)].attrs;
    pkgtab.curpinattrs = pkgtab.symdata[size_t(sd)].pinattrs;
  }
  pkg_taglinks(1, plain, "", plan, prefix);
  bool hasvgrp, hasrp, hasgp, haspl;
  std::string vgrp = wordattr("$vgrp", PKG_T_BADPHYS, &hasvgrp);
  std::string rp = wordattr("$rpname", PKG_T_BADPHYS, &hasrp);
  if (!hasrp) rp = wordattr("$rbname", PKG_T_BADPHYS, &hasrp);
  // For kind 0 the name is made local to its block: prefix "b1" and "u3" give "b1u3". A result
  // over PKG_NAMELEN is an error and is cut.
  if (hasrp && kind == 0) {
    std::string full = prefix + rp;
    if (full.size() > size_t(PKG_NAMELEN)) {
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_SYMLONG), symbol.c_str()));
      full.resize(PKG_NAMELEN);
    }
    rp = full;
  }
  std::string plname = wordattr("$plname", PKG_T_BADPKG, &haspl);
  if (!haspl) {
    // Without a package name of its own the symbol takes that of its "$rpname" or "$rbname" group,
    // and failing that the one of its variant group.
    char v[PKG_VALUELEN + 1] = "";
    if ((hasrp && pkg_groupattr(rp.c_str(), "$plname", v, PKG_VALUELEN) == 0) ||
        (hasvgrp && pkg_groupattr(vgrp.c_str(), "$plname", v, PKG_VALUELEN) == 0))
      plname = pkg_word(v, PKG_VALUELEN);
  }
  std::string gp = wordattr("$gp", 0, &hasgp);
  // The requested definition.
  std::string requested = macro;
  int sd = pkg_findsymdata(plain);
  bool tagged = sd >= 0 && pkgtab.symdata[size_t(sd)].tag;
  // For a symbol whose data has tag set, "$rlname" and "$rlext" are ignored and the definition
  // stays macro.
  if (!tagged) {
    char rl[PKG_VALUELEN + 1] = "", rx[PKG_VALUELEN + 1] = "";
    bool hasrl = pkg_symattr("$rlname", rl, PKG_VALUELEN) >= 0;
    bool hasrx = pkg_symattr("$rlext", rx, PKG_VALUELEN) >= 0;
    std::string base = hasrl ? pkg_trim(std::string(rl)) : macro;
    std::string ext = pkg_trim(std::string(rx));
    // The group's values count only when the symbol has neither attribute itself, and the group's
    // "$rlext" only when the group has no "$rlname".
    if (hasvgrp && !hasrl && !hasrx) {
      char g[PKG_VALUELEN + 1] = "";
      if (pkg_groupattr(vgrp.c_str(), "$rlname", g, PKG_VALUELEN) == 0) {
        base = g;
      } else if (pkg_groupattr(vgrp.c_str(), "$rlext", g, PKG_VALUELEN) == 0) {
        ext = g;
      }
    }
    // The extension is joined with an underscore: "7400" and "smd" give "7400_smd". If the joined
    // name would exceed PKG_NAMELEN, the extension is dropped with a warning and the base used
    // alone.
    if (!ext.empty()) {
      if (base.size() + 1 + ext.size() > size_t(PKG_NAMELEN))
        pkg_msg(0, 1, pkg_format(pkg_text(PKG_T_RLEXTLONG), symbol.c_str(), ext.c_str()));
      else
        base += "_" + ext;
    }
    requested = pkg_word(base);
    if (requested.empty()) {
      pkg_msg(1, 1, pkg_format(pkg_text(PKG_T_BADDEFNAME), symbol.c_str()));
      // Falls back to the default definition after the counted error, so the symbol is still
      // packed and its other errors show up too.
      requested = macro;
    }
  }
  int di = resolvedef(macro, requested, plname.empty() || plname[0] != '[' ? plname : plname);
  if (di < 0) return -1;
  const PkgDef &d = pkgtab.defs[size_t(di)];
  int key = d.running;
  int pi = -1, variant = -1;
  if (d.isvirtual) {
    // A virtual symbol gets a part of its own under its own name, with a fresh id so that no
    // definition's id matches it.
    pi = pkg_newpart(symbol, "", pkgpk.nextid++, 1, d.logical);
  } else {
    std::string want = hasvgrp ? vgrp : hasrp ? rp : "";
    // From here r is a part index or a negative code: those of partbyname, or -4 while no name has
    // been tried.
    int r = -4;
    if (!want.empty()) {
      r = partbyname(want, di, key, gp);
      // A variant group stays on its named part even when room finds no free pin there.
      if (hasvgrp && r == -2) r = pkg_findpart(0, want);
    } else {
      int oa = pkg_findoldassign(pkg_lower(symbol));
      if (oa >= 0) r = partbyname(pkgtab.oldassign[size_t(oa)].part, di, key, gp);
      // A database error (-1) must not be covered up by another attempt; after any other failure
      // "$spname" is tried.
      if (r < 0 && r != -1) {
        bool hassp;
        std::string sp = wordattr("$spname", 0, &hassp);
        if (hassp) {
          want = sp;
          r = partbyname(sp, di, key, gp);
        }
      }
    }
    if (r == -1) return -1;
    if (r == -2 || r == -3) {
      int other = pkg_findpart(0, want);
      // An unsuitable part is an error for a variant group and a warning otherwise. In both cases
      // the search below still looks for another part.
      int err = hasvgrp;
      std::string pm = other >= 0 ? pkgtab.parts[size_t(other)].macro : "";
      if (r == -2) {
        pkg_msg(err, 1, pkg_format(pkg_text(PKG_T_PARTFULL), want.c_str(), pm.c_str()));
      } else {
        std::string l = pkg_format(pkg_text(PKG_T_PARTINCOMP), want.c_str(), pm.c_str()) +
                        pkg_text(PKG_T_PARTINCOMP2);
        pkg_msg(err, 1, l);
      }
      pkg_symlist(want.c_str());
    }
    if (r < 0 && pkg_fast) {
      // The parts of the definition in name order, those known to be full passed over.
      std::vector<int> full;
      for (const auto &[name, i] : pkg_roomcandidates(d.id, key)) {
        const PkgPart &p = pkgtab.parts[size_t(i)];
        if (p.isvirtual || p.state == 2 || p.defid != d.id) continue;
        if (room(i, key, gp, 1)) {
          r = i;
          break;
        }
        // Only a failure without a gate preset means that the part is full; with gp other pins may
        // still be free for the next symbol.
        if (gp.empty()) full.push_back(i);
      }
      for (int i : full) pkg_roomfull(d.id, key, i);
      if (r < 0) r = pkg_newpart(symbol, d.macro, d.id, 0, 0);
    } else if (r < 0) {
      // Same choice without the candidate list: the first part in table order that is real, of the
      // same definition and has room.
      for (size_t i = 0; i < pkgtab.parts.size(); ++i) {
        const PkgPart &p = pkgtab.parts[i];
        if (p.isvirtual || p.state == 2 || p.defid != d.id) continue;
        if (room(int(i), key, gp, 1)) {
          r = int(i);
          break;
        }
      }
      if (r < 0) r = pkg_newpart(symbol, d.macro, d.id, 0, 0);
    }
    pi = r;
    if (pi >= 0 && hasvgrp) pkgtab.parts[size_t(pi)].variant = 1;
    // The first variant form of "$noplc" with an empty value gives the variant number handed on;
    // without one it stays -1.
    if (hasvgrp)
      for (const PkgAttr &x : pkgtab.curattrs)
        if (pkg_stripvariant(x.name) == "$noplc" && x.name != "$noplc" && x.value.empty()) {
          variant = pkg_variantnumber(x.name);
          break;
        }
  }
  if (pi < 0) return -1;
  PkgExecArgs a;
  a.symbol = symbol;
  a.plain = plain;
  a.defname = d.name;
  // For a sub part the name of its main part, otherwise the symbol's default definition and not
  // the requested one, which goes into defname.
  a.llname = d.mainpart >= 0 ? pkgtab.defs[size_t(d.mainpart)].name : macro;
  a.macro = d.macro;
  a.plname = plname;
  a.plan = plan;
  a.block = block;
  a.blockpart = blockpart;
  a.prefix = prefix;
  a.gp = gp;
  a.def = di;
  a.part = pi;
  a.key = key;
  a.isvirtual = d.isvirtual;
  a.kind = kind;
  a.synth = synth;
  a.grouped = hasrp || hasvgrp;
  a.variant = variant;
  int r = pkg_defexec(a);
  // pkg_defexec may have taken pins of the part, so what the room search has noted about it must
  // be refreshed, even after a failure.
  pkg_roomtouched(pi);
  // The shared state of the current symbol is reset before the result is looked at, so a failure
  // in pkg_defexec does not leave it for the next symbol.
  pkgtab.curattrs.clear();
  pkgtab.curpinattrs.clear();
  pkgrun.symbol[0] = 0;
  pkgpk.part.clear();
  if (r != 0) return -1;
  // The part recorded for the symbol takes precedence over pi, because pkg_defexec may have
  // entered a different one.
  int si = pkg_findsymbol(symbol);
  return si >= 0 ? pkgtab.symbols[size_t(si)].part : pi;
}

// Final pass after all symbols are packed. Pins are first tied to nets and placeholders excluded,
// because the checks per part rely on both. The result is 1 when pkgrun.errors is set at all, also
// from earlier steps.
int pkg_partchecks() {
  for (const PkgSymbol &s : pkgtab.symbols) {
    if (s.part < 0) pkg_fatal(1004);
    for (const PkgLogPin &l : s.pins)
      if (l.phys == -1 || l.phys == -3) pkg_fatal(1005);
  }
  // Per number the first net (name order) that has pins.
  std::unordered_map<int, int> withpins;
  // emplace does not overwrite, so if nets 3 and 8 both have number 5 and pins, number 5 leads to
  // net 3.
  for (size_t i = 0; i < pkgtab.nets.size(); ++i)
    if (pkgtab.nets[i].pincount > 0) withpins.emplace(pkgtab.nets[i].number, int(i));
  for (PkgPart &p : pkgtab.parts)
    for (PkgPin &pin : p.pins) {
      // A pin without a net, or with a number that no net with pins has, gets netindex -1 and is
      // passed over below.
      auto it = pin.net < 0 ? withpins.end() : withpins.find(pin.net);
      pin.netindex = it == withpins.end() ? -1 : it->second;
    }
  // What is still a placeholder now was never turned into a real part by a symbol; the checks
  // below leave it out.
  for (PkgPart &p : pkgtab.parts)
    if (p.state == 2) p.excluded = 1;
  for (size_t pi = 0; pi < pkgtab.parts.size(); ++pi) {
    PkgPart &p = pkgtab.parts[pi];
    if (p.isvirtual || p.excluded) continue;
    pkgpk.part = p.name;
    if (p.name == "#") {
      std::string l = pkg_format(pkg_text(PKG_T_DEFAULTNAME), pkg_text(PKG_T_DEFAULTNAME2));
      pkg_outline(l.c_str());
    }
    bool hasll = std::any_of(p.attrs.begin(), p.attrs.end(), [](const PkgAttr &a) {
      // A variant's own "$llname" shows its main part too.
      return pkg_stripvariant(a.name) == "$llname";
    });
    if (!hasll) pkg_msg(0, 1, pkg_format(pkg_text(PKG_T_MAINUNUSED), p.name.c_str()));
    std::vector<PkgAttr> attrs = p.attrs;
    for (const PkgAttr &a : attrs) {
      // Reported only when the value names another part that exists: on part u1 the value "u2"
      // matters only if there is a part u2.
      if (pkg_stripvariant(a.name) != "$vpname" || a.value.empty() || a.value == p.name ||
          pkg_findpart(0, a.value) < 0)
        continue;
      pkg_msg(0, 1, pkg_format(pkg_text(PKG_T_VPCONFLICT), p.name.c_str(), a.value.c_str()));
      pkg_symlist(a.value.c_str());
    }
    for (size_t k = 0; k < p.pins.size(); ++k) {
      PkgPin &pin = p.pins[k];
      if (pin.used && pin.net >= 0 && pin.netindex >= 0) {
        pkg_setpinattr(int(pi), int(k), "$net", pkgtab.nets[size_t(pin.netindex)].name, 0);
        PkgPin &q = pkgtab.parts[pi].pins[k];
        // A fixed and mapped pin hands its attributes, including the "$net" just set, to the
        // unmapped pins with the same fixednet. Other mapped pins of that group get -1 and drop
        // out of it, so they do not hand on theirs when their turn comes.
        if (q.fixed && q.mapped && q.fixednet >= 0) {
          // Copied after "$net" was set, so that the new net name goes along and the list does not
          // change while other pins are written.
          std::vector<PkgAttr> attrs = q.attrs;
          int fn = q.fixednet;
          for (size_t o = 0; o < pkgtab.parts[pi].pins.size(); ++o) {
            PkgPin &x = pkgtab.parts[pi].pins[o];
            if (o == k || x.fixednet != fn) continue;
            if (x.mapped) {
              x.fixednet = -1;
              continue;
            }
            for (const PkgAttr &a : attrs) pkg_setpinattr(int(pi), int(o), a.name, a.value, 0);
          }
        }
      }
    }
    for (const PkgPin &pin : pkgtab.parts[pi].pins)
      if (!pin.used && pin.swap[2] == 0 && pin.swap[4] >= -2 && pin.swap[4] <= 0)
        pkg_msg(0, 1,
                pkg_format(pkg_text(PKG_T_GATEUNUSED), pkgtab.parts[pi].name.c_str(),
                           pin.name.c_str()));
  }
  pkgpk.part.clear();
  return pkgrun.errors ? 1 : 0;
}
