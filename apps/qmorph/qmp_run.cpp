// qmorph: the actions of its own, the read phase, the lexical form of the lists and the run.
//
// Command line: qmorph projectname. The name loses ".ddb" (case ignored) and gets it again;
// the lists are always "pstxprt.dat" and "pstxnet.dat" in the current directory. Both files
// are read and checked before anything is written; after an error the project database holds
// nothing new (it is created empty when it did not exist).
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ddb.h"
#include "qmp_int.h"

// The parser actions pass values to each other here: qmp_word leaves the word that qmp_joinname
// appends, and qmp_value leaves the value that qmp_property hands on. One instance serves both
// lists, so qmp_readvalid clears it before the part list but not between the files.
QmpState qmp_state;

// Entries are found by index, so their order must follow the shared slots and then QMP_SCANPART
// and QMP_SCANNET. An entry inserted or dropped in the middle would make every later message print
// the wrong text.
CtlText qmp_msgs[QMP_MSGCOUNT] = {
    {"MSGSTART0", "================================\n"},
    {"MSGSTART1", "VALID TO WENDMAR CONVERSION %s\n"},
    {"MSGSTART2", "================================\n\n"},
    {"MSGSTART3", CTL_TXT_NOTICE},
    {"MSGBADCALL", "Aufruf: QMORPH projectname\n"},
    {"MSGFNAMELEN", CTL_TXT_FNAMELEN},
    {"MSGFNAMECHR", CTL_TXT_FNAMECHR},
    {"MSGNOERRS", CTL_TXT_NOERRS},
    {"MSGREADSTOP", "Abbruch ohne Veraenderung der Projektdatenbank.\n"},
    {"MSGWRITEFAIL", CTL_TXT_WRITEFAIL},
    {"MSGPRTERR", CTL_TXT_PRTERR},
    {"MSGOUTOFMEM", CTL_TXT_OUTOFMEM},
    {"MSGPERRRW", "Verbindungsliste Dateilesefehler"},
    {"MSGPERRSTK", "Verbindungsliste Ausdruck zu komplex"},
    {"MSGPERRNFILE", "Verbindungsliste nicht gefunden"},
    {"MSGPERRITLEN", "Verbindungsliste Dateielement zu lang"},
    {"MSGPERRSYNTX", "Syntaxfehler bei '%s' "},
    {"MSGPERROTHER", "Allgemeiner Verbindungslisten-Analyser-Fehler"},
    {"MSGMULPART", "Bauteil '%s' mehrfach definiert"},
    {"MSGMULPIN", "Pin '%s' mehrfach verwendet"},
    {"MSGNOPART", "Bauteil '%s' nicht gefunden"},
    {"MSGQUESTPART", "Fragliches Bauteil : '%s' "},
    {"MSGDIFPLNAME", "Bauteil '%s' phys. Typ ist nicht eindeutig"},
    {"MSGSCANPART", "Die Datei PSTXPRT wird gelesen.\n"},
    {"MSGSCANNET", "Die Datei PSTXNET wird gelesen.\n"},
};

