// The backannotation's write phase and listing (sed_batab.h).
#include <cstdio>

#include "netconv.h"
#include "pkg_format.h"
#include "pkg_run.h"
#include "sed_batab.h"

namespace {

// A failure of the write phase: the database error's line. -1.
int failed() {
  // The line shows the current database error, so no other database call may come between the
  // failure and this one.
  sed_badberror();
  return -1;
}

// Prints nothing on failure; sed_backannowrite adds the error line. The new list can be read by
// the next run because part indexes and pin keys go back unchanged, while names and physical pins
// carry the layout's values.
int writeassign(DdbHandle h, const char *layout) {
  if (ddb_elemcreate(h, DDB_CLASS_PHYSASSIGN, layout, 1) != 0) return -1;
  for (const SedBaPart &p : sed_ba.parts) {
    PkgAssignRec r;
    r.kind = 1, r.a = p.symbol, r.b = p.lpart;
    for (const SedBaPin &q : p.pins) r.pins.push_back({q.lpin, q.ppin, q.part, q.pin});
    if (pkg_writeassignrec(h, r) != 0) return -1;
  }
  for (const SedBaName &n : sed_ba.names) {
    PkgAssignRec r;
    r.kind = 2, r.a = n.name, r.b = n.macro, r.index = n.index;
    if (pkg_writeassignrec(h, r) != 0) return -1;
  }
  for (const SedBaNetAttr &e : sed_ba.netattrs) {
    PkgAssignRec r;
    r.kind = 3, r.a = e.net, r.b = e.attr, r.c = e.symbol, r.d = e.source;
    if (pkg_writeassignrec(h, r) != 0) return -1;
  }
  // The zero stands where the next record's kind would be and ends readassign's loop.
  if (ddb_writeint(h, 0) != 0) return -1;
  return ddb_elemclose(h);
}

// The part list of symbol; a missing one is reported. 0, 1 missing, -1 other failure.
int readlist(DdbHandle h, const std::string &symbol, std::vector<PkgListRec> *out) {
  if (pkg_readpartlist(h, symbol, out) == 0) return 0;
  return ddb_error.code == DDB_ERR_NOTFOUND ? 1 : -1;
}

// The -1 travels through sed_backannodone to writeall, which gives up the whole change of the
// design file.
int missing(const std::string &symbol) {
  sed_baerror("Schaltplanbauteil '%s' nicht mehr vorhanden", symbol);
  return -1;
}

// The part list of a writable symbol: its plan, the records kept, the layout's names and pins.
int writepart(DdbHandle h, const SedBaPart &p) {
  std::vector<PkgListRec> old, out;
  int r = readlist(h, p.symbol, &old);
  if (r > 0) return missing(p.symbol);
  if (r < 0) return failed();
  std::string plan;
  bool rbname = false;
  std::vector<PkgListRec> kept;
  for (const PkgListRec &e : old) {
    if (e.kind == 1) {
      plan = e.a;
    } else if (e.kind == 2 && e.a == "$rbname" && !e.b.empty()) {
      // Only noted here, since its value must follow the new part name. A "$rbname" with an empty
      // value fails this test and is kept unchanged by the next branch.
      rbname = true;
    } else if (e.kind == 4 || (e.kind == 2 && e.a != "$" && e.a != "$ulname")) {
      // Old pin records (kind 3) match no branch and drop out; the pin loop below builds them anew
      // from the table.
      kept.push_back(e);
    }
  }
  if (!plan.empty()) out.push_back({1, 0, plan, "", ""});
  out.insert(out.end(), kept.begin(), kept.end());
  out.push_back({2, 0, "$", p.lpart, ""});
  if (rbname) out.push_back({2, 0, "$rbname", p.lpart, ""});
  if (!p.macro.empty()) out.push_back({2, 0, "$ulname", p.macro, ""});
  // A pin "A" now on layout pin "3" gives the record A, "$", "3", followed by one record per
  // attribute collected from the layout.
  for (const SedBaPin &q : p.pins) {
    out.push_back({3, 0, q.lpin, "$", q.ppin});
    for (const SedBaAttr &a : q.attrs) out.push_back({3, 0, q.lpin, a.name, a.value});
  }
  return pkg_writepartlist(h, p.symbol, out) == 0 ? 0 : failed();
}

// A net attribute's value into the part list of its symbol, replacing the attribute named like
// the source text.
int writenetattr(DdbHandle h, const SedBaNetAttr &e) {
  std::vector<PkgListRec> old, out;
  int r = readlist(h, e.symbol, &old);
  // A bracketed symbol without a part list is passed over, as sed_backannodone writes no list for
  // such symbols. An empty symbol name counts as missing.
  if (r > 0) return !e.symbol.empty() && e.symbol[0] == '[' ? 0 : missing(e.symbol);
  if (r < 0) return failed();
  for (const PkgListRec &x : old)
    if (x.kind != 2 || x.a != e.source) out.push_back(x);
  out.push_back({2, 0, e.source, e.value, ""});
  return pkg_writepartlist(h, e.symbol, out) == 0 ? 0 : failed();
}

std::string line(const char *format, const std::string &a, const std::string &b = "",
                 const std::string &c = "") {
  return pkg_format(format, a.c_str(), b.c_str(), c.c_str()) + "\r\n";
}

}  // namespace

