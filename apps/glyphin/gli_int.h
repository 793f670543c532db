// glyphin, the font compiler: private interface of its source files.
//
// A run: gli_readfont parses the font text (grammar gli_grammar.y, actions in gli_read.cpp) into
// the working font (gli_state.font); only a text read without any error line is written, by
// gli_writefont, as the element of class 400 named with the font name (gli_font.h).
//
// Font text (".fon"): comments "/*" to "*/"; keywords END FONT CHAR POLY (upper case only);
// operators "." ";" "(" "," ")"; numbers read as integers.
//   font       FONT name ";" character {character} END "."     name: identifier or number
//   character  CHAR code ";" {polyline}                        code: 0..255
//   polyline   POLY point "," point {"," point} ";"
//   point      "(" x "," y ")"                                 x, y: 0..127
// A character holds at most 32 points; one defined twice keeps its last definition.
#pragma once

// Private to vux_glyphin: built only in its folder (VUX_OWN_vux_glyphin, cmake/vux.cmake).
#ifndef VUX_OWN_vux_glyphin
#error "gli_int.h is private to vux_glyphin: include its public header"
#endif

#include "ctl_desc.h"
#include "ctl_frame.h"
#include "gli_font.h"

// Slots of the message table (set "glyphinmsg"), in the order of gli_msgs.
enum GliMsg {
  GLI_START0,
  GLI_START1,
  GLI_START2,
  GLI_START3,
  GLI_BADCALL,
  GLI_FNAMELEN,
  GLI_FNAMECHR,
  GLI_NOERRS,
  GLI_READSTOP,
  GLI_WRITEFAIL,
  GLI_PRTERR,
  GLI_OUTOFMEM,
  GLI_CHILL,   // code outside 0..255
  GLI_COORD,   // coordinate outside 0..127
  GLI_POINTS,  // more than 32 points
  GLI_PERRRW,  // parse statuses
  GLI_PERRSTK,
  GLI_PERRNFILE,
  GLI_PERRITLEN,
  GLI_PERRSYNTX,
  GLI_PERROTHER,
  GLI_MSGCOUNT
};

extern CtlText gli_msgs[GLI_MSGCOUNT];
inline const char *gli_text(int id) { return gli_msgs[id].text; }

// Working state of one run; reset by gli_reset.
struct GliState {
  GliFont font;                // count = highest code seen + 1 (1 before any CHAR)
  char name[DDB_NAMELEN + 1];  // font name, lower case
  int code;                    // current code, -1 before the first CHAR
  long long number;            // the last number read (beyond long long: -1)
};
extern GliState gli_state;

// gli_reset: empties the working font; line 0, error flag cleared.
void gli_reset();
// gli_language: scanner tables and parser of the font text.
extern const CtlLanguage gli_language;
// The generated parser (gli_grammar.y).
int gliyyparse();

// Grammar actions: 0, or -1 after a stopping error (printed, status 256).
int gli_fontname();
int gli_number();
int gli_coord();
int gli_charstart();
int gli_pointx();
int gli_pointy();
int gli_polyend();

// gli_readfont: resets and parses the font text in file. 0 when it was read without error;
// -1 after the errors were printed as line errors.
int gli_readfont(const char *file);
// gli_writefont: writes the working font into the library (created when missing or empty).
// 0, or -1 after the database error was printed as a line error (line 0).
int gli_writefont(const char *library);

// gli_main: the program; exit code 0 or -1 (the caller ends the process with it).
int gli_main(int argc, char **argv);
