// A packager run (pkg_run.h): the run chain, the phases, the messages and the error table.
#include "pkg_run.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>

#include "ddb.h"
#include "ddb_check.h"
#include "ddb_output.h"
#include "pkg_format.h"
#include "pkg_host.h"
#include "pkg_lognet.h"
#include "pkg_pack.h"
#include "pkg_tab.h"
#include "pkg_text.h"
#include "sql.h"
#include "utl_log.h"
#include "utl_text.h"

// Takes a run from its names to the committed result. pkg_runchain completes the names, asks about
// a lock and a pending request, and calls pkg_run, which reads the netlists, opens one change of
// the design file, packages, writes the results and commits or gives up. The state shared by these
// steps is in pkgrun: message functions count there and fill the error table, and the writers use
// its handle hd. startrun must come before the first counted message of a run, because it sets the
// counters to zero.
PkgRunState pkgrun;

namespace {

PkgPackageFn g_package = nullptr;

// A text as one SQL literal: without the control characters no literal holds, cut to 200 bytes
// and stripped of trailing backslashes when the engine could not take it as one token.
std::string literal(const char *text) {
  // The cast matters where char is signed: without it, bytes above 0x7F would be negative, compare
  // below the blank and be lost.
  std::string v;
  for (const char *p = text; *p; ++p)
    if (static_cast<unsigned char>(*p) >= ' ' && *p != 0x7F) v += *p;
  // The cut has to come before the backslashes are stripped, since it can bring one to the end.
  // Example: a text of 250 bytes whose 200th is a single backslash is cut to 200 and then ends at
  // 199.
  if (v.size() > size_t(SQL_TOKENMAX)) v.resize(SQL_TOKENMAX);
  while (!v.empty() && v.back() == '\\') v.pop_back();
  char buf[2 * SQL_TOKENMAX + 3];
  int n = sqe_quote(buf, sizeof buf, v.c_str());
  // A text that still cannot be quoted becomes an empty literal, so the insert keeps its number of
  // values.
  return n < 0 ? "''" : buf;
}

// The row of a message in the error table while a sheet is processed.
void addrow(int level, const char *line, const char *symbol, const char *part) {
  // Messages outside a sheet, or without a symbol, get no row and use up no index. The index does
  // advance when the table could not be opened.
  if (!pkgrun.sheet[0] || !symbol || !symbol[0]) return;
  int idx = pkgrun.rowindex++;
  if (pkgrun.errdb.empty()) return;
  std::string sql = "quickinsert into packerror values(" + std::to_string(idx) + "," +
                    std::to_string(level) + "," + literal(pkgrun.sheet) + "," + literal(symbol) +
                    "," + literal(part ? part : "") + "," + literal(line) + ");";
  sqe_exec(pkgrun.errdb.c_str(), sql.c_str(), nullptr);
}

// The message format with the argument text.
std::string witharg(const char *format) { return pkg_format(format, pkgrun.arg); }

void cutddb(char *name) { utl_cutext(name, ".ddb"); }

// One row of the database error messages: code, the text with a name and the one without,
// which name (0 none, 1 file, 2 element).
struct DbText {
  // When which is 0 the plain text is used, so the named column of such a row just repeats it.
  int code, named, plain, which;
};
// pkg_dberrtext searches this table by code; a code without a row gets the general text
// PKG_T_DBOTHER.
const DbText kDbTexts[] = {
    {DDB_ERR_NOMEM, PKG_T_NOMEM, PKG_T_NOMEM, 0},
    {DDB_ERR_CREATE, PKG_T_DBCREATEF, PKG_T_DBCREATE, 1},
    {DDB_ERR_ACCESS, PKG_T_DBCREATEF, PKG_T_DBACCESS, 1},
    {DDB_ERR_NOTDDB, PKG_T_DBNOTDDBF, PKG_T_DBNOTDDB, 1},
    {DDB_ERR_DAMAGED, PKG_T_DBDAMAGEDF, PKG_T_DBDAMAGED, 1},
    {DDB_ERR_FORMAT, PKG_T_DBFORMATF, PKG_T_DBFORMAT, 2},
    {DDB_ERR_OLDFORMAT, PKG_T_DBOLD, PKG_T_DBOLD, 0},
    {DDB_ERR_LIMIT, PKG_T_DBLIMIT, PKG_T_DBLIMIT, 0},
    {DDB_ERR_VERSION, PKG_T_DBVERSIONF, PKG_T_DBVERSION, 1},
    {DDB_ERR_NOTFOUND, PKG_T_DBNOTFOUNDF, PKG_T_DBNOTFOUND, 2},
    {DDB_ERR_NOFILE, PKG_T_DBNOFILEF, PKG_T_DBNOFILE, 1},
    {DDB_ERR_NOREAD, PKG_T_DBNOREADF, PKG_T_DBNOREAD, 1},
    {DDB_ERR_NOWRITE, PKG_T_DBNOWRITEF, PKG_T_DBNOWRITE, 1},
    {DDB_ERR_LOCKED, PKG_T_DBLOCKEDF, PKG_T_DBLOCKED, 1},
};

// The file layer's code for an SQL failure of the lock query (for its message).
int sqlddbcode(int sql) {
  switch (sql) {
    case SQL_E_NOMEM: return DDB_ERR_NOMEM;
    case SQL_E_CREATE: return DDB_ERR_CREATE;
    case SQL_E_ACCESS: return DDB_ERR_ACCESS;
    case SQL_E_NOTDDB: return DDB_ERR_NOTDDB;
    case SQL_E_DAMAGED: return DDB_ERR_DAMAGED;
    case SQL_E_VERSION: return DDB_ERR_VERSION;
    case SQL_E_NOREAD: return DDB_ERR_NOREAD;
    case SQL_E_NOWRITE: return DDB_ERR_NOWRITE;
    // 0 means that the SQL code has no counterpart in the file layer.
    default: return 0;
  }
}

// The user name of the lock query's last row.
std::string g_lockuser;
int lockrow(const char *text, int, double, int, int, const char *, const char *, int) {
  // Each row overwrites the one before, which is why the last user remains. A null column becomes
  // an empty name, which pkg_lockcheck takes as no lock.
  g_lockuser = text ? std::string(text).substr(0, PKG_PATHLEN) : "";
  return 0;
}

// Writes the results of a run into the run's change of the design file (pkgrun.hd) and the
// free-pin report. 0 or -1 (after its messages).
int writeresults(const std::string &basename, const char *layout) {
  DdbHandle h = pkgrun.hd;
  std::string log = std::string(layout) + "_log";
  double t0 = pkg_seconds();
  // The chain stops at the first writer that fails. The elements written up to then are not undone
  // here; pkg_run passes the failure to endchange, which gives up the whole change.
  if (pkg_writelognet(h, log.c_str()) != 0 || pkg_writelaynet(h, layout) != 0 ||
      pkg_writeassign(h, layout) != 0 || pkg_writepartlists(h, layout) != 0) {
    pkg_outline(pkg_text(PKG_T_WRITEFAIL));
    return -1;
  }
  double t1 = pkg_seconds();
  // The report is made before the commit, so a failed report also makes pkg_run give up the
  // elements already written.
  int r = pkg_freepins(basename.c_str());
  pkgrun.treport = pkg_seconds() - t1;
  pkgrun.twrite = t1 - t0;
  if (r != 0) pkg_outline(pkg_text(PKG_T_FREEFAIL));
  return r;
}

// Opens the run's change of the design file: the file must pass the file layer's check first,
// so that nothing is written into a file that is damaged. 0 or -1 (after the message).
int beginchange(const std::string &dfile) {
  if (ddb_checkwrite(dfile.c_str()) != 0) {
    pkg_dberror();
    return -1;
  }
  pkgrun.hd = ddb_open(dfile.c_str(), 1);
  if (pkgrun.hd >= 0) return 0;
  pkg_dberror();
  return -1;
}

// Ends the run's change: committed when ok, else given up so that the design file stays as it
// was. 0, or -1 when it was given up or the commit failed (after the message).
int endchange(bool ok) {
  DdbHandle h = pkgrun.hd;
  // The handle is cleared before anything else is done with it, so a second call finds -1 and
  // returns at once. pkg_run relies on this with its closing call.
  pkgrun.hd = -1;
  if (h < 0) return -1;
  if (!ok) return ddb_giveup(h);
  double t0 = pkg_seconds();
  int closed = ddb_close(h);
  // The commit time is added to what writeresults stored, so writeresults must have run first.
  pkgrun.twrite += pkg_seconds() - t0;
  if (closed == 0) return 0;
  pkg_dberror();
  pkg_outline(pkg_text(PKG_T_WRITEFAIL));
  return -1;
}

// Run steps 2 and 3: the run's state and its error table.
void startrun(const std::string &basename) {
  pkg_tabreset();
  pkgrun.errors = pkgrun.warnings = pkgrun.rowindex = 0;
  pkgrun.idcounter = 1;
  pkgrun.sheet[0] = pkgrun.symbol[0] = 0;
  pkgrun.errdb = basename + "_pack.err";
  if (sqe_open(pkgrun.errdb.c_str(), 1) < 0) {
    // An empty name switches the table off: addrow and endrun test it, and the run goes on without
    // rows.
    pkgrun.errdb.clear();
    return;
  }
  // The result is ignored on purpose: a table left by an earlier run makes the create fail, and
  // the delete that follows empties it.
  sqe_exec(pkgrun.errdb.c_str(),
           "create table packerror (idx integer,level integer,sheet string,symbol string,"
           "part string,msg string);",
           nullptr);
  sqe_exec(pkgrun.errdb.c_str(), "delete from packerror;", nullptr);
}

// The summary lines of the counts: the warnings, and with witherrors the errors.
void counts(int witherrors) {
  if (pkgrun.warnings) pkg_outline(pkg_format(pkg_text(PKG_T_NWARNINGS), pkgrun.warnings).c_str());
  if (witherrors && pkgrun.errors)
    pkg_outline(pkg_format(pkg_text(PKG_T_NERRORS), pkgrun.errors).c_str());
}

// Run step 8.
void endrun() {
  pkg_tabreset();
  if (!pkgrun.errdb.empty()) sqe_exec(pkgrun.errdb.c_str(), "index table packerror;", nullptr);
}

}  // namespace

