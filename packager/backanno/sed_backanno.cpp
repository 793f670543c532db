// The backannotation's question and run (sed_backanno.h), its lines and its log.
#include "sed_backanno.h"

#include <cstdio>
#include <cstring>

#include "cfb_setup.h"
#include "ddb.h"
#include "ddb_check.h"
#include "ddb_output.h"
#include "pkg_host.h"
#include "pkg_param.h"
#include "pkg_run.h"
#include "sed_batab.h"
#include "utl_log.h"
#include "utl_text.h"

namespace {

constexpr int kNameCut = 20;  // bytes of a name in an error line

const char kNotice[] = "Layoutaenderungen -> Schaltplan";  // the banner's notice line
const char kNoChange[] = "Abbruch ohne Veraenderung der Datenbank.";
const char kNoErrors[] = "Es wurden keine Fehler festgestellt.";
const char kTitle[] = "Netzlistenaenderung im Layout!";

std::FILE *g_log = nullptr;  // "vux.log" while a run writes it

void logclose() {
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
}

std::string cut(const std::string &name) { return name.substr(0, kNameCut); }

// The listing's and the setup's names for the run; design gets ".ddb" back. 0, or -1 after the
// line on bad names.
int names(char *design, char *layout, std::string *listing) {
  if (!design[0]) utl_copypath(design, pkg_hostcurdesign());
  std::string base = pkg_basename(design);
  utl_copypath(design, base.c_str());
  if (design[0]) {
    sed_baline(pkg_format("Design Dateiname ........: '%s'", design));
    *listing = (base + ".ass").substr(0, PKG_PATHLEN);
    utl_copypath(design, pkg_ddbname(design).c_str());
  }
  if (!layout[0]) {
    char file[PKG_PATHLEN + 1];
    CfbPackSetup s;
    cfb_packdefaults(&s);
    if (cfb_setupfile(file) == 0 && cfb_loadpack(file, &s) == 0)
      utl_copyname(layout,
                   std::strcmp(s.element, "*") == 0 ? utl_elemnamefromfile(design) : s.element);
  }
  utl_firstword(layout);
  layout[PKG_LAYOUTLEN] = 0;
  sed_baline(pkg_format("Layout Elementname ......: '%s'", layout));
  if (!design[0] || !layout[0]) {
    sed_baline("Ein Dateiname enthaelt ungueltige Zeichen!");
    return -1;
  }
  return 0;
}

// A run that waits for its caller's verdict (sed_backannoend): its change of the design file,
// -1 none, and its listing, written only with the change.
DdbHandle g_pending = -1;
std::string g_listing, g_listtext;

const char kWriteFail[] = "Schreibfehler, die Datenbank ist gestoert!";

// The write phase as one change of the design file, left open: the handle, or -1 after the
// lines (the file then as it was). A file that the file layer's check rejects is not written.
DdbHandle writeall(const char *design, const char *layout) {
  if (ddb_checkwrite(design) != 0) {
    sed_badberror();
    sed_baline(kNoChange);
    return -1;
  }
  DdbHandle h = ddb_open(design, 1);
  if (h < 0) {
    sed_badberror();
    sed_baline(kWriteFail);
    return -1;
  }
  if (sed_backannowrite(h, layout) != 0 || sed_backannodone(h, layout) != 0) {
    ddb_giveup(h);
    sed_baline(kWriteFail);
    return -1;
  }
  return h;
}

// Ends the run's change: committed when ok and its listing (name and text) could be written
// first, else given up. 0, or -1 when given up or the commit failed (after its line).
int endchange(DdbHandle h, bool ok, const std::string &listing, const std::string &text) {
  if (ok && sed_backannolist(listing.c_str(), text) != 0) {
    sed_baline("Schreibfehler, die Listingdatei ist fehlerhaft!");
    ok = false;
  }
  if (!ok) {
    ddb_giveup(h);
    sed_baline(kNoChange);
    return -1;
  }
  if (ddb_close(h) != 0) {
    sed_badberror();
    sed_baline(kWriteFail);
    return -1;
  }
  sed_baline(kNoErrors);
  return 0;
}

// The run; with keep its change stays open in g_pending when everything else succeeded.
int run(char *design, char *layout, bool keep) {
  pkg_host().textclear();
  g_log = utl_logcreate("vux.log");
  sed_baclear();
  const std::string rule(35, '=');
  sed_baline("");
  sed_baline(rule);
  sed_baline(utl_versiontext("WENDMAR BACKANNOTATION UTILITY %s", 0));
  sed_baline(rule);
  sed_baline("");
  sed_baline(kNotice);
  sed_baline("");
  std::string listing;
  if (names(design, layout, &listing) != 0) return -1;
  if (sed_backannoread(design, layout) != 0 || sed_backannoapply(design, layout) != 0) {
    sed_baline(kNoChange);
    return -1;
  }
  DdbHandle h = writeall(design, layout);
  if (h < 0) return -1;
  std::string text = sed_backannolisttext(layout);
  if (!keep) return endchange(h, true, listing, text);
  // The listing waits with the change: a load that fails gives both up.
  ddb_sharechange(h);  // the load reads the file as the run has written it
  g_pending = h;
  g_listing = listing;
  g_listtext = std::move(text);
  return 0;
}

int g_failures = 0;  // runs that stopped or were given up (sed_backannofailures)

// The verdict of a run: its message, the space-key wait and the redraw.
void verdict(int rc) {
  const PkgHost &host = pkg_host();
  if (rc != 0) ++g_failures;
  if (rc != 0)
    host.message(kNoChange, 1);
  else
    host.message(kNoErrors, 0);
  pkg_hostspacewait();
  pkg_hostredraw();
}

int runlog(char *design, char *layout, bool keep) {
  int r = run(design, layout, keep);
  if (g_pending < 0) logclose();
  sed_baclear();
  return r;
}

}  // namespace

