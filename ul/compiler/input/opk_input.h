// Source input of the User Language compiler and of the console tools' description scanners:
// a stack of at most 20 open text files read one byte at a time, with line counting, a
// one-character push-back and the line-end switch.
//
// State (one process-wide OpkInput, opk_in):
//   levels 0..depth-1 each hold an open stream and the line number to resume with when the
//   files above it are closed; the current stream is level depth-1.
//   line   current line number, 1 for the first line of each file.
//   last   last value returned by opk_readchar (0..255, or -2 at the end of the file).
//   back   push-back flag: the next opk_readchar returns last again.
//   status scanner status (OPK_ST_*), 0 while no error has happened.
//   dirmode line-end switch: while nonzero a scanner returns a line feed as a token.
// Invariants: 0 <= depth <= OPK_MAXFILES; every level below depth holds an open stream.
#pragma once

#include <cstdio>

enum {
  OPK_MAXFILES = 20,  // open source files at most (main file and nested includes)
};

// Scanner and parser statuses (opk_in.status).
enum {
  OPK_ST_OK = 0,
  OPK_ST_CLOSE = 1,      // closing a file failed, or nothing to close
  OPK_ST_STKFULL = 2,    // parser state stack full
  OPK_ST_STKEMPTY = 3,   // parser state stack empty
  OPK_ST_OPEN = 128,     // a file cannot be opened
  OPK_ST_TOKLEN = 129,   // token longer than 80 characters
  OPK_ST_SYNTAX = 130,   // syntax error
  OPK_ST_EOF = 131,      // end of file inside a comment or a quoted constant
  OPK_ST_TOOMANY = 132,  // more than 20 files open
};

struct OpkInput {
  FILE *fp[OPK_MAXFILES];
  int resume[OPK_MAXFILES];  // line number to resume with, per level
  int depth;
  int line;
  int last;
  int back;
  int status;
  int dirmode;
};

extern OpkInput opk_in;

// opk_srcopen: opens name (after path expansion) for reading as a new level. With 20 files open:
// status 132 and -1. On failure, and for a name that is not a regular file (a directory, a
// device, a pipe), status 128 and -1 (line 0 when no file was open). The first file
// of a parse (depth 0) clears the push-back and the status. The new level starts at line 1.
int opk_srcopen(const char *name);
// opk_srcclose: closes the current level; with no file open or a failed close status 1 and -1.
// The level below becomes current and, when the status is 0, its line number is restored.
int opk_srcclose();
// opk_srcreset: closes every open level (after a failed parse); status, push-back and line-end
// switch are left as they are.
void opk_srcreset();
// opk_readchar: the next byte 0..255 of the current file, -2 at its end (or with no file open).
// A returned line feed raises the line number. After opk_unreadchar the last value again.
int opk_readchar();
// opk_unreadchar: pushes the last character back; a pushed-back line feed lowers the line number.
void opk_unreadchar();
// opk_setdirmode: sets the line-end switch (any nonzero flag turns it on). Returns 0.
int opk_setdirmode(int flag);
// opk_quoteends: for a quoted text whose characters after the opening quote are text[0..len-1]
// and whose next character is a quote: 1 when that quote ends the text (it is not preceded by an
// odd number of backslashes; at len 0 it always ends), else 0.
int opk_quoteends(const char *text, int len);
// opk_inputexpand: the path expansion of names before they are opened (utl_expandpath); null
// opens names as written. A function that returns null refuses the name (the open fails).
extern const char *(*opk_inputexpand)(const char *name);
