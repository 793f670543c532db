// Installation of newly delivered User Language programs: every compiled program (class 1200)
// and library (class 1201) of the new-programs file (opknew.vdb) is copied into the program
// database (opkprog.vdb) with ddb_elemcopy, replacing elements of the same name together with
// the elements they refer to, as one change of the program database: a merge that fails leaves
// it as it was (a missing one is not made). The new-programs file is deleted only after every
// element was copied and the target closed, so a merge that fails leaves it whole for a later
// run.
//
// Used by the configuration tool (which creates a missing program database and copies into it)
// and by the User Language runtime at start-up (which makes the new-programs file the program
// database when there is none).
#pragma once

#include "ddb.h"

inline constexpr int DDB_CLASS_ULPROG = 1200, DDB_CLASS_ULLIB = 1201;

// What ddb_mergenew does with a program database that cannot be opened, and with a new-programs
// file that exists but cannot be opened.
enum {
  // The program database is opened for writing, and so created when missing; a new-programs
  // file that cannot be opened is a failure.
  DDB_MERGE_CREATE = 0,
  // A program database that cannot be opened for reading is replaced by the new-programs file
  // (renamed); a new-programs file that cannot be opened counts as nothing to install.
  DDB_MERGE_RENAME = 1,
};

// ddb_mergenew: merges newfile into libfile as described above; mode DDB_MERGE_*.
// Returns 0 after a merge (or the rename), 1 when there was nothing to install (newfile missing
// or empty, or unreadable under DDB_MERGE_RENAME; nothing changed), -1 on failure with the reason
// in ddb_error (a failed rename: DDB_ERR_ACCESS with newfile recorded): newfile is then left
// whole and libfile as it was; only a deletion of newfile that fails after the merge was made
// (DDB_ERR_NOFILE with newfile recorded) leaves libfile merged.
int ddb_mergenew(const char *newfile, const char *libfile, int mode);