std::string pkg_basename(const char *name) {
  char buf[PKG_PATHLEN + 1];
  utl_copypath(buf, name);
  utl_cutext(buf, ".ddb");
  return buf;
}

std::string pkg_ddbname(const char *name) {
  std::string b = pkg_basename(name);
  // An empty name stays empty and does not turn into ".ddb", so a missing alternative library is
  // still recognisable as missing.
  return b.empty() ? b : b + ".ddb";
}

int pkg_closekeep(DdbHandle h) {
  // The error is saved around the close, so the caller can still report the failure that led here.
  DdbError saved = ddb_error;
  ddb_close(h);
  ddb_error = saved;
  return -1;
}

int pkg_readname(DdbHandle h, std::string *s, int max) {
  // The buffer sets the upper limit for max: PKG_VALUELEN bytes and the terminator. *s is left
  // unchanged when the read fails.
  char buf[PKG_VALUELEN + 1];
  if (ddb_readstr(h, buf, max) != 0) return -1;
  *s = buf;
  return 0;
}

void pkg_runreset() {
  pkg_logclose();
  pkgrun = PkgRunState{};
  g_package = nullptr;
}

double pkg_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string pkg_format(const char *format, ...) {
  va_list ap, ap2;
  va_start(ap, format);
  // The first vsnprintf only measures and uses up ap, so the second pass needs its own copy of the
  // arguments. A negative or zero length gives an empty string.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  std::string s(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(s.data(), size_t(n) + 1, format, ap2);
  va_end(ap2);
  return s;
}

