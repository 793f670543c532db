// Logical library compiler: the run (llc_compile). A run parses the whole source, compiling every
// definition into the list of element operations, and writes the design file only when no error
// was reported; "Abbruch ohne Veraenderung der Datenbank." is then true: the file is unchanged
// (and not created) after a failed run.
#include <sys/stat.h>

#include <cstdio>

#include "ddb.h"
#include "llc_int.h"
#include "utl_path.h"
#include "utl_text.h"

LlcState llc_state;

namespace {

// The message of a failed parse (nothing for an error already reported).
void parsemessage() {
  switch (llc_state.perr) {
    case LLC_PERR_REPORTED: return;
    case LLC_PERR_CLOSE: llc_error("MSGLPERRRW"); return;
    case LLC_PERR_STACK: llc_error("MSGLPERRSTK"); return;
    case LLC_PERR_NOFILE:
      llc_state.line = 0;
      llc_error("MSGLPERRNFILE");
      return;
    case LLC_PERR_TOKLEN: llc_error("MSGLPERRITLEN"); return;
    case LLC_PERR_SYNTAX: llc_error("MSGLPERRSYNTX", llc_state.toktext.c_str()); return;
    default: llc_error("MSGLPERROTHER"); return;
  }
}

// Opens the source (file or text) and parses it; 0 or -1 with llc_state.perr.
int parsesource(const char *srcfile, const char *srctext) {
  LlcState &s = llc_state;
  if (srcfile != nullptr && srcfile[0] != '\0') {
    s.fp = std::fopen(utl_expandpath(srcfile), "r");
    if (s.fp == nullptr) {
      s.perr = LLC_PERR_NOFILE;
      return -1;
    }
  } else {
    s.src = srctext != nullptr ? srctext : "";
  }
  s.line = 1;
  int rc = llc_parse();
  if (s.fp != nullptr && std::fclose(s.fp) != 0 && rc == 0) {
    s.perr = LLC_PERR_CLOSE;
    rc = -1;
  }
  s.fp = nullptr;
  s.src = nullptr;
  return rc;
}

// An existing design file is opened read-only once before the source is read, so that a file
// that cannot serve is reported first. 0 or -1 (reported).
int probe(const char *ddbfile) {
  struct stat st;
  const char *path = utl_expandpath(ddbfile);
  if (stat(path, &st) != 0 || st.st_size == 0) return 0;
  DdbHandle h = ddb_open(ddbfile, 0);
  if (h < 0) {
    llc_ddbmessage();
    return -1;
  }
  if (ddb_close(h) < 0) {
    llc_ddbmessage();
    return -1;
  }
  return 0;
}

// The run: 0 no messages, -2 only warnings, -1 errors.
int llc_run(const char *ddbfile, const char *srcfile, const char *srctext) {
  LlcState &s = llc_state;
  LlcPrintFunc print = s.print;
  s = LlcState();
  s.print = print;
  s.line = 0;
  llc_resetdef();
  if (probe(ddbfile) < 0) return -1;
  if (parsesource(srcfile, srctext) < 0) {
    parsemessage();
    s.ops.clear();
    llc_resetdef();
    return -1;
  }
  if (s.msgstate == 1) {
    s.ops.clear();
    return -1;
  }
  s.line = 0;
  int rc = llc_writeops(ddbfile);
  s.ops.clear();
  if (rc < 0) return -1;
  return s.msgstate == 2 ? -2 : 0;
}

}  // namespace

int llc_compile(const char *ddbfile, const char *srcfile, const char *srctext, LlcPrintFunc print) {
  if (llc_loadmsg() < 0) return -1;
  llc_state.print = print;
  if ((srcfile == nullptr || srcfile[0] == '\0') && print != nullptr) {
    print(llc_msg("MSGLSTART0"));
    print(utl_versiontext(llc_msg("MSGLSTART1"), 0));
    print(llc_msg("MSGLSTART2"));
    print(utl_versiontext(llc_msg("MSGLSTART3"), 1));
  }
  int rc = llc_run(ddbfile, srcfile, srctext);
  llc_out(llc_msg(rc != -1 ? "MSGLNOERRS" : "MSGLREADSTOP"));
  llc_state.print = nullptr;
  return rc;
}
