// Character input and number fields of the CAM view readers (Gerber, drill data, tool tables).
//
// A CvwInput reads a file through a 64 KiB buffer, or a text in memory. cur is the current
// character (CVW_EOF at the end). Number fields (at most 80 characters):
//   cvw_scanint (digits): reads the next character, skips blanks, tabs, CR and LF, collects
//     digits, "+", "-" and "&" ("&" counts as "+"). With digits not 0 a field that begins with
//     a sign has one digit more; a field shorter than digits is filled up on the right with "0".
//     The text is converted as a decimal integer (saturated to -LLONG_MAX..LLONG_MAX, so that
//     its negation is defined; an empty field gives 0).
//   cvw_scanreal: the same for digits, "+", "-" and "." without filling; skips blanks and tabs
//     after the field.
// The character that ends a field becomes the current one; filled tells whether the field held
// any character. The 81st character gives "Eingabedatei Dateielement zu lang (80>80)!", the end
// of the file after at least one character "Unerwartetes Dateiende!"; both return -1.
#pragma once

#include <cstdio>

inline constexpr int CVW_EOF = -1;
inline constexpr int CVW_FIELDMAX = 80;

struct CvwInput {
  std::FILE *file = nullptr;  // null: reading from memory
  const unsigned char *p = nullptr, *end = nullptr;
  unsigned char buf[65536];
  int cur = CVW_EOF;
  int filled = 0;  // the last field held a character
  long line = 0;   // line feeds counted by the reader

  // next: makes the following character current; returns it.
  int next() {
    if (p == end && !refill()) return cur = CVW_EOF;
    return cur = *p++;
  }
  bool refill();
};

// cvw_istext: whether c belongs to the text of a data file (printable characters, blanks, tabs,
// CR and LF).
inline bool cvw_istext(int c) {
  return (c >= 32 && c < 127) || c == '\t' || c == '\r' || c == '\n';
}

// What makes a file readable, tallied by the readers: statements (the lines or blocks of the
// format that hold a word of it) of text alone. junk: a byte outside the text in the statement
// running; word: a word in it; damaged: an item beyond the ranges of the data (cvw_inrange)
// ended the read.
struct CvwTally {
  long statements = 0;
  int junk = 0, word = 0;
  int damaged = 0;

  // see: notes the character c of the statement running (the end of the file is no junk).
  void see(int c) {
    if (c != CVW_EOF && !cvw_istext(c)) junk = 1;
  }
  // end: the end of a statement, counted when it held a word and no junk.
  void end() {
    if (word && !junk) statements++;
    word = junk = 0;
  }
  // damage: marks the file damaged; -1.
  int damage() {
    damaged = 1;
    return -1;
  }
  // refused: damaged, or without a statement: not data of the format.
  bool refused() const { return damaged || statements == 0; }
};

// cvw_inopen: opens the file name (already expanded) for reading; 0 or -1. cvw_inmem: reads the
// text data[0..size-1]. cvw_inclose: closes the file; 0, or -1 when a read error happened or the
// close failed.
int cvw_inopen(CvwInput &in, const char *name);
void cvw_inmem(CvwInput &in, const void *data, size_t size);
int cvw_inclose(CvwInput &in);

// cvw_scanint, cvw_scanreal: see above; 0 with the value, or -1 after the message.
int cvw_scanint(CvwInput &in, int digits, long long *value);
int cvw_scanreal(CvwInput &in, double *value);
// cvw_scanintat, cvw_scanrealat: the same fields begun at the current character (which is not
// skipped first).
int cvw_scanintat(CvwInput &in, int digits, long long *value);
int cvw_scanrealat(CvwInput &in, double *value);
