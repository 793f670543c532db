// Info tip: message table (set "vuximsg") with its built-in texts, and its loading.
#include <algorithm>
#include <cstring>
#include <vector>

#include "la_msg.h"
#include "tip_build.h"
#include "tip_int.h"
#include "utl_path.h"

// Keeps the info tip's messages in fixed 64-byte slots that work without a message set, and lets a
// set replace them. tip_init builds a table whose entries point at the slots, so loaded texts land
// in them, and tip_msg (by number) and tip_text (by key) then give the new ones. Texts and keys
// stand in the order of TipMsg: a new message needs its number, text and key at the same place.
// Texts with % conversions serve as printf formats, so the conversions must fit the arguments
// passed for that number.
TipMessages tip_msgs = {
    {
        "VUX DDB-Datei",
        "\nDatei+Pfadnamenslaenge %d nicht von VUX ladbar (max. 200)!",
        "\nWARNUNG: Backannotation fuerLayout %s steht noch aus!",
        "\nSchaltplan: %s",
        "\n%d Schaltplaene. Neuester: %s",
        "\n%d Schaltplansymbol(e). Neuestes: %s",
        "\n%d Schaltplanlabel(s). Neuestes: %s",
        "\n%d Schaltplanmarker. Neuester: %s",
        "\nKeine Schaltplanelemente",
        "\nLayout: %s",
        "\n%d Layout(s). Neuestes: %s",
        "\n%d Layoutbauteil(e). Neuestes: %s",
        "\n%d Layoutpadstack(s). Neuester: %s",
        "\n%d Layoutpad(s). Neuestes: %s",
        "\nKeine Layoutelemente",
        "\nLetzter Packagerlauf fuer Layout: %s",
        "\n%d logische Definition(en). Neueste: %s",
        "%s %s (%02d.%02d.%04d %02d:%02d:%02d)",
        "%s (%02d.%02d.%04d %02d:%02d:%02d)",
        "\nZu wenig Speicherplatz!",
        "\nDateianlage fehlgeschlagen!",
        "\nDateizugriff fehlgeschlagen!",
        "\nZu viele offene Dateien im System!",
        "\nDatei ist keine CAD Datei!",
        "\nDie Dateistruktur ist beschaedigt!",
        "\nUngueltiger Name!",
        "\nDer Dateiaufbau ist fehlerhaft!",
        "\nFunktion fuer altes Format nicht verfuegbar!",
        "\nDatenbank Limit ueberschritten!",
        "\nDateielement ist zur Programmversion inkompatibel!",
        "\nElement nicht gefunden!",
        "\nElement existiert bereits!",
        "\nDatei ist leer (hat Groesse 0)!",
        "\nDatei Lesezugriff nicht erlaubt!",
        "\nDatei ist schreibgeschuetzt!",
        "\nAllgemeiner Dateifehler!",
        "\nDatei nicht gefunden!",
    },
    {
        "MSGIHEADER",   "MSGLONGFNAME",  "MSGBACKANNO",  "MSGDGRSREP",   "MSGDGRREP",
        "MSGSYMREP",    "MSGLABREP",     "MSGMARKREP",   "MSGDGRNONE",   "MSGLAYSREP",
        "MSGLAYREP",    "MSGLPRTREP",    "MSGLSTKREP",   "MSGLPADREP",   "MSGLAYNONE",
        "MSGPACKRUN",   "MSGLDEFREP",    "MSGNCELEM",    "MSGNELEM",     "MSGOUTOFMEM",
        "MSGFERRCREA",  "MSGFERRRW",     "MSGFERRTMF",   "MSGFERRTYPE",  "MSGFERRSTRUC",
        "MSGBADNAME",   "MSGFERRWDATA",  "MSGFERRNAFMT", "MSGFERRLIMIT", "MSGFERRICFMT",
        "MSGFERRNOKEY", "MSGFERREXKEY",  "MSGFERRNFILE", "MSGFERRRACC",  "MSGFERRWACC",
        "MSGFERROTHER", "MSGFERRNOFILE",
    },
};

// A function-local static is built on the first call, even when several threads make it at once.
// The mutex is not recursive: a holder must not call tip_init, which locks it too.
std::mutex &tip_lock() {
  static std::mutex lock;
  return lock;
}

void tip_init(const char *progdir) {
  std::lock_guard<std::mutex> guard(tip_lock());
  if (progdir != nullptr) utl_setprogdir(progdir);
  // The loader wants the slots sorted by key and ended by a null slot.
  std::vector<LaMsgEntry> table(TIP_MSGCOUNT + 1);
  // Sorting moves only these pointers and key copies; the slots stay in TipMsg order. MSGBACKANNO
  // sorts first, so entry 0 ends up pointing at slot 2.
  for (int i = 0; i < TIP_MSGCOUNT; i++) {
    table[i].text = tip_msgs.text[i];
    std::snprintf(table[i].key, sizeof table[i].key, "%s", tip_msgs.key[i]);
  }
  std::sort(table.begin(), table.begin() + TIP_MSGCOUNT,
            [](const LaMsgEntry &a, const LaMsgEntry &b) { return std::strcmp(a.key, b.key) < 0; });
  table[TIP_MSGCOUNT].text = nullptr;
  table[TIP_MSGCOUNT].key[0] = 0;
  // A damaged set keeps the texts merged before the damage and the built-in others.
  la_loadlangquiet("vuximsg", table.data());
}

// Compares the keys one by one, since tip_msgs is not sorted by key; an unknown key gives an empty
// text, not null.
const char *tip_text(const char *key) {
  for (int i = 0; i < TIP_MSGCOUNT; i++)
    if (std::strcmp(tip_msgs.key[i], key) == 0) return tip_msgs.text[i];
  return "";
}
