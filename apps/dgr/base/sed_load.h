// The element load back end of dgr: the load of a named schematic element without questions,
// shared by User Language's vux_loadelem, the reload after a library update, the printing of
// plan lists and the interactive load command (which asks its questions first).
#pragma once

#include <string>
#include <vector>

// Event code of the load event program "_load".
inline constexpr int SED_EV_LOAD = 16386;

// sed_loadelem: loads element (cls, name) of file, in this order:
//   1. -2 for a class outside 800..803; -1 while a command runs or while another load runs (its
//      "_load" program included): nothing changes;
//   2. the names are taken in the entered forms (file name, element name as its first word in
//      lower case), bounded to 200 and 40 bytes; an element or file that is not there shows
//      the database error and gives -1: nothing changes;
//   3. a plan: the backannotation of the file is offered; a cancel gives -1;
//   4. the backup-written flag, the load message (mode and text) and the highlight mask are
//      cleared, the four macro name parameters set to their defaults;
//   5. the class parameter set is read (its failure reported at the end), the autosave clock
//      restarted and the colour table reloaded when the set named another one;
//   6. the element is read: 1 shows the font message, 2 the missing parts message (both count as
//      loaded); any other failure shows the database error and gives -1;
//   7. dropped areas are reported, the undo names, the net name search and the joined-pair list
//      emptied;
//   8. another design file than before: the highlight display is switched off and the
//      remembered highlights forgotten; the same file and a plan: every remembered highlight is
//      applied again; the same file and no plan: the highlight display is switched off;
//   9. the view shows the whole element (command id 101 meanwhile);
//  10. with the command depth one lower: "cache read on;" on the file, "_load", "cache off;";
//  11. the menu class is set, the joined pairs recorded and the connectivity updated (a failure
//      gives -1);
//  12. a failed parameter set read shows the database error and gives -1 (the element stays);
//  13. read result 0: load message mode 1 shows the text as status, mode 2 as error, otherwise
//      "%s '%s' Datei '%s' geladen.".
// 0 loaded, 1 loaded without its font, 2 loaded without some parts; -1, -2 above.
int sed_loadelem(const char *file, int cls, const char *name);

// sed_printload: the printer's load of a sheet: sed_loadelem marked as a print load, which asks
// no backannotation question and runs inside the printer command. Its results.
int sed_printload(const char *file, int cls, const char *name);
// sed_printsheets: the names of all elements of the loaded element's class in its design file,
// in natural order (utl_strcmpnum). 0, or -1 when the file cannot be read (ddb_error set).
int sed_printsheets(std::vector<std::string> *names);