// ---- Log and lines -------------------------------------------------------------------------

void pkg_logopen() {
  pkg_logclose();
  pkgrun.log = utl_logcreate("vux.log");
}

void pkg_logclose() {
  if (pkgrun.log) std::fclose(pkgrun.log);
  pkgrun.log = nullptr;
}

void pkg_logflush() {
  if (pkgrun.log && std::fflush(pkgrun.log) != 0) pkg_logclose();
}

void pkg_outline(const char *text) {
  pkg_host().textline(text);
  if (!pkgrun.log) return;
  if (std::fputs(text, pkgrun.log) < 0 || std::fputc('\n', pkgrun.log) < 0) pkg_logclose();
}

// ---- Messages ------------------------------------------------------------------------------

void pkg_errarg(const char *text) { utl_copyname(pkgrun.arg, text ? text : ""); }

void pkg_error(const char *format, int counted, const char *symbol, const char *part) {
  std::string line = pkg_format(pkg_text(PKG_T_ERRLINE), witharg(format).c_str());
  pkg_errorline(line.c_str(), counted, symbol, part);
}

void pkg_warning(const char *format, int counted, const char *symbol, const char *part) {
  std::string line = pkg_format(pkg_text(PKG_T_WARNLINE), witharg(format).c_str());
  pkg_warnline(line.c_str(), counted, symbol, part);
}

