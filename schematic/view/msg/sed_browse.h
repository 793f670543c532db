// The two selection dialogs of the schematic commands: the net name browser and the macro
// browser. When the window library refuses dialogs (the first queued interaction carries the
// keep flag) the net name comes from the message-line prompt, so that queued answers feed it.
#pragma once

#include <string>
#include <vector>

// sed_sheetfilter: whether the plan list (plan names separated by ",", as the net reference
// table keeps them) passes the sheet filter name: 1 for an empty list, an empty name or a list
// that ends with "." (cut at its length limit, so that any plan may be missing from it); else 2
// when name is the list's first entry, 1 another entry, 0 absent (whole entries compared).
int sed_sheetfilter(const char *list, const char *name);
// sed_netbrowserrows: the list of the net name browser: the loaded plan's own net names (global,
// named, not generated, not "?...") merged in name order with the net reference table's nets
// and buses (not their signals), names upper-cased:
//   a reference entry before the next own name  "%s (extern: %s)" / "%s (Bus extern: %s)"
//   an own name with a reference entry           "%s (global: %s)" / "%s (Bus global: %s)"
//   an own name without one                      "%s (lokal)"
//   the reference entries after the last own name "%s (extern: %s)"
// The second "%s" is the entry's plan list. pattern (lower case, "" none) keeps the names it
// matches (utl_wildmatch); sheet ("" none) keeps the reference entries that pass sed_sheetfilter
// with it and the own names only when it is the loaded plan. names receives the plain name of each
// row.
std::vector<std::string> sed_netbrowserrows(const char *pattern, const char *sheet,
                                            std::vector<std::string> *names);

// sed_netbrowser: the net name as a dialog (placement 1008) titled "!Netzname ? ", or "!Netzname
// (%s) ? " with name (SED_LASTNETMAX + 1 bytes, in: the default), showing "Netzname :", the
// field (preset with name or the last net name, upper-cased), the rows above, OK, Cancel,
// "&Muster", "Blattfilter" and "Makroliste".
//   - OK with "*" or "?" in the field, or "&Muster": the field (lower-cased) becomes the list's
//     pattern, an empty one removes it; the dialog comes again.
//   - "Blattfilter": a plan of the loaded design file chosen in the element selection filters
//     the list; an empty choice removes the filter.
//   - "Makroliste": the macro browser of labels (sed_askmacro) answers instead.
//   - a double click on a row puts its name into the field; the dialog comes again.
//   - OK: an empty field takes the last net name; the answer normalised (vis_inputname) becomes
//     name and the last net name, or "Ungueltiger Name '%s'!" and -1. Cancel gives -1.
// With dialogs refused, sed_asknetname answers. 0 or -1.
int sed_netbrowser(char *name);

// Item helpers of the dialogs of this folder. sed_dialrows: a list row item per text (values 0,
// 1, ...); false when memory ran out. sed_dialnomem: empties the item list and shows the memory
// message; -1.
bool sed_dialrows(const std::vector<std::string> &rows);
int sed_dialnomem();

constexpr int SED_MACRONAMEMAX = 40;  // bytes of a macro name (buffer: one more)

// sed_askmacro: the macro browser, a dialog (placement 1009) titled "!" and title: "Makroname :"
// and the field with name (upper-cased with upper; with upper and an empty name the kept label
// macro), "%smakros in Projekt :" (class name) with the class's elements of the loaded design
// file and, with a library file, "%smakros in Bibliothek :" with the library's, in name order;
// choosing a row fills the field. A missing library file lists nothing; another design
// database error shows its message and gives -1. Cancel gives -1. OK: an empty field with upper
// takes the kept label macro when there is one; the text normalised (vis_inputname) into name,
// or "Ungueltiger Name '%s'!" and -1. With dialogs refused -1. 0 with name.
int sed_askmacro(const char *library, const char *title, char *name, int cls, int upper);
