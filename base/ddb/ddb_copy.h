// Element copy with references: copies an element of one open design database file into
// another together with every element it refers to (transitively, through the reference tables
// of their headers) and the comment element of each (class + DDB_CLASS_COMMENT, for classes
// below DDB_CLASS_COMMENTLIMIT). Used for save-as, backups, library updates, groups and the
// merging of new User Language programs; the file choice ddb_elemfile picks project or library.
//
// Worklist: entry 0 is the element to copy; reading each entry's header appends its references
// that are not yet listed, so every element is visited once, in order of first reference, and
// reference cycles end.
//
// Replacement (overwrite flag): the new element is written completely as a new data stream
// first and only then swapped into the directory entry; the old data is freed after the swap.
// A copy that fails therefore leaves every destination element either as it was or completely
// replaced. The elements completed so far stay in the destination and are listed by
// ddb_copiedcount / ddb_copiedget.
//
// Element data is copied byte for byte; only the name in the header of the main element (and
// of its comment) is rewritten when it is copied under a new name.
#pragma once

#include "ddb.h"

// Copy callback: status 0 after a referenced element was copied, 1 when a referenced element
// is missing in the source file. Not called for the main element or for comments.
typedef void (*DdbCopyCallback)(int cls, const char *name, int status);

// ddb_setcopycb: sets the process-wide copy callback (null: none); returns it.
DdbCopyCallback ddb_setcopycb(DdbCopyCallback cb);

// ddb_copyelem: the general copy. Both handles in state 0 and different (error 7); the
// destination writable. Names of 1..40 bytes (error 7).
//   newname    destination name of the main element
//   srcname    name of the main element in the source
//   overwrite  1: existing destination elements are replaced; 0: they are kept (skipped, while
//              their references are still followed)
//   copymain   0: only the references are copied, not the main element (nor its comment)
//   fromdst    1: the main element's references are taken from the destination's copy of it
// Returns 0, or -1 with the database error: 128 when the main element is missing (element and
// file recorded), otherwise the error of the failing read or write.
int ddb_copyelem(DdbHandle dst, DdbHandle src, int cls, const char *newname, const char *srcname,
                 int overwrite, int copymain, int fromdst);

// The four forms of the general copy:
int ddb_elemcopy(DdbHandle dst, DdbHandle src, int cls, const char *name, int overwrite);
int ddb_elemcopyas(DdbHandle dst, DdbHandle src, int cls, const char *newname, const char *srcname,
                   int overwrite);
int ddb_copyrefs(DdbHandle dst, DdbHandle src, int cls, const char *name, int overwrite);
int ddb_copyrefsdst(DdbHandle dst, DdbHandle src, int cls, const char *name, int overwrite);

// ddb_copiedcount: number of elements the last copy wrote completely (main element, references
// and comments, in the order written), also after it failed.
int ddb_copiedcount();
// ddb_copiedget: class and destination name (41-byte buffer) of the index-th of them; 0, or -1
// (error 7) for an index outside the list.
int ddb_copiedget(int index, int *cls, char *name);

// ddb_elemfile: writes into out (outsize bytes, terminated) the name of the file that holds
// element (cls, name): project or library. A name beginning with "!" looks in the library
// first, one beginning with "?" in the project first (the prefix is removed from name);
// otherwise libfirst decides. With a null or empty library name the result is the project file
// (nothing is opened). The first file that opens and holds the element is the result; when
// neither does, the file tried first. Returns 0 (never fails); the database error state is kept.
int ddb_elemfile(const char *project, const char *library, int cls, char *name, int libfirst,
                 char *out, int outsize);
