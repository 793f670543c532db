// qmorph, the Valid netlist conversion: private interface of its source files.
//
// A run: qmp_readvalid parses the part list and then the net list (grammar qmp_grammar.y) into
// the logical netlist model that wiremorph shares (wiremorph.h); only lists read without any
// error are written, as one plan named "valid", by the shared writers.
#pragma once

// Private to vux_qmorph: built only in its folder (VUX_OWN_vux_qmorph, cmake/vux.cmake).
#ifndef VUX_OWN_vux_qmorph
#error "qmp_int.h is private to vux_qmorph: include its public header"
#endif

#include <string>

#include "ctl_desc.h"
#include "wiremorph.h"

// Slots of qmorph's own table beyond the shared ones (set "qmorphmsg").
enum QmpMsg { QMP_SCANPART = WMP_MSGCOUNT, QMP_SCANNET, QMP_MSGCOUNT };
extern CtlText qmp_msgs[QMP_MSGCOUNT];

// Reader state: the last word, the name being built, the last value, the current part and
// property names (each at most 40 bytes, lower case).
struct QmpState {
  std::string word, name, value, part, property;
};
extern QmpState qmp_state;

extern const CtlLanguage qmp_language;
int qmpyyparse();

// Actions: 0, or -1 to stop the parse.
int qmp_word();      // the token as a word: lower case, at most 40 bytes ("~" kept)
int qmp_joinname();  // appends the word to the name while it is shorter than 40 bytes
int qmp_value();     // the token as a value (wmp_takename)
int qmp_integer();   // a number that must be an int (else a syntax error)
int qmp_property();  // a complete section property: "jedec_type" sets the physical type

// qmp_phystype: the physical type of the current part ("Bauteil '%s' nicht gefunden" without
// one; "Bauteil '%s' phys. Typ ist nicht eindeutig" for a second, different type).
int qmp_phystype(const std::string &value);

// qmp_readvalid: opens the project database (created when missing), prints the scan texts and
// parses the two files, closes it. 0, or -1 after every error was printed.
int qmp_readvalid(const char *project, const char *partfile, const char *netfile);

// qmp_main: the run of "QMORPH projectname"; returns the exit code.
int qmp_main(int argc, char **argv);
