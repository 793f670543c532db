// The User Language error texts as message slots.
#include "uli_errmsg.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kNameMax = 60;  // bytes of the program name put into an entry text

// The key names the slot in a message table, builtin is the text a reset restores, and text is the
// writable buffer that the composed messages are read from.
struct Slot {
  const char *key;
  const char *builtin;
  char text[LA_TEXTSIZE];
};

// Index 0: code -2; 1..18: codes 2..19; 19: any other code; 20, 21: the frames.
Slot g_slots[] = {
    {"ULERRINT", "Programm '%s': User Language interner Fehler", {}},
    {"ULERR02", "Programm '%s' ist bereits geladen", {}},
    {"ULERR03", "Programm '%s' nicht gefunden", {}},
    {"ULERR04", "Programm '%s' Version inkompatibel", {}},
    {"ULERR05", "Programm '%s' inkompatibel zur Umgebung", {}},
    {"ULERR06", "Programm '%s': Stack Unterlauf (interner Fehler)", {}},
    {"ULERR07", "Programm '%s': Stack Ueberlauf", {}},
    {"ULERR08", "Programm '%s': Division durch Null", {}},
    {"ULERR09", "Programm '%s': Funktions-Aufruf fehlgeschlagen", {}},
    {"ULERR10", "'%s': System-Funktion in dieser Umgebung nicht verfuegbar", {}},
    {"ULERR11", "Programm '%s': System-Funktion nicht implementiert", {}},
    {"ULERR12", "Programm '%s': User-Funktion nicht gefunden", {}},
    {"ULERR13", "Programm '%s': Falscher Typ der referenzierten Funktion", {}},
    {"ULERR14", "'%s': Ungueltige Parameter fuer referenzierte Funktion", {}},
    {"ULERR15", "Programm '%s': Fehler beim Array Zugriff", {}},
    {"ULERR16", "Programm '%s': Ungueltiger Array Index Wert", {}},
    {"ULERR17", "Programm '%s': Datei-Zugriffs-Fehler", {}},
    {"ULERR18", "Programm '%s': Datei-Lese-Fehler", {}},
    {"ULERR19", "Programm '%s': Datei-Schreib-Fehler", {}},
    {"ULERRGEN", "Programm '%s': Allgemeiner User Language Fehler", {}},
    {"ULMSGLINE", "UL(%4d): %s!", {}},
    {"ULMSGFILE", "UL(%4d): %s ('%s')!", {}},
};
// These are positions in g_slots, so a slot inserted before them shifts them and also the code - 1
// mapping in slotof.
constexpr int kGeneral = 19, kLine = 20, kFile = 21;

bool g_init = false;

// The text buffers start empty and are filled on first use. Later calls leave them alone, so texts
// replaced by a message set survive.
void init() {
  if (g_init) return;
  g_init = true;
  uli_errmsgreset();
}

int slotof(int code) {
  if (code == -2) return 0;
  // Code 2 gives slot 1 and code 19 gives slot 18.
  if (code >= 2 && code <= 19) return code - 1;
  return kGeneral;
}

}  // namespace

void uli_errmsgreset() {
  // A reset before the first use counts as the initialisation; otherwise the next init would
  // overwrite texts replaced since.
  g_init = true;
  for (Slot &s : g_slots) std::snprintf(s.text, sizeof s.text, "%s", s.builtin);
}

const char *uli_errentry(int code) {
  init();
  if (code >= -1 && code <= 1) return nullptr;
  return g_slots[slotof(code)].text;
}

int uli_errline(int code) { return code >= 2 && code <= 4 ? 0 : 1; }

void uli_errformat(const char *progname, const char *format, int line, const char *file, char *out,
                   int limit) {
  init();
  // Must come before the casts to size_t, which would turn a negative limit into a huge buffer
  // size. The buffer out stays untouched here.
  if (limit <= 0) return;
  char name[kNameMax + 1];
  std::snprintf(name, sizeof name, "%s", progname ? progname : "");
  // An entry text of 60 bytes with a name of 60 bytes: the composed text fits.
  char entry[2 * LA_TEXTSIZE + kNameMax];
  std::snprintf(entry, sizeof entry, format ? format : "%s", name);
  if (line < 0) line = 0;
  // The frame texts are printf formats too: a replacement must take an int and then one string, or
  // two for the file frame, in this order.
  if (file && file[0])
    std::snprintf(out, size_t(limit), g_slots[kFile].text, line, entry, file);
  else
    std::snprintf(out, size_t(limit), g_slots[kLine].text, line, entry);
}

void uli_errcompose(const char *progname, int code, int line, const char *file, char *out,
                    int limit) {
  init();
  bool withfile = code >= 17 && code <= 19;
  uli_errformat(progname, g_slots[slotof(code)].text, line, withfile ? file : nullptr, out, limit);
}

void uli_errslots(std::vector<LaMsgEntry> *table) {
  init();
  for (Slot &s : g_slots) {
    LaMsgEntry e{};
    // Refers to the slot's own buffer, which has static storage, so a text replaced through the
    // table appears in later messages.
    e.text = s.text;
    std::snprintf(e.key, sizeof e.key, "%s", s.key);
    table->push_back(e);
  }
}
