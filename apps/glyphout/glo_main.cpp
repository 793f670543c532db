// glyphout: writes a font element of a font library back as font text.
//
// Command line: glyphout fontname libraryfile. The font name is cut to 40 bytes and loses a
// trailing ".fon" (case ignored); it is the element name looked up (unchanged) and, with ".fon",
// the text file written in the current directory. The library name gets ".fnt" cut and
// appended. A font that the library lacks is reported with the list of the fonts it holds.
//
// The text goes to a new file beside the text file that takes its name only when the whole text
// was written (utl_outopen), so a failed run leaves an existing text file as it was. Exit code 0 on
// success, -1 (255) otherwise; every text goes to standard output.
#include <cstdio>
#include <cstring>

#include "glo_int.h"
#include "utl_outfile.h"
#include "utl_path.h"
#include "utl_start.h"
#include "utl_text.h"

namespace {

// Prints the error text of code as "FEHLER : %s!".
void report(int code) { ctl_error(glo_errortext(code)); }

// Closes the library after a failure, keeping the failure's error.
int failclose(DdbHandle h, int code) {
  report(code);
  ddb_close(h);
  return CTL_EXIT_FAIL;
}

// The font is missing: its error line, then the fonts the library holds.
int notfound(DdbHandle h) {
  ctl_error(glo_text(GLO_FNOFOUND));
  if (ddb_elemfirst(h, GLI_CLASS_FONT) != 0) {
    if (ddb_error.code != DDB_ERR_NOTFOUND) return failclose(h, ddb_error.code);
    ctl_print(glo_text(GLO_NOFONTS));
    ddb_close(h);
    return CTL_EXIT_FAIL;
  }
  ctl_print(glo_text(GLO_FAVAIL));
  do {
    ctl_printf("\t%s\n", ddb_elemname(h));
    if (ddb_elemclose(h) != 0) return failclose(h, ddb_error.code);
  } while (ddb_elemnext(h) == 0);
  if (ddb_error.code != DDB_ERR_NOTFOUND) return failclose(h, ddb_error.code);
  ddb_close(h);
  return CTL_EXIT_FAIL;
}

// Argument checks: the names into fontname (41 bytes) and library (201 bytes). 0 or -1 after
// printing the refusal.
int names(char **argv, char *fontname, char *library) {
  if (ctl_firstlong(argv + 1, 2) >= 0) {
    ctl_print(glo_text(GLO_FNAMELEN));
    return -1;
  }
  utl_strncpy(fontname, argv[1], DDB_NAMELEN);
  utl_cutext(fontname, ".fon");
  if (fontname[0] == 0 || ctl_cutname(library, argv[2], ".fnt") != 0) {
    ctl_print(glo_text(GLO_FNAMECHR));
    return -1;
  }
  ctl_addext(library, ".fnt");
  return 0;
}

// Writes the open element as text into textfile; the library is closed by the caller.
int extract(DdbHandle h, const char *fontname, const char *textfile) {
  // The text takes its name only when it is complete: a failure leaves the older file.
  ctl_setfile(textfile);
  FILE *text = utl_outopen(utl_expandpath(textfile));
  if (text == nullptr) {
    report(GLO_ERR_TEXTFILE);
    return -1;
  }
  int code = 0;
  if (glo_writetext(h, fontname, text, &code) != 0) {
    utl_outclose(text, 0);
    report(code);
    return -1;
  }
  if (ddb_elemclose(h) != 0) {
    utl_outclose(text, 0);
    report(ddb_error.code);
    return -1;
  }
  if (utl_outclose(text, 1) != 0) {
    report(GLO_ERR_TEXTFILE);
    return -1;
  }
  return 0;
}

}  // namespace

int glo_main(int argc, char **argv) {
  ctl_progdir(argv);
  if (ctl_loadmsgs("glyphoutmsg", glo_msgs, GLO_MSGCOUNT) != 0) return CTL_EXIT_FAIL;
  ctl_banner(glo_text(GLO_START0), glo_text(GLO_START1), glo_text(GLO_START2),
             glo_text(GLO_START3));
  if (argc != 3 || utl_helpasked(argc, argv)) {
    ctl_print(glo_text(GLO_BADCALL));
    return CTL_EXIT_FAIL;
  }
  char fontname[DDB_NAMELEN + 1], library[CTL_PATHLEN + 1];
  if (names(argv, fontname, library) != 0) return CTL_EXIT_FAIL;
  char textfile[CTL_PATHLEN + 1];
  utl_strncpy(textfile, fontname, CTL_PATHLEN);
  ctl_addext(textfile, ".fon");
  ctl_setfile(library);
  DdbHandle h = ddb_open(library, 0);
  if (h < 0) {
    report(ddb_error.code);
    return CTL_EXIT_FAIL;
  }
  if (ddb_elemopen(h, GLI_CLASS_FONT, fontname) != 0) {
    if (ddb_error.code == DDB_ERR_NOTFOUND) return notfound(h);
    return failclose(h, ddb_error.code);
  }
  if (extract(h, fontname, textfile) != 0) {
    ddb_close(h);
    return CTL_EXIT_FAIL;
  }
  if (ddb_close(h) != 0) {
    report(ddb_error.code);
    return CTL_EXIT_FAIL;
  }
  ctl_print(glo_text(GLO_NOERRS));
  return CTL_EXIT_OK;
}
