// Element lists of the selection dialogs: the name list filled with the elements of a class in
// a design file, with their date texts, comments and the names of the elements referring to
// them, and the preview callback that the element selection dialogs register.
#pragma once

#include "ddb.h"
#include "vis_init.h"

// The element selection dialog that vis_selpreview serves (the selection dialogs fill it before
// they register vis_selpreview as the modal action callback). Item indices are -1 when absent.
struct VisSelDialog {
  int elemlist = -1;               // list of the file's (or library's) elements
  int projlist = -1;               // list of the project's elements
  int liblist = -1;                // list of the libraries of the library directory
  int image = -1;                  // image item showing pixmap area `area`
  int liblabel = -1;               // label "Bibliothek '%s' :"
  int patfield = -1;               // field showing the element pattern
  int info[4] = {-1, -1, -1, -1};  // info label items (their texts are the info buffers below)
  int cls = 0;                     // element class
  int area = 0;                    // pixmap area of the preview (2..31; 0 none)
  double pw = 0, ph = 0;           // preview size in columns and rows
  int pixw = 0, pixh = 0;          // pixel size of the area
  char file[201] = "";             // the dialog's design file
  char libdir[201] = "";           // library directory (with its trailing "/")
  char pattern[261] = "";          // element pattern
  char previewfile[201] = "";      // the file the preview last showed
  char infotext[4][VIS_INFOLEN] = {};
};
extern VisSelDialog vis_seldialog;

// vis_elemlist: empties the name list and fills it with the elements of class cls in file
// whose names match pattern (every element for an empty pattern or one with "*", "?" or "#",
// in directory order; otherwise the one element of that exact name), each with the comment
// "(dd.mm.yyyy / hh:mm:ss)" and key "yyyymmddhhmmss" when it carries a date. For classes below
// 4096 the extra text is the element's comment (class + 8192, at most 200 bytes) and, with
// refs, its reference text (vis_elemrefs). A missing or empty file gives an empty list and 0;
// a database failure shows its message and gives -1.
int vis_elemlist(const char *file, int cls, const char *pattern, int refs);

// vis_dialrefs: appends to out (limit bytes with the terminating zero) the first element of
// class refcls in the open file that refers to element (cls, name): "(name)"; a second
// referrer turns the closing parenthesis into ",...)" and ends the search. 0; -1 when a
// reference table cannot be read for lack of memory.
int vis_dialrefs(char *out, DdbHandle h, const char *name, int cls, int refcls, int limit);

// vis_elemrefs: the reference text of element (cls, name) by the referring classes of its
// class (part: layouts; padstack: parts, traces, layouts; ...). out: limit bytes. 0 or -1.
int vis_elemrefs(char *out, DdbHandle h, const char *name, int cls, int limit);

// vis_selpreview: the modal action callback of the element selection dialogs: shows the
// preview of the element reported by the element, project or library list (vis_seldialog).
void vis_selpreview(int slot, int action, int flag, int value, const char *text);