int sed_backannowrite(DdbHandle h, const char *layout) {
  // Old markers are deleted first, otherwise a renamed part would keep the marker of its former
  // name.
  if (writeassign(h, layout) != 0 || pkg_deleteall(h, DDB_CLASS_PARTMARKER) != 0) return failed();
  for (const SedBaName &n : sed_ba.names)
    if (pkg_writemarker(h, n.name.c_str()) != 0) return failed();
  return 0;
}

int sed_backannodone(DdbHandle h, const char *layout) {
  for (const SedBaPart &p : sed_ba.parts)
    if (p.writable && writepart(h, p) != 0) return -1;
  // Each call reads the symbol's list back through h, so it builds on what writepart and earlier
  // net attributes wrote. Both helpers have already printed their line when they return -1.
  for (const SedBaNetAttr &e : sed_ba.netattrs)
    if (writenetattr(h, e) != 0) return -1;
  if (ddb_elemdelete(h, DDB_CLASS_BAREQUEST, layout) != 0 && ddb_error.code != DDB_ERR_NOTFOUND)
    return failed();
  return 0;
}

// Must run before sed_baclear empties the tables. A part read as "R1" and now named "R7" is listed
// as R7 = R1; unchanged names are left out.
std::string sed_backannolisttext(const char *layout) {
  std::string t = "/* Wendmar Plenorix Backannotation Liste */\r\n";
  t += line("BACKANNO %s;", layout) + "\r\n";
  t += "PARTNAMECHG /* Liste der Namensaenderungen */\r\n";
  for (const SedBaName &n : sed_ba.names)
    if (n.name != n.prev) t += line(" %-10s = %s ;", n.name, n.prev);
  t += "\r\nLOGPHYSASS  /* Bauteil Pinzuweisungen */\r\n\r\n";
  for (const SedBaPart &p : sed_ba.parts) {
    t += line(" %-10s -> %s :", p.symbol, p.lpart);
    // With three pins, the first two lines end in a comma and the third in a semicolon.
    for (size_t i = 0; i < p.pins.size(); ++i)
      t += line("    %-10s -> %s %s", p.pins[i].lpin, p.pins[i].ppin,
                i + 1 < p.pins.size() ? "," : ";");
    t += "\r\n";
  }
  t += "END.\r\n";
  return t;
}

// endchange calls this before the commit, so a failure here still leaves the design file as it
// was.
int sed_backannolist(const char *listing, const std::string &t) {
  if (ncv_writefree(listing, t) != 0) {
    sed_baerror("ASCII-Datei Schreibfehler");
    return -1;
  }
  return 0;
}
