// linkport, the connection list conversion: private interface of its source files.
//
// A run: lkp_readcon opens the databases and parses the connection list (grammar
// lkp_grammar.y, actions in lkp_actions.cpp) into the run tables (lkp_run); only a list read
// without any error is written: the route widths of the nets go to their pins without one,
// then the layout netlist (class 200) and the free-pin report with its net section.
//
// Units: route widths and minimum distances are internal units of 1/960 inch; a value of the
// list is millimetres, or inches when "$" follows it.
#pragma once

// Private to vux_linkport: built only in its folder (VUX_OWN_vux_linkport, cmake/vux.cmake).
#ifndef VUX_OWN_vux_linkport
#error "lkp_int.h is private to vux_linkport: include its public header"
#endif

#include <map>
#include <string>
#include <vector>

#include "ctl_desc.h"
#include "ctl_frame.h"
#include "ddb.h"
#include "netconv.h"

enum {
  LKP_NAMELEN = 40,
  LKP_RANGEBASE = 30,    // longest base name of a part range
  LKP_RANGEMAX = 10000,  // most parts one range defines
  LKP_PIN_FREE = -1,
  LKP_PIN_WAITING = -2,
};

// Slots of the message table (set "linkportmsg"), in the order of lkp_msgs.
enum LkpMsg {
  LKP_START0,
  LKP_START1,
  LKP_START2,
  LKP_START3,
  LKP_BADCALL,
  LKP_FNAMELEN,
  LKP_FNAMECHR,
  LKP_NOERRS,
  LKP_READSTOP,
  LKP_WRITEFAIL,
  LKP_FLWRFAIL,
  LKP_PRTERR,
  LKP_OUTOFMEM,
  LKP_ASCWRERR,
  LKP_PERRRW,  // parse statuses
  LKP_PERRSTK,
  LKP_PERRNFILE,
  LKP_PERRITLEN,
  LKP_PERRSYNTX,
  LKP_PERROTHER,
  LKP_BADCNAME,  // actions
  LKP_MULPART,
  LKP_MULPIN,
  LKP_NOLIBPART,
  LKP_NOPIN,
  LKP_OTHERTREE,
  LKP_QUESTPART,
  LKP_PNUMLEN,
  LKP_PNUMORDER,
  LKP_MSGCOUNT
};

extern CtlText lkp_msgs[LKP_MSGCOUNT];
inline const char *lkp_text(int id) { return lkp_msgs[id].text; }

struct LkpPin {
  std::string name;
  double width = 0;  // route width; 0 none
  int net = LKP_PIN_FREE;
};

struct LkpPart {
  std::string libname;       // library part name
  std::vector<LkpPin> pins;  // library element order
};

struct LkpNet {
  int number = 0;      // creation order from 0
  int tree = -1;       // tree number of "#n" items; -1 none
  int priority = 0;    // 0 none
  double mindist = 0;  // 0 none
  double width = 0;    // route width; 0 none
  int pincount = 0;
};

// The run tables (kept in name order) and the statement state.
struct LkpRun {
  std::string layout;
  std::map<std::string, LkpPart> parts;
  std::map<std::string, LkpNet> nets;
  int nextanon = 1;  // "@%d" names of anonymous nets
  DdbHandle project = -1, library = -1;
  // statement state, reset at the end of every statement
  std::string netname;            // net name of the statement; empty none
  std::vector<LkpPin *> waiting;  // pins waiting for the statement's net
  LkpNet *net = nullptr;          // the statement's net once known
  LkpPin *pin = nullptr;          // the pin of the last pin item; null when it failed
  std::string partname;           // part name of the item being read
  std::string lastname;           // the last name read
  std::string base;               // base name of a part range
  int first = 0, lastint = 0;     // range start, last integer
  double lastreal = 0;            // last value as read (before the unit)
  double value = 0;               // last value in internal units
};
extern LkpRun lkp_run;

// lkp_reset: empty tables and statement state; closes databases a previous run left open;
// line 0, error flag clear.
void lkp_reset();
extern const CtlLanguage lkp_language;
int lkpyyparse();

// lkp_readcon: opens the databases, parses file, closes them. 0, or -1 after every error was
// printed.
int lkp_readcon(const char *project, const char *library, const char *file);

// Grammar actions: 0, or -1 to stop the parse (after printing, or with the status to report).
int lkp_actname();
int lkp_actinteger();
int lkp_actreal();
int lkp_actmm();
int lkp_actinch();
int lkp_actlayout();
int lkp_actcolon();
int lkp_actrangestart();
int lkp_actdefpart();
int lkp_actdefrange();
int lkp_actpartname();
int lkp_netbyname();
int lkp_actpriority();
int lkp_actmindist();
int lkp_actroutwidth();
int lkp_pinref();
int lkp_actpinwidth();
int lkp_netbynumber();
int lkp_endnet();

// After the read: nets' route widths to their pins without one.
void lkp_routwidth();
// The netlist of the tables (class 200 content).
NcvNetlist lkp_netlist();
// Writers: 0, or -1 after the error was printed as a line error with line 0.
int lkp_writenetlist(const char *project);
int lkp_writefre(const char *report);
