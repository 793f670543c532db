// Configuration tool configure: moves newly delivered User Language programs into the program
// database. Every compiled program (class 1200) and library (class 1201) of opknew.vdb is copied
// into opkprog.vdb, replacing elements of the same name together with the elements they refer
// to; opknew.vdb is deleted once everything was copied and the target closed. No window, no
// message but the line of a failed merge; one pass.
//
// Command line: configure <program directory> [<any>]
// Exit codes: 0 after a merge, when there was nothing to merge (no opknew.vdb, or an empty one)
// and for any other argument count (nothing is touched); 1 when a merge failed, after one line on
// standard error naming the file and the reason ("FEHLER : <file>: <reason>!"). A failed merge
// leaves opkprog.vdb and opknew.vdb as they were (the merge is one change of the file layer, and
// opknew.vdb goes only after it was made); only when opknew.vdb cannot be deleted after the merge
// ("Datei kann nicht geloescht werden") is opkprog.vdb merged.
#pragma once

#include "ddb_merge.h"

inline constexpr int CFT_CLS_PROG = DDB_CLASS_ULPROG, CFT_CLS_LIB = DDB_CLASS_ULLIB;

// cft_merge: ddb_mergenew under DDB_MERGE_CREATE, from a cleared ddb_error: copies the programs
// and libraries of newfile into libfile (created when missing) and deletes newfile afterwards.
// Returns 0 after a merge, 1 when newfile is missing or empty (nothing changed), -1 on failure
// with the reason in ddb_error (and the file concerned in ddb_error.filename, "" when none was
// recorded): newfile and libfile are then as they were, but for a failed deletion of newfile.
int cft_merge(const char *newfile, const char *libfile);

// cft_reason: the text of a merge failure's design database error code (DDB_ERR_*).
const char *cft_reason(int code);

// cft_run: the tool's work for argv[0..argc-1] (argv[0] the program path); returns the exit code.
int cft_run(int argc, char **argv);

// cft_main: cft_run, then ends the process with its code.
[[noreturn]] void cft_main(int argc, char **argv);
