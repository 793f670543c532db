// The loaded schematic element leaving memory: the store behind User Language's element store,
// the autosave backup, the clean-up at program end and the switch to another program module.
#pragma once

#include "ddb.h"
#include "ldm_layer.h"

// sed_storeelem: stores the loaded element as (file, name):
//   1. -1 with ddb error 7 while a command runs, with ddb error 1 after a lack of memory;
//   2. for its own design file (same device and inode) and name: a read-only element gives the
//      error box "%s '%s' ist nur zum Lesen geoeffnet!" and 0; a stored date other than the one
//      recorded at load asks "WARNUNG: %s '%s' in '%s' %s" (any answer but J: 0, nothing written);
//   3. connectivity; "_save" with the nesting lowered by one, command id 101 and the target as
//      save file and name (both restored afterwards); connectivity again;
//   4. the write; a bus tap name that did not fit gives its box (kind 3) unless a print run is in
//      progress;
//   5. a plan written into its own file and name: the part list entries of the clipboard group
//      that name no placed symbol and belong to this plan are deleted from the design file; then
//      the plan's parameter set (sed_storeparams) into the file written to; steps 4 and 5 are
//      one change of the file: when any part fails nothing is written;
//   6. "_savd". The write result (0 or -1, after the database error message).
int sed_storeelem(const char *file, const char *name);
// sed_savecore: steps 2 to 6 of sed_storeelem, the save that dgr's save command shares with it:
// 0 saved, 1 refused (read-only, or the date question not answered J; nothing written), -1
// failed after the database error message.
int sed_savecore(const char *file, const char *name);
// sed_storeparams: the parameter table that a plan's store writes with it (null: none).
void sed_storeparams(const LdmParamDesc *table);
// sed_savesteps: what every save of a plan writes after its element into the same change of the
// file open on h (step 5 above, without the clipboard clean-up when own is 0; a SedSaveMore). 0,
// or -1 with ddb_error.
int sed_savesteps(DdbHandle h, const char *file, int own);
// sed_clipcleanup: step 5's clean-up of the part list entries (the clipboard file named by
// utl_clipfile holding a plan group; one that cannot be read cleans nothing) in the design file
// open on h. 0, or -1 with ddb_error.
int sed_clipcleanup(DdbHandle h);

// sed_backupname: the autosave file of design file: the backup directory (when set) joined with
// the file name part, else the design file's own path; ".ddb" removed, cut to 196 bytes, ".bak"
// appended.
void sed_backupname(const char *file, char out[201]);
// sed_autosave: writes the loaded element under its name into its backup file; nothing for a
// read-only or truncated element or without one. 0, or -1 after the database error message.
int sed_autosave();
// sed_exitcleanup: the window library's drawing resources, a stale group clipboard file, every
// design file, the SQL database.
void sed_exitcleanup();
// sed_runmodule: leaves the editor for program module `module` with the null-terminated
// argument list (start token, "%pdir%", file, element name): the program is checked first (a
// failed start shows "Aufruf des Programmmoduls fehlgeschlagen!", -1, the editor goes on); then
// the class parameter set (sed_storeparams; a failure only shows the database error), "_exit",
// the clean-up and the start.
int sed_runmodule(const char *module, const char *const *args);
// sed_exittoshell: the same steps for the return to the main shell with the design file. -1
// when the shell cannot be started (the editor goes on).
int sed_exittoshell(const char *file);
// sed_resetmenuhook: rebuilds the menu bar after the User Language bindings were removed.
int sed_resetmenuhook();