void sed_baline(const std::string &line) {
  pkg_host().textline(line.c_str());
  if (!g_log) return;
  if (std::fputs(line.c_str(), g_log) < 0 || std::fputs("\r\n", g_log) < 0) logclose();
}

void sed_baerror(const char *format, const std::string &a, const std::string &b) {
  std::string text = pkg_format(format, cut(a).c_str(), cut(b).c_str());
  sed_baline(pkg_format("FEHLER : %s!", text.c_str()));
}

void sed_badberror() { sed_baline(pkg_host().dberrtext()); }

int sed_backannorun(char *design, char *layout) {
  int rc = runlog(design, layout, false);
  if (rc != 0) ++g_failures;
  return rc;
}

int sed_backannofailures() { return g_failures; }

int sed_backannoend(int ok) {
  if (g_pending < 0) return 0;
  DdbHandle h = g_pending;
  g_pending = -1;
  int r = endchange(h, ok != 0, g_listing, g_listtext);
  g_listing.clear();
  g_listtext.clear();
  logclose();
  verdict(r);
  return r;
}

int sed_backanno(const char *design, char *layout, int query) {
  const PkgHost &host = pkg_host();
  auto shown = [&host] { host.message(host.dberrtext().c_str(), 1); };
  DdbHandle h = ddb_open(design, 0);
  if (h < 0) {
    if (ddb_error.code != DDB_ERR_NOFILE) shown();
    return 0;
  }
  if (ddb_elemfirst(h, DDB_CLASS_BAREQUEST) != 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) shown();
    ddb_close(h);
    return 0;
  }
  char name[DDB_NAMELEN + 1] = "";
  ddb_eleminfo(h, name);
  utl_copyname(layout, name);
  ddb_elemclose(h);
  bool several = ddb_elemnext(h) == 0;
  if (several) ddb_elemclose(h);
  if (ddb_close(h) != 0) {
    shown();
    return 0;
  }
  if (query == 1) return 1;
  if (pkg_hostisprinting()) return 0;
  std::string q = several ? "Backannotation durchfuehren?"
                          : pkg_format("Backannotation fuer Layout '%s' durchfuehren?", layout);
  int a = host.yesnocancel(q.c_str(), kTitle);
  if (a < 0) return -1;
  if (a == 0) return 0;
  if (several && host.elemchoice(layout, design, DDB_CLASS_BAREQUEST) != 0) return 0;
  char file[PKG_PATHLEN + 1];
  utl_copypath(file, design);
  sed_backannoend(0);  // a run whose verdict never came is given up
  int rc = runlog(file, layout, query == 2);
  if (g_pending < 0) verdict(rc);
  return 0;
}
