// Schematic data model: the part list entries of a plan (class 850, one element per part, named
// like the part) and the logical netlist of a plan (class 901, named like the plan).
//
// Part list entry: records by int tag, ended by 0 (name: at most 40 bytes, value: 200):
//   1  plan name                              always the first record
//   2  attribute name, value                  a part attribute; "$llname" (the symbol macro's
//                                             name) is written last and ignored when read
//   3  pin name, attribute name, value        a pin attribute (read back only for "$" names)
//   4  int tag type, three names              a tag link: for a placed tag symbol the tag pin,
//                                             the target name and the value
//   0
// Entries: a placed symbol (1 plan, its attributes, pin attributes and tag links in attachment
// order, 2 "$llname"; none for a part named "#"); a net attribute label "#LAB/" + label name +
// plan name (1 plan, 4 3 "#" label ""); the entries the netlist writer collects for tag
// constructs ("#PP", "#NP", "#B": 1 plan, the node's attachments, 4 kind and three names); a new
// part (1 plan).
//
// Logical netlist (format 3): int 3; [int 4, block name, int block kind when the kind is not 1];
// net records int 1, name, int number, int 0; symbol records int 2, name, macro name, int pin
// count, attribute items (int 3, name, value), int 0, then the pins: name, int number (-1
// unconnected), int 0; virtual symbols int 5, name; int 0. Net records come from the net name
// table (global names, and the hierarchical names "bus.member" of scoped names); netlist tag
// symbols before all other symbols; generated names "#LAB/" + label + plan, "#B%08x%08x" + plan
// (a label on a bus), "#PP%d_" and "#NP%d_" + plan (part and net area tags), cut to 40 bytes.
#pragma once

#include "ddb.h"
#include "sed_types.h"

// An entry collected by the netlist writer.
struct SedPartInfo {
  char name[SED_NAMELEN + 1];  // the generated element name
  int kind;                    // 1 part area, 3 label or unnamed pin, 4 symbol pin
  char first[SED_NAMELEN + 1], second[SED_NAMELEN + 1], third[SED_NAMELEN + 1];
  SedNode *node;
};

// sed_writepartattrs: tags 2, 3 and 4 for the attribute values and tag links of a placement.
// 0, or -1 with ddb_error.
int sed_writepartattrs(int object, DdbHandle h);
// sed_writepartsym: the entry of the node's placed symbol or net attribute label (nothing for
// other nodes and for a part named "#"). 0, or -1 with ddb_error.
int sed_writepartsym(DdbHandle h, SedNode *node, const char *plan);
// sed_writepartsyms: the entries of every placed symbol and net attribute label (group mode: of
// the group's nodes). 0, or -1 with ddb_error.
int sed_writepartsyms(DdbHandle h, int groupmode, const char *plan);
// sed_writepartinfo: one collected entry (replacing an old one). 0, or -1 with ddb_error.
int sed_writepartinfo(DdbHandle h, SedNode *node, int kind, const char *name, const char *first,
                      const char *second, const char *third, const char *plan);
// sed_newpartinfo: the entry of a new part: 1 plan, 0.
int sed_newpartinfo(DdbHandle h, const char *part, const char *plan);
// sed_freepartname: into out (41 bytes) the first name of pattern from start (ddb_freename) that
// no part list entry (850), no name marker (250) and no placed symbol of the loaded element uses
// (a plan whose file lacks entries must not get a second part of one name). 0, or -1 with
// ddb_error (128 when no name is free).
int sed_freepartname(DdbHandle h, const char *pattern, char *out, int start);
// sed_readpartplan: 1 with the plan of the part's entry, 0 when it has none (ddb error 128), -1
// with ddb_error (6 when the first record is not tag 1).
int sed_readpartplan(DdbHandle h, const char *part, char *plan);
// sed_readpartsyms: the attribute values and tag links of the placed symbols from their entries
// (merged: only the nodes created by the merge, marked SED_NODE_MARK1), put in file order at the
// head of each placement's chain. 0, or -1 with ddb_error (6 an unknown tag, 1 lack of memory).
int sed_readpartsyms(DdbHandle h, int merged);

// The entries collected by the netlist writer.
void sed_addpartinfo(const SedPartInfo &info);  // may throw std::bad_alloc
int sed_partinfocount();
const SedPartInfo *sed_partinfo(int k);
void sed_freepartinfo();

// The pairs (old name, new name) of the renaming after a merge, sorted by old name.
// sed_findrename: the new name of an old one, null when missing.
const char *sed_findrename(const char *old);
int sed_addrename(const char *old, const char *name);
void sed_freerenames();

// sed_writelognet: the logical netlist into the element open for writing on h. 0, or -1 with
// ddb_error: the failing write's, 1 when a walk failed, 7 when a hierarchical net name exceeds
// 40 bytes or 8 levels (the two names kept: sed_lognetnames).
int sed_writelognet(DdbHandle h);
// sed_lognetnames: the parent and child names of the last hierarchical name error ("" none).
void sed_lognetnames(const char **parent, const char **child);
