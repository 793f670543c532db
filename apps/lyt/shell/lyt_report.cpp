// The layout report of lyt: its lines, the dialog and text forms, and command 905.
#include "lyt_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "ddb.h"
#include "drc.h"
#include "ldm_net.h"
#include "ldm_rule.h"
#include "ldm_scan.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_ask.h"
#include "led_hooks.h"
#include "led_msg.h"
#include "led_state.h"
#include "led_view.h"
#include "lyt_batch.h"
#include "lyt_cmd.h"
#include "lyt_textlist.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_names.h"

namespace {

// One message slot. The text is either a printf format for line() or a plain fragment such as
// "100%", which may be passed only as an argument. kSlots is read by position, so its rows must
// stay in the order of the enum.
struct Slot {
  const char *key;
  const char *text;
};
// Indexed by LytReportMsgId.
constexpr Slot kSlots[LYT_R_COUNT] = {
    {"REPFILE", "Datei : %s"},
    {"REPTYPE", "Typ : %s / Element : %s"},
    {"REPPACKRUN", "Letzter Packagerlauf : %s (%s)"},
    {"REPNAMEUPD", "Letzter Namensupdate : %s (%s)"},
    {"REPBAREQ", "Backannotation fuer Layoutaenderung '%s' nicht ausgefuehrt!"},
    {"REPPLANCHG", "Schaltplan '%s' %s nach letztem Packagerlauf geaendert!"},
    {"REPDRC", "DRC-Status .....................: %s"},
    {"REPDRCOFF", "DRC deaktiviert!"},
    {"REPDRCFULL", "100%"},
    {"REPDRCPART", "Nur Aenderungen dieser Sitzung geprueft!"},
    {"REPNETS", "Anzahl Netze ...................: %d"},
    {"REPOPENSHORT", "Anzahl offene Verbindungen .....: >=%d (Kurzschluesse!)"},
    {"REPOPENPARTS", "Anzahl offene Verbindungen .....: >=%d (fehlende Bauteile!)"},
    {"REPOPENPINS", "Anzahl offene Verbindungen .....: >=%d (fehlende Pins!)"},
    {"REPOPENTYPE", "Anzahl offene Verbindungen .....: >=%d (Bauteiltypfehler!)"},
    {"REPOPEN", "Anzahl offene Verbindungen .....: %d"},
    {"REPAIR", "Anzahl Airlines ................: %d"},
    {"REPAIRBOTH", "Anzahl Airlines ................: %d (%d Netze, %d %s"},
    {"REPAIRPINSEND", "Pins ausgeblendet)"},
    {"REPAIRNETS", "Anzahl Airlines ................: %d (%d Netze ausgeblendet)"},
    {"REPAIRPINS", "Anzahl Airlines ................: %d (%d Pins ausgeblendet)"},
    {"REPNLPINS", "Anzahl fehlender Netzlistenpins : %d"},
    {"REPPOWER", "Benutzte Versorgungslagen ......: "},
    {"REPSIGNAL", "Benutzte Signallagen ...........: "},
    {"REPTITLE", "Planreport"},
};

constexpr int kLineMax = 600;    // bytes of one formatted line
constexpr int kSigFirst = 10;    // used signal layers on the first line
constexpr int kSigFurther = 12;  // on each further line
constexpr const char kNoLayerScan[] = "nolayerscan";

// One formatted line (cut at kLineMax bytes).
template <class... A>
std::string line(int id, A... args) {
  // The format is picked at run time, so the arguments must match the slot's conversions in number
  // and type. Strings go in as C strings, hence the c_str() calls of the callers. Longer output is
  // cut and still terminated.
  char buf[kLineMax];
  std::snprintf(buf, sizeof buf, lyt_rmsg(id), args...);
  return buf;
}

std::string datetext(int day, int month, int year, int hour, int minute, int second) {
  return utl_datetext(day, month, year, hour, minute, second);
}
std::string datetext(const LdmRunDate &r) {
  return datetext(r.day, r.month, r.year, r.hour, r.minute, r.second);
}
// A run counts as recorded when it has a year or a name, so its line is written even if one of the
// two is missing.
bool recorded(const LdmRunDate &r) { return r.year != 0 || r.name[0] != 0; }

// ---- Layer usage -----------------------------------------------------------------------------

// Used layers found by the scan: signal layer codes 0..99, power layers 1..12.
struct Usage {
  bool sig[LDM_LAYER_SIGNALS] = {};
  bool pow[LDM_POWERLAYERS] = {};
};
// The scan callbacks are handed no Usage, so they reach it through this pointer. It is set only
// while scanlayers runs its loop, and mark() uses it without a check.
Usage *g_usage = nullptr;  // the running scan's marks

// Marks a plan layer: signal layers above the top layer, power layers (an area only when it
// has a net).
void mark(int layer, bool hasnet) {
  // T is the zero-based top layer. Layers up to it are not marked because signallines prints them
  // as the range "1-<top>" whether used or not. hasnet plays no part for signal layers.
  if (layer > ldm_elem.state.T && layer < LDM_LAYER_SIGNALS) {
    g_usage->sig[layer] = true;
  } else if (layer >= LDM_LAYER_POWER && layer < LDM_LAYER_POWER + LDM_POWERLAYERS && hasnet) {
    // Index 0 stands for power layer 1, so code LDM_LAYER_POWER + 2 marks pow[2], which is printed
    // as 3.
    g_usage->pow[layer - LDM_LAYER_POWER] = true;
  }
}

bool excluded(int cls, int obj) {
  // A negative obj means there is no rule object to ask, so nothing is excluded.
  return obj >= 0 && ldm_ruleint(cls, obj, kNoLayerScan, 0, 1) == 1;
}

int scanmacro(LdmMacro *, int index, int, const char *, void *, int *) {
  // The return value steers the scan: 0 leaves out an excluded macro, 2 lets its contents be
  // scanned.
  return excluded(LDM_ROBJ_ENTRY, index) ? 0 : 2;
}
int scanpoly(LdmPoly *poly, const GeoPoint *, int layer, int, int, int *) {
  switch (poly->TYP) {
    case LDM_POLY_COPPER:
    case LDM_POLY_POWER:
    case LDM_POLY_HATCH:
    // A TREE of 0 or more is taken as having a net. Without one the area still counts on a signal
    // layer, but not on a power layer.
    case LDM_POLY_SPLITPOWER: mark(layer, poly->TREE >= 0); break;
    default: break;
  }
  return 0;
}
int scanpath(LdmLine *, const GeoPoint *, int layer, int, int *) {
  // Paths get no net test, so they mark a power layer in any case; scantext does the same.
  mark(layer, true);
  return 0;
}
int scantext(LdmText *, double, double, double, int, int layer, double, const char *, int) {
  mark(layer, true);
  return 0;
}

// The used layers of the placed items and the power layer nets. 0, or -1 when the scan failed.
int scanlayers(Usage *u) {
  g_usage = u;
  int rc = 0;
  for (LdmNode *n = ldm_tab.livehead; n && rc == 0; n = n->next) {
    if (excluded(LDM_ROBJ_ITEM, n->RULEOBJID)) continue;
    rc = ldm_scanelem(n, 0, 0, 0, 0, 0, scanmacro, scanpoly, scanpath, scantext, nullptr, nullptr,
                      nullptr);
  }
  g_usage = nullptr;
  // An assigned net makes a power layer used even if nothing is drawn on it. Net index 0 is valid,
  // hence the test for 0 or more.
  for (int p = 0; p < LDM_POWERLAYERS; ++p)
    if (ldm_elem.state.pownet[p] >= 0) u->pow[p] = true;
  return rc == 0 ? 0 : -1;
}

// Writes one-based numbers: marks in pow[0] and pow[2] give "1,3", no marks give "-".
std::string powerline(const Usage &u) {
  std::string s = lyt_rmsg(LYT_R_POWER);
  bool any = false;
  for (int p = 0; p < LDM_POWERLAYERS; ++p) {
    if (!u.pow[p]) continue;
    if (any) s += ',';
    s += std::to_string(p + 1);
    any = true;
  }
  if (!any) s += '-';
  return s;
}

// "1-<top>" and the used layers above the top layer: 10 on the first line, 12 on each further
// line (which starts with the label and its first number).
void signallines(const Usage &u, std::vector<std::string> *lines) {
  // With T = 1 and the codes 4 and 6 marked, the label is followed by "1-2,5,7".
  const int top = ldm_elem.state.T;
  std::string s = lyt_rmsg(LYT_R_SIGNAL) + std::string("1-") + std::to_string(top + 1);
  int onthis = 0, room = kSigFirst;
  for (int c = top + 1; top < 99 && c < LDM_LAYER_SIGNALS; ++c) {
    if (!u.sig[c]) continue;
    // A full line is closed only when another used layer follows, so no line is left with the bare
    // label. With 23 used layers the lines hold 10, 12 and 1 of them.
    if (onthis == room) {
      lines->push_back(s);
      s = lyt_rmsg(LYT_R_SIGNAL);
      onthis = 0;
      room = kSigFurther;
    }
    // The first line already holds the range, so even its first number needs a comma; a further
    // line starts without one. room tells the two apart.
    if (onthis > 0 || room == kSigFirst) s += ',';
    s += std::to_string(c + 1);
    ++onthis;
  }
  lines->push_back(s);
}

// ---- Netlist counts --------------------------------------------------------------------------

struct NetCounts {
  int missingpins = 0;  // pins with a net of unplaced parts or missing from the package
  int hiddenpins = 0;   // pins whose airlines are hidden
  int hiddennets = 0;
  int airlines = 0;
};

NetCounts netcounts() {
  NetCounts c;
  c.missingpins = drc_countmissingpins();
  for (int i = 0; i < ldm_net.nparts; ++i) {
    const LdmPart &p = ldm_net.parts[i];
    for (int k = 0; k < p.PINN; ++k)
      if (!p.pins[k].VIS) ++c.hiddenpins;
  }
  for (int i = 0; i < ldm_net.nnets; ++i) {
    const LdmNet &n = ldm_net.nets[i];
    if (!n.VIS) ++c.hiddennets;
    // Walks the net's chain of airline entries by index; a negative index or an entry that cannot
    // be resolved ends it. Airlines of hidden nets are counted too.
    for (int e = n.UNRPOOL; e >= 0;) {
      const LdmEntry *en = ldm_entry(e);
      if (!en) break;
      ++c.airlines;
      e = en->NXT;
    }
  }
  return c;
}

// The order of the tests decides which reason is named. With open 5, shorts 0, unplaced 2 and
// missingpins 3 the line says ">=5 (fehlende Bauteile!)". Only when no reason applies is the
// number given without ">=".
std::string openline(int open, int shorts, int unplaced, int missingpins, int typeerrors) {
  if (shorts > 0) return line(LYT_R_OPENSHORT, open);
  if (unplaced > 0) return line(LYT_R_OPENPARTS, open);
  if (missingpins > 0) return line(LYT_R_OPENPINS, open);
  if (typeerrors > 0) return line(LYT_R_OPENTYPE, open);
  return line(LYT_R_OPEN, open);
}

std::string airline(const NetCounts &c) {
  // The last %s takes the fragment with the closing bracket: 7 airlines, 2 nets and 3 pins give "7
  // (2 Netze, 3 Pins ausgeblendet)".
  if (c.hiddennets > 0 && c.hiddenpins > 0)
    return line(LYT_R_AIRBOTH, c.airlines, c.hiddennets, c.hiddenpins, lyt_rmsg(LYT_R_AIRPINSEND));
  if (c.hiddennets > 0) return line(LYT_R_AIRNETS, c.airlines, c.hiddennets);
  if (c.hiddenpins > 0) return line(LYT_R_AIRPINS, c.airlines, c.hiddenpins);
  return line(LYT_R_AIR, c.airlines);
}

// The check's count lines split into the error lines and the duplicate segment line (the last
// one of the data model's lines when there are duplicate segments). -1 when the power supply
// count ran out of memory.
int checklines(std::vector<std::string> *errors, std::string *dupline) {
  // The first call has no buffer and only yields the length. That length leaves out the
  // terminator, so one byte is added for the second call and cut off again by the resize.
  int need = drc_reportlines(nullptr, 0);
  if (need < 0) return -1;
  std::string text(size_t(need) + 1, '\0');
  if (drc_reportlines(text.data(), need + 1) < 0) return -1;
  text.resize(size_t(need));
  // A newline at the very end adds no empty line, and a last line without one is kept: "a\nb\n"
  // and "a\nb" both give "a" and "b".
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    errors->push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // Depends on the duplicate segment count being the last line. Taking it out here lets
  // lyt_reportlines put it at the end, below the layer lines.
  if (drc_countkind(DRC_ERR_DUPSEG, 0) > 0 && !errors->empty()) {
    *dupline = errors->back();
    errors->pop_back();
  }
  return 0;
}

int cmdreport(int, int, int) { return led_report(); }

}  // namespace

