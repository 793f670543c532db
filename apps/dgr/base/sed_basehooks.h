// What the base commands reach of pieces built elsewhere: the backannotation, the SQL engine and
// the class parameter table. dgr's start fills the table; tests put fakes in. Null entries do
// nothing (a null hook answers 0).
#pragma once

struct LdmParamDesc;

struct SedBaseHooks {
  // backanno: query 0 offers the backannotation of design file `file` (before a plan of it is
  // read): non-zero when the user cancelled. query 1: 1 with the layout name (41 bytes) when the
  // file holds a backannotation request, else 0. query 2: as 0 before a plan's load, whose
  // run stays one open change of the file until backannoend.
  int (*backanno)(const char *file, int query, char *layout);
  // backannoend: the end of a run that backanno (query 2) left open: ok 1 (the plan was read)
  // commits its change, 0 gives it up. Nothing to do without such a run.
  int (*backannoend)(int ok);
  // backannorun: the backannotation of file with the layout netlist layout. 0 done; 1 failed
  // without any change of the file; -1 failed (the file may have been written).
  int (*backannorun)(const char *file, const char *layout);
  // sql: an SQL command on the design file (the load's cache switch around "_load").
  int (*sql)(const char *file, const char *text);
  // The parameter table of the class parameter sets (null: none read).
  const LdmParamDesc *params;
};
SedBaseHooks &sed_basehooks();
// sed_basehooksreset: every hook null except sql (the SQL engine).
void sed_basehooksreset();
