// Output files of a program in the design database layer: ddb_open's mode DDB_OPEN_NEW.
//
// ddb_open(name, DDB_OPEN_NEW) opens a file read-write for a program's output: an existing file
// as with mode 1 (its journal keeps it as it was when the change fails: a failed write, or
// ddb_abandon, rolls the change back at the close; a process that dies leaves the journal that
// the next open rolls back); a missing one is written under no name in its folder and takes its
// name only at a close that completed it, so that a failed write, ddb_abandon or a process that
// dies before the close leaves no file. Where the folder cannot hold an unnamed file the file is
// created by name as with mode 1. Errors: those of ddb_open's mode 1; the close of a new file
// fails with error 134 (another program holds the file) when another program made the file
// meanwhile: this change is then not made.
//
// A program that writes its output in several steps keeps one handle of this mode open from
// the first step to the last, so that the run is one change: all of it, or nothing.
#pragma once

#include "ddb.h"

enum { DDB_OPEN_NEW = 3 };

// ddb_giveup: the end of a change that failed, on a handle of any writing mode: its change given
// up (ddb_abandon: an existing file stays as it was, a new file of DDB_OPEN_NEW is not made) and
// the file closed, ddb_error left as the failure set it. Always -1.
int ddb_giveup(DdbHandle h);
