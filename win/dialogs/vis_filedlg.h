// File dialogs and file name prompts.
//
// Every prompt for a file name (design files, source files, free output files, plot files,
// folders, User Language program names) first takes a queued text answer of a User Language
// program, then shows the window system's file dialog (or the folder browser), and finally
// normalises the name:
//
//   "-", "."     kept as they are (their meaning is the caller's); a chosen file named "-" or
//                "-.ext" (any folder) is "-", likewise for ".";
//   "!"          the project file name (design file prompts only, when there is one);
//   "/..."       absolute names are kept;
//   other names  relative: the current directory and "/" are put in front.
//
// Every resulting path is at most VIS_FNAMELEN bytes (buffers of VIS_FNAMELEN + 1); a longer one
// gives "Der selektierte Dateiname ist laenger als 200 Zeichen!" and the prompt fails.
// Refused output extensions (free output names): ".ddb", ".def", ".opk", ".usf", ".con",
// ".ass", ".fre", ".exe", compared as whole last extensions ignoring case.
//
// While a dialog is open the library runs its own modal loop; for the hooked styles (0 to 5) it
// calls the program's idle routine on every pass, for style 6 only once after the dialog closed.
#pragma once

enum { VIS_FNAMELEN = 200, VIS_FDLGBUF = 256, VIS_PROGNAMELEN = 40 };

// The file dialog style (vis_lib.filedlgstyle, User Language integer parameter 6) and the
// program's design file and project file names (vis_lib.designfile, vis_lib.projectfile) are
// settings of vis_init.

// vis_pathhasext: 1 when path is the special name (one character text such as "-"), ends in a
// separator followed by it, or its last component is it followed by "."; else 0.
int vis_pathhasext(const char *path, const char *special);
// vis_pathendmatch: 1 when the last extension of path's last component (from its last ".")
// equals ext ignoring ASCII case; else 0.
int vis_pathendmatch(const char *path, const char *ext);
// vis_refusedext: 1 when path ends in one of the refused output extensions (vis_pathendmatch).
int vis_refusedext(const char *path);

// vis_filedialog: the file dialog. prompt: its title; a leading "!" opens the save dialog (the
// "!" is not shown). ext: the filter ("*" + ext). path (VIS_FNAMELEN + 1 bytes): in the start
// name, out the chosen and normalised name. design: 1 for design file prompts (allows "!").
// 0 when a name was chosen or answered, -1 when cancelled or the name was too long.
int vis_filedialog(const char *prompt, const char *ext, char *path, int design);

// vis_askddbfname: asks for a design file name into path (VIS_FNAMELEN + 1 bytes). flags:
// 1 check that the file can be opened; 2 start from the caller's text and keep "-" and ".";
// 4 the default prompt is "!Zieldateiname ? " (save dialog) instead of "Dateiname ? ".
// ".ddb" is appended when the name has no extension. 0 or -1 (after its message).
int vis_askddbfname(char *path, int flags, const char *prompt);
// vis_askddbfile: vis_askddbfname with the default prompt.
int vis_askddbfile(char *path, int flags);
// vis_asksrcfname: a source design file name ("Name der Quelldatei ? "). 0 or -1.
int vis_asksrcfname(char *path);
// vis_askfilename: any file name; ext null is "", "-" asks for a free output name (refused
// extensions checked), a plain extension is appended when the name has none. prompt null:
// "Dateiname ? ". 0 or -1.
int vis_askfilename(char *path, const char *ext, const char *prompt);
// vis_askplotfname: a plot output file; format holds one "%s" for the current name ("-" when
// empty), null gives "!Plotdatei ('%s') ? " or "!Plotdatei ? ". The answer "-" stores an empty
// name. 0 or -1.
int vis_askplotfname(char *path, const char *format);
// vis_askdirname: a folder into path (VIS_FNAMELEN + 1 bytes), ending with "/"; start: the
// folder selected at first (null or empty: none); title null: "Verzeichnis-Pfadname : ".
// 0 or -1.
int vis_askdirname(char *path, const char *start, const char *title);
// vis_readprogname: a User Language program name on the message line ("?" lists the programs
// of the program database page by page, "<" goes back). name: VIS_PROGNAMELEN + 1 bytes, out in
// name form. 0 or -1.
int vis_readprogname(char *name);
