// The User Language error texts: one message slot per runtime error code, shared by the
// interpreter's console message (uli_errtext) and the message tables of the editors, so that a
// message set that replaces a text changes it for both.
//
// Slot keys: "ULERRINT" (code -2), "ULERR02" .. "ULERR19" (codes 2 to 19), "ULERRGEN" (any
// other code), and the two frames "ULMSGLINE" ("UL(%4d): %s!") and "ULMSGFILE"
// ("UL(%4d): %s ('%s')!"). An entry text is a printf format with one "%s", the program name.
#pragma once

#include <vector>

#include "la_msg.h"

// uli_errentry: the entry text of a runtime error code; null for -1, 0 and 1, which have none
// (out of memory, no error, design database error).
const char *uli_errentry(int code);
// uli_errline: 1 when the message of the code carries the error position, 0 when it shows line
// 0 (codes 2 to 4: the program could not be loaded).
int uli_errline(int code);
// uli_errcompose: the message of an error: the program name cut to 60 bytes, put into the entry
// text of code; a negative line counts as 0; "UL(%4d): %s!", or with a non-empty file name
// (codes 17 to 19 only) "UL(%4d): %s ('%s')!". Written into out (limit bytes, terminated; a
// longer message is cut). Codes without an entry text give the general entry.
void uli_errcompose(const char *progname, int code, int line, const char *file, char *out,
                    int limit);
// uli_errformat: the composition of uli_errcompose with the entry text given as format (a text
// with one "%s"); a null or empty file name gives the frame without file.
void uli_errformat(const char *progname, const char *format, int line, const char *file, char *out,
                   int limit);
// uli_errslots: appends the slots to a message table (unsorted; the caller sorts by key).
void uli_errslots(std::vector<LaMsgEntry> *table);
// uli_errmsgreset: the built-in texts in every slot again (tests).
void uli_errmsgreset();