const char *lyt_rmsg(int id) { return id >= 0 && id < LYT_R_COUNT ? kSlots[id].text : ""; }
const char *lyt_rmsgkey(int id) { return id >= 0 && id < LYT_R_COUNT ? kSlots[id].key : ""; }

int led_findbarequest(const char *file, char *name) {
  name[0] = 0;
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) {
    if (ddb_error.code != DDB_ERR_NOFILE) vis_ddberrmsg();
    return 0;
  }
  int found = 0;
  // Only the first request is read. The element is closed before the file.
  if (ddb_elemfirst(h, DDB_CLASS_BAREQUEST) == 0) {
    ddb_eleminfo(h, name);
    ddb_elemclose(h);
    found = 1;
  } else if (ddb_error.code != DDB_ERR_NOTFOUND) {
    vis_ddberrmsg();
  }
  ddb_close(h);
  return found;
}

int lyt_changedplans(const char *file, const int run[6], std::vector<std::string> *lines) {
  DdbHandle h = ddb_open(file, 0);
  if (h < 0) return -1;
  for (int rc = ddb_elemfirst(h, DDB_CLASS_LOGNETLIST); rc == 0; rc = ddb_elemnext(h)) {
    char name[LDM_NAMELEN + 1] = "";
    // Same order as run, so both go into the comparison index by index. datetext wants the day
    // first, hence the indices 3, 4, 5, 2, 1, 0 further down.
    int d[6];  // second, minute, hour, day, month, year
    ddb_eleminfo(h, name);
    // The chain stops at an element without a date, so d is compared only after it was filled. A
    // date equal to the run is not later and gives no line.
    bool later = ddb_elemhasdate(h) > 0 &&
                 ddb_elemdate(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]) == 0 &&
                 utl_cmpdatetime(d[0], d[1], d[2], d[3], d[4], d[5], run[0], run[1], run[2], run[3],
                                 run[4], run[5]) > 0;
    if (later)
      lines->push_back(
          line(LYT_R_PLANCHG, name, datetext(d[3], d[4], d[5], d[2], d[1], d[0]).c_str()));
    // A failed close ends the walk; the lines appended so far stay and the result is still 0.
    if (ddb_elemclose(h) != 0) break;
  }
  ddb_close(h);
  return 0;
}

