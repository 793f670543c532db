// Layout data model: layer codes and the element's layer model, the layer part of the setup
// (element "laysetup" of class 401 in cfgbake.dat) and the parameter sets (class 402).
//
// Layer codes: 0..99 signal layer n + 1; -1 all signal layers; -2 board outline; -5 top layer;
// -6 inner layers; -10 hidden error identifiers; 768..779 power layer n - 767; 1024 + 16 n + s
// documentary layer n (0..99) on side s (0 side 1, 1 side 2, 2 both sides).
//
// Layer model (in the element state, ldm_elem.state): top layer T, inner base B (0, or 1 with
// layer 2 plus inner layers), layer limit L. Inner layers are the codes c with B < c < L.
//
// Parameter set element (class 402; one per layout under its name, one per macro class as
// "[part]", "[padstack]", "[pad]"):
//   records: int type (0 int, 1 long, 3 double as float token, 4 string), int id,
//            block { value | int length, string }
//   int -1
#pragma once

#include "ddb.h"
#include "ldm_types.h"

inline constexpr int LDM_DOCLAYERS = 100;
inline constexpr int LDM_MENULINES = 12;

struct LdmDocLayer {
  char name[LDM_NAMELEN + 1];  // empty: no name
  int side;                    // 0, 1, 2, or -16384: the user is asked
  int mode;                    // default text mode of texts placed on the layer
};

struct LdmSigLine {
  char name[LDM_NAMELEN + 1];
  int code;
};

// Process-wide layer setup.
struct LdmSetup {
  LdmDocLayer doc[LDM_DOCLAYERS];
  int order[LDM_DOCLAYERS];    // slot k shows documentary layer order[k], -1 free
  char placed[LDM_DOCLAYERS];  // layer already has a slot
  LdmSigLine sig[LDM_MENULINES];
  int nsig;
  char topname[LDM_NAMELEN + 1];
  int furthercode;             // further code of the signal layer list, -16384 none
  int docmenu[LDM_MENULINES];  // documentary layers offered in the layer menu
  int ndocmenu;
  int padlayer;  // layer selection switch for pad elements
  char library[LDM_TEXTLEN + 1];
  char element[LDM_NAMELEN + 1];
  int drawfilter;  // layer filter of elements loaded as drawings, -16384 none
  int libint;      // taken over into the editor's library settings
  int undodepth;
};
extern LdmSetup ldm_setup;

// Parameter descriptor; a table ends with an entry of type -1.
enum {
  LDM_PAR_INT = 0,
  LDM_PAR_LONG = 1,
  LDM_PAR_DOUBLE = 3,
  LDM_PAR_STRING = 4,
  LDM_PAR_END = -1
};
struct LdmParamDesc {
  void *dest;  // int, int32_t, double or char[maxlen + 1]
  int type;    // LDM_PAR_*
  int id;
  int maxlen;  // strings: bytes
  int user;    // the caller's own
};

// ldm_layerok: 1 when the code takes part in the connectivity (signal layers, -1, -6, power).
int ldm_layerok(int code);
// ldm_layermatch: 1 when candidate x matches current layer y: -6 against an inner layer (either
// way round), or x below 100 and x = -1, y = -1 or x = y.
int ldm_layermatch(int x, int y);
// ldm_setworkspace: box (-w/2, -h/2, w/2, h/2) when centred, else (0, 0, w, h); origin (0, 0).
// Units: internal units.
void ldm_setworkspace(double width, double height, int centred);
// ldm_resetlayers: T = 1, B = 0, L = 1, mirroring active, no power layer nets or trees.
void ldm_resetlayers();
// ldm_layerrecord: applies a layer record: v >= 0 T = L = v; v < 0 T = L = ~v mirrored; v = 100
// (-101 mirrored) T = 1 and, for a > 0, B = 1 and L = a + 2 (layer 2 plus a inner layers);
// a lies in 0..98.
void ldm_layerrecord(int v, int a);
// ldm_layertext: the printed name of a layer code into out (size bytes).
void ldm_layertext(int code, char *out, int size);

