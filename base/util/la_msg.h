// Message sets: replacing a module's built-in texts by those of the message-language file.
//
// Every user-visible text of a module lives in a 64-byte slot that holds the built-in German
// text. A module describes its slots in a table of LaMsgEntry sorted by key (ascending byte
// order, keys unique) and ended by an entry with a null slot. At start the module merges its
// message set, element (DDB_CLASS_MESSAGES = 700, set name) of "language.vdb", into the table.
//
// Stored message set (content of the element, tokens of the element stream):
//   repeated:  int 1 | string key (at most 14 bytes) | string text (at most 60 bytes, escaped)
//   end:       int 0
// Records are sorted by key like the tables. Escapes in stored texts: "\n", "\r", "\t";
// a backslash and exactly three octal digits give that byte (value modulo 256); a backslash
// and any other character give that character; a backslash with only one or two octal digits
// is dropped with them, and so is a backslash at the end.
//
// The texts are used as printf formats. A stored text whose conversions (count, order and
// kind of the arguments they take) differ from the built-in text's is refused: the built-in
// text stays, so that no message set can make a program read arguments it does not pass.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

constexpr int LA_TEXTSIZE = 64;  // bytes of a text slot
constexpr int LA_MAXTEXT = 60;   // bytes of a text, without the terminating zero
constexpr int LA_MAXKEY = 14;    // bytes of a key, without the terminating zero
constexpr int LA_CLASS_MESSAGES = 700;

struct LaMsgEntry {
  char *text;               // the module's 64-byte slot with the built-in text; null ends
  char key[LA_MAXKEY + 2];  // zero-terminated
};

// LaBuiltin: the built-in text of a module's slot id under its key (at most LA_MAXKEY bytes)
// and text (at most LA_MAXTEXT bytes).
struct LaBuiltin {
  int id;
  const char *key;
  const char *text;
};

// la_slotsfill: each built-in text into its slot texts[id] and its key into keys[id] (every
// slot once).
void la_slotsfill(const LaBuiltin *builtins, int n, char (*texts)[LA_TEXTSIZE], const char **keys);
// la_slottable: the table of slots 0..n-1 (texts and keys as la_slotsfill left them) with the
// further entries of more (another module's slots merged into the same set), sorted by key and
// ended by a null slot.
std::vector<LaMsgEntry> la_slottable(char (*texts)[LA_TEXTSIZE], const char *const *keys, int n,
                                     std::vector<LaMsgEntry> more = {});

// LaKeyedMsg: a built-in text of a module that looks its texts up by key. A module keeps them in
// an array sorted by key (ascending byte order, keys unique).
struct LaKeyedMsg {
  const char *key;
  char text[LA_TEXTSIZE];
};

// la_msgfind: the text slot of key in msgs[0..n-1], null for an unknown key.
const char *la_msgfind(const LaKeyedMsg *msgs, int n, const char *key);

// la_msgloadonce: merges message set set_name into msgs[0..n-1] the first time it is called for
// the array (la_loadlang); *loaded (0 at start) keeps the outcome: 1 merged, -1 failed. 0 or -1,
// the same on every later call.
int la_msgloadonce(const char *set_name, LaKeyedMsg *msgs, int n, int *loaded);

// la_loadlang: merges message set set_name from the language file into table. The file is the
// program directory followed by the name given to la_setlangfile when one was given, else
// the data file "language.vdb" (variable VUX_LANG, lookup kind 1). A missing file or set keeps
// the built-in texts and is no failure. Returns 0, or -1 after printing
// "ERROR: Language load failed!\n" to standard output (damaged set, lookup failure).
int la_loadlang(const char *set_name, LaMsgEntry *table);

// la_loadlangquiet: like la_loadlang without printing; the file is VUX_LANG when that is set,
// else the program directory followed by "language.vdb". 0 or -1.
int la_loadlangquiet(const char *set_name, LaMsgEntry *table);

// la_loadconsole: the start-up load of a console program. Takes the program directory from
// the running executable when none was set, then merges the set as la_loadlang does
// (printing the failure text). 0 or -1; the caller ends with exit code 255 on -1.
int la_loadconsole(const char *set_name, LaMsgEntry *table);

// la_setlangfile: makes name (at most 200 bytes; longer is cut) the language file, relative
// to the program directory, for the rest of the process.
void la_setlangfile(const char *name);

// la_reset: forgets an explicit language file (tests).
void la_reset();

// la_readmsgs: merges element (700, set_name) of the design database file into table in one
// pass. 0 when the file or the element is missing or the whole set was merged; -1 when the
// set is damaged (record kind other than 0 or 1: database error 6; over-long key or text, or
// any read error: that error), texts merged before the fault stay replaced.
int la_readmsgs(const char *file, const char *set_name, LaMsgEntry *table);

// la_unescape: resolves the escapes of text in place (the result is never longer).
void la_unescape(char *text);

// la_plaintext: the text that format, a format without conversions, prints: every "%%" as one
// "%" (a slot that keeps a menu text keeps its "%" marks doubled). Into out (size bytes, always
// terminated); returns out.
char *la_plaintext(const char *format, char *out, int size);

// la_sameformat: 1 when replacement takes the same printf arguments as builtin (same number,
// order and kind of conversions; flags, widths and precisions may differ, "%%" is no
// conversion) and holds only conversions that are safe to pass to printf; else 0.
int la_sameformat(const char *builtin, const char *replacement);

// LaSlots: the N message slots of a module (ids 0..N-1) over its table of built-in texts, which
// names every id once. The slots hold the built-in texts from the first use on, and again after
// reset(); load() merges a message set into them. A module keeps one as a namespace-scope object
// (constant-initialized, so usable from any other static's initialization).
template <int N>
class LaSlots {
 public:
  constexpr explicit LaSlots(const LaBuiltin (&builtins)[N]) : builtins_(builtins) {}

  // The text of slot id (0 <= id < N).
  const char *text(int id) {
    assert(id >= 0 && id < N);
    fill();
    return texts_[id];
  }
  // The table of the slots with more merged into it (la_slottable): sorted, ended by a null slot.
  std::vector<LaMsgEntry> table(std::vector<LaMsgEntry> more = {}) {
    fill();
    return la_slottable(texts_, keys_, N, std::move(more));
  }
  // Merges message set set_name into the slots and the further entries more (la_loadlang); 0/-1.
  int load(const char *set_name, std::vector<LaMsgEntry> more = {}) {
    std::vector<LaMsgEntry> t = table(std::move(more));
    return la_loadlang(set_name, t.data());
  }
  // The built-in texts again.
  void reset() {
    filled_ = false;
    fill();
  }

 private:
  void fill() {
    if (filled_) return;
    filled_ = true;
    for (const char *&k : keys_) k = nullptr;
    la_slotsfill(builtins_, N, texts_, keys_);
  }

  const LaBuiltin *builtins_;
  char texts_[N][LA_TEXTSIZE] = {};
  const char *keys_[N] = {};
  bool filled_ = false;
};
