// The symbol and label commands of menu 3 and the name and attribute text moves of menu 6: they
// work on placed symbols, labels and module ports (a label whose placement name begins with "?",
// shown without it), on the pins of a placed symbol and on the name and attribute texts.
//
// Every command runs on the loaded element, asks on the message line and with the pointer, and
// changes the figure list only by new versions of nodes and objects inside its own undo step: a
// command that ends early after its undo commit leaves no partial change. Results: 0, or a
// negative value when it ended without a change (refused, cancelled or failed, each reported).
// Units: positions in internal units (1/960 inch), angles in radians.
#pragma once

#include "sed_types.h"

// sed_movesym (304): moves a placed symbol, label or port with the placement engine; its
// attachments and rules follow, and its connections when signal routing is on.
int sed_movesym();
// sed_delsym (305): deletes a placed symbol, label or port ("Symbol '%s' geloescht.", ...).
int sed_delsym();
// sed_renamesym (306): renames a placed symbol, label or port; tag links to a renamed symbol are
// rewritten, the layout reference ("$") is dropped, "inival" name attributes follow.
int sed_renamesym();
// sed_assignvalue (307): sets attribute values of a placed symbol, one name and value at a time.
int sed_assignvalue();
// sed_setnamepat (309): the name pattern of the loaded symbol.
int sed_setnamepat();
// sed_showlogic (310): shows the logical definition of a placed symbol or label, or of the
// loaded symbol or label element.
int sed_showlogic();
// sed_assigntags: links the tag pins of the placed tag symbol node (null: picked) to their
// targets; onlyunlinked visits only the pins without a link. 311 runs it with (null, 0); a symbol
// placement with the new node and 1. *out (when given) the placement's last version.
int sed_assigntags(SedNode *node, int onlyunlinked, SedNode **out = nullptr);
// sed_movepin (313): moves a pin of a placed symbol within the symbol's box.
int sed_movepin();
// sed_movenametext: 605 (mode 0, the name text of a placement) and 607 (mode 1, an attribute
// text): the text placed anew, stored as a text position record of the placement.
int sed_movenametext(int mode);

// sed_withtextpos: a new version of the placed symbol or label of node with rec first on its
// attachments instead of an older text position of the same key and name; node erased and
// retired, the new version drawn. The new node, null after the memory message.
SedNode *sed_withtextpos(SedNode *node, const SedTextPos &rec);
// sed_symrelpos: the text position record of a text at (tx, ty) with angle ta and mirror tm for a
// placement at (px, py) with angle pa and mirror pm on a macro with origin (ox, oy): the
// placement's transform undone and the origin added (the inverse of the placement's transform of
// its macro's points).
void sed_symrelpos(double tx, double ty, double ta, int tm, double px, double py, double pa, int pm,
                   double ox, double oy, SedTextPos *out);
// sed_pctdouble: text with every "%" doubled into out (size bytes, cut at a whole character);
// the length written.
int sed_pctdouble(const char *text, char *out, int size);

// sed_textmoveformat: the prompt format of the text move (mode 0 name, 1 attribute attr of the
// placement name) into out (size bytes): three "%s" left for the text placement (kind, text,
// size), the names kept plain (at most 40 bytes each, their "%" doubled).
void sed_textmoveformat(int mode, const char *attr, const char *name, char *out, int size);

// sed_symwire: the handlers of 304 to 307, 309 to 311, 313, 605 and 607 in the command table.
void sed_symwire();
