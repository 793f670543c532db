// Text-mode name lists and the text-mode library part prompt.
//
// When a User Language program drives a window program with queued answers, names are asked on
// the message line; the candidates (the name list) are shown page by page in the popup area as
// clickable choices " : name" whose answer is the name. The last row holds the fields
//
//   field        answer          meaning
//   "(Weiter)"   "?"             next page (clickable unless the whole list fits on page one)
//   "(Zurueck)"  "<"             previous page (clickable except on the first page)
//   "(Projekt)"  ""              the project (with the project field)
//   "(Abbruch)"  "\x03"          cancel (always)
//   "(Dir.)"     "+"             another library directory (file lists only)
//   "(Bibl.)"    ">"             element dialog of the default library (with the library field)
//
// Page marks: the name list's mark byte of an entry is 1 when a shown page started there; the
// page position is the entry at which the next page starts.
#pragma once

enum { VIS_COLW = 18, VIS_LIBPARTLEN = 40, VIS_LIBFILELEN = 200 };

// Answers of the fields.
inline constexpr char VIS_FLD_NEXT[] = "?", VIS_FLD_BACK[] = "<", VIS_FLD_PROJECT[] = "",
                      VIS_FLD_ABORT[] = "\x03", VIS_FLD_DIR[] = "+", VIS_FLD_LIB[] = ">";

// Process-wide state of the paged list.
struct VisTextNames {
  int pos;    // entry at which the next page starts
  int shown;  // entries shown on the last page drawn
};
extern VisTextNames vis_textnames;
void vis_textnamesreset();

// vis_filelist: shows one page of the name list in the popup area. name: the design file (element
// lists, cls > 0) or the directory (cls 0, a list of files). first: start at entry 0; back: the
// page before the one shown; otherwise the next page (after the end: the first). project,
// library: offer "(Projekt)" / "(Bibl.)". 0, or -1 (a class without display name, no memory).
int vis_filelist(const char *name, int cls, int first, int back, int project, int library);

// VisListingScope: the life of a text prompt that may show name lists in the popup area with
// vis_filelist: when it ends, the part of the work area the lists covered is shown again as it
// was, unless a popup was open already when the prompt began (its owner closes it).
class VisListingScope {
 public:
  VisListingScope();
  ~VisListingScope();
  VisListingScope(const VisListingScope &) = delete;
  VisListingScope &operator=(const VisListingScope &) = delete;

 private:
  int wasopen_;
};

// vis_asklibparttext: the text-mode library part prompt. part (VIS_LIBPARTLEN + 1 bytes): out, in
// name form; libfile (VIS_LIBFILELEN + 1 bytes): out, the library (empty: the project); cls: the
// element class; libdir: the library directory; deflib: the default library file (may be empty);
// initial: the name an empty answer takes; startlist: show the library files at once; prompt
// null: "Bibliotheksteilname ? ". 0 or -1.
int vis_asklibparttext(char *part, char *libfile, int cls, const char *libdir, const char *deflib,
                       const char *initial, int startlist, const char *prompt);