void pkg_errorline(const char *line, int counted, const char *symbol, const char *part) {
  // The first symbol and the first error line are set separately: an error without a symbol can
  // supply the line, and a later one the symbol. Uncounted errors take part as well.
  if (!pkgrun.firstsym[0] && symbol && symbol[0]) utl_copyname(pkgrun.firstsym, symbol);
  if (pkgrun.firsterror.empty()) pkgrun.firsterror = line;
  pkg_outline(line);
  if (counted) ++pkgrun.errors;
  addrow(1, line, symbol, part);
}

void pkg_warnline(const char *line, int counted, const char *symbol, const char *part) {
  pkg_outline(line);
  if (counted) ++pkgrun.warnings;
  addrow(0, line, symbol, part);
}

std::string pkg_dberrtext() {
  const DdbError &d = ddb_error;
  char refused[2 * DDB_PATHMAX + 200];
  // A text from ddb_recovertext takes precedence over the table.
  if (ddb_recovertext(refused, sizeof refused)) return refused;
  for (const DbText &t : kDbTexts) {
    if (t.code != d.code) continue;
    const char *name = t.which == 1 ? d.filename : t.which == 2 ? d.elemname : "";
    bool known = t.which != 0 && name[0];
    // The named text for a format error needs the file name and a valid element class besides the
    // element name; otherwise the plain text is used.
    if (t.code == DDB_ERR_FORMAT) known = known && d.filename[0] && d.elemclass >= 0;
    if (!known) return pkg_text(t.plain);
    std::string cut = std::string(name).substr(0, PKG_NAMELEN);
    return pkg_format(pkg_text(t.named), cut.c_str());
  }
  return pkg_text(PKG_T_DBOTHER);
}

void pkg_dberror() {
  std::string text = pkg_dberrtext();
  std::string line = pkg_format(pkg_text(PKG_T_ERRLINE), text.c_str());
  pkg_errorline(line.c_str(), 1, pkgrun.symbol, "");
}

void pkg_nomem() { pkg_error(pkg_text(PKG_T_NOMEM), 1, pkgrun.symbol, ""); }

void pkg_fatal(int code) {
  std::string text = pkg_format(pkg_text(PKG_T_FATAL), code);
  std::string line = pkg_format(pkg_text(PKG_T_ERRLINE), text.c_str());
  pkg_errorline(line.c_str(), 1, pkgrun.symbol, "");
}

void pkg_asciierror() { pkg_error(pkg_text(PKG_T_ASCIIERR), 1, pkgrun.symbol, ""); }

void pkg_symlist(const char *part) {
  // The name is looked up with 0 first and with 1 only if that finds nothing; a part unknown to
  // both produces no lines.
  int p = pkg_findpart(0, part);
  if (p < 0) p = pkg_findpart(1, part);
  if (p < 0) return;
  // In name order (the fast path's symbols may not be sorted yet).
  std::vector<std::string> names;
  for (const PkgSymbol &s : pkgtab.symbols)
    if (s.part == p) names.push_back(s.name);
  std::sort(names.begin(), names.end());
  for (const std::string &name : names) {
    std::string line = pkg_format(pkg_text(PKG_T_SYMLIST), name.c_str());
    pkg_errorline(line.c_str(), 0, name.c_str(), part);
  }
}

// ---- The run chain -------------------------------------------------------------------------

