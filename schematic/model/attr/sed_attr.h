// Schematic data model: attribute names and values of placed symbols.
//
// Every attribute value of a placement is an object of kind 6 (SedAttrVal) on the placement's
// attachment chain (its first chain, ending in the placed macro); its first link is an interned
// attribute name (kind 7, SedAttrName). Names are unique and compared byte for byte; the list of
// all names runs through prev and next from sed_tab.attrhead, new names at its head. A name is
// created with reference count 0 and counted up by every value, text and tag that links to it.
//
// A value belongs to the whole part (pin -1) or to one pin: a named placement inside the placed
// macro, found by name on the placement's chain, which runs on past the macro into the macro's
// contents. With a design variant v > 0 ("variant" of the plan) the value of attribute "name" for
// that variant is stored under ldm_variantname(name, v).
#pragma once

#include "sed_types.h"

// sed_attrname: the attribute name object of that name, created at the head of the list when
// missing. -1 on lack of memory.
int sed_attrname(const char *name);
// sed_findattrname: the same lookup without creation; -1 when there is none.
int sed_findattrname(const char *name);
// sed_textattrlink: a text object (kind 17) whose text begins with "$" and that has no first link
// yet is linked to the attribute name of its whole text (one reference more). 0, or -1 on lack of
// memory; other objects are left alone.
int sed_textattrlink(int object);

// sed_placepin: the named placement of that name on the placement's chain (its attachments, the
// macro and the macro's contents), -1 when there is none.
int sed_placepin(int place, const char *pin);
// sed_getattr: 0 with *value = the part value (pin -1) of the attribute on the placement's chain
// up to its macro. Without a variant the first value found; with variant v > 0 the first value
// of the variant name, else the last value of the plain name; -1 when none (then *value is null
// under a variant, else untouched).
int sed_getattr(int place, const char *name, const char **value);
// sed_getpinattr: 0 with *value = the first value of the attribute attached to pin `pin` of the
// placement; -1 when the pin or the value is missing. No variant handling.
int sed_getpinattr(int place, const char *pin, const char *name, const char **value);
// sed_attrvalcb: the attribute callback registered with the rule system (RulAttrFunc). Answers
// for rule class 1 while a plan is loaded: the live node whose rule object number is num must
// show a named placement carrying the attribute (sed_getattr); type 0 gives the value as a
// decimal integer, 1 as a real number (utl_atofsi: "4,7k" is 4700), 2 the text. 0, also when
// nothing is found (outputs untouched); -1 for another type.
int sed_attrvalcb(int cls, int num, const char *name, int type, int *ival, double *dval,
                  const char **sval);
// sed_copyplcattrs: copies the attribute values and, with textpos, the text positions of the
// source placement's chain (up to its macro) onto the destination's chain: the copies come first,
// in source order, in front of what the destination holds. Nothing when an index is negative. 0,
// or -1 on lack of memory (the copies made so far stay linked).
int sed_copyplcattrs(int dst, int src, int textpos);
// sed_attachtextpos: rebuilds the attachments of the node's placement from the source placement,
// for a new version of a placed symbol:
//   1. the node's text positions and attribute values are unlinked (one reference less each);
//   2. the source's text positions (only with textpos; a position whose key equals key is left
//      out when key is 0 or its name equals name; key -1 leaves nothing out), attribute values
//      (except those of attribute name skipname >= 0) and tags (except those of tag pin
//      skippin >= 0) are copied in source order to the head of the chain. A tag whose target name
//      equals oldtarget (when given) gets newtarget; every copied tag is unresolved with the node
//      as owner.
// 0, or -1 on lack of memory.
int sed_attachtextpos(SedNode *node, int src, int skipname, int skippin, int textpos, int key,
                      const char *name, const char *oldtarget, const char *newtarget);
// sed_pinattrval: during a walk at the marker level of a pin: the value of attribute "$" that the
// enclosing symbol's placement attaches to that pin, else null.
const char *sed_pinattrval();
// sed_attrvalname: the attribute name of an attribute value object, "" without one.
const char *sed_attrvalname(int value);
