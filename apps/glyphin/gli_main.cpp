// glyphin: compiles a font text into a font element of a font library.
//
// Command line: glyphin fontfile libraryfile. ".fon" is cut from the end of the first name and
// ".fnt" from the second (case ignored) and both are appended again; the text is read from the
// first file and the element (class 400, named with the font name) written into the second,
// which is created when missing. The whole text is checked before anything is written. Exit code
// 0 on success, -1 (255) otherwise; every text goes to standard output.
#include "gli_int.h"
#include "utl_start.h"

int gli_main(int argc, char **argv) {
  ctl_progdir(argv);
  if (ctl_loadmsgs("glyphinmsg", gli_msgs, GLI_MSGCOUNT) != 0) return CTL_EXIT_FAIL;
  ctl_banner(gli_text(GLI_START0), gli_text(GLI_START1), gli_text(GLI_START2),
             gli_text(GLI_START3));
  if (argc != 3 || utl_helpasked(argc, argv)) {
    ctl_print(gli_text(GLI_BADCALL));
    return CTL_EXIT_FAIL;
  }
  if (ctl_firstlong(argv + 1, 2) >= 0) {
    ctl_print(gli_text(GLI_FNAMELEN));
    return CTL_EXIT_FAIL;
  }
  char fontfile[CTL_PATHLEN + 1], library[CTL_PATHLEN + 1];
  int empty = ctl_cutname(fontfile, argv[1], ".fon");
  empty |= ctl_cutname(library, argv[2], ".fnt");
  if (empty != 0) {
    ctl_print(gli_text(GLI_FNAMECHR));
    return CTL_EXIT_FAIL;
  }
  ctl_addext(fontfile, ".fon");
  ctl_addext(library, ".fnt");
  if (gli_readfont(fontfile) != 0) {
    ctl_print(gli_text(GLI_READSTOP));
    return CTL_EXIT_FAIL;
  }
  if (gli_writefont(library) != 0) {
    ctl_print(gli_text(GLI_WRITEFAIL));
    return CTL_EXIT_FAIL;
  }
  ctl_print(gli_text(GLI_NOERRS));
  return CTL_EXIT_OK;
}
