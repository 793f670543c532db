// Selection dialogs: names of the name list, elements of a design file, elements of the project
// or a library, User Language programs and library parts.
//
// Each is a resizable parameter dialog with a name field, lists, pattern and sorting controls and,
// where the program registered one, a preview. Queued text answers of a User Language program
// are taken instead of opening the dialog; the library part and program selections then use the
// text prompts. A result text that holds "*" or "?" is no choice: it becomes the element pattern
// and the dialog is built again with the matching rows.
//
// Rows of the element lists: name [blank extra text] [blank date text when dates are shown];
// only entries whose name matches the element pattern (all when it is empty); the row value is
// the entry's index in the name list.
//
// The extra texts (comments and references) come from vis_elemlist.
#pragma once

#include <string>
#include <vector>

enum {
  VIS_PATLEN = 260,      // element pattern (bytes)
  VIS_SELNAMELEN = 40,   // element names (buffers of 41)
  VIS_SELFILELEN = 200,  // library files and program names (buffers of 201)
};

// Sort settings (vis_lib.selsetting, parameter 8): natural order, newest first; any other value
// the design file's directory order. vis_lib.listmode 1 shows the date texts; bit 0 of
// vis_lib.selsetting36 (parameter 36) shows the references in the element lists, bit 1 is the
// state of the library part dialog's second "Referenzen" check box.
enum { VIS_SORT_NATURAL = 2, VIS_SORT_NEWEST = 3 };

// State of the selection dialogs (process-wide).
struct VisSelState {
  int preview;                        // state of the "Vorschau" check box; 0 at start
  char pattern[VIS_PATLEN + 1];       // element pattern, emptied when a dialog starts
  char lastlib[VIS_SELFILELEN + 1];   // library of the last library part selection
  char lastprog[VIS_SELFILELEN + 1];  // last name chosen by vis_askprogname
};
extern VisSelState vis_sel;
// vis_selreset: start values.
void vis_selreset();

// --- Logic shared by the dialogs (no window) -------------------------------------------------

// One row of an element list: its text and its value (index of the name list entry).
struct VisSelRow {
  std::string text;
  int value;
};
// vis_selrows: the rows of the current name list: entries matching pattern (all when empty or
// null), extra text added, date text added when dates is non-zero.
std::vector<VisSelRow> vis_selrows(const char *pattern, int dates);
// vis_selsort: sorts the name list: VIS_SORT_NATURAL natural order, VIS_SORT_NEWEST newest first,
// 1 byte order, others leave the order.
void vis_selsort(int order);
// vis_selispattern: 1 when text holds "*" or "?" (a pattern, no choice).
int vis_selispattern(const char *text);
// vis_libpartsplit: an answer "lib/part" (a "/" after the first character): when the library
// directory holds lib (file-name form, ".ddb" appended when missing), libfile (201 bytes) gets
// its path and part the text after "/" (1); otherwise 0 and nothing changes. -1 after a message
// (empty library name: "Ungueltiger Name '%s'!"; directory and name beyond 196 bytes).
int vis_libpartsplit(const char *answer, const char *libdir, char *libfile, std::string *part);

// vis_dirlist: fills the name list (sorted by name) with the files of dir that are no folders,
// do not begin with "." and end in ext; ext beginning with "-": every file but the refused
// output extensions. With cls != -1 and a non-empty pattern only design files holding a matching
// element of class cls. 0; a directory without matching file gives an empty list. -1 after
// "Inhaltsverzeichnis '%s' Zugriff fehlgeschlagen!" (unreadable) or "Zu wenig Speicherplatz!".
int vis_dirlist(const char *pattern, const char *dir, const char *ext, int cls);

// --- The dialogs -----------------------------------------------------------------------------

// vis_askname: a name of the name list into name (capacity bytes + 1). prompt null: "Name ? ";
// a leading "!" makes the list multi-column. 0 with the name, -1 cancelled or failed.
int vis_askname(char *name, int capacity, const char *prompt);
// vis_askddbename: an element of class cls in file into name (41 bytes). 0 or -1.
int vis_askddbename(char *name, const char *file, int cls, const char *prompt);
// vis_askelemname: vis_askddbename with the default prompt.
int vis_askelemname(char *name, const char *file, int cls);
// vis_asklibelem: an element of the project or the library into name (41 bytes); fileout (201
// bytes or null) gets the file holding it; without it the name gets "?" (project) or "!"
// (library) in front. 0 or -1.
int vis_asklibelem(char *name, char *fileout, const char *project, const char *library, int cls,
                   const char *prompt, const char *projlabel, const char *liblabel, int libfirst);
// vis_asksymname: vis_asklibelem with the default prompt and labels.
int vis_asksymname(char *name, char *fileout, const char *project, const char *library, int cls,
                   int libfirst);
// vis_askprogname: a User Language program of the program database into name (201 bytes).
int vis_askprogname(char *name);
// vis_asklibpart: a part of a library of libdir into name (41 bytes) and libfile (201 bytes).
int vis_asklibpart(char *name, char *libfile, int cls, const char *libdir, const char *deflib,
                   const char *initial, int flag, const char *prompt);