int pkg_banner(char *library, char *altlib, char *design, char *layout) {
  pkg_host().textclear();
  pkg_outline("");
  pkg_outline(pkg_text(PKG_T_RULE));
  pkg_outline(utl_versiontext(pkg_text(PKG_T_TITLE), 0));
  pkg_outline(pkg_text(PKG_T_RULE));
  pkg_outline("");
  pkg_outline("");
  // The order is fill in, cut, check: a name that is just ".ddb" is empty after the cut and is
  // refused. The caller's buffers are changed, so with pkg_runchain the completed names stay in
  // pkgpar.cur and pkgrun.design.
  if (!design[0]) utl_copypath(design, pkgrun.typed);
  cutddb(design);
  if (!design[0]) {
    pkg_outline(pkg_text(PKG_T_BADFILE));
    return -1;
  }
  pkg_outline(pkg_format(pkg_text(PKG_T_DESIGNFILE), design).c_str());
  if (!library[0]) utl_copypath(library, pkgpar.setuplib);
  cutddb(library);
  if (!library[0]) {
    pkg_outline(pkg_text(PKG_T_BADFILE));
    return -1;
  }
  pkg_outline(pkg_format(pkg_text(PKG_T_LIBFILE), library).c_str());
  cutddb(altlib);
  if (altlib[0]) pkg_outline(pkg_format(pkg_text(PKG_T_ALTLIBFILE), altlib).c_str());
  const PkgSettings &c = pkgpar.cur;
  if (c.tpprefix[0]) pkg_outline(pkg_format(pkg_text(PKG_T_TPPREFIX), c.tpprefix).c_str());
  if (c.tpdef[0]) {
    pkg_outline(pkg_format(pkg_text(PKG_T_TPLIB), c.tpdef).c_str());
    const char *mode = pkg_text(c.tpmode == 1 ? PKG_T_TPNOSINGLE : PKG_T_TPALL);
    pkg_outline(pkg_format(pkg_text(PKG_T_TPMODE), mode).c_str());
  }
  if (!layout[0]) {
    const char *s = pkgpar.setuplayout;
    // A setup layout of "*" counts as none, and the name is then derived from the design file.
    utl_copyname(layout, s[0] && std::strcmp(s, "*") != 0 ? s : utl_elemnamefromfile(design));
  }
  utl_firstword(layout);
  if (!layout[0]) {
    pkg_outline(pkg_text(PKG_T_BADLAYOUT));
    return -1;
  }
  layout[PKG_LAYOUTLEN] = 0;
  pkg_outline(pkg_format(pkg_text(PKG_T_LAYOUT), layout).c_str());
  pkgrun.sheet[0] = pkgrun.firstsym[0] = pkgrun.firstsheet[0] = 0;
  return 0;
}

int pkg_netchangecheck(const char *design, const char *layout) {
  DdbHandle h = ddb_open(pkg_ddbname(design).c_str(), 0);
  if (h < 0) {
    pkg_dberror();
    return -1;
  }
  if (ddb_elemopen(h, DDB_CLASS_BAREQUEST, layout) != 0) {
    // The code is tested before ddb_close, which could change ddb_error.
    bool missing = ddb_error.code == DDB_ERR_NOTFOUND;
    if (!missing) pkg_dberror();
    ddb_close(h);
    return missing ? 0 : -1;
  }
  ddb_elemclose(h);
  ddb_close(h);
  pkg_outline("");
  pkg_outline(pkg_format(pkg_text(PKG_T_NETCHANGE), layout, design).c_str());
  const char *q = pkg_text(PKG_T_RUNANYWAY);
  pkg_outline(q);
  pkg_host().message(q, 0);
  return pkg_host().yesnocancel(q, "") == 1 ? 0 : -1;
}

