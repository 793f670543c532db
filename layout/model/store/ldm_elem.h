// Layout data model: loading and saving the loaded element with its companion elements.
//
// One element (a layout, library part, padstack or pad, classes 100 to 103) is loaded per
// process. A layout is stored with its companions under the same name:
//   class + 8192  comment        int 1, text comment (at most 200 bytes), int 0; a reader takes
//                                several (1, text) pairs before the 0, the last one counts
//   200           netlist        ldm_net.h (written when the layout has nets or netlist parts)
//   150           traces         ldm_stream.h (vias and paths)
//   160           design rule parameters (ldm_drcpar.h)
//   151           connectivity cache, all ints:
//                   -1000
//                   12 x the tree of power layer 768 + i (-0x4000: none, for a layer
//                     without net)
//                   per live node that is neither via nor path, in list order: one int per
//                     connection point (its tree)
//                   per live via and path, in list order: one int per connection point
//                   when some drill hole of the macro table has a nonzero power-layer mask:
//                     the mask of every drill hole record met by the element scanner over the
//                     nodes in the same order as above, once per record
//                   -0x4000
//                 The node order is the order of the nodes after the layout is read again
//                 (elements first, then the traces element), which is the loader's order.
//   202           backannotation request (written while a backannotation is pending):
//                   [int 1, int id, name id] when the netlist carries its backannotation
//                   identification; int 0
// A cache is valid when its header and end marker are right, no connection point's tree and
// no tree of a power layer with a net is -0x4000, no tree lies outside the possible range (at most
// one tree per connection point plus the power layers), and every drill mask equals the drill
// hole's present mask (low 12 bits).
//
// Results follow the design database convention: 0 (or a non-negative value) on success, -1
// with the reason in ddb_error (DDB_ERR_*; 1 for exhausted memory).
#pragma once

#include "ddb.h"
#include "ldm_conn.h"

// Results of ldm_loadelem besides 0 and -1. When several apply, 1 wins over 3 and 3 over 2.
enum {
  LDM_LOAD_NOFONT = 1,    // the element's font could not be loaded
  LDM_LOAD_NOMACROS = 2,  // some library macros are missing (their definitions keep COMP 2)
  LDM_LOAD_NOPINS = 3,    // some netlist part's pins do not match its macro
};

// Header int and end marker of the connectivity cache.
inline constexpr int LDM_CACHEHEAD = -1000;
inline constexpr int LDM_CACHEEND = -0x4000;

// ldm_loadelem: loads element (cls, name) of file as the loaded element, or with merge set
// merges it into the loaded layout with its origin at (x, y) (internal units): the merged
// nodes are inserted where ldm_entrynode places them and get the group flag, parts whose names
// exist are named "#", a second board outline and the merged element's plan rules are dropped.
// progress is passed to the connectivity update (null: none). Returns 0, LDM_LOAD_*, or -1
// with ddb_error (6 a damaged comment or record stream, 1 exhausted memory, else the
// database's code such as 128 or 130). The design file is closed on every path. A failed
// normal load leaves no element loaded; a failed merge load keeps the loaded element.
// A layout without valid connectivity cache gets its connectivity generated and is saved at
// once; when that save fails the load still succeeds and the failure is kept
// (ldm_autosaveerror). Not saved: a layout whose load left damaged items out (the file keeps
// them), and every layout while ldm_setloadsave(0) holds.
int ldm_loadelem(const char *file, int cls, const char *name, LdmProgress progress, int merge,
                 double x, double y);

// ldm_setloadsave: 0 makes every later load leave the design file as it is (programs that only
// read layouts, such as the CAM processor: the connectivity stays in memory); 1 (the default)
// lets a load save the connectivity it generated.
void ldm_setloadsave(int on);

// ldm_autosaveerror: 1 when the last load could not save the connectivity it generated, with
// that save's database error in *err (may be null); else 0. The next load clears it.
int ldm_autosaveerror(DdbError *err);

