// The attribute name and value prompts of the attribute commands and the name pattern question
// of a symbol, on the message line or in list menu 117 (answers may come from the interaction
// queue). The abort answer (the single character 0x03) is a cancel.
#pragma once

#include <string>
#include <vector>

#include "sed_types.h"

// sed_askattrname: one of names (the attribute names the command collected) into name (41
// bytes), paged by 12 in list menu 117: the names from the current position, then "%&Vorherige"
// when the page is not the first, "%&Naechste" when more follow, and "%&Abbruch"; the paging
// entries show the menu again. 0 with name; "%&Abbruch" or a cancel give -1.
int sed_askattrname(char *name, const std::vector<std::string> &names);
// sed_askattrvalue: "Attribut Wert ? " with value (201 bytes; the current value in) as the
// editable default, at most 200 characters. 0 with the answer (also an empty one); -1 cancelled.
int sed_askattrvalue(char *value);
// sed_namepatdialog: "Namensmuster fuer Symbol '%s' (%s) ? " with the loaded element's name and
// the default: the current pattern (at most 20 characters shown) or "n????". An empty or
// cancelled answer gives -1; the answer checked and normalised (sed_checknamepat) into answer
// (41 bytes) gives 0, a rejected one "Ungueltiger Name!" and -1.
int sed_namepatdialog(char *answer, const char *current);
// sed_symattrdialog: the attribute dialog (placement 1011, 70 columns, "Attribute von '%s'") of
// the named placement of node: the message line "Log. Name : %s, Layoutname %s, Makro : %s.";
// the macro's attribute names (the services' collection; none: "Symbol '%s' ('%s') besitzt
// keine Attribute!" and -1), 12 rows a page of "Kein Wert" (empties the row), the value (200
// characters) and ": <name>", with OK, Cancel, "Vorherige" and "Weitere" (paging keeps the
// edits; disabled on the first or last page). OK begins the undo step "Wert &zuweisen" and sets
// every changed value (an empty one removes the attribute), the symbol erased first and drawn
// after; the pending tag updates run after each change and end the changes on a failure; a
// failed change is the memory message and -1. 0 after OK, -1 cancelled, refused or failed.
int sed_symattrdialog(SedNode *node);
