// Free element name search: the first name of a pattern that exists in neither of two classes
// of an open design database file (new part names, numbered elements).
//
// A pattern is a name of at most 40 bytes with one placeholder: "*" for a decimal number of
// any length, or a run of n "?" for exactly n digits. Counting searches (a "*", or a "?" run
// with a start number) try the numbers upward; a series of calls with the same pattern, start,
// classes and file continues after the number found last (the continuation memory, cleared by
// every opening of a file). A "?" run with a negative start takes the number after the highest
// one used in either class.
#pragma once

#include "ddb.h"

// ddb_freename: writes the free name into out (41 bytes) and returns 0, restoring the database
// error code that was set before the call; -1 with the error code set otherwise.
//   h       handle in state 0 (file open, no element), else error 7
//   classa, classb  the two classes in which the name must be absent
//   pattern prefix, one placeholder, suffix (rules above)
//   start   "*": first number (1 when negative), up to 999999999;
//           "?" run: first number (at most 9 "?"), up to 10^n - 1; negative: after the highest
// Errors: 7 bad state, pattern over 40 bytes, no or a second placeholder, more than 9 "?" or a
// prefix of 31 bytes or more in a counting "?" search, a number format of over 31 bytes;
// 128 no free name up to the bound, the highest used number is all nines, or the result
// exists (last name tried and file name recorded); other directory errors as they come.
int ddb_freename(DdbHandle h, int classa, int classb, const char *pattern, char *out, int start);

// ddb_freenamereset: forgets the continuation memory (tests).
void ddb_freenamereset();
