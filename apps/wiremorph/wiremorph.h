// Logical netlist conversion: the netlist model and the element writers that wiremorph (logical
// netlists, ".net") and qmorph (Valid part and net lists) share, and wiremorph's run.
//
// Model (wmp_model): parts, their pins and the nets, each kept in name order; names are at
// most 40 bytes, lower case, without "~" (wmp_takename) unless the reader keeps them otherwise.
// A pin's net is a net number, or WMP_PIN_FREE, WMP_PIN_WAITING (named in the statement being
// read before its net is known) or WMP_PIN_NC (bound to the net "nc", written as free).
//
// Elements written into the project database, each replacing one of its class and name:
//   901 <plan>      logical netlist: int 3; per net {int 1, string name, int number, int 0};
//                   per part {int 2, string name, string logical type, int pin count, int 0,
//                   per pin {string name, int net (-1 for every negative value), int 0}};
//                   int 0
//   850 <part>      part list: int 1, string plan; with a physical type int 2, string
//                   "$plname", string type; int 0
//   900 <type>      minimal logical definition, for a type whose parts all have a physical
//                   type: int 7, string "*", int 6, int 0 (an existing element is kept)
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ctl_frame.h"
#include "ddb.h"

enum {
  WMP_NAMELEN = 40,
  WMP_PIN_FREE = -1,
  WMP_PIN_WAITING = -2,
  WMP_PIN_NC = -3,
};

// Message slots the shared routines print; each tool's table holds them at these indices.
enum WmpMsg {
  WMP_START0,
  WMP_START1,
  WMP_START2,
  WMP_START3,
  WMP_BADCALL,
  WMP_FNAMELEN,
  WMP_FNAMECHR,
  WMP_NOERRS,
  WMP_READSTOP,
  WMP_WRITEFAIL,
  WMP_PRTERR,
  WMP_OUTOFMEM,
  WMP_PERRRW,  // parse statuses
  WMP_PERRSTK,
  WMP_PERRNFILE,
  WMP_PERRITLEN,
  WMP_PERRSYNTX,
  WMP_PERROTHER,
  WMP_MULPART,  // actions
  WMP_MULPIN,
  WMP_NOPART,
  WMP_QUESTPART,
  WMP_DIFPLNAME,
  WMP_MSGCOUNT
};

// The active message table (the tool's own, WMP_MSGCOUNT rows or more).
extern CtlText *wmp_msgs;
inline const char *wmp_text(int id) { return wmp_msgs[id].text; }
// wiremorph's table (set "wiremorphmsg").
extern CtlText wmp_wiremorphmsgs[WMP_MSGCOUNT];

struct WmpPin {
  int net = WMP_PIN_FREE;
};

struct WmpPart {
  std::map<std::string, WmpPin> pins;  // name order
  bool handled = false;                // used by the class 900 pass
  std::string logtype, phystype;       // phystype empty unless the input gives one
};

struct WmpNet {
  int number = 0;  // creation order from 0
  int pincount = 0;
};

struct WmpModel {
  std::map<std::string, WmpPart> parts;
  std::map<std::string, WmpNet> nets;
  int nextanon = 1;  // "@%d" names of anonymous nets
  // statement state, reset at the end of every statement
  std::vector<WmpPin *> waiting;
  std::string netname;    // the statement's net name
  WmpNet *net = nullptr;  // the statement's net once known
  bool netisnc = false;   // the known net is "nc"
  std::string partname;   // part name of the item being read
  std::string lastname;   // the last name read
};
extern WmpModel wmp_model;

// wmp_reset: empty model; line 0, error flag clear.
void wmp_reset();
// wmp_takename: at most 40 bytes, lower case, every "~" removed.
std::string wmp_takename(const char *text);

// Actions shared with qmorph (0; a line error is printed where the routine says).
// wmp_defpart: a new part; "Bauteil '%s' mehrfach definiert" for an existing one.
int wmp_defpart(const std::string &name, const std::string &logtype);
// wmp_findnet: the net of the name, created when missing; "" gives a new anonymous net.
WmpNet *wmp_findnet(const std::string &name);
// wmp_bindpins: the waiting pins get the net; it becomes the statement's known net.
void wmp_bindpins(const std::string &name, WmpNet *net);
// wmp_netbyname: the statement's net by its name.
int wmp_netbyname(const std::string &name);
// wmp_pinref: pin pinname of part partname ("Bauteil '%s' nicht gefunden"; "Fragliches
// Bauteil : '%s' " and "Pin '%s' mehrfach verwendet" for a pin with a net).
int wmp_pinref(const std::string &partname, const std::string &pinname);
// wmp_endnet: a statement without a net gets an anonymous one; the state is reset.
int wmp_endnet();

// Writers (plan name P): 0, or -1 after the database error was printed with line 0.
int wmp_writelognet(DdbHandle project, const char *plan);
int wmp_writepartlists(DdbHandle project, const char *plan);
int wmp_writelogdefs(DdbHandle project);
// wmp_writeall: the three writers in order as one change of the project database (opened
// with DDB_OPEN_NEW); -1 at the first failure, and the change is given up.
int wmp_writeall(const char *project, const char *plan);

// wmp_reportstatus: a failed parse's status as a line error (nothing for 256).
void wmp_reportstatus(int status);

// wmp_readnet: opens the project database (created when missing), parses the logical netlist
// file, closes it. 0, or -1 after every error was printed.
int wmp_readnet(const char *project, const char *file);

// wmp_main: the run of "WIREMORPH projectname"; returns the exit code.
// wmp_run: the converters' run: message set, banner, the project name argument, read (given the
// name without extension and the design file name; 0 or -1), then the writes for plan. The exit
// code.
int wmp_run(int argc, char **argv, const char *msgset, CtlText *msgs, int count, const char *plan,
            int (*read)(const char *base, const char *project));
int wmp_main(int argc, char **argv);