int pkg_lockcheck(const char *design, const char *layout, int after) {
  std::string db = pkg_basename(design) + ".lck";
  if (db.size() > size_t(PKG_PATHLEN)) db.resize(PKG_PATHLEN);
  char lit[2 * PKG_NAMELEN + 3];
  // A name no literal can hold (a trailing backslash) is in no lock row.
  if (sqe_quote(lit, sizeof lit, layout) < 0) return 0;
  std::string sql =
      "select username from lockinfo where class=" + std::to_string(DDB_CLASS_LAYOUTPLAN) +
      " AND ename=" + lit + ";";
  // The name outlives a call, so without this a user found by an earlier query would look like a
  // current lock.
  g_lockuser.clear();
  if (sqe_exec(db.c_str(), sql.c_str(), lockrow) != 0) {
    int code = sqe_errstate().code;
    // With no lock file or no lock table nobody can hold the layout, so the run may go on.
    if (code == SQL_E_NOFILE || code == SQL_E_NOTABLE) return 0;
    ddb_seterror(sqlddbcode(code), nullptr, db.c_str());
    pkg_dberror();
    return -1;
  }
  if (g_lockuser.empty()) return 0;
  std::string text;
  if (after) {
    text = pkg_format(pkg_text(PKG_T_RELOAD), g_lockuser.c_str(), layout, pkg_text(PKG_T_RELOAD2));
  } else {
    text = pkg_format(pkg_text(PKG_T_LOCKED), layout, g_lockuser.c_str(), pkg_text(PKG_T_LOCKED2),
                      pkg_text(PKG_T_LOCKED3));
  }
  pkg_outline("");
  pkg_outline(text.c_str());
  if (after) {
    pkg_host().info(text.c_str());
    return 0;
  }
  return pkg_host().yesno(text.c_str(), "") == 1 ? 0 : -1;
}

int pkg_run(const char *design, const char *library, const char *altlib, const char *layout,
            const char *tpprefix, const char *tpdef, int tpmode) {
  std::string dfile = pkg_ddbname(design), lfile = pkg_ddbname(library);
  std::string afile = pkg_ddbname(altlib);
  pkgrun.libfail = pkgrun.altfail = 0;
  std::string basename = pkg_basename(design);
  startrun(basename);
  int r = -1;
  pkgrun.tread = pkgrun.tpackage = pkgrun.tnets = pkgrun.twrite = pkgrun.treport = 0;
  double t0 = pkg_seconds();
  // beginchange comes last, so the design file is opened for writing only after all readers have
  // succeeded.
  bool read = pkg_readlognet(dfile.c_str()) == 0 && pkg_readassign(dfile.c_str(), layout) == 0 &&
              pkg_readoldnet(dfile.c_str(), layout) == 0 && beginchange(dfile) == 0;
  double t1 = pkg_seconds();
  pkgrun.tread = t1 - t0;
  int packaged =
      read ? pkg_package(lfile.c_str(), dfile.c_str(), afile.c_str(), tpprefix, tpdef, tpmode) : -1;
  pkg_tabsort();  // the writers walk the tables in their sorted order
  // The net passes are timed separately in tnets and taken out here. Example: 10 seconds in all
  // with 4 in tnets leave 6 for tpackage.
  pkgrun.tpackage = pkg_seconds() - t1 - pkgrun.tnets;
  if (!read) {
    pkg_outline(pkg_text(PKG_T_NOCHANGE));
  } else if (packaged != 0) {
    endchange(false);
    counts(1);
    pkg_outline(pkg_text(PKG_T_NOCHANGE));
  } else {
    counts(0);
    r = writeresults(basename, layout);
    // Success is reported only after the commit: a failed commit turns r into -1 even though all
    // results were written.
    if (endchange(r == 0) != 0) r = -1;
    if (r == 0) pkg_outline(pkg_text(PKG_T_NOERRORS));
  }
  endchange(false);  // a run that stopped before its end: its change given up
  endrun();
  return r;
}

int pkg_runchain() {
  PkgSettings &c = pkgpar.cur;
  // The banner has to run first, because both checks and the run use the names it completes.
  if (pkg_banner(c.library, c.altlib, pkgrun.design, c.layout) != 0) return -1;
  if (pkg_lockcheck(pkgrun.design, c.layout, 0) != 0) return -1;
  if (pkg_netchangecheck(pkgrun.design, c.layout) != 0) return -1;
  return pkg_run(pkgrun.design, c.library, c.altlib, c.layout, c.tpprefix, c.tpdef, c.tpmode);
}

// ---- The packaging -------------------------------------------------------------------------

void pkg_setpackage(PkgPackageFn fn) { g_package = fn; }

int pkg_package(const char *library, const char *design, const char *altlib, const char *tpprefix,
                const char *tpdef, int tpmode) {
  // An installed function replaces the packaging completely, and its result decides between commit
  // and giving up just as that of pkg_packageall does.
  if (g_package) return g_package(library, design, altlib, tpprefix, tpdef, tpmode);
  return pkg_packageall(library, design, altlib, tpprefix, tpdef, tpmode);
}