// ldm_resetsetup: the built-in documentary layers and layer lists; no default library or
// element, library int 0, undo depth 20. The documentary layer order is left to ldm_loadsetup.
void ldm_resetsetup();
// ldm_readlaysetup: reads "laysetup" of the setup file into the layer setup. 0, or -1 (also
// when the element or file is missing).
int ldm_readlaysetup(const char *path);
// ldm_loadsetup: message set "laysmsg", built-in setup, then the setup file's layer setup with
// the documentary layer order completed. -1 when the message set or the setup failed, -1 with
// ddb error 1 when the file cannot be located.
int ldm_loadsetup();

// ldm_classword: the parameter set name: name for a layout (100), "[part]", "[padstack]",
// "[pad]" for 101 to 103, else "".
const char *ldm_classword(int cls, const char *name);
// ldm_loadparams: reads parameter set `set` of file into the table's destinations; records of
// unknown ids or another type are skipped. 0, also for an empty name or a missing set; -1 with
// ddb_error (8 with set, file and class 402 for a bad type or a string longer than allowed).
int ldm_loadparams(const char *file, const char *set, const LdmParamDesc *table);
// ldm_loadclassparams: ldm_loadparams with ldm_classword(cls, name).
int ldm_loadclassparams(const char *file, int cls, const char *name, const LdmParamDesc *table);
// ldm_storeparams: writes the table as parameter set `set`, followed by the stored set's records
// whose ids the table does not hold (kept strings up to 1024 bytes). 0, or -1 with ddb_error;
// the file stays as it was on failure.
int ldm_storeparams(const char *file, const char *set, const LdmParamDesc *table);
// ldm_writeparams: ldm_storeparams into the file open for writing on h (idle), as part of the
// caller's change. 0, or -1 with ddb_error: the caller gives its change up (ddb_abandon).
int ldm_writeparams(DdbHandle h, const char *set, const LdmParamDesc *table);
// ldm_storeelemparams: ldm_storeparams into the loaded element's file under its class word.
int ldm_storeelemparams(const LdmParamDesc *table);

// ---- The shared parameter record of a layout ----------------------------------------------
// The layout editor and the CAM processor keep settings in one parameter set of the layout.
// Each id below means one setting in both programs; a program without that setting keeps the
// stored value as it is. A set written with these meanings carries the int record
// LDM_PARMARK_ID holding LDM_PARMARK_VERSION; a set without it was written when the layout
// editor kept settings of its own under some of these ids (see its parameter table).
constexpr int LDM_PARMARK_ID = 3400;
constexpr int LDM_PARMARK_VERSION = 1;
// The values a setting takes: any; 0 or 1; 0..2; 0..5; 0..7; a grid lock mode (0..4, 16, 32,
// 48, 64); a length of at least 0; a length above 0.
enum LdmParRange {
  LDM_RANGE_ANY,
  LDM_RANGE_BIT,
  LDM_RANGE_UPTO2,
  LDM_RANGE_UPTO5,
  LDM_RANGE_UPTO7,
  LDM_RANGE_LOCKMODE,
  LDM_RANGE_NONNEG,
  LDM_RANGE_POSITIVE
};
struct LdmSharedParam {
  int id;
  int type;    // LDM_PAR_INT, LDM_PAR_DOUBLE or LDM_PAR_STRING
  int length;  // doubles: 1 a length in internal units, 0 a plain number
  int maxlen;  // strings: bytes
  int range;   // LdmParRange
};
constexpr int LDM_NSHAREDPARAMS = 53;
// ldm_sharedparams: the LDM_NSHAREDPARAMS meanings in their stored order.
const LdmSharedParam *ldm_sharedparams();
// ldm_sharedparam: the meaning of an id, or null.
const LdmSharedParam *ldm_sharedparam(int id);
// ldm_paraminrange: 1 when v lies in the range.
int ldm_paraminrange(int range, double v);
// ldm_parammark: the LDM_PARMARK_ID value of set `set` of file into *mark (0 when the set or
// the record is missing). 0, or -1 with ddb_error.
int ldm_parammark(const char *file, const char *set, int *mark);
// ldm_loadmarkedparams: ldm_loadclassparams with `table` for a set carrying the mark, with
// `legacy` (when not null) for one without it; a LDM_PARMARK_ID entry of the table read keeps
// its value. *mark (may be null) gets the set's mark. 0, or -1 with ddb_error.
int ldm_loadmarkedparams(const char *file, int cls, const char *name, const LdmParamDesc *table,
                         const LdmParamDesc *legacy, int *mark);
