// Message table and message routines of the compiler: errors, fatal errors, warnings, plain
// output to standard output and the run log, and the texts of design database errors.
#include <cstdarg>
#include <cstring>

#include "la_msg.h"
#include "opk_int.h"

// Writable on purpose of the merge: opk_loadmsgs hands out pointers to these slots. Unused bytes
// of a slot are zero, and slot k belongs to the id with value k.
char opk_msgtext[OPK_M_COUNT][64] = {
#define OPK_MSG(key, text) text,
    OPK_MSGLIST
#undef OPK_MSG
};

// Builds the key and slot table from the same list that fills opk_msgtext, so index k means the
// same message in both. Call it before the first output that should appear in the loaded language.
int opk_loadmsgs() {
  static const char *const keys[] = {
#define OPK_MSG(key, text) #key,
      OPK_MSGLIST
#undef OPK_MSG
  };
  static LaMsgEntry table[OPK_M_COUNT + 1];
  for (int k = 0; k < OPK_M_COUNT; k++) {
    table[k].text = opk_msgtext[k];
    snprintf(table[k].key, sizeof table[k].key, "%s", keys[k]);
  }
  // The extra last entry, with a null text, marks the end of the table.
  table[OPK_M_COUNT].text = nullptr;
  return la_loadlang("opkmsg", table);
}

namespace {

// Output to standard output and (when open) the log.
void emit(const char *text, bool tolog = true) {
  // Quiet mode silences the log here as well; opk_logprintf does not look at it.
  if (opk_g.quiet) return;
  fputs(text, stdout);
  if (tolog && opk_g.log) fputs(text, opk_g.log);
}

// The argument of a message is cut to its first 20 characters.
std::string cut20(const char *arg) {
  std::string s = arg ? arg : "";
  if (s.size() > 20) s.resize(20);
  return s;
}

// Formats a message text (at most 60 characters plus its arguments) with up to two texts.
std::string format2(const char *fmt, const std::string &a1, const std::string &a2) {
  // A text with fewer than two conversions simply ignores the surplus arguments.
  char buf[256];
  snprintf(buf, sizeof buf, fmt, a1.c_str(), a2.c_str());
  return buf;
}

std::string lineprefix(int line) {
  char buf[128];
  if (line > 0) {
    snprintf(buf, sizeof buf, opk_msg(OPK_M_MSGLINECNT), opk_g.curfile.c_str(), line);
  } else if (line == -2) {
    snprintf(buf, sizeof buf, opk_msg(OPK_M_MSGFILENAME), opk_g.curfile.c_str());
  } else {
    buf[0] = 0;
  }
  return buf;
}

}  // namespace

void opk_error(const char *fmt, int line, const char *arg) {
  std::string text = format2(fmt, cut20(arg), "");
  char buf[256];
  snprintf(buf, sizeof buf, opk_msg(OPK_M_MSGERROR), text.c_str());
  // Line -2 is turned into -1 here, so errors have either a full position or none; opk_warning
  // lets -2 through.
  emit((lineprefix(line > 0 ? line : -1) + buf).c_str());
  // Counted even when quiet mode suppresses the text.
  opk_g.errors++;
  opk_g.srcerror = 1;
}

void opk_fatal(const char *fmt, int line, const char *arg) {
  opk_error(fmt, line, arg);
  opk_g.fatal = 1;
}

void opk_warning(int pass, const char *fmt, int level, int line, const char *a1, const char *a2) {
  // The filters run before the counter, so a suppressed warning is not counted. A pass of 0 or
  // less skips the pass test.
  if (opk_g.wrnlevel < level) return;
  if (opk_g.incwarn == 1 && opk_g.unit && opk_g.curfile != opk_g.unit->mainfile) return;
  if (pass > 0 && pass != opk_g.pass) return;
  std::string text = format2(fmt, cut20(a1), cut20(a2));
  char buf[256];
  snprintf(buf, sizeof buf, opk_msg(OPK_M_MSGWARNING), text.c_str());
  emit((lineprefix(line > 0 || line == -2 ? line : -1) + buf).c_str());
  opk_g.warnings++;
}

void opk_print(const char *fmt, const char *arg) {
  char buf[1024];
  snprintf(buf, sizeof buf, fmt, arg ? arg : "");
  emit(buf);
}

void opk_logprintf(const char *fmt, const char *arg) {
  if (!opk_g.log) return;
  fprintf(opk_g.log, fmt, arg ? arg : "");
}

void opk_ddberror(int code, const char *filename, const char *elemname) {
  struct Row {
    int code;
    OpkMsgId msg;
    int fatal;
    int arg;  // 0 none, 1 file name, 2 element name
  };
  static const Row rows[] = {
      {1, OPK_M_ERROUTOFMEM, 1, 0},   {2, OPK_M_ERRDDBCREAT, 1, 1},
      {3, OPK_M_ERRDDBRW, 1, 1},      {4, OPK_M_ERRDDBTMF, 1, 0},
      {5, OPK_M_ERRDDBTYPE, 1, 1},    {6, OPK_M_ERRDDBSTRUC, 1, 1},
      {7, OPK_M_ERRDDBPARAM, 1, 0},   {8, OPK_M_ERRDDBWDATA, 1, 1},
      {9, OPK_M_ERRDDBNAFMT, 1, 0},   {10, OPK_M_ERRDDBLIMIT, 1, 0},
      {11, OPK_M_ERRDDBICFMT, 1, 1},  {128, OPK_M_ERRDDBNOKEY, 0, 2},
      {129, OPK_M_ERRDDBEXKEY, 0, 2}, {130, OPK_M_ERRDDBNFILE, 0, 1},
      {131, OPK_M_ERRDDBEOREC, 1, 0}, {132, OPK_M_ERRDDBRACC, 1, 1},
      {133, OPK_M_ERRDDBWACC, 1, 1},  {134, OPK_M_ERRDDBLOCK, 1, 1},
  };
  if (code == 0) return;
  for (const Row &r : rows) {
    if (r.code != code) continue;
    // Selects which of the caller's two names fills the message's placeholder.
    const char *arg = r.arg == 1 ? filename : r.arg == 2 ? elemname : "";
    if (r.fatal) {
      opk_fatal(opk_msg(r.msg), -1, arg);
    } else {
      opk_error(opk_msg(r.msg), -1, arg);
    }
    return;
  }
  // A code without a row is fatal, with a general text.
  opk_fatal(opk_msg(OPK_M_ERRDDBOTHER), -1, "");
}
