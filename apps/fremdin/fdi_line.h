// fremdin: the line reader of the Redac file and the fields of its data lines (private).
//
// fdi_nextline reads lines until one that is not empty and not a .REM, .DSU or .COD line, and
// classifies it; fdi_unread makes the next call give the same line again. Fields are read from
// fdi_line.pos to the right: a word runs up to the next blank; an unsigned number is a word of
// digits only, a signed number may carry one leading "-"; an L-number is the letter L (any
// case) followed by an unsigned number, blanks allowed around it. A field that is missing or
// no number (also one beyond INT_MAX) gives FDI_NOVALUE.
#pragma once

#include <string>

#include "fdi_int.h"

// Line kinds: a data line, or the keyword of a keyword line.
enum FdiKind {
  FDI_DATA = 0,
  FDI_KW_REM,
  FDI_KW_EOD,
  FDI_KW_IFL,
  FDI_KW_PCB,
  FDI_KW_CPI,
  FDI_KW_ASS,
  FDI_KW_BOA,
  FDI_KW_LIB,
  FDI_KW_IDX,
  FDI_KW_COM,
  FDI_KW_REF,
  FDI_KW_REP,
  FDI_KW_CON,
  FDI_KW_ROU,
  FDI_KW_TEX,
  FDI_KW_COP,
  FDI_KW_COD,
  FDI_KW_DSU,
  FDI_KW_COUNT
};

inline constexpr long FDI_NOVALUE = -1L << 40;

struct FdiLine {
  std::string text;  // kept bytes of the current line (at most 80)
  size_t pos = 0;    // field position
  int kind = FDI_DATA;
  bool again = false;  // the next fdi_nextline gives this line again
};
extern FdiLine fdi_line;

// fdi_readline: the next line into fdi_line.text and counts it (ctl_state.line). 1 with a line;
// 0 at the end of the file (a last line without line end included); -1 with status 129.
int fdi_readline();
// fdi_nextline: the kind of the next line (>= 0), or -1 at the end of the file (status left
// as it was) or after an error (status set).
int fdi_nextline();
void fdi_unread();

std::string fdi_word();
long fdi_unsigned();
long fdi_tonumber(const std::string &word);  // unsigned number of a word
long fdi_signed();
long fdi_lnumber();

// fdi_fail: sets the reading status; -1. fdi_stop: prints the line error msg; status 256; -1.
int fdi_fail(int status);
int fdi_stop(int msg);
