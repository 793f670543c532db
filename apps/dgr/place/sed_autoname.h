// Automatic names of the placement commands: the successor of a name, the first free part name
// of a name pattern, the part list entry of a new symbol name, the sorted name list the bus tap
// command, the bus tap rename and the printer output share, and the attribute name test.
//
// Names are byte strings: at most SED_NAMELEN (40) bytes in symbol mode, SED_TEXTLEN (200)
// otherwise. Every output is written bounded and NUL-terminated.
#pragma once

#include "sed_types.h"

// Messages of automatic naming.
inline constexpr const char *SED_MSG_NONAME = "Es ist kein weiterer Name mehr frei ('%s')!";

// sed_nextname: the successor of last into out (SED_NAMELEN + 1 bytes in symbol mode, else
// SED_TEXTLEN + 1):
//   1. the last run of digits (a run beyond the largest int counts as the largest int) is
//      counted up by one: prefix, n + 1 (zero-padded to the run's width when the run begins with
//      "0"), suffix. No successor when n is the largest int, or when the run has no leading zero
//      and last holds 30 bytes or more (190 in the other mode). In symbol mode the number goes
//      on up while a placed symbol or pin of the candidate's name exists (the search ends at the
//      largest int);
//   2. without digits a last byte 'a'..'y' becomes its successor;
//   3. a candidate longer than the output's limit is no successor.
// 0, or -1 after "Es ist kein weiterer Name mehr frei ('%s')!" with last (out untouched).
int sed_nextname(char *out, const char *last, int symbolmode);

// sed_freesymname: the first name of pattern ("?" stand for digits) that no part list entry
// (class 850) and no part name marker (class 250) of the loaded element's design file uses,
// counting from the data model's start number of automatic naming, into out (SED_NAMELEN + 1
// bytes). 0; -1 after "Es ist kein weiterer Name mehr frei ('%s')!" (the name the search stopped
// at) or the database message.
int sed_freesymname(char *out, const char *pattern);

// sed_regsymname: the design file holds a part list entry (class 850) of name afterwards: an
// existing one is kept, else the minimal entry (1, the loaded plan's name, 0) is created.
// 0, or -1 after the database message.
int sed_regsymname(const char *name);

// The sorted name list: one process-global list of owned text copies in natural order
// (utl_strcmpnum), without duplicates; its pointer array grows in steps of 50.
// sed_namelistclear: empties it (frees every entry).
void sed_namelistclear();
// sed_namelistadd: inserts a copy of text unless an equal entry is there (binary search). 0, or
// -1 when memory runs out (the list unchanged).
int sed_namelistadd(const char *text);
// sed_namelistcount, sed_namelistat: the entries (null outside 0..count - 1).
int sed_namelistcount();
const char *sed_namelistat(int i);
// sed_elemnamelist: the list refilled with the names of every element of class cls in file, in
// the file's order: a file that does not exist leaves it empty (0); any other database failure
// shows its message and returns -1 (the file closed); lack of memory "Zu wenig Speicherplatz!"
// and -1.
int sed_elemnamelist(int cls, const char *file);

// sed_isattrname: 1 when text names a user attribute: it begins with "$", its second byte is not
// "?", it is none of "$", "$$", "$llname", "$ulname", "$blkname", "$blkrname", and it is no plot
// placeholder ("$plt" or "$Plt" followed exactly by a name of the text expansion's table). Else 0.
int sed_isattrname(const char *text);
