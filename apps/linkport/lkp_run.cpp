// linkport: the read phase (databases, parse, status texts) and the lexical form of the list.
#include <new>

#include "lkp_int.h"
#include "opk_input.h"

LkpRun lkp_run;

namespace {

// Keywords in token order (codes 8 to 19), compared exactly (upper case only).
const char *const kKeywords[] = {"END",     "LAYOUT",  "PARTS",    "CONNECT", "CALAY",
                                 "RACAL",   "MARCONI", "PRIORITY", "MINDIST", "ROUTWIDTH",
                                 "ADD_TER", "TER",     nullptr};
static_assert(sizeof kKeywords / sizeof *kKeywords == 13);

const CtlScanConfig kScan = {kKeywords, nullptr, ".;:(-)/=#,$", "/*", "*/"};

// Parse status -> message slot.
const struct {
  int status, msg;
} kStatusTexts[] = {
    {OPK_ST_CLOSE, LKP_PERRRW},     {OPK_ST_STKFULL, LKP_PERRSTK},  {OPK_ST_OPEN, LKP_PERRNFILE},
    {OPK_ST_TOKLEN, LKP_PERRITLEN}, {OPK_ST_SYNTAX, LKP_PERRSYNTX},
};

// The parse's failure as a line error; nothing for an action that reported its own.
void reportstatus(int status) {
  if (status == CTL_ST_STOP) return;
  int msg = LKP_PERROTHER;
  for (const auto &t : kStatusTexts)
    if (t.status == status) msg = t.msg;
  if (msg == LKP_PERRSYNTX) ctl_setarg(ctl_scanstate.tok);
  ctl_lineerror(lkp_text(msg));
}

// The project database is read when it exists and made only by the writing step.
int opendatabases(const char *project, const char *library) {
  if (ctl_openread(project, &lkp_run.project) != 0) return -1;
  lkp_run.library = ddb_open(library, 0);
  return lkp_run.library < 0 ? -1 : 0;
}

int closedatabases() {
  int r = 0;
  for (DdbHandle *h : {&lkp_run.project, &lkp_run.library}) {
    if (*h >= 0 && ddb_close(*h) != 0) r = -1;
    *h = -1;
  }
  return r;
}

}  // namespace

const CtlLanguage lkp_language = {&kScan, lkpyyparse, -1};

void lkp_reset() {
  for (DdbHandle h : {lkp_run.project, lkp_run.library})
    if (h >= 0) ddb_close(h);
  lkp_run = LkpRun();
  ctl_state.line = 0;
  ctl_state.errflag = 0;
}

int lkp_readcon(const char *project, const char *library, const char *file) {
  lkp_reset();
  if (opendatabases(project, library) != 0) {
    ctl_ddberror();
    closedatabases();
    return -1;
  }
  ctl_setfile(file);
  int r = ctl_parse(file, &lkp_language);
  if (r != 0) reportstatus(ctl_status());
  if (closedatabases() != 0 && r == 0) {
    ctl_ddberror();
    r = -1;
  }
  if (ctl_state.errflag) r = -1;
  return r;
}

void lkp_routwidth() {
  std::vector<double> width(lkp_run.nets.size(), 0.0);  // by net number
  for (const auto &[name, net] : lkp_run.nets) width[static_cast<size_t>(net.number)] = net.width;
  for (auto &[name, part] : lkp_run.parts)
    for (LkpPin &pin : part.pins)
      if (pin.net >= 0 && pin.width == 0) pin.width = width[static_cast<size_t>(pin.net)];
}

NcvNetlist lkp_netlist() {
  NcvNetlist nl;
  nl.mode = NCV_MODE_CONVERT;
  nl.layout = lkp_run.layout;
  for (const auto &[name, n] : lkp_run.nets)
    nl.nets.push_back({name, n.number, n.priority, n.mindist, n.pincount, {}, {}});
  for (const auto &[name, p] : lkp_run.parts) {
    NcvPart part;
    part.name = name;
    part.macro = p.libname;
    for (const LkpPin &pin : p.pins) {
      NcvPin q;
      q.name = pin.name;
      q.net = pin.net;
      q.width = pin.width;
      part.pins.push_back(std::move(q));
    }
    nl.parts.push_back(std::move(part));
  }
  return nl;
}

// The netlist first; the connectivity caches, which it makes stale, go only after it was
// written, so that a failed write leaves them in place.
int lkp_writenetlist(const char *project) {
  ctl_state.line = 0;
  NcvNetlist nl = lkp_netlist();
  ctl_setfile(project);
  int r = ctl_writedesign(project, [&](DdbHandle h) {
    return ncv_writenetlist(h, lkp_run.layout.c_str(), nl) != 0 || ncv_deleteconn(h) != 0 ? -1 : 0;
  });
  if (r != 0) ctl_ddberror();
  return r;
}

int lkp_writefre(const char *report) {
  ctl_state.line = 0;
  ctl_setfile(report);
  if (ncv_writefree(report, ncv_freetext(lkp_netlist(), NCV_FREE_NETS)) != 0) {
    ctl_writeerror();
    return -1;
  }
  return 0;
}
