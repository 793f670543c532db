// Schematic data model: the loaded element's life: load, merge (group load), new, save and close,
// the macros placements refer to, and the element header's undo history.
//
// Load: the project rule list "dgr" (plans), the comment, the element's header, date and records
// (a node per figure in file order; after a group mark connection lines join the loaded
// connections), the macros (every pass loads the macros still missing), the part list entries
// of the placed symbols and the name tables (plans), rules, boundary, font, connectivity. An
// element written as a group is written back at once without its group mark.
// Save: one change of the design file, rolled back on any failure: the project rule list and
// the comment (not for a group), the element, and for a plan its logical netlist and the part
// list entries of its placed symbols and of the tag constructs the netlist reports.
#pragma once

#include "ddb.h"
#include "sed_types.h"

// Results of the last load or merge.
struct SedLoadInfo {
  int renamed;    // symbols renamed by their name pattern after a merge
  int unnamed;    // symbols left as "#" for want of a free name
  int truncated;  // the load ran out of memory: the element holds what was read
  int rewrite;    // -1 when writing back an element saved as a group failed (ddb error kept in
                  // rewriteerr), 1 when it was written back, 0 otherwise
  int rewriteerr;
};
extern SedLoadInfo sed_loadinfo;

// sed_readelem: merge 0 loads the element (class, name) of file in place of the loaded one;
// merge 1 or 2 merges it into the loaded element of the same class (ddb error 7 otherwise) at
// (tx, ty) with angle and mirror, every merged node and segment getting groupflag. 0 loaded, 1
// the element's font failed to load, 2 macros are missing, -1 failure with ddb_error (a failed
// merge leaves the element as it was; a load failing for lack of memory keeps what was read,
// marked truncated).
int sed_readelem(const char *file, int cls, const char *name, int merge, double tx, double ty,
                 double angle, int mirror, int groupflag);
// sed_newelem: a new element of width and height (centred: the origin in its middle), written at
// once. 0, 1 (font "standard" failed), -1 (ddb error 129 when it exists).
int sed_newelem(const char *file, int cls, const char *name, double width, double height,
                int centred);
// sed_writeelem: writes the loaded element (groupmode: the nodes with the group flag, with their
// box and (rx, ry) as origin; nothing without such nodes) as name into file. 0, or -1 with
// ddb_error (7 without a loaded element, or for a truncated element written over itself; 7 for a
// hierarchical net name that does not fit, sed_lognetnames).
int sed_writeelem(const char *file, const char *name, int groupmode, double rx, double ry);
// SedSaveMore: what a save writes besides the element into the same change of the file (h open
// for writing, idle; own: the loaded element written over itself). 0, or -1 with ddb_error.
typedef int (*SedSaveMore)(DdbHandle h, const char *file, int own);
// sed_writeelemwith: sed_writeelem, with more (may be null) run after the element's writes and
// before the change is committed: the whole save is one change of the file, nothing of it
// written when any part fails (and nothing when the file layer's check rejects the file).
int sed_writeelemwith(const char *file, const char *name, int groupmode, double rx, double ry,
                      SedSaveMore more);

// sed_loadmacro: the element as a macro with its sub-macros: its object index, -2 when it or a
// sub-macro is missing, -1 on failure.
int sed_loadmacro(const char *file, int cls, const char *name, int dropcon);
// sed_loadmacros: the macros not loaded yet (macro -1: all) from the open file h. 0, -2 (some
// missing), -1.
int sed_loadmacros(DdbHandle h, int macro, int dropcon);
// sed_readmacro: one macro's element from h into its object. 0, -2 (missing: state 2), -1.
int sed_readmacro(int macro, DdbHandle h, int dropcon);

// sed_clearelem: frees everything of the loaded element (rules, nodes, objects, nets); no class.
void sed_clearelem();
// sed_closeelem: sed_clearelem, the state without an element, the name tables freed.
void sed_closeelem();
// sed_resetelem: sed_closeelem and the font "standard". 0, or -1 when the font fails.
int sed_resetelem();

// sed_undosavehdr: the header into the current undo level; the connectivity is to be rebuilt.
void sed_undosavehdr();
// sed_undocopyhdr: the header record of level from into level to.
void sed_undocopyhdr(int from, int to);

// sed_mergeconline: joins the segments of a read connection line object into the loaded
// connections (its segments' rules copied), then releases the object. 0 or -1.
int sed_mergeconline(int object, int groupflag);
// sed_renameparts: the renaming pass after a merge into a plan over the merged nodes (marked
// SED_NODE_MARK1) on the open design file h; samefile: the merged element came from it;
// group: the merged element's name. 0, or -1 with ddb_error.
int sed_renameparts(DdbHandle h, int samefile, const char *group);
