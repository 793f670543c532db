// Schematic editor picking: the pick candidate list with the selection filter and the chooser,
// the information windows, the polygon type names, and the pick engine that finds placed
// symbols, labels, pins, bus taps, polygons, texts (sed_pickat) and connection segments
// (sed_pickconseg) near a point.
//
// Units: the pick point and the tolerance in internal units (1/960 inch); node boxes and
// connection lines in connection units (SED_CONUNIT internal units each). Callers pass the pick
// tolerance setting divided by the zoom factor.
//
// The candidate list, the preferred pick and the running pick type are process-global; a pick
// is not reentrant (the chooser's view popup may draw but never pick).
#pragma once

#include <vector>

#include "sed_types.h"

inline constexpr int SED_PICKTEXTMAX = 200;  // bytes of a candidate's text copy
inline constexpr int SED_INFOSLOTMAX = 200;  // bytes of an information slot

// Pick types of sed_pickat.
enum {
  SED_PK_NAMED = 0,     // symbols and labels: the macro body and its "$" texts
  SED_PK_UNNAMED = 1,   // unnamed placements: the macro body
  SED_PK_POLY = 2,      // graphic polygons
  SED_PK_TEXT = 3,      // texts, free and inside macros
  SED_PK_BUSTAP = 4,    // bus taps: the tap label's placement point and the tap's polygons
  SED_PK_PIN = 5,       // contact areas of pins of placed symbols
  SED_PK_NAMETEXT = 6,  // "$" texts of placed symbols and labels
  SED_PK_ANYPIN = 7,    // as 5, and the contact areas of markers placed in the element itself
  SED_PK_TEXTBUF = 8,   // as 3, the hit text also copied into the picked text buffer
  SED_PK_SYMBOL = 9,    // as 0, symbols only
  SED_PK_LABEL = 10,    // as 0, labels only
};

// One candidate. The value in brackets is that of a fresh record.
struct SedPickCand {
  SedNode *node = nullptr;              // the picked figure-list node (null)
  double x = 0, y = 0;                  // pin or text position (the element origin)
  double angle = -1.0;                  // text or placement angle, radians (-1)
  int mode = -1;                        // mirror flag, or a text's mode byte (-1)
  double size = -1.0;                   // text size (-1)
  int tflags = 0;                       // text flags: the text's class bits (0)
  int tap = -1;                         // object index of a bus tap (-1)
  int seg = -1;                         // segment or corner index (-1)
  int end = -1;                         // 0 start or body, 1 end (-1)
  int netitem = SED_NET_UNSET;          // the candidate's net (index of SedNet), SED_NET_UNSET
  int filtered = 0;                     // 1: the selection filter rule excludes it (0)
  double dist = 0;                      // distance from the pick point
  int object = -1;                      // polygon or text object hit, -1 for the node's own
  double box[4] = {0, 0, 0, 0};         // plan box of a body or name-text hit (box rule)
  char pinname[SED_NAMELEN + 1] = "";   // name of the hit pin
  const char *pinmacro = nullptr;       // macro name of the hit pin
  const char *textptr = nullptr;        // the stored text of a hit text
  char text[SED_PICKTEXTMAX + 1] = "";  // the shown text of a hit text (copy)
};

// The candidate list: every slot up to cap owns a record; slots count .. cap - 1 hold fresh
// records. Grows by 10 slots.
struct SedPickList {
  SedPickCand **cand = nullptr;
  int count = 0;
  int cap = 0;
};
SedPickList &sed_picklist();

// Pick state: the preferred pick a User Language program sets, the running pick type, the picked
// text buffer, the view popup of the chooser and the information slots.
struct SedPickState {
  SedNode *prefnode = nullptr;  // preferred pick node, null none
  int prefseg = -1;             // its segment, -1 any
  int type = -1;                // pick type of the running pick (4: known entries compare taps)
  char textbuf[SED_TEXTLEN + 1] = "";       // the text of the last pick of type 8
  void (*viewpopup)() = nullptr;            // view popup of the chooser (bit 0x40), null none
  char slots[9][SED_INFOSLOTMAX + 1] = {};  // information slots 1..9 (index 0..8)
  int status = 0;                 // 0 none, 1 "fixiert", 2 "verankert", 3 "fixiert/verankert"
  long walked = 0, rejected = 0;  // nodes walked and nodes rejected by their box (counters)
  // When set, sed_pickat looks only at these live nodes (given in chain order) instead of every
  // node of the chain: for a caller that knows no other node can give a candidate.
  const std::vector<SedNode *> *within = nullptr;
};
SedPickState &sed_pickst();
// sed_picktol: the pick tolerance of the editor state divided by the zoom factor.
double sed_picktol();
// sed_pickmulti: 1 in element choice mode (editor integer parameter 5), else 0.
int sed_pickmulti();
// sed_pickreset: the list freed and the pick state at its start (tests, element load).
void sed_pickreset();

// ---- Candidate list and chooser -------------------------------------------------------------

// sed_pickadd: one slot more; its index, or -1 when memory runs out (count unchanged).
int sed_pickadd();
// sed_pickfree: frees every record and the array; count 0.
void sed_pickfree();
// sed_pickknown: 1 when a candidate holds the node (and, while the pick type is 4, the tap).
int sed_pickknown(const SedNode *node, int tap);
// sed_pickchoose: index of the chosen candidate, -1 (empty list, cancelled, lack of memory).
// The preferred node wins; candidates whose macro or placement carries "picksel_dis" are
// filtered out; the rest is stepped through on the message line (Return or left button takes
// one, Escape or right button cancels, "-" or "[" goes back, any other key on).
int sed_pickchoose();
// sed_pickdescribe: the chooser's description of candidate i into out (size bytes). 0, or -1
// when a rule lookup ran out of memory.
int sed_pickdescribe(int i, char *out, int size);

// ---- Information windows ----------------------------------------------------------------------

// sed_infomenu: lines of information window 201..207 from the slots; other numbers nothing.
void sed_infomenu(int menu);
// sed_infoclear: all nine slots empty, status 0.
void sed_infoclear();
// sed_infoset: slot 1..9 (bounded copy).
void sed_infoset(int slot, const char *text);
// sed_polytypename: the name of a polygon type.
const char *sed_polytypename(int type);

// ---- Pick engine ------------------------------------------------------------------------------

// sed_pickat: candidates of the pick type near (x, y) within tol. List modes: 0 fresh list, best
// (collect in element choice mode), then choose; 1 as 0 but always the best; 2 fresh list,
// collect, no choice (0); 3 keep the list, collect, no choice (0); 4 keep the list, 1 when it
// holds a candidate. filter: -1 every node, 0 group members, 1 non-members. Outs (any null) from
// the chosen candidate. 1 picked, 0 none, -1 lack of memory or walk failure. The preferred pick
// is cleared, except in mode 4.
int sed_pickat(double x, double y, int type, int listmode, int filter, double tol, SedNode **node,
               double *ox, double *oy, double *angle, int *mode, double *size, int *tflags,
               int *tap, int *seg, int *netitem, const char **pinname, const char **pinmacro,
               const char **text);
// sed_pickconseg: connection segments near (x, y) (end mode 0 body, 1 nearer end); list modes 0
// fresh list best, 1 and 2 fresh list collecting in element choice mode, 3 keep the list, best
// into its first entry, 4 keep the list and collect (the element query's further picks). 1 when the
// first entry holds a segment, 0 none, -1 lack of memory.
int sed_pickconseg(double x, double y, int endmode, int listmode, int filter, double tol);
// sed_picksetpref: the preferred pick (node null clears it).
void sed_picksetpref(SedNode *node, int seg);
