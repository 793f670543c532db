// glyphout, the font extraction: private interface of its source files.
//
// Text written (the font text that glyphin reads, gli_int.h):
//   "FONT <name>;\n\n"
//   per code c with points, and always for the last code N-1:
//     "CHAR <c>" ["     /* '<character name>' */" for c up to 127]
//     per polyline: " ;\n     POLY (x, y)" then ", (x, y)" per further point
//     " ;\n\n"
//   "END.\n"
// A point that would begin a polyline but is the character's last point is not written. The
// last code is written even without points, so that glyphin gives the same code count back.
#pragma once

// Private to vux_glyphout: built only in its folder (VUX_OWN_vux_glyphout, cmake/vux.cmake).
#ifndef VUX_OWN_vux_glyphout
#error "glo_int.h is private to vux_glyphout: include its public header"
#endif

#include <cstdio>

#include "ctl_frame.h"
#include "gli_font.h"

// Slots of the message table (set "glyphoutmsg"), in the order of glo_msgs.
enum GloMsg {
  GLO_START0,
  GLO_START1,
  GLO_START2,
  GLO_START3,
  GLO_BADCALL,
  GLO_FNAMELEN,
  GLO_FNAMECHR,
  GLO_NOERRS,
  GLO_PRTERR,
  GLO_FNOFOUND,
  GLO_FAVAIL,
  GLO_NOFONTS,
  GLO_ASCWRERR,
  GLO_OUTOFMEM,
  GLO_FERRRW,
  GLO_FERRNODDB,
  GLO_FERRSTRUC,
  GLO_FERRWDATA,
  GLO_FERRNAFMT,
  GLO_FERRLIMIT,
  GLO_FERRICFMT,
  GLO_FERRNFILE,
  GLO_FERROTHER,
  GLO_MSGCOUNT
};

extern CtlText glo_msgs[GLO_MSGCOUNT];
inline const char *glo_text(int id) { return glo_msgs[id].text; }

// The error code of a failed text file write (besides the design database codes).
enum { GLO_ERR_TEXTFILE = 256 };

// glo_errortext: the text of a design database error code, or of GLO_ERR_TEXTFILE.
const char *glo_errortext(int code);

// glo_writetext: reads the font element open for reading on h and writes it as font text named
// name to out. 0; -1 with the database error (ddb_error.code), or GLO_ERR_TEXTFILE in *code when
// out cannot be written (*code is the database code otherwise).
int glo_writetext(DdbHandle h, const char *name, FILE *out, int *code);

// glo_main: the program; exit code 0 or -1 (the caller ends the process with it).
int glo_main(int argc, char **argv);
