// dupel: printing to the console and the run log, error lines and database error texts.
#include <cstdio>
#include <string>
#include <vector>

#include "ddb.h"
#include "dpl_int.h"

// Formats dupel's texts, writes them to standard output and, while a log is open, to the run log,
// and counts errors in the shared dpl_state. Messages, error lines and usage all leave through
// dpl_print, so console and log get the same text. Database error codes are turned into a text
// through kDdbTexts and then become either a counted error or a plain message.
DplState dpl_state;

void dpl_errorof(const char *msg, const char *file);

namespace {

// dpl_format: fmt (a message slot with at most one "%s") with arg.
std::string dpl_format(const char *fmt, const char *arg) {
  // The first call writes nothing and returns the length without the terminating zero, hence the
  // extra byte in buf. A negative length means the formatting failed, and fmt comes back unfilled.
  int n = std::snprintf(nullptr, 0, fmt, arg);
  if (n < 0) return fmt;
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::snprintf(buf.data(), buf.size(), fmt, arg);
  return std::string(buf.data(), static_cast<size_t>(n));
}

// Design database error code -> its two texts (without, with the file name).
struct DplDdbText {
  int code;
  int plain;
  int named;
};
const DplDdbText kDdbTexts[] = {
    {DDB_ERR_NOMEM, DPL_OUTOFMEM, DPL_OUTOFMEM},
    {DDB_ERR_CREATE, DPL_FERRCREA, DPL_FERRCREAS},
    {DDB_ERR_ACCESS, DPL_FERRRW, DPL_FERRRWS},
    {DDB_ERR_TOOMANY, DPL_FERRTMF, DPL_FERRTMF},
    {DDB_ERR_NOTDDB, DPL_FERRTYPE, DPL_FERRTYPES},
    {DDB_ERR_DAMAGED, DPL_FERRSTRUC, DPL_FERRSTRUCS},
    {DDB_ERR_FORMAT, DPL_FERRWDATA, DPL_FERRWDATAS},
    {DDB_ERR_OLDFORMAT, DPL_FERRNAFMT, DPL_FERRNAFMT},
    {DDB_ERR_LIMIT, DPL_FERRLIMIT, DPL_FERRLIMIT},
    {DDB_ERR_VERSION, DPL_FERRICFMT, DPL_FERRICFMTS},
    {DDB_ERR_NOTFOUND, DPL_FERRNOKEY, DPL_FERRNOKEYS},
    {DDB_ERR_EXISTS, DPL_FERREXKEY, DPL_FERREXKEYS},
    {DDB_ERR_NOFILE, DPL_FERRNFILE, DPL_FERRNFILES},
    {DDB_ERR_NOREAD, DPL_FERRRACC, DPL_FERRRACCS},
    {DDB_ERR_NOWRITE, DPL_FERRWACC, DPL_FERRWACCS},
    {DDB_ERR_LOCKED, DPL_FERRLOCK, DPL_FERRLOCKS},
};

}  // namespace

void dpl_print(const char *text) {
  std::fputs(text, stdout);
  // A failed log write adds to the error count; a failed console write does not.
  if (dpl_state.log != nullptr && std::fputs(text, dpl_state.log) < 0) ++dpl_state.errors;
}

void dpl_printf(const char *fmt, const char *arg) { dpl_print(dpl_format(fmt, arg).c_str()); }

// The error line, told on standard error as concerning file (null: the run's destination).
void dpl_errorof(const char *msg, const char *file) {
  ++dpl_state.errors;
  dpl_printf(dpl_text(DPL_PRTERR), msg);
  ctl_tellerr(file, 0, msg);
}

void dpl_error(const char *msg) { dpl_errorof(msg, nullptr); }

void dpl_message(const char *msg) { dpl_printf(dpl_text(DPL_PRTMSG), msg); }

void dpl_ddberror(int code, const char *file) {
  int id = DPL_FERROTHER;
  // An empty name counts as no name and selects the plain text.
  bool named = file != nullptr && *file != 0;
  // A code that is not in the table keeps DPL_FERROTHER.
  for (const DplDdbText &t : kDdbTexts)
    if (t.code == code) id = named ? t.named : t.plain;
  std::string msg = named ? dpl_format(dpl_text(id), file) : dpl_text(id);
  // These two codes are told as plain messages, so they leave the error count alone.
  if (code == DDB_ERR_NOTFOUND || code == DDB_ERR_EXISTS)
    dpl_message(msg.c_str());
  else
    dpl_errorof(msg.c_str(), file);
}

void dpl_ddbcurrent() { dpl_ddberror(ddb_error.code, ddb_error.filename); }

void dpl_usage(int full) {
  static const int kShort[] = {DPL_USAGE1,  DPL_USAGE2, DPL_USAGE3,
                               DPL_USAGE3B, DPL_USAGE4, DPL_USAGE5};
  if (!full) {
    for (int id : kShort) dpl_print(dpl_text(id));
    // The last short text stops in mid-line, because in the full usage the next text carries on
    // there.
    dpl_print("\n");
    return;
  }
  // Relies on the usage ids being consecutive and in print order.
  for (int id = DPL_USAGE1; id <= DPL_USAGE20; ++id) dpl_print(dpl_text(id));
}
