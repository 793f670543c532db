// fremdin, the Redac ASCII input: private interface of its source files.
//
// A run: fdi_read resets the model (fdi_model), reads the whole Redac file (".cdi") into it and
// builds the nets; only a file read without any error is written, by the five writers
// (fdi_write.cpp) in the order pads and padstacks, part macros, layout, layout netlist,
// free-pin report.
//
// Redac file as read here (lines of at most 80 kept bytes; control bytes dropped, leading
// blanks dropped; a last line without line end is not read):
//   [.IFL  [one data line] [.CPI {data line}] .EOD]                        ignored
//   .PCB  [one data line]
//     [.ASS {MAX n | UNI n | PAD code layer size shape [drill [direction [size2]]] | ...}]
//     [.BOA ...]  [.LIB {Lnum width height pincount, then pincount lines: x y padcode}]
//     [.IDX {Lnum index}]  [.COM|.REP {part n s s Lnum n rotation x y}]
//     [.CON {part pin part pin ...}]  [.ROU ...]  [.COP ...]  [.TEX ...]
//   .EOD
// Keyword lines are "." and three letters (any case), the rest of the line ignored; .REM and
// .DSU lines are skipped anywhere, .COD n is checked (0..7) and skipped.
//
// Units: pad sizes and drills are 1/1000 inch; library and component coordinates are DSU
// (default 40 per inch). Everything is held in internal units of 1/960 inch.
#pragma once

// Private to vux_fremdin: built only in its folder (VUX_OWN_vux_fremdin, cmake/vux.cmake).
#ifndef VUX_OWN_vux_fremdin
#error "fdi_int.h is private to vux_fremdin: include its public header"
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "ctl_frame.h"
#include "ddb.h"
#include "netconv.h"

enum {
  FDI_LINELEN = 80,  // kept bytes of a line
  FDI_NAMELEN = 40,  // part, pin and macro names
  FDI_PADCODES = 32,
  FDI_LAYERS = 16,
};

// Reading statuses (fdi_readerror): 0 none yet; otherwise why reading stopped.
enum {
  FDI_ST_CLOSE = 1,      // closing the file failed
  FDI_ST_OPEN = 128,     // the file cannot be opened
  FDI_ST_TOOLONG = 129,  // a line over 80 bytes, a name over 40
  FDI_ST_SYNTAX = 130,   // syntax error
  FDI_ST_STOP = 256,     // a specific line error has been printed
};

// Slots of the message table (set "fremdinmsg"), in the order of fdi_msgs.
enum FdiMsg {
  FDI_START0,
  FDI_START1,
  FDI_START2,
  FDI_START3,
  FDI_BADCALL,
  FDI_FNAMELEN,
  FDI_FNAMECHR,
  FDI_NOERRS,
  FDI_READSTOP,
  FDI_WRITEFAIL,
  FDI_FLWRFAIL,
  FDI_PRTERR,
  FDI_OUTOFMEM,
  FDI_ASCWRERR,
  FDI_RDERR,  // reading statuses
  FDI_NFILE,
  FDI_ITLEN,
  FDI_SYNTX,
  FDI_OTHER,
  FDI_BADCOD,  // checks
  FDI_BADLAYCNT,
  FDI_BADDSU,
  FDI_BADPADC,
  FDI_BADLAYER,
  FDI_BADDIR,
  FDI_BADSHAPE,
  FDI_REASSIGN,
  FDI_BADPINCNT,
  FDI_DBLLIB,
  FDI_NOIDXPART,
  FDI_DBLIDX,
  FDI_BADROT,
  FDI_MULPART,
  FDI_QUESTPART,
  FDI_NOPIN,
  FDI_MSGCOUNT
};

extern CtlText fdi_msgs[FDI_MSGCOUNT];
inline const char *fdi_text(int id) { return fdi_msgs[id].text; }

// One layer entry of a pad code: half sizes (internal units) and shape (-1 undefined,
// 0 rectangle, 1 circular, 2 rectangle).
struct FdiPadLayer {
  double x = 0, y = 0;
  int shape = -1;
};

struct FdiPad {
  FdiPadLayer layer[FDI_LAYERS];
  double drill = -1;  // radius, internal units; -1 no drill
  bool all = false;   // the last definition applied to all layers
  bool defined = false;
};

struct FdiLibPin {
  double x = 0, y = 0;  // internal units
  int pad = 0;          // pad code 0..31
  std::string name;     // the pin's number in file order, from "1"
};

// A library part of the Redac file; body from (0, 0) to (width, height).
struct FdiLibPart {
  double width = 0, height = 0;
  std::vector<FdiLibPin> pins;  // sorted by name after reading
  int lnum = 0;                 // L-number, unique
  int index = -1;               // IDX value, -1 none
  std::string macro() const;    // "rll%d" with the L-number, or "rgl%d" with the index
};

struct FdiPin {
  double x = 0, y = 0;  // macro coordinates, internal units
  int net = -1;         // -1 unconnected
  int tree = 0;         // unique at creation; joined pins share one (see fdi_joinpins)
  bool connected = false;
  std::string name;
};

struct FdiPart {
  double ox = 0, oy = 0, angle = 0;  // origin (internal units), angle (radians)
  int lib = 0;                       // index into the library parts
  std::string macro, name;           // name lower case
  std::vector<FdiPin> pins;          // sorted by name
};

struct FdiNet {
  std::string name;  // "@%d"
  int number = 0;    // creation order from 0
};

// The model of one run; fdi_reset gives the initial state.
struct FdiModel {
  int dsu = 40, layers = 2, cod = 0;
  FdiPad pads[FDI_PADCODES];
  std::vector<FdiLibPart> libs;  // file order
  std::vector<FdiPart> parts;    // name order
  std::vector<FdiNet> nets;      // name order
  int nextname = 1, nextnumber = 0, nexttree = 0;
  // Joins: fast (union-find over tree numbers) or plain (every pin of the tree relabelled);
  // both give the same nets.
  bool fast = true;
  std::vector<int> parent;  // union-find parent per tree number (fast joins)
  int status = 0;           // reading status
  DdbHandle design = -1, library = -1;
  FILE *in = nullptr;
};
extern FdiModel fdi_model;

// fdi_reset: the initial model; closes what a previous run left open; line 0, error flag clear.
void fdi_reset();

// fdi_read: reads the whole Redac file redac (design file and optional library searched for part
// macros; library may be empty) into fdi_model and builds the nets. 0 on success; -1 after an
// error was printed (also when any line error was printed while reading went on). The design
// file is created when missing.
int fdi_read(const char *design, const char *library, const char *redac);

// fdi_joinpins: joins pin b with the anchor a (see the CON section).
void fdi_joinpins(FdiPin *a, FdiPin *b);
// fdi_makenets: one net per group of connected pins, in the order of the first pin met over the
// parts in name order and their pins in list order.
int fdi_makenets();

// The netlist of the model (class 200 content) with the layout name element.
NcvNetlist fdi_netlist(const char *element);

// Writers into the design file open for writing as h: 0, or -1 after the error was printed as a
// line error with line 0.
int fdi_writepads(DdbHandle h);
int fdi_writeparts(DdbHandle h);
int fdi_writelayout(DdbHandle h, const char *element);
int fdi_writenetlist(DdbHandle h, const char *element);
int fdi_writefree(const char *report);

// fdi_main: the run of "FREMDIN projectname [libraryfile]"; returns the exit code.
int fdi_main(int argc, char **argv);
