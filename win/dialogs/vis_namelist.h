// The name list of the selection dialogs: names with a date text, a sort key and an extra text,
// kept in the order of the mode they are added with, plus one mark byte per entry for the
// multi-selections.
#pragma once

// One entry of the name list. Texts are owned copies; comment, key and extra may be null.
struct VisNameEntry {
  char *name;     // the entry's name
  char *comment;  // shown beside the name (elements: the date text)
  char *key;      // second sort key (elements: the date as "%04d%02d%02d%02d%02d%02d")
  char *extra;    // further text (elements: comment and references)
  int count;      // how often the name was added (modes 1 to 3), or its insertion number (4)
};

// Process-wide name list.
struct VisNameList {
  VisNameEntry **entries;  // entry pointers, grown by 50
  unsigned char *marks;    // one mark byte per entry, grown by 50
  int count;
  int cap;      // capacity of entries
  int markcap;  // capacity of marks
};
extern VisNameList vis_namelist;

// vis_nameclr: frees all entries with their texts, the pointer array and the mark bytes.
void vis_nameclr();

// vis_nameadd: adds an entry (a null name counts as empty) by mode:
//   1 and 4: sorted by name in byte order, equal names by key in descending order (an entry
//            without key after those with one); 2: as 1 with names in natural order
//            (utl_strcmpnum); 3: entries with a key first, by key in descending order, equal
//            keys by name in natural order, then those without key by name;
//   others:  appended.
// An entry equal in name and key to one already there is not added again: modes 1 to 3 count it
// and return its index, mode 4 returns its insertion number. A new entry is inserted with count
// 1 (mode 4: its insertion number, the entry count before it) and a zero mark byte is appended.
// Returns the entry's index (mode 4: its insertion number), -1 when memory runs out (the list
// is left as it was).
int vis_nameadd(const char *name, const char *comment, const char *key, const char *extra,
                int mode);

// Sort comparators (pointers to entry pointers, as qsort passes them): vis_namecmp name in byte
// order, then key in descending order (no key last); vis_namecmpnum the same with names in
// natural order; vis_namecmpkey key in descending order (no key last), then name in natural
// order.
int vis_namecmp(const void *a, const void *b);
int vis_namecmpnum(const void *a, const void *b);
int vis_namecmpkey(const void *a, const void *b);
