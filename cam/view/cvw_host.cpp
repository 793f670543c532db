// Host table and message slots of the CAM view data library.
#include "cvw_host.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Keeps the hooks a program registers and turns numbered message slots into text for them. An
// error or status call fetches the slot's current format, expands it with the caller's arguments
// and passes the result to the matching hook, or drops it when that hook is null. The slot texts
// sit in writable buffers filled at the first access, and the message table points into the same
// buffers. The line counter puts a time limit in front of the status path.
CvwHost g_host{};

// Built-in texts, in slot order; the keys "cvw00".."cvw38" follow the same order, so the table
// is sorted by key.
const char *const kBuiltin[CVW_MSG_COUNT] = {
    "Zu wenig Speicherplatz!",
    "Eingabedatei Dateielement zu lang (%d>%d)!",
    "Unerwartetes Dateiende!",
    "Eingabedatei '%s' nicht gefunden!",
    "Eingabedatei '%s' Dateilesefehler!",
    "Gerberdatei '%s' gelesen.",
    "Bisher gelesene Zeilen : %d.",
    "Gerber Blendentabelle Ueberlauf (%d>%d)!",
    "Gerber Blendentabelle '%s' geladen.",
    "Gerber Blendentabelle '%s' gespeichert.",
    "Extended Gerber Blendendatei '%s' geladen.",
    "Bohrer %d nicht in Werkzeugtabelle!",
    "Werkzeugdefinitionen fuer Werkzeug %d inkonsistent!",
    "Fraesdatendatei '%s' gelesen.",
    "Bohrdatendatei '%s' gelesen.",
    "Bohrwerkzeugdatei '%s' gelesen.",
    "Werkzeugtabelle nicht geladen!",
    "Bohrungen sortiert.",
    "/* Index D-Code Typ Dimension(en)(mm) Modus */",
    "Gerber Blendentabelle '%s' benutzte D-Codes :",
    "    Geblitzt               : %d",
    "    Linien                 : %d",
    "    Linien mit Laenge null : %d",
    "Bohrdaten :",
    "G36/G37:",
    "Undefinierte Blende verwendet (siehe Report)!",
    "Datei '%s': %s, angenommen: %s.",
    "Datei '%s': %s ausgelassen!",
    "%FS ohne Nullenangabe",
    "fuehrende Nullen weggelassen",
    "Bohrdaten ohne Einheit",
    "%d.%d Zoll",
    "%d.%d mm",
    "Einheit %.6f mm",
    "Step & Repeat (%SR)",
    "Negativbild (%IPNEG)",
    "Loeschende Polaritaet (%LPC)",
    "Bohrungen in Blenden",
    "Makroprimitive",
};

char g_slots[CVW_MSG_COUNT][LA_TEXTSIZE];
// The text of an entry points into g_slots, so what is written through the table is what cvw_msg
// returns. The extra entry is the null terminator.
LaMsgEntry g_table[CVW_MSG_COUNT + 1];
bool g_ready = false;

// Fills the slots at the first access; later calls return at once, so texts replaced through the
// table are kept.
void ready() {
  if (g_ready) return;
  cvw_msgreset();
}

// The format comes from the slot at run time, so a replaced text must keep the conversions its
// callers pass arguments for, in the same order.
void show(void (*hook)(const char *), int slot, va_list ap) {
  char text[201];
  std::vsnprintf(text, sizeof text, cvw_msg((CvwMsg)slot), ap);
  if (hook) hook(text);
}

}  // namespace

void cvw_sethost(const CvwHost &host) { g_host = host; }
const CvwHost &cvw_host() { return g_host; }

void cvw_msgreset() {
  for (int i = 0; i < CVW_MSG_COUNT; i++) {
    // Copied through "%s" because some texts hold percent signs, such as "%FS", that would be
    // taken for conversions.
    std::snprintf(g_slots[i], LA_TEXTSIZE, "%s", kBuiltin[i]);
    g_table[i].text = g_slots[i];
    std::snprintf(g_table[i].key, sizeof g_table[i].key, "cvw%02d", i);
  }
  g_table[CVW_MSG_COUNT].text = nullptr;
  g_table[CVW_MSG_COUNT].key[0] = 0;
  g_ready = true;
}

const char *cvw_msg(CvwMsg slot) {
  ready();
  return g_slots[slot];
}

LaMsgEntry *cvw_msgtable() {
  ready();
  return g_table;
}

void cvw_error(int slot, ...) {
  va_list ap;
  va_start(ap, slot);
  show(g_host.error, slot, ap);
  va_end(ap);
}

void cvw_status(int slot, ...) {
  va_list ap;
  va_start(ap, slot);
  show(g_host.status, slot, ap);
  va_end(ap);
}

void cvw_note(const char *text) {
  if (g_host.note) g_host.note(text);
}

namespace {
double (*g_clock)() = nullptr;
double g_lastcount = 0;
bool g_countshown = false;

double monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void cvw_setclock(double (*clock)()) { g_clock = clock; }

void cvw_linecountstart() { g_countshown = false; }

void cvw_linecount(long line) {
  const double now = g_clock ? g_clock() : monotonic();
  // With the step of 0.25 a count shown at 10.00 s suppresses one at 10.10 s but not one at 10.25
  // s. The flag lets the first count of a read through whatever time the previous read left.
  if (g_countshown && now - g_lastcount < CVW_LINECOUNTSTEP) return;
  g_countshown = true;
  g_lastcount = now;
  cvw_status(CVW_MSG_LINES, (int)line);
}

int cvw_nomem() {
  if (g_host.nomem)
    g_host.nomem();
  else
    cvw_error(CVW_MSG_NOMEM);
  return -1;
}

int cvw_dberror() {
  if (g_host.dberror) g_host.dberror();
  return -1;
}

int cvw_ulquiet() { return g_host.ulint22 ? g_host.ulint22() : 0; }

void cvw_afterload() {
  // Without an oomstate hook the state counts as not set and the fit goes on.
  if (g_host.oomstate && g_host.oomstate()) return;
  if (cvw_ulquiet()) return;
  if (g_host.fitview) g_host.fitview();
}
