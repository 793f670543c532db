// Schematic data model: the state of the loaded element.
//
// One record (sed_elem) describes the loaded plan, symbol, marker or label: its class and names,
// its header (boundary, origin, block and macro mode) with one copy per undo level, the flags the
// editing cycle reads, the pending rule updates and the values taken from the element's rules.
// The element files fill it at load; the figure list (sed_table.h) and the rules (sed_rule.h)
// change it.
#pragma once

#include "ldm_text.h"
#include "rul_rules.h"
#include "sed_types.h"

// The element header, kept as one record so that each undo level holds a copy.
struct SedHeader {
  double x1, y1, x2, y2;  // boundary: lower left, upper right (internal units)
  double ox, oy;          // origin
  int blockkind;          // 1 base block (name empty), 0 sub-block, 2 single sub-block
  char blockname[SED_NAMELEN + 1];
  int macromode;  // symbols: tag mode 0 standard, 1 virtual, 2 netlist; labels: 2 net attribute
  // The rule lists of the element and of the project at this level: 0 as at the last load or
  // reset, else a list recorded by sed_rulesetrecord (sed_rule.h).
  int rulesets[2] = {0, 0};
};

// Pending rule update bits (SedElem::rulechg).
enum {
  SED_RCHG_ELEM = 0x01,   // element or project rules changed
  SED_RCHG_FIG = 0x02,    // figure rules changed
  SED_RCHG_MACRO = 0x04,  // rules of macro objects changed (SedElem::rulemacros)
  SED_RCHG_SEG = 0x08,    // segment rules changed
};

struct SedElem {
  int cls = -1;  // 800..803, -1 when nothing is loaded
  char name[SED_NAMELEN + 1] = "";
  char file[SED_TEXTLEN + 1] = "";  // design file the element was loaded from
  char comment[SED_TEXTLEN + 1] = "";
  char pagespec[SED_NAMELEN + 1] = "";  // the name under which it was loaded or created
  char font[SED_NAMELEN + 1] = "";      // font named by the element ("standard" before a load)
  SedHeader hdr{0, 0, 0, 0, 0, 0, 1, "", 0, {0, 0}};
  // Date and time of the element in its file (as read, created or last saved); zeros without.
  int second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
  // The newest layout netlist (class 200) and assignment list (class 201) of the design file,
  // read at every load (ldm_netdates).
  LdmRunDate netlist{}, assign{};
  // Undo levels: levels[0..N] hold the header of each level; undopos is the current level
  // (moved with the generation by undo and redo), undoprev the one before.
  SedHeader *levels = nullptr;
  int undopos = 20, undoprev = 20;
  int modified = 0;       // changed since load or save
  int changed = 0;        // the figure list changed since the last undo commit
  int commitpending = 0;  // an undo step must be opened before the next change
  int netrebuild = 0;     // the connectivity must be rebuilt
  // The recorded rule lists the element's and the project's attached rules equal (as rulesets).
  int rulesetsnow[2] = {0, 0};
  // Pending rule updates and the macro objects whose rules changed (grows by 64).
  int rulechg = 0;
  int *rulemacros = nullptr;
  int nrulemacros = 0, caprulemacros = 0;
  // Attribute callback attached with figure and segment rules (the attribute answers of placed
  // symbols; null answers nothing).
  RulAttrFunc attrcb = nullptr;
  // Values of the element's rules.
  int variant = 0;                          // "variant"
  char varplotkey[24] = "varplotdis_0";     // "varplotdis_" and the variant
  int hiddenclasses = 0;                    // "text_class_dis"
  int conmode = 0;                          // "conmode"
  int busfill = 0;                          // "bus_fill"
  int bustapmode = 3;                       // "bustap_mode"
  int pinmarkerplot = 0;                    // "pin_marker_plot"
  int symstart = -1;                        // "sym_start"
  int symstartul = -1;                      // start number set by User Language
  int pindrc = 0;                           // "pin_drc"
  double netareasize = 151.18110236220474;  // "netarea_namesize", internal units (4 mm)
};
extern SedElem sed_elem;
