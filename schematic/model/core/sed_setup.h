// Schematic data model: the setup, the class parameter sets and the reset of the loaded
// element's state.
//
// Setup (cfgbake.dat, class 401, read through cfb_loaddgr and cfb_loadpack at program start):
// "dgrsetup" gives the default schematic and layout libraries and the undo levels N (which size
// the undo generations, sed_fig.levels), "packsetup" the default layout element and the logical
// library file. A missing file, element or a damaged record gives -1 with every value at its
// default (empty names, N = 20).
//
// Class parameter sets: per element class a parameter set element (class 402, the layout data
// model's format, ldm_loadparams and ldm_storeparams) named "[plan]", "[symbol]", "[marker]" or
// "[label]", in a design file or dgr.dat.
#pragma once

#include "ldm_layer.h"
#include "sed_types.h"

struct SedSetup {
  char library[SED_TEXTLEN + 1];     // default schematic library
  char laylibrary[SED_TEXTLEN + 1];  // default layout library
  char layelement[SED_NAMELEN + 1];  // default layout element
  char loglibrary[SED_TEXTLEN + 1];  // logical library file of the packager setup
};
extern SedSetup sed_setup;

// sed_setupdefaults: empty names, N = 20.
void sed_setupdefaults();
// sed_readsetup: the defaults, then "dgrsetup" and "packsetup" of the setup file. 0, or -1 with
// the defaults (ddb_error of the failing read; an absent file or element is a failure too).
int sed_readsetup(const char *file);
// sed_setupload: sed_readsetup of the located cfgbake.dat (VUX_CFGBAKE). -1 with ddb error 1 when
// the file cannot be located or does not exist.
int sed_setupload();

// sed_paramsection: the parameter set name of an element class, "" for a class outside 800..803.
const char *sed_paramsection(int cls);
// sed_readclassparams: reads the parameter set of the class into the table (name is not read).
// 0 without reading for a class outside 800..803 or a missing set; -1 with ddb_error (8 for a
// record whose string is longer than the table's entry).
int sed_readclassparams(const char *file, int cls, const char *name, const LdmParamDesc *table);
// sed_classparams: writes the table as the parameter set of the loaded element's class into the
// loaded design file, keeping the stored records of ids that the table lacks behind its own.
// 0 or -1 with ddb_error.
int sed_classparams(const LdmParamDesc *table);

// sed_sethdrsize: the header of a new element of width and height: centred (-w/2, -h/2)..(w/2,
// h/2), else (0, 0)..(w, h); origin (0, 0).
void sed_sethdrsize(double width, double height, int centred);
// sed_blockreset: block name empty, block kind 1 (base block), macro mode 0.
void sed_blockreset();
// sed_elemstatereset: the state without a loaded element: undo position N with level N's header,
// class -1, names empty, flags and counters 0, header of size 0, base block, net area name size
// 4 mm, symbol start numbers -1, bus tap mode 3, variant 0 ("varplotdis_0"), no hidden text
// classes.
void sed_elemstatereset();
