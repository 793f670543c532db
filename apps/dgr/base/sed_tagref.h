// The reference pick of a tag symbol's link: the symbol, pin, net or area the tag stands for.
#pragma once

// Tag modes of the links (entries of the tag mode popup).
enum {
  SED_TAGREF_SYMBOL = 1,
  SED_TAGREF_PIN = 2,
  SED_TAGREF_NET = 3,
  SED_TAGREF_NETPIN = 4,
  SED_TAGREF_NETAREA = 5,
  SED_TAGREF_PARTAREA = 6,
};

// sed_picktagref: picks the reference of a link of mode: 1 a placed symbol (its name), 2 and 4
// a pin of a placed symbol (the symbol's name, the pin's name in *name2), 3 a net (its first
// name in the net table that is not generated, "@..."), 5 and 6 a graphic area (the value of its
// "tag_netarea" rule). Modes 1, 2 and 4 refuse the tag symbol self ("Tagsymbol darf nicht auf
// sich selbst verweisen!") and pick again. After a failed pick popup 125: "&Weiter" picks again,
// "&Naechstes" gives 1, "%&Abbruch" and a cancel -1. 0 with *name and *name2 ("" when unused;
// valid until the plan changes); 1 at once for another mode; -1 also when memory runs out.
int sed_picktagref(const char *self, int mode, const char **name, const char **name2);