// ldm_lastload: the element name of the last normal load ("" before any).
const char *ldm_lastload();

// ldm_newelem: creates element (cls, name) in file with an empty workspace of width x height
// (internal units; centred: around the origin, else from the origin), saves it and loads it.
// -1 with error 129 when the element exists (the loaded element is then untouched), -1 with
// ddb_error on other failures; 1 when the standard font could not be loaded, else 0.
int ldm_newelem(const char *file, int cls, const char *name, double width, double height,
                int centred);

// ldm_loadmacro: loads library macro (cls, name) of file into the macro table with the layer
// filter (< 0: all items, else only polygons, paths and texts on that layer). The macro
// definition's index; -2 when it or a macro it refers to was not found (unused entries are
// freed); -1 with ddb_error.
int ldm_loadmacro(const char *file, int cls, const char *name, int filter);

// ldm_loadmacros: loads from the open file h every macro definition not loaded yet (only entry
// and what it refers to when entry >= 0), repeating passes while a pass loaded something. The
// first pass retries definitions not found before. 0, -2 when some macro was not found, -1
// with ddb_error.
int ldm_loadmacros(int entry, DdbHandle h, int filter);

// ldm_loadmacrodef: loads the element of macro definition entry from h: its box and origin,
// its items chained after the definition (a layout used as macro also its traces). COMP 1 and
// 0; COMP 2 and -2 when the name is empty or the element missing; -1 with ddb_error.
int ldm_loadmacrodef(int entry, DdbHandle h, int filter);

// ldm_unload: discards the loaded element (when there is one) and resets the element-wide data
// and the undo state.
void ldm_unload();

// ldm_discard: frees the loaded element's contents (netlist, rule attachments, nodes, undo
// levels, hidden error identifiers, macro table, layer stack, element-wide values); loaded
// class -1. A rule system failure while detaching is kept as the first rule error. The loaded
// font stays.
void ldm_discard();

// ldm_clearall: ldm_discard, fresh undo levels and the font "standard" loaded. 0, or -1 when
// memory is exhausted (a font that cannot be read for another reason is no failure here).
int ldm_clearall();

// ldm_saveelem: writes the loaded element as (class, name) into file (created when missing)
// with its companions; with group set only the nodes of the group with origin (x, y), and of
// the companions only the traces and the design rule parameters (a group without nodes writes
// nothing and gives 0). An element save of a layout deletes the layout's connectivity cache
// first and writes it again last (only when every connection point has a tree). Saving a part,
// padstack or pad deletes every connectivity cache of the file. An element save into the
// loaded element's file and name clears the modified flags and takes the stored date; a
// pending backannotation is written (element saves into the loaded element's file). 0, or -1
// with ddb_error (7 with no element loaded); a failure leaves the modified flags set.
int ldm_saveelem(const char *file, const char *name, int group, double x, double y);

// ldm_elemexists: 1 when element (cls, name) exists in file, 0 when it or the file does not
// exist, -1 on other errors (ddb_error set).
int ldm_elemexists(const char *file, int cls, const char *name);

// ldm_delconnelems: deletes every connectivity cache (class 151) of the open file h. 0, or -1
// with ddb_error.
int ldm_delconnelems(DdbHandle h);

// ldm_writecache: writes the connectivity cache of the loaded layout as (151, name) into the
// open file h. 0 written; 1 nothing written because some connection point or power layer has
// no tree yet; -1 with ddb_error (the element is left unfinished, so closing the file without
// ddb_elemclose stores nothing).
int ldm_writecache(DdbHandle h, const char *name);

// ldm_readcache: checks the cache (151, name) of the open file h against the loaded layout.
// Valid: the connection points and power layer trees take its trees, the tree-to-net map gets
// one entry (-2) per tree, result 1. Missing or invalid: every connection point and power layer
// tree -0x4000, no trees, result 0. -1 with error 1 when memory ran out (then as invalid).
int ldm_readcache(DdbHandle h, const char *name);