int lyt_reportlines(std::vector<std::string> *lines) {
  const LedState &st = led_st();
  const char *clsname = nullptr;
  if (vis_classnamechk(st.elemclass, &clsname) != 0) return -1;
  try {
    // Failed counts and scans are thrown as bad_alloc too, so they share one exit with real memory
    // failures. These steps run before the first line is written.
    if (drc_counterrors() < 0) throw std::bad_alloc();
    Usage usage;
    if (scanlayers(&usage) != 0) throw std::bad_alloc();
    std::vector<std::string> errors;
    std::string dupline;
    if (checklines(&errors, &dupline) != 0) throw std::bad_alloc();
    const NetCounts nc = netcounts();
    const bool layout = st.elemclass == DDB_CLASS_LAYOUTPLAN;

    lines->push_back(line(LYT_R_FILE, st.file.c_str()));
    lines->push_back(line(LYT_R_TYPE, clsname, st.elemname.c_str()));
    const LdmRunDate &pack = *ldm_packrun(), &upd = *ldm_casrun();
    if (recorded(pack)) lines->push_back(line(LYT_R_PACKRUN, pack.name, datetext(pack).c_str()));
    if (recorded(upd)) lines->push_back(line(LYT_R_NAMEUPD, upd.name, datetext(upd).c_str()));
    char request[LYT_NAMEMAX + 1];
    if (layout && led_findbarequest(st.file.c_str(), request) == 1)
      lines->push_back(line(LYT_R_BAREQ, request));
    // The result is not used: if the file cannot be opened, the report goes on without these
    // lines.
    if (layout && recorded(pack)) {
      const int run[6] = {pack.second, pack.minute, pack.hour, pack.day, pack.month, pack.year};
      lyt_changedplans(st.file.c_str(), run, lines);
    }
    // A disabled check wins over a complete one.
    const int drcstate = st.drcdisable    ? LYT_R_DRCOFF
                         : st.drccomplete ? LYT_R_DRCFULL
                                          : LYT_R_DRCPART;
    lines->push_back("");
    lines->push_back(line(LYT_R_DRC, lyt_rmsg(drcstate)));
    lines->push_back("");
    lines->push_back(line(LYT_R_NETS, ldm_net.nnets));
    // Missing netlist pins are added to the open connections, so 3 missing and 4 open give 7; they
    // also serve as a possible reason.
    lines->push_back(openline(nc.missingpins + drc_countopen(), drc_countshorts(),
                              drc_countunplaced(), nc.missingpins, drc_countparttype()));
    // Without airlines the hidden nets and pins are not mentioned either.
    if (nc.airlines > 0) lines->push_back(airline(nc));
    lines->insert(lines->end(), errors.begin(), errors.end());
    if (nc.missingpins > 0) lines->push_back(line(LYT_R_NLPINS, nc.missingpins));
    lines->push_back(powerline(usage));
    signallines(usage, lines);
    if (!dupline.empty()) lines->push_back(dupline);
  } catch (const std::bad_alloc &) {
    // Drops the lines written so far, so a caller gets no partial report along with -1.
    lines->clear();
    vis_errnomem();
    return -1;
  }
  return 0;
}

int led_report() {
  if (led_st().elemclass < 0) {
    led_msgbadlevel();
    return -1;
  }
  std::vector<std::string> lines;
  if (lyt_reportlines(&lines) != 0) return -1;
  if (vis_dialclr() != 0) {
    // The text form: the lines as they come (the window pages by itself), then the wait.
    for (const std::string &l : lines) lyt_textsink()((l + "\n").c_str());
    led_waitspace();
    led_redraw();
    return 0;
  }
  const LytTextDlg d{LYT_REPORT_DLG,
                     lyt_rmsg(LYT_R_TITLE),
                     LYT_REPORT_W,
                     LYT_REPORT_H,
                     LYT_REPORT_MINW,
                     LYT_REPORT_MINH,
                     1};
  return lyt_textdialog(d, {}, lines);
}

void lyt_reportwire() {
  lyt_sethandler(905, cmdreport);
  // lyt_batchreport() gives access to the stored hook, so this assignment installs the report
  // there.
  lyt_batchreport() = led_report;
}
