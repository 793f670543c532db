// Output files written whole: a program's text output (a listing, a report, a list) is written
// into a new file under no name in the folder of its name (where the folder cannot hold an
// unnamed file: an exclusive temporary file "&XXXXXXXXXX" there) and takes its name only when it
// is complete, replacing an older file of that name at once (the new file takes the older one's
// permission bits). A run that fails, a full disk or a
// process that dies leaves the older file or none, never a part of the output.
//
// Names are used as given (the caller has expanded them). One thread; at most 8 output files
// open at a time.
#pragma once

#include <cstddef>
#include <cstdio>

// utl_outopen: a stream for writing the file name, or null (errno kept: EACCES, EROFS, ENOENT,
// EISDIR when name is a folder, EMFILE when 8 are open).
FILE *utl_outopen(const char *name);
// utl_outclose: ends a stream of utl_outopen. keep 1: the bytes are flushed and synced and the
// file takes its name (0; -1 when a write, the sync or the rename failed, and then nothing of
// that name was changed); keep 0: the file is dropped (0). Either way the stream is closed.
int utl_outclose(FILE *f, int keep);
// utl_writefile: name written whole with the n bytes of data (utl_outopen, fwrite,
// utl_outclose). 0 or -1.
int utl_writefile(const char *name, const void *data, size_t n);

struct UtlDataFile;
// utl_findoutfile: utl_finddatafile (utl_path.h) of a data file that the program is to write:
// when the answer is the file in the program directory (its variable and VUX_PROGDIR not set)
// and the program cannot write it there (the directory, or the file, is read-only: an
// installed suite's program directory, shared by its users), the file in the per-user folder
// instead (the folder made when missing; the lookup's cache then gives that answer too). The
// program directory's answer stays when there is no per-user folder. 0, or -1 as
// utl_finddatafile.
int utl_findoutfile(char *out, int size, const UtlDataFile &df);
