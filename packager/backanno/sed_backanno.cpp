// The backannotation's question and run (sed_backanno.h), its lines and its log.
#include "sed_backanno.h"

#include <cstdio>
#include <cstring>

#include "cfb_setup.h"
#include "ddb.h"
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

// The write phase as one change of the design file. 0 or -1.
int writeall(const char *design, const char *layout) {
  DdbHandle h = ddb_open(design, 1);
  if (h < 0) {
    sed_badberror();
    return -1;
  }
  if (sed_backannowrite(h, layout) != 0 || sed_backannodone(h, layout) != 0) {
    ddb_abandon(h);
    return pkg_closekeep(h);
  }
  if (ddb_close(h) != 0) {
    sed_badberror();
    return -1;
  }
  return 0;
}

int run(char *design, char *layout) {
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
  if (writeall(design, layout) != 0) {
    sed_baline("Schreibfehler, die Datenbank ist gestoert!");
    return -1;
  }
  if (sed_backannolist(listing.c_str(), layout) != 0) {
    sed_baline("Schreibfehler, die Listingdatei ist fehlerhaft!");
    return -1;
  }
  sed_baline(kNoErrors);
  return 0;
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
  int r = run(design, layout);
  logclose();
  sed_baclear();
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
  if (query) return 1;
  if (pkg_hostisprinting()) return 0;
  std::string q = several ? "Backannotation durchfuehren?"
                          : pkg_format("Backannotation fuer Layout '%s' durchfuehren?", layout);
  int a = host.yesnocancel(q.c_str(), kTitle);
  if (a < 0) return -1;
  if (a == 0) return 0;
  if (several && host.elemchoice(layout, design, DDB_CLASS_BAREQUEST) != 0) return 0;
  char file[PKG_PATHLEN + 1];
  utl_copypath(file, design);
  if (sed_backannorun(file, layout) != 0)
    host.message(kNoChange, 1);
  else
    host.message(kNoErrors, 0);
  pkg_hostspacewait();
  pkg_hostredraw();
  return 0;
}
