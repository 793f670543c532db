// cam's aperture table in memory (900 entries of class 500, cmp_apt.h) with its name, and the
// commands that load, save, delete and list the tables of the aperture library cam.dat.
#pragma once

#include "cmp_apt.h"

// cmp_apttable: the 900 entries (index 0 is entry 1).
CmpAperture *cmp_apttable();
// cmp_aptname: the current table name (41 bytes, empty before the first load).
char *cmp_aptname();
// cmp_aptreset: every entry empty; the list of additional line widths (double parameter 0)
// emptied too.
void cmp_aptreset();
// cmp_aptload: loads table name of cam.dat (or of its companion in the alternative
// configuration directory). Entries are read into a scratch table; table, line widths and name
// change only when the element was read whole. A "standard" missing from cam.dat itself is no
// failure (0, nothing changes); another missing table or a read failure shows the database
// error, more than 900 entries "Gerber Blendentabelle Ueberlauf (%d>%d)!". Unless silent
// "Gerber Blendentabelle '%s' geladen.". 0 or -1.
int cmp_aptload(int silent, const char *name);
// cmp_aptsave: writes the table as name into cam.dat (900 entries);
// "Gerber Blendentabelle unter '%s' gespeichert." or the database error. 0 or -1.
int cmp_aptsave(const char *name);
// cmp_aptdelete: deletes table name from cam.dat after "Gerber Blendentabelle '%s' loeschen ?"
// (J/N): "Gerber Blendentabelle '%s' geloescht."; a missing table or another failure shows the
// database error. 0 (also when the answer was no) or -1.
int cmp_aptdelete(const char *name);
// cmp_aptdir: the names of the tables in cam.dat in name order: in a dialog
// ("Blendentabellenverzeichnis", the label "Vorhandene Blendentabellen :" over one read-only
// text) when the window library offers dialogs, else on the text screen (the heading on line 0,
// " : <name>" in columns of 20 characters from line 2, " - Ende -" after the last). 0 or -1.
int cmp_aptdir();
// cmp_aptdialog: the list dialog of 301 ("%Blenden &aendern"): a page of entries (columns of 44
// dialog columns, 1..4 of them, rows 1..25, from the dialog's kept size), the unit (mm, mil),
// the listing, the sorts by D-code, type and size, the previous and next page, OK and Cancel.
// Cancel ends without change; every other button and the unit check the page (cmp_aptpagecheck)
// and write it back (cmp_aptpagestore) first, so that the page shown again in the other unit
// keeps what was typed. 0, or -1 when it cannot be
// built.
int cmp_aptdialog();
// cmp_aptpagecheck: count entries of a page as typed (page) for table entries indexes (0-based):
// a used entry (D-code 10 or more) of type 1..4 whose x size (or, for an area, y size) is below
// 0.001 mm gives "Index %d : ungueltige Blendengroesse definiert!", a D-code another entry uses
// (on the page as typed, elsewhere as stored) "Index %d : D-Code %d doppelt definiert (bei Index
// %d)!" with the later and the earlier number, both in error boxes. 0, or -1 after a box.
int cmp_aptpagecheck(const CmpAperture *page, const int *indexes, int count);
// cmp_aptpagestore: writes a checked page back: a D-code below 10 empties the entry, type 0
// takes sizes 0, shapes other than the area take y = x.
void cmp_aptpagestore(const CmpAperture *page, const int *indexes, int count);
// cmp_aptwire: the handlers of 301 (the list dialog or the text-screen editor), 303 (load, asking
// the name), 304 (save), 305 (delete) and 306 (directory).
void cmp_aptwire();
// cmp_aptsort: heap sort of all 900 entries: order 0 ascending D-code, 1 type and mode, then x
// and y size, 2 x and y size; ties by D-code, empty entries last.
void cmp_aptsort(int order);
// cmp_apttext: the table as text ("/* Index D-Code Typ Dimension(en)(mm) Modus */", an empty
// line, one line per entry) read-only in a dialog titled "Blendentabelle". 0 or -1.
int cmp_apttext();
// cmp_aptedit: the text-screen editor of the table ("Blenden ( Nummer : D-Code Typ Groesse
// Modus ) :" on line 0, the entries from line 2 in columns of 37 characters filled top-down,
// columns x (screen lines - 3) a page; "Window zu klein!" without room): asks an entry number
// ("+" and "-" turn the page, an empty answer ends and redraws the work area), then its shape
// ("-srqta"; "-" empties it), its sizes (area x and y, others one), its mode ("afl") and its
// D-code (asked again while outside 10..999 or used by another entry). An empty or cancelled
// answer keeps its field; a shape 1..4 whose size lies outside 0.001..50 mm becomes type 0
// without sizes; an entry left without D-code is empty. 0, or -1 without room.
int cmp_aptedit();
