// Logical netlist input and symbol attribute data of a packager run: which plans and blocks the
// design holds and which symbols they name (class 901), the attributes, pin attributes and tag
// links of every symbol (class 850), the groups of symbols that belong to one layout part, and
// the attribute lists of the symbol being packaged.
//
// Logical netlist (class 901, named like the plan):
//   int 3                                   format
//   [int 4, string block (40), int kind]    block header: kind 0 numbered, 1 top, 2 single
//                                           (without header: no block name, kind 1)
//   records until int 0:
//     1  string net (40), int local number, int 0
//     2  string symbol (40), string macro (40), int pin count n,
//        {int 3, string name (40), string value (200)} until int 0   attributes
//        n x {string pin (40), int local number,
//             {int 4, string name (40), string value (200)} until int 0}   pin attributes
//     5  string symbol (40)                 a symbol without macro
// Part list (class 850, named like the symbol): records until int 0:
//     1  string plan (40)
//     2  string name (40), string value (200)                 a part attribute
//     3  string pin (40), string name (40), string value (200)  a pin attribute
//     4  int type, string first (40), string second (40), string pin (40)   a tag link
//        (type 1 symbol, 2 pin, 3 net name, 4 net at a pin)
//
// Failures: a format other than 3 or an unknown record kind of a netlist is the counted error
// "Ungueltiges logisches Netzlistenformat"; a net record whose third integer is not 0, an
// attribute record of another kind or an unknown part list record is database error 6; other
// database errors give their message (pkg_dberror). Every failure returns -1, which stops the
// run before packaging.
#pragma once

// pkg_readlognet: every logical netlist of the design file, in name order: a sheet per
// element (plan, block name and kind; a kind other than 1 marks a sub-sheet, packaged only
// when called) and the symbol data entry of every symbol named (the first plan that names a
// symbol keeps it). 0 or -1.
int pkg_readlognet(const char *design);

// pkg_readsymdata: the part list of every symbol of the symbol data (its lists unless it has
// them already; part and pin attributes named "$" and "$llname" are left out; tag links are
// registered with the symbol and the plan read before them); then the groups. A missing part
// list is the counted error "Attributdaten zu Symbol '%s' Blatt '%s' nicht gefunden". 0 or -1.
int pkg_readsymdata(const char *design);

// pkg_groupkey: the group key of a symbol's attributes: the value of the first one named
// "$rpname", "$rbname" or "$vgrp" reduced to its first word in lower case; the symbol name when
// there is none or nothing is left of its value.
const char *pkg_groupkey(int symdata);

// The attribute lists of the symbol being packaged (pkgtab.curattrs, pkgtab.curpinattrs).
// pkg_symattr: the value of the attribute named exactly name, copied with at most len bytes
// into out (len + 1 bytes); its index, or -1.
int pkg_symattr(const char *name, char *out, int len);
// pkg_groupattr: the value (blanks trimmed, at most len bytes) of the attribute name in the
// first symbol of the group of key that has it with a non-blank value. 0 or -1.
int pkg_groupattr(const char *key, const char *name, char *out, int len);
// pkg_setsymattr, pkg_setsympinattr: replace the value of an entry or append one.
void pkg_setsymattr(const char *name, const char *value);
void pkg_setsympinattr(const char *pin, const char *name, const char *value);
