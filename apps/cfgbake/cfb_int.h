// cfgbake, the setup compiler: private interface of its source files.
//
// A run: cfb_run resets the setup being compiled (cfb_values) and the statement values
// (cfb_stmt), parses the SETUP text with the shared description parser (grammar cfb_grammar.y,
// actions in cfb_actions.cpp), and completes the values; only a text free of errors is written,
// by the five element writers (cfb_write.cpp) through the setup element module (cfb_setup.h).
// Layers and menu lines count from 0 here; the text counts from 1.
#pragma once

// Private to vux_cfgbake: built only in its folder (VUX_OWN_vux_cfgbake, cmake/vux.cmake).
#ifndef VUX_OWN_vux_cfgbake
#error "cfb_int.h is private to vux_cfgbake: include its public header"
#endif

#include "cfb_setup.h"
#include "ctl_desc.h"
#include "ctl_frame.h"

enum {
  CFB_LAYTEXTLEN = 18,  // layer names and menu texts of the text (bytes)
  CFB_STRLEN = 80,      // a quoted text
  CFB_FILELEN = 196,    // a file name of the text
};

// Slots of the message table (set "cfgbakemsg"), in the order of cfb_msgs.
enum CfbMsg {
  CFB_START0,
  CFB_START1,
  CFB_START2,
  CFB_START3,
  CFB_BADCALL,
  CFB_BADCALL2,  // the second usage line: the file written
  CFB_FNAMELEN,
  CFB_FNAMECHR,
  CFB_NOERRS,
  CFB_READSTOP,
  CFB_WRITEFAIL,
  CFB_PRTERR,
  CFB_OUTOFMEM,
  CFB_PRSRDERR,  // parse statuses
  CFB_PRSCOMPLX,
  CFB_PRSNFILE,
  CFB_PRSITLEN,
  CFB_PRSSYNTX,
  CFB_PRSOTHER,
  CFB_INVDOCLAY,  // grammar actions
  CFB_INVDOCIDX,
  CFB_INVSIGLAY,
  CFB_INVLAYNAM,
  CFB_INVFNAME,
  CFB_INVENAME,
  CFB_INVCOLOR,
  CFB_INVMENULN,
  CFB_INVUNDO,
  CFB_DBLLAY,
  CFB_DBLLAYIDX,
  CFB_DBLVALUE,
  CFB_DBLMENULN,
  CFB_DEFSIGLAY,  // completion
  CFB_DEFTOPLAY,
  CFB_MSGCOUNT
};

extern CtlText cfb_msgs[CFB_MSGCOUNT];
inline const char *cfb_text(int id) { return cfb_msgs[id].text; }

// The setup being compiled; initial values in cfb_reset.
struct CfbValues {
  struct {
    char name[CFB_LAYTEXTLEN + 1];  // empty: not defined
    int side, mode, dispindex;      // -1 unset
  } doc[CFB_DOCLAYERS];
  int taken[CFB_DOCLAYERS];  // display index already given to a layer
  struct {
    char text[CFB_LAYTEXTLEN + 1];
    int layer;
  } sigmenu[CFB_MENULINES];
  int sigcount;
  char toplayer[CFB_LAYTEXTLEN + 1];
  int docmenu[CFB_MENULINES];  // -1 unset
  int doccount;
  int padlayer;
  int plotmark, plotgiven;
  int grpdisplay, grpgiven;
  char laylib[CFB_PATHLEN + 1], dgrlib[CFB_PATHLEN + 1], rootdir[CFB_PATHLEN + 1];
  char element[CFB_NAMELEN + 1];
  int userunits, menumode, font;
  int framecolor[CFB_FRAMEITEMS], menucolor[CFB_MENUKINDS], menuback[CFB_MENUKINDS];
  double scalex, scaley;
  int dgrundo, layundo;
};
extern CfbValues cfb_values;

// Values of the statement being read, set by the actions of its forms.
struct CfbStmt {
  int layer, dispindex;
  char laytext[CFB_LAYTEXTLEN + 1];
  int menuline, side, mode;
  int item, kind, back;
  int menuchoice, sw;
  char str[CFB_STRLEN + 1];
  int number, colour;
  char file[CFB_FILELEN + 1];
  char element[CFB_NAMELEN + 1];
};
extern CfbStmt cfb_stmt;

// cfb_reset: initial values of the setup and the statement values; line 0, error flag cleared.
void cfb_reset();
// cfb_language: the scanner tables and parser of the SETUP text.
extern const CtlLanguage cfb_language;
// The generated parser (cfb_grammar.y).
int cfbyyparse();

// Grammar actions: 0, or -1 after a stopping error (printed, status 256).
int cfb_actnumber();
int cfb_actstring();
int cfb_actdoclayer();
int cfb_actdispindex();
int cfb_actsiglayer();
int cfb_actname();
int cfb_actfile();
int cfb_actelement();
int cfb_actcolour();
int cfb_actscalex();
int cfb_actscaley();
int cfb_actframeitem(int index);
int cfb_actmenukind(int kind);
// Statement actions.
int cfb_stdoclayer();
int cfb_stpadlayer();
int cfb_stmenuline();
int cfb_sttoplayer();
int cfb_stdocmenu();
int cfb_stplotmark();
int cfb_stgrpdisplay();
int cfb_stlaylib();
int cfb_stdgrlib();
int cfb_strootdir();
int cfb_stelement();
int cfb_stframecolor();
int cfb_stuserunits();
int cfb_stmenumode();
int cfb_stfont();
int cfb_stundo(int *steps);

// cfb_run: resets, parses and checks the text of file and completes the values. 0 when the text
// was free of errors; -1 after the errors were printed.
int cfb_run(const char *file);
// cfb_complete: completes the values after an error-free parse.
void cfb_complete();

// Element writers: 0, or -1 after the database error was printed as a line error (line 0).
int cfb_writedgr(const char *setupfile);
int cfb_writelay(const char *setupfile);
int cfb_writepack(const char *setupfile);
int cfb_writefrm(const char *setupfile);
int cfb_writewin(const char *setupfile);

// cfb_main: the program: exit code 0 or -1 (the caller ends the process with it).
int cfb_main(int argc, char **argv);
