// Copy-on-change of placed figures: a new version of a placed symbol for an attribute value or a
// tag pin's data, a new version of a text for a new string, the rule carry-over every new version
// needs (with the id renumbering of copied figures), the evaluation of tag symbols and the list
// of a placement's user attribute names.
//
// A changed figure is never edited in place: the change makes a new object and node, and the old
// node is retired at the working undo generation, so that the command's undo step takes it back.
#pragma once

#include <string>
#include <vector>

#include "sed_types.h"

// The removal value: an attribute value of this one byte removes the attribute.
inline constexpr const char *SED_ATTRREMOVE = "\001";

// sed_setattr: the placed symbol of node with attribute name set to value (cut to 200 bytes; the
// removal value removes it). base 1 sets the base value; 0 the value of the plan's variant (its
// variant form of the name, ldm_variantname). draw bit 1 erases the old node, bit 2 draws the new
// one. 1 changed (*out the new node, the old one retired); 0 nothing to do (no placed symbol, the
// removal of a value the placement does not carry, a name without variant form); -1 lack of
// memory or a rule failure (the message left to the caller).
int sed_setattr(SedNode *node, const char *name, const char *value, SedNode **out, int base,
                int draw);
// sed_placeversion: a new version of the placed symbol or label of node on macro (its reference
// count raised), at its sorted place, with the name text and attribute positions, values and tags
// carried over; the old node stays and the rules are not copied yet. Null on lack of memory
// (nothing linked).
SedNode *sed_placeversion(SedNode *node, int macro);
// What sed_placecopy changes on the way: the macro (-1 the node's own), the name (null kept), the
// attribute value of attribute name object skipattr and the tag link of tag pin skippin left
// out (-1 none), the text positions of key (0 every name text position, 1 the one named keyname;
// -1 none) left out, tag links to oldtarget (null none) pointing at newtarget instead.
struct SedPlaceCopy {
  int macro = -1;
  const char *name = nullptr;
  int skipattr = -1, skippin = -1;
  int key = -1;
  const char *keyname = "";
  const char *oldtarget = nullptr, *newtarget = nullptr;
};
// sed_placecopy: a new version of the placed symbol or label of node as copy says, at its sorted
// place with the attachments carried over (the old node stays, the rules are not copied yet).
// Null when node shows no named placement or on lack of memory (nothing linked).
SedNode *sed_placecopy(SedNode *node, const SedPlaceCopy &copy);
// sed_settagpin: the placed symbol of node with the tag data of its tag pin pin (tag type 1..6)
// replaced by target s1 and value s2 (a new version, erased and drawn). 1 changed (*out), 0 not
// applicable, -1 lack of memory (database error code 1 set).
int sed_settagpin(SedNode *node, const char *pin, const char *s1, const char *s2, SedNode **out);
// sed_settext: the text of node replaced by a new version with text (head fields kept); 0, also
// when node shows no text; -1 after "Zu wenig Speicherplatz!".
int sed_settext(SedNode *node, const char *text);
// sed_copyrules: the new node takes the old node's flags and a copy of its rule attachment
// (renumbered while a copy stamp is set), then the rule values are read again. 0; -2 lack of
// memory in the rule system; -1 another rule failure (shown).
int sed_copyrules(SedNode *dst, const SedNode *src);
// sed_copystamp: the copy stamp of the running group copy ("%04d%02d%02d%02d%02d%02d"), empty
// outside one: the buffer both editors share (led_stamp.h, 15 bytes). The group copies set it and
// clear the window library's name list (vis_nameclr) when they begin, and empty it when they end.
char *sed_copystamp();
// sed_renumberids: the node's rule parameters "mtextid" and "measureid" that are set and not
// empty become "<stamp>_<k>", k numbering the distinct old values of one copy from 0 in the
// order met (window library name list, mode 4). 0, or -2 on failure.
int sed_renumberids(SedNode *node);
// sed_evaltag: a placed tag symbol (macro class 801, tag mode 1): its rules "tag_<macro>" are
// attached when it has none (a missing rule set flags it evaluated and leaves it alone); for
// each symbol tag of a symbol tag pin the symbol it names gets each of its user attributes that
// the rule "pin_<pin>" answers set (variant value, erased and drawn). The node is flagged
// evaluated (SED_NODE_MARK2) and no longer pending (SED_NODE_MARK1). 0, or -1 after the message.
int sed_evaltag(SedNode *node);
// sed_evaltags: on a plan: all 1 flags every node pending, all 0 does nothing unless a tag
// update is pending; then evaluates pending nodes not yet evaluated, from the head, until none
// is left, and clears the pending tag update. 0, or -1 at the first failure.
int sed_evaltags(int all);
// sed_tagpending: the tag update pending flag (set when a tag symbol got a new version).
int &sed_tagpending();
// sed_attrnames: the user attribute names (sed_isattrname, no variant forms) of the objects of
// the chain from first (its next links), sorted and unique, into the editor's attribute name
// list; the count.
int sed_attrnames(int first);
const std::vector<std::string> &sed_attrnamelist();