namespace {

// Keywords in token order (codes 8 to 17), compared exactly (upper case only).
const char *const kKeywords[] = {"EXPANDEDPARTLIST",
                                 "END",
                                 "EXPANDEDNETLIST",
                                 "FILE_TYPE",
                                 "DIRECTIVES",
                                 "END_DIRECTIVES",
                                 "PART_NAME",
                                 "SECTION_NUMBER",
                                 "NET_NAME",
                                 "NODE_NAME",
                                 nullptr};

// The braces enclose comments; one still open at the end of the file stops the parse with the
// general analyser error.
const CtlScanConfig kScan = {kKeywords, nullptr, ";.=:,#*-<>~", "{", "}"};

const char kPlan[] = "valid";

// Cuts by bytes and lowers only ASCII letters, so the result does not depend on the locale and
// other bytes pass unchanged.
std::string lower40(const char *text) {
  std::string s(text);
  if (s.size() > WMP_NAMELEN) s.resize(WMP_NAMELEN);
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The scan text comes before the parse, so it is printed even when the file is missing. A result
// of 0 means only that the parse ran to its end; errors recorded by the actions show in
// ctl_state.errflag.
int parsefile(const char *file, int scanmsg) {
  ctl_print(qmp_msgs[scanmsg].text);
  ctl_setfile(file);
  if (ctl_parse(file, &qmp_language) == 0) return 0;
  wmp_reportstatus(ctl_status());
  return -1;
}

}  // namespace

const CtlLanguage qmp_language = {&kScan, qmpyyparse, -1};

int qmp_word() {
  qmp_state.word = lower40(ctl_scanstate.prevtok);
  return 0;
}

int qmp_joinname() {
  std::string &name = qmp_state.name;
  // A 38-byte name and the word "abc" make 41 bytes, cut back to 40; after that, further words are
  // dropped without an error.
  if (name.size() < WMP_NAMELEN) {
    name += qmp_state.word;
    if (name.size() > WMP_NAMELEN) name.resize(WMP_NAMELEN);
  }
  return 0;
}

int qmp_value() {
  qmp_state.value = wmp_takename(ctl_scanstate.prevtok);
  return 0;
}

int qmp_integer() {
  char *end;
  // strtol sets errno on overflow but does not clear it on success, so an old value would reject a
  // good number.
  errno = 0;
  long v = std::strtol(ctl_scanstate.prevtok, &end, 10);
  // The INT_MAX test matters where long has 64 bits: 2147483648 converts without error there but
  // does not fit an int.
  if (*end == 0 && errno == 0 && v <= INT_MAX) return 0;
  // The rejected number becomes the current token so that the syntax error names it and not the
  // token after it.
  std::memcpy(ctl_scanstate.tok, ctl_scanstate.prevtok, sizeof ctl_scanstate.tok);
  ctl_syntaxerror();
  return -1;
}

// Both errors return 0, so the parse goes on and can report further ones; the read still fails
// through the error flag. Repeating the same type is accepted, and an empty stored type counts as
// not yet set.
int qmp_phystype(const std::string &value) {
  auto it = wmp_model.parts.find(qmp_state.part);
  if (it == wmp_model.parts.end()) {
    ctl_setarg(qmp_state.part.c_str());
    ctl_lineerror(wmp_text(WMP_NOPART));
    return 0;
  }
  std::string &phys = it->second.phystype;
  if (phys.empty()) {
    phys = value;
  } else if (phys != value) {
    ctl_setarg(qmp_state.part.c_str());
    ctl_lineerror(wmp_text(WMP_DIFPLNAME));
  }
  return 0;
}

int qmp_property() {
  if (qmp_state.property == "jedec_type") return qmp_phystype(qmp_state.value);
  return 0;
}

int qmp_readvalid(const char *project, const char *partfile, const char *netfile) {
  wmp_reset();
  qmp_state = QmpState();
  DdbHandle h = -1;
  if (ctl_openread(project, &h) != 0) {
    ctl_ddberror();
    return -1;
  }
  int r = parsefile(partfile, QMP_SCANPART);
  // The nets refer to parts in the model, so the part list must come first. The net list is
  // skipped only when the first parse stopped; a duplicate part, for example, still lets it be
  // read.
  if (r == 0) r = parsefile(netfile, QMP_SCANNET);
  // The close comes before the test of r, so the database is closed after a failed parse too, but
  // a close error is printed only when no parse had stopped.
  if (h >= 0 && ddb_close(h) != 0 && r == 0) {
    ctl_ddberror();
    r = -1;
  }
  return r != 0 || ctl_state.errflag ? -1 : 0;
}

int qmp_main(int argc, char **argv) {
  return wmp_run(argc, argv, "qmorphmsg", qmp_msgs, QMP_MSGCOUNT, kPlan,
                 [](const char *, const char *project) {
                   return qmp_readvalid(project, "pstxprt.dat", "pstxnet.dat");
                 });
}
