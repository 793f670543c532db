// Layout data model: the design rule parameter table and its element (class 160).
//
// Table: records sorted ascending by the key (k1, k2, k3, k4); k1 and k2 are signed bytes
// (-128..127; other keys are refused), k3 and k4 ints. Each record has a type (0 not yet set,
// 1 int, 2 double), a value, and an optional bound variable (an int or a double of the program,
// by the type) that holds the value instead of the record. Beside the table one header int (1 by
// default).
//
// Standard parameters (bound to the element's distance variables): (0, 1, -1, 0), (1, 1, -1, 0),
// (2, 1, -1, 0) the three default minimum distances by item kind, 11.338582677165356 (0.3 mm)
// each; (6, 1, -1, 0) a fourth check distance, 0. Internal units.
//
// Element of class 160 (named like the layout), records of an int kind and its fields:
//   2   int header
//   1   int k1, int k2, int k3, int k4, int type (1 or 2), value: int (type 1) or float (type 2)
//   0   end
#pragma once

#include "ddb.h"

inline constexpr double LDM_DRCDEFDIST = 11.338582677165356;  // 0.3 mm

enum { LDM_DRCPAR_UNSET = 0, LDM_DRCPAR_INT = 1, LDM_DRCPAR_DOUBLE = 2 };

struct LdmDrcPar {
  signed char k1, k2;
  int k3, k4;
  int type;  // LDM_DRCPAR_*
  int ival;
  double dval;
  void *var;  // bound variable (int * for type 1, double * for type 2), null none
};

// ldm_drcparfind: index of the record of that key, or -1 (the insertion position is kept).
int ldm_drcparfind(int k1, int k2, int k3, int k4);
// ldm_drcparslot: the record of that key, inserted (type 0, value 0, unbound) when missing; null
// on lack of memory or for k1 or k2 outside -128..127. Valid until the table changes.
LdmDrcPar *ldm_drcparslot(int k1, int k2, int k3, int k4);
// ldm_drcparbind: the record of that key gets type and bound variable. 0, or -1.
int ldm_drcparbind(int k1, int k2, int k3, int k4, int type, void *variable);
// ldm_drcparinit: binds the four standard parameters (type 2) to the element's distances. 0/-1.
int ldm_drcparinit();
// ldm_drcdefaults: the standard parameters to their defaults; the conflict list of the design
// rule check and its run state emptied.
void ldm_drcdefaults();
// ldm_drcparclear: frees the table; header 1.
void ldm_drcparclear();
// ldm_drcparcount, ldm_drcparat: the records in key order. ldm_drcparheader: the header int.
int ldm_drcparcount();
const LdmDrcPar *ldm_drcparat(int i);
int ldm_drcparheader();
// ldm_drcdistance: the element's variable of standard distance i (0..3: the keys with k1 0, 1,
// 2 and 6; the first three are the default minimum distances of the rule defaults record),
// internal units; null for another i.
double *ldm_drcdistance(int i);

// ldm_savedrcparams: writes the table as element (160, name) of h, replacing an older one,
// values of bound records from their variables. A record of type 0 refuses the write with
// DDB_ERR_FORMAT before anything is written. 0, or -1 with ddb_error; after a failed token the
// element is left unfinished (ddb_close of the handle discards it, the old element stays).
int ldm_savedrcparams(DdbHandle h, const char *name);
// ldm_loaddrcparams: reads element (160, name) of h into the table. 0, or -1 with ddb_error:
// 8 a type other than 1 or 2, a type that differs from the record's, a key outside the byte
// range; 6 another record kind; 1 lack of memory; else the database's code.
int ldm_loaddrcparams(DdbHandle h, const char *name);
