// The file contents listing that the window programs share: the names of the elements of one
// class in a design file, with their comments in a resizable dialog, or without them page by page
// in the text window when no dialog can be shown (a queued User Language answer). The comment
// reader and writer serve the programs' element commands as well.
//
// What differs per program:
//   class popup     led_shellops().contentsclass (the class code or -1); null: led_askclass
//   fixed files     led_shellops().contentsfile (classes read from a file of the program
//                   instead of an asked design file); null: every file is asked
//   dialog key      led_st().profile.dlgcontents (the key of the dialog's remembered size)
//
// Comment element of an element (class c below 4096): class c + 8192, same name, tokens
//   int 1, string comment (at most LYT_COMMENTMAX bytes), int 0
#pragma once

#include <string>
#include <vector>

#include "ddb.h"

constexpr int LYT_COMMENTMAX = 200;  // bytes of an element comment
constexpr int LYT_COLUMNWIDTH = 20;  // characters of one name column of the prompt listing

// Texts of the listing (keys EFLCONT*).
enum LedContentsMsgId {
  LED_CT_TITLE,  // "Dateiinhalt"
  LED_CT_FILE,   // "Datei : %s"
  LED_CT_TYPE,   // "Typ : %s"
  LED_CT_HEAD,   // "Typ : %s / Datei : %s"
  LED_CT_NAME,   // " : %s"
  LED_CT_END,    // " - Ende -"
  LED_CT_COUNT
};
// led_contentsmsg: the text of a slot (a printf format where it has conversions); "" outside.
const char *led_contentsmsg(int id);
// led_contentskey: the key of a slot ("EFLCONTTITLE"); "" outside the table.
const char *led_contentskey(int id);

// The dialog's default and least size in columns and rows (its key is the program's).
constexpr double LED_CONTENTS_W = 61.8, LED_CONTENTS_H = 15.4;
constexpr double LED_CONTENTS_MINW = 40, LED_CONTENTS_MINH = 6.2;

// led_filecontents: class from the program's popup (cancel ends; a class without display name
// ends), the file (the program's fixed file of the class, else asked with vis_askddbfile; a
// cancel ends), then the listing: the dialog with "Datei : %s", "Typ : %s" and the lines "<name>
// <comment>" (or the name alone), or in the text window "Typ : %s / Datei : %s" and the names as
// " : %s" in columns of LYT_COLUMNWIDTH characters, page by page, " - Ende -" last. 0, or -1
// after the database error message (the file is closed) or a cancel.
int led_filecontents();

// lyt_readcomment: the comment of element (cls, name) of the open file h into comment
// (LYT_COMMENTMAX + 1 bytes): "" when there is no comment element. 0, or -1 with ddb_error: 6
// (file and element recorded) when the element does not start with int 1 and a string, or the
// string is longer than LYT_COMMENTMAX bytes; the database's code on other failures.
int lyt_readcomment(DdbHandle h, int cls, const char *name, char *comment);
// lyt_writecomment: writes (replacing) the comment element of (cls, name) into the open file h.
// 0, or -1 with ddb_error: the element is then left unfinished, and closing the file discards
// it (the older comment stays).
int lyt_writecomment(DdbHandle h, int cls, const char *name, const char *comment);

// led_findref: the first element of class refcls in the open file h (in name order) whose
// reference table holds (cls, name) (exact comparison): 1 with that element's name in by
// (DDB_NAMELEN + 1 bytes), 0 when none does, -1 with ddb_error. The file stays open.
int led_findref(DdbHandle h, int refcls, int cls, const char *name, char *by);

// Library update report. Records of the copied and missing elements go into the sorted name
// list (vis_namelist) as "%d %d %s" (status, sort class, name) with the text "<class display
// name> <name>" as comment, so copied elements come first, each group by class and name.
enum { LED_UPD_COPIED = 0, LED_UPD_MISSING = 1 };
// The report's texts: heading (class display name, element, target), source, the copied list's
// title, the count when all were found ("%d"), the counts when some were not ("%d", "%d"), the
// missing list's title.
struct LedUpdateTexts {
  const char *head, *source, *copied, *all, *some, *missing;
};
// led_updaterecord: records one element (sortcls orders it, cls names it). 0, or -1 when memory
// runs out.
int led_updaterecord(int status, int cls, int sortcls, const char *name);
// led_updatelines: the report of (cls, name) in target from source after the records: heading,
// source, an empty line, the copied elements, then the count, or the counts, an empty line and
// the missing elements.
std::vector<std::string> led_updatelines(const LedUpdateTexts &t, int cls, const char *name,
                                         const char *target, const char *source);

// lyt_filelist: the elements of class cls in file in name order (the selection dialogs' name
// list, which this empties first); with comments set each line is "<name> <comment>", or the
// name alone when the element has no readable comment. 0, or -1 with ddb_error.
int lyt_filelist(const char *file, int cls, int comments, std::vector<std::string> *lines);
// lyt_namecolumns: the prompt listing's lines: names as " : <name>" in columns LYT_COLUMNWIDTH
// characters wide, as many in a line as fit in cols (at least one).
std::vector<std::string> lyt_namecolumns(const std::vector<std::string> &names, int cols);
