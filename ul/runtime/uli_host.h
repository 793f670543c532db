// The interpreter's interface for the hosts' system functions (the editors, the CAM processor,
// the model libraries): reading and writing value cells, failing a call, the runner state a
// host's handler consults, and the runtime's formatter. Implemented in uli_cell.cpp,
// uli_run.cpp, uli_ffile.cpp and uli_ffmt.cpp. Every function runs on the interpreter's thread.
#pragma once
#include <string>

#include "uli.h"

// uli_fail: a handler's error return: sets the error code (ULI_ERR, a UliErrCode) and gives -1.
int uli_fail(int code);

// uli_cellclear: frees what the cell owns (its text or its element array with every element);
// its pointer becomes null, its type and images stay.
void uli_cellclear(UliCell *c);
// The int, double and char images of a cell (a double's int image is its rounded value);
// 0 (0.0) for a null cell, which is what uli_param gives for a missing argument.
int uli_cellint(const UliCell *c);
double uli_celldbl(const UliCell *c);
int uli_cellchr(const UliCell *c);
// Results and by-reference values: the cell becomes an int, a double or a char of the value,
// with every image set; a text or array it held is freed first. The cell must not be null.
void uli_setint(UliCell *c, int v);
void uli_setdbl(UliCell *c, double v);
void uli_setchr(UliCell *c, int ch);

// The expanded name of the file opened for writing last (fopen in a writing or appending mode,
// and the host's own file outputs): string parameter 14 of the editors. At most 200 characters;
// a host that writes a file of its own stores its name here.
extern std::string uli_lastwritten;

// Formatting as the runtime's sprintf does it: formats with the format and the arguments from
// argument first on, appending to out. 0; -1 only for memory failure.
int uli_format(UliProgram *p, const char *fmt, int first, std::string &out);
// Options of uli_formatx. ULI_FMT_PLAINPREC1: a real conversion with precision 1 is rendered as
// the C formatter renders it (uli_format rounds magnitudes below 0.1 to 0.0 or 0.1 first).
enum { ULI_FMT_PLAINPREC1 = 1 };
int uli_formatx(UliProgram *p, const char *fmt, int first, std::string &out, int options);

// Runner state shared with the system functions. A host's handler that changes the design calls
// undohook (the host's own, from uli_init; may be null) before its first change.
struct UliRunState {
  int modulebit = 0x40;  // the running program's module bit (uli_init)
  void (*undohook)() = nullptr;
  int undopending = 0;   // the next run opens an undo step first (uli_setundopending)
  std::string proglib;   // program library path
  std::string followup;  // command to run after the program (uli_setfollowup)
  std::string dbfile;    // database file of the outermost run
};
extern UliRunState uli_rs;
