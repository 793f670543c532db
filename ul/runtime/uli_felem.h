// Element content functions of the design database element family: class names, element
// comments, pins of layout parts, compiling rule sources and reading them back.
//
//   ddbclassid(int class)                              printed class name, "" when none
//   ddbgetelemcomment(file, class, name, &comment)      0, -1
//   ddbsetelemcomment(file, class, name, comment)       0, -1
//   ddbgetlaypartpin(file, part, n, &pin, &padstack, &x, &y, &angle, &mirror)
//                                                       0, -1 error, -2 bad parameters,
//                                                       -3 no such part, -4 no n-th pin
//   kanoncile(database file, source file, source text)  0, -1
//   rulesource(file, rule name, &source)                0, -1 bad parameters or damaged
//                                                       text record, -2 file, -3 element,
//                                                       -4 no text
//
// Comment element of an element of class c (c below 4096): class c + 8192, same name;
// records int 1, string comment (at most ULI_COMMENTMAX bytes); int 0 ends.
//
// A database error 1 (no memory) stops the program with runtime error -1; a design file that
// cannot be closed after writing stops it with runtime error 1 (uli_ddbguard below). Every
// other failure is a result.
//
// The editor that carries the interpreter fills uli_elemhost after uli_init; uli_reset puts
// back the console defaults below.
#pragma once
#include <cstddef>  // uli.h uses size_t

#include "uli.h"

enum { ULI_COMMENTMAX = 200, ULI_COMMENTCLASS = 8192 };

struct UliElemHost {
  // Printed name of an element class: 0 with *name set, -1 for a class without one (the
  // window library's vis_classnamechk). Console default: no class has a printed name.
  int (*classname)(int cls, const char **name);
  // Called after a comment was written: when (file, cls, name) is the element loaded in the
  // editor, the editor replaces its copy of the comment. Console default: nothing.
  void (*commentset)(const char *file, int cls, const char *name, const char *comment);
  // Text screen of the rule compiler's messages (one text per call, line ends included).
  // Console default: standard output.
  void (*textout)(const char *text);
};
extern UliElemHost uli_elemhost;

// uli_elemhostreset: console defaults of uli_elemhost (called by uli_reset).
void uli_elemhostreset();

// Database failure rules of the element functions (uli_fddb.cpp): uli_ddbbegin clears the
// database error and the close failure of the call; uli_ddbclose closes handle h of a written
// file and keeps a failure; uli_ddbfatal gives 0, or -1 with runtime error -1 after a database
// out-of-memory error or runtime error 1 after a failed close. uli_ddbguard<F> runs handler F
// under these rules.
void uli_ddbbegin();
int uli_ddbclose(int h);
int uli_ddbfatal();
template <UliHandler F>
int uli_ddbguard(UliProgram *p, UliCell *res) {
  uli_ddbbegin();
  return F(p, res) < 0 ? -1 : uli_ddbfatal();
}

// The functions above, entered into the system function table by uli_systabinit, and the
// data-file lookup function of uli_fpath.cpp.
extern const UliFuncGroup uli_grp_elem, uli_grp_path;
