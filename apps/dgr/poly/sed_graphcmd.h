// Graphic and text commands of the schematic editor that change a picked polygon or text at
// once, and the element boundary corners. Each returns 0, or -1 when it ends without a change
// (failed pick, refusal, cancel; the reason shown).
#pragma once

// sed_delpoly (506): a picked polygon deleted, "%s geloescht." with its type name.
int sed_delpoly();
// sed_delcorner (511): a picked corner deleted (sed_polycornerdel); too few points left delete
// the whole polygon ("%s geloescht."), else "%s Ecke geloescht.". Graphic and dotted lines stay
// open lines.
int sed_delcorner();
// sed_deltext (604): a picked text deleted, "Kommentartext '%s' geloescht." or "Standardtext
// '%s' geloescht.", undo step "Text &loeschen" with the text.
int sed_deltext();
// sed_setboundary: the upper right (803, upper 1) or lower left (804) corner of the element
// boundary from a point input, refused with "Der definierte Arbeitsbereich ist ungueltig!" when
// it lies beyond the other corner in both axes; the boundary then grows around every element and
// lives in the current undo level without a step of its own.
int sed_setboundary(int upper);
// sed_graphwire: 500 to 511, 600 to 604, 803 and 804 wired into the command table.
void sed_graphwire();
