// Logical library: the compiler of part definitions (defmake, con_compiledefmake), the logical
// library element format, the part attribute access of a plan's part list and the definition
// printer.
//
// Logical library element (class 900, DDB_CLASS_LOGICLIB, name = logical part name, at most 40
// bytes). Content: records in the element token stream, each an int tag and its fields ("name"
// a string of at most 40 bytes, "text" at most 200). Order in a compiled element:
//
//   tag  record            fields
//   22   LLC_REC_CLASS     name                         when a class is set
//   15   LLC_REC_MAINPART  -                            "mainpart"
//    9   LLC_REC_VIRTUAL   -                            exactly one kind record:
//   20   LLC_REC_LOGICAL   -                              virtual, logical,
//   16   LLC_REC_SUBPART   name (main part)               subpart,
//    7   LLC_REC_DEFNAME   name (package, "default")      default package or
//    1   LLC_REC_PHYSNAME  name (package)                 package
//   23   LLC_REC_COMMENT   name                         comment not empty
//    2   LLC_REC_PINS      int n, n names               symbol pins (any pin statement)
//    6   LLC_REC_NOPINS    -                            ... or no pin statement at all
//    8   LLC_REC_BUS       int n, n names               a bus statement was seen
//   19   LLC_REC_PHYSLIST  int n, n names               two or more packages (main element)
//   14   LLC_REC_ATTR      name, text                   part attributes, in assignment order
//   21   LLC_REC_PINATTR   name, text, int n, n names   one per (attribute, value)
//    3   LLC_REC_NET       name, int n, n names         "" = internal net
//   13   LLC_REC_POWWIDTH  name (pin), text             then all 10 ROUTWIDTH, 11 MINDIST,
//   10   LLC_REC_ROUTWIDTH                                12 PRIORITY, each group in pin order
//   11   LLC_REC_MINDIST
//   12   LLC_REC_PRIORITY
//   18   LLC_REC_NETATTR   name (pin), name, text       free net attributes
//   17   LLC_REC_CALL      name, int n, n pairs of names
//    5   LLC_REC_XLAT      int n, int g, n names, g x n names (logical names, then alternatives)
//    4   LLC_REC_SWAP      int n, n x (name, element, statement, sub-group, block, position)
//   64   LLC_REC_ARCH      block begin, entries (int tag 66..71, a name except after 67),
//                          int 65, block end
//    0   LLC_REC_END
//
// Pins are listed in first-mention order of the definition. An attribute name with an index
// ("$x",3 in the source) is stored as the name, byte 3, "%02d" of the index, byte 3.
//
// Part list element (class 850, DDB_CLASS_DGRPARTLIST, under the plan's name): records of an int
// kind: 0 end; 1 header name(40); 2 plan attribute name(40), value(200); 3 part name(40),
// attribute name(40), value(200); 4 int, three texts(40) (kept as they are).
//
// Results: 0 or a non-negative value, -1 on failure; database failures leave ddb_error.
#pragma once

enum {
  LLC_REC_END = 0,
  LLC_REC_PHYSNAME = 1,
  LLC_REC_PINS = 2,
  LLC_REC_NET = 3,
  LLC_REC_SWAP = 4,
  LLC_REC_XLAT = 5,
  LLC_REC_NOPINS = 6,
  LLC_REC_DEFNAME = 7,
  LLC_REC_BUS = 8,
  LLC_REC_VIRTUAL = 9,
  LLC_REC_ROUTWIDTH = 10,
  LLC_REC_MINDIST = 11,
  LLC_REC_PRIORITY = 12,
  LLC_REC_POWWIDTH = 13,
  LLC_REC_ATTR = 14,
  LLC_REC_MAINPART = 15,
  LLC_REC_SUBPART = 16,
  LLC_REC_CALL = 17,
  LLC_REC_NETATTR = 18,
  LLC_REC_PHYSLIST = 19,
  LLC_REC_LOGICAL = 20,
  LLC_REC_PINATTR = 21,
  LLC_REC_CLASS = 22,
  LLC_REC_COMMENT = 23,
  LLC_REC_ARCH = 64,
};

// Entries of the architecture block.
enum {
  LLC_ARCH_BLOCKEND = 65,
  LLC_ARCH_PART = 66,     // instance of the named definition
  LLC_ARCH_PARTEND = 67,  // end of the instance (no name)
  LLC_ARCH_SUBPIN = 68,   // pin of the instance
  LLC_ARCH_PIN = 69,      // ... connects to this pin of the defined part
  LLC_ARCH_NET = 70,      // ... to this net
  LLC_ARCH_REFNET = 71,   // ... to the net given with "&"
};

// Record kinds of the part list element.
enum {
  LLC_ATTR_END = 0,
  LLC_ATTR_HEAD = 1,
  LLC_ATTR_PLAN = 2,
  LLC_ATTR_PART = 3,
  LLC_ATTR_OTHER = 4,
};

// Output callback of the compiler: one finished text (a line or a piece of the banner).
typedef void (*LlcPrintFunc)(const char *text);

// llc_compile: compiles definitions into the design file ddbfile. The source is the file
// srcfile (path-expanded) or, when srcfile is null or empty, the text srctext (then a non-null
// print also gets the banner). Prints the messages and "Es wurden keine Fehler festgestellt.\n"
// or "Abbruch ohne Veraenderung der Datenbank.\n" through print (nothing when null). The file is
// written only when the run has no error: after -1 it is unchanged (and not created).
// Returns 0 no messages, -2 only warnings, -1 errors (also: the message set could not be loaded).
int llc_compile(const char *ddbfile, const char *srcfile, const char *srctext, LlcPrintFunc print);
// llc_loadmsg: loads the message set "defmakemsg" once per process: 0 or -1.
int llc_loadmsg(void);
// llc_msgtext: text slot of key ("MSGLSTART0", ...), null for an unknown key.
const char *llc_msgtext(const char *key);

// llc_deflogpart: writes the simple element part (with overwrite) into ddbfile (created when
// missing): with a package name tag 7 (deflt) or 1 and the name, tag 6, tag 19 with the list
// when count > 1; without one tag 9; then tag 0. Names unchanged. 0 or -1 (ddb_error).
int llc_deflogpart(const char *ddbfile, const char *part, const char *package, int deflt,
                   const char *const *list, int count);

// llc_getpattrib: reads one attribute from the part list element elem (normalised in place) of
// ddbfile, opened read-only (a missing file is reported, never created). part may be null or
// empty. attr null or empty: the header name; "!": the part's first attribute, "!name": the one
// after name (the attribute name is copied back into attr, 41 bytes); else the value of attr.
// value holds 201 bytes. Returns 1 found, 0 not found, -1 failure (ddb_error).
int llc_getpattrib(const char *ddbfile, char *elem, const char *part, char *attr, char *value);
// llc_setpattrib: sets (or, with the value "\001", removes) attribute attr of part (without a
// part: the plan attribute, removing attr of every part) in the part list element elem
// (normalised in place); the new record goes to the end. 0 or -1 (ddb_error; 7 for an empty
// attr).
int llc_setpattrib(const char *ddbfile, char *elem, const char *part, const char *attr,
                   const char *value);

// llc_getlogpart: prints the class 900 element part of ddbfile as definition source, lines
// folded at width bytes (> 0). *text (set to null first) receives the heap text (free with
// utl_free), also the part printed before a failure. 0 or -1 (ddb_error).
int llc_getlogpart(char **text, const char *ddbfile, const char *part, int width);
