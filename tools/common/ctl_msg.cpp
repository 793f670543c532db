// Console tool frame: built-in texts, line errors, design database error texts.
#include <cstdio>
#include <cstring>

#include "ctl_frame.h"
#include "ctl_int.h"
#include "ddb.h"
#include "utl_text.h"

namespace {

struct CtlBuiltin {
  const char *key;
  const char *text;
};

// The frame's own texts, used for keys that a tool's table does not carry.
const CtlBuiltin kBuiltins[] = {
    {"MSGASCWRERR", CTL_TXT_ASCWRERR},
    {"MSGFERRCREAT", "Datenbankdatei kann nicht angelegt werden"},
    {"MSGFERRICFMT", "Datei ist zur Programmversion inkompatibel"},
    {"MSGFERRLIMIT", "Datenbank Limit ueberschritten"},
    {"MSGFERRLOCK", "Datei wird von einem anderen Programm benutzt"},
    {"MSGFERRNAFMT", "Funktion fuer altes Format nicht verfuegbar"},
    {"MSGFERRNFILE", "Datei nicht gefunden"},
    {"MSGFERRNODDB", "Datei ist keine Datenbank"},
    {"MSGFERROTHER", "Allgemeiner Datenbankfehler"},
    {"MSGFERRRW", "Datenbank Schreib-/Lesefehler"},
    {"MSGFERRSTRUC", "Die Datenbankstruktur ist beschaedigt"},
    {"MSGFERRWDATA", "Der Dateiaufbau ist fehlerhaft"},
    {"MSGFLWRFAIL", CTL_TXT_FLWRFAIL},
    {"MSGFNAMECHR", CTL_TXT_FNAMECHR},
    {"MSGFNAMELEN", CTL_TXT_FNAMELEN},
    {"MSGNOERRS", CTL_TXT_NOERRS},
    {"MSGOUTOFMEM", CTL_TXT_OUTOFMEM},
    {"MSGPRTERR", CTL_TXT_PRTERR},
    {"MSGWRITEFAIL", CTL_TXT_WRITEFAIL},
};

// Design database error code -> key of its text.
struct CtlDdbKey {
  int code;
  const char *key;
};
const CtlDdbKey kDdbKeys[] = {
    {DDB_ERR_NOMEM, "MSGOUTOFMEM"},      {DDB_ERR_CREATE, "MSGFERRCREAT"},
    {DDB_ERR_ACCESS, "MSGFERRRW"},       {DDB_ERR_NOTDDB, "MSGFERRNODDB"},
    {DDB_ERR_DAMAGED, "MSGFERRSTRUC"},   {DDB_ERR_FORMAT, "MSGFERRWDATA"},
    {DDB_ERR_OLDFORMAT, "MSGFERRNAFMT"}, {DDB_ERR_LIMIT, "MSGFERRLIMIT"},
    {DDB_ERR_VERSION, "MSGFERRICFMT"},   {DDB_ERR_NOFILE, "MSGFERRNFILE"},
    {DDB_ERR_LOCKED, "MSGFERRLOCK"},
};

// Whether the tool's own table has key.
bool ctl_hasown(const char *key) {
  for (int i = 0; i < ctl_state.count; ++i)
    if (std::strcmp(ctl_state.table[i].key, key) == 0) return true;
  return false;
}

// The key of code's text for the current tool (its variants decided by the keys it carries).
const char *ctl_ddbkey(int code) {
  for (const CtlDdbKey &k : kDdbKeys)
    if (k.code == code) return k.key;
  if (code == DDB_ERR_NOREAD) return ctl_hasown("MSGFERRRACC") ? "MSGFERRRACC" : "MSGFERRCREAT";
  if (code == DDB_ERR_NOWRITE) return ctl_hasown("MSGFERRWACC") ? "MSGFERRWACC" : "MSGFERRCREAT";
  if (code == DDB_ERR_NOTFOUND && ctl_hasown("MSGFERRNOKEY")) return "MSGFERRNOKEY";
  return "MSGFERROTHER";
}

}  // namespace

const char *ctl_builtin(const char *key) {
  for (const CtlBuiltin &b : kBuiltins)
    if (std::strcmp(b.key, key) == 0) return b.text;
  return nullptr;
}

void ctl_setarg(const char *text) { utl_strncpy(ctl_state.arg, text, CTL_ARGLEN); }

void ctl_setfile(const char *name) { utl_copypath(ctl_state.file, name ? name : ""); }

void ctl_tellerr(const char *file, int line, const char *text) {
  if (file == nullptr || *file == 0) file = *ctl_state.file ? ctl_state.file : ctl_progname();
  // The message as one line: trailing line ends and blanks dropped.
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == ' ')) --n;
  if (line > 0)
    std::fprintf(stderr, "%s:%d: %.*s\n", file, line, static_cast<int>(n), text);
  else
    std::fprintf(stderr, "%s: %.*s\n", file, static_cast<int>(n), text);
}

namespace {

// The line error of msg, told on standard error as concerning file (null: the tool's file).
void lineerror(const char *msg, const char *file) {
  // The message carries at most one "%s" (checked against the built-in text by the loader).
  char text[CTL_LINEMSGLEN + 1];
  std::snprintf(text, sizeof text, msg, ctl_state.arg);
  std::printf(ctl_state.prtline, ctl_state.line, text);
  ctl_tellerr(file, ctl_state.line, text);
  ctl_state.errflag = 1;
}

}  // namespace

void ctl_lineerror(const char *msg) { lineerror(msg, nullptr); }

void ctl_outofmem() { ctl_lineerror(ctl_state.outofmem); }

void ctl_writeerror() { ctl_lineerror(ctl_state.ascwrerr); }

const char *ctl_ddbtext(int code) { return ctl_text(ctl_ddbkey(code)); }

void ctl_ddberror() { lineerror(ctl_ddbtext(ddb_error.code), ddb_error.filename); }

void ctl_error(const char *msg) {
  ctl_printf(ctl_state.prtplain, msg);
  ctl_tellerr(nullptr, 0, msg);
}

void ctl_ddberrorplain() {
  ctl_printf(ctl_state.prtplain, ctl_ddbtext(ddb_error.code));
  ctl_tellerr(ddb_error.filename, 0, ctl_ddbtext(ddb_error.code));
}
