// The message table of the schematic editor and its fixed messages, prompts and checks.
#include "sed_msg.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ddb.h"
#include "sed_elem.h"
#include "sed_file.h"
#include "sed_shell.h"
#include "sed_state.h"
#include "sed_table.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_svc.h"

namespace {

// Keeps the editor's texts in one slot table and turns them into message-line output, prompts and
// boxes. Callers pass a slot id and the values for its conversions; the text is fetched at each
// call, so one replaced by sed_loadmsgs shows from the next call on. The checks further down read
// the loaded element and the record of dropped polygons, and answer either directly or with the
// result of a box.
const LaBuiltin kBuiltins[] = {
    {SED_M_ASCIIFAIL, "ASCIIFAIL", "Schreiben der ASCII-Datei fehlgeschlagen!"},
    {SED_M_ASCIIFAILF, "ASCIIFAILF", "Schreiben der ASCII-Datei '%s' fehlgeschlagen!"},
    {SED_M_PRINTABORT, "PRINTABORT", "Druckausgabe abgebrochen!"},
    {SED_M_PLOTINEXACT, "PLOTINEXACT", "Der Plot ist ungenau oder unvollstaendig!"},
    {SED_M_NOFONT, "NOFONT", "Der Zeichen Font kann nicht geladen werden!"},
    {SED_M_NOPARTS, "NOPARTS", "Einzelne Teile fehlen im Bild (sind nicht ladbar)!"},
    {SED_M_BADAREA, "BADAREA", "Der definierte Arbeitsbereich ist ungueltig!"},
    {SED_M_BADPOLY, "BADPOLY", "Das definierte Polygon ist ungueltig!"},
    {SED_M_TAGFAIL, "TAGFAIL", "Tag Zuweisung fehlgeschlagen!"},
    {SED_M_CALLFAIL, "CALLFAIL", "Aufruf des Programmmoduls fehlgeschlagen!"},
    {SED_M_TAG1, "TAGSYM", "Symbol zu Tag '%s' selektieren!"},
    {SED_M_TAG1 + 1, "TAGPIN", "Pin zu Tag '%s' selektieren!"},
    {SED_M_TAG1 + 2, "TAGNET", "Netz zu '%s' selektieren!"},
    {SED_M_TAG1 + 3, "TAGNETPIN", "Netzpin zu '%s' selektieren!"},
    {SED_M_TAG1 + 4, "TAGNETAREA", "Netzbereichsflaeche zu '%s' selektieren!"},
    {SED_M_TAG1 + 5, "TAGPARTAREA", "Bauteilbereichsflaeche zu '%s' selektieren!"},
    {SED_M_BASEVARIANT, "BASEVARIANT", "Diese Funktion ist nur in der Basisvariante erlaubt!"},
    {SED_M_NOTINLIB, "NOTINLIB", "WARNUNG: %s '%s' nicht in der Bibliothek '%s' vorhanden!"},
    {SED_M_LOADINCH, "LOADINCH", "Achtung: %d %s %s '%s': %.4f\",%.4f\"!"},
    {SED_M_LOADMM, "LOADMM", "Achtung: %d %s %s '%s': %.2fmm,%.2fmm!"},
    {SED_M_LOADDROP, "LOADDROP", "ungueltige Flaeche(n) nicht uebernommen, z.B."},
    {SED_M_NLTITLE, "NLTITLE", "Bekannte Netze (Plan) : "},
    {SED_M_NLNAME, "NLNAME", " : %s"},
    {SED_M_NLEND, "NLEND", " - Ende -"},
    {SED_M_NLPROMPT, "NLPROMPT", "> "},
    {SED_M_NLNEXT, "NLNEXT", "(Weiter)"},
    {SED_M_NLPREV, "NLPREV", "(Zurueck)"},
    {SED_M_NLALT, "NLALT", "(Alt)"},
    {SED_M_NLABORT, "NLABORT", "(Abbruch)"},
    {SED_M_READONLY, "READONLY", "%s '%s' ist nur zum Lesen geoeffnet!"},
    {SED_M_DATEWARN, "DATEWARN", "WARNUNG: %s '%s' in '%s' %s"},
    {SED_M_DATECHG, "DATECHG", "wurde zwischenzeitlich geaendert! Ueberschreiben (J/N) ?"},
    {SED_M_TAPLONG, "TAPLONG", "Namenskombination Bus '%s'/Bustap '%s' %d Zeichen zu lang!"},
    {SED_M_TAPLOOP, "TAPLOOP", "Bustap '%s' zu viele Unterbusse (Busschleife?)!"},
    {SED_M_DIST, "DIST", "D : %10.4fmm"},
    {SED_M_DISTINCH, "DISTINCH", "D : %10.4f\""},
    {SED_M_PTRLEN, "PTRLEN", "%smm"},
    {SED_M_PTRLENINCH, "PTRLENINCH", "%s\""},
    {SED_M_PTRDELTA, "PTRDELTA", "%smm (DX: %smm,DY: %smm)"},
    {SED_M_PTRDELTAINCH, "PTRDELTAINCH", "%s\" (DX: %s\",DY: %s\")"},
    {SED_M_PTRANGLE, "PTRANGLE", "%s\u00b0"},
};
// The slot texts serve as printf formats, so a conversion changed in the table above must be
// changed with the values its callers pass.
LaSlots<SED_M_COUNT> g_slots(kBuiltins);

// 1 when element (cls, name) exists in the design file.
bool exists(const char *file, int cls, const char *name) {
  if (!file || !file[0]) return false;
  DdbHandle h = ddb_open(file, 0);
  // A file that cannot be opened counts like a missing element, so sed_chkinlib goes on to its
  // next file or to the warning.
  if (h < 0) return false;
  bool found = ddb_elemopen(h, cls, name) == 0;
  ddb_close(h);
  return found;
}

// The origin of the element that held the dropped polygon: the loaded element's header origin,
// else that of the macro object of its class and name; false when none is found.
bool droporigin(double *ox, double *oy) {
  // Class and name must both match, as elements of different classes may share a name.
  if (sed_dropped.cls == sed_elem.cls && std::strcmp(sed_dropped.name, sed_elem.name) == 0) {
    *ox = sed_elem.hdr.ox;
    *oy = sed_elem.hdr.oy;
    return true;
  }
  for (int i = 0; i < sed_objcount(); i++) {
    // The null test passes over objects for which no macro record comes back; the first macro that
    // matches supplies the origin.
    auto *m = static_cast<const SedMacro *>(sed_objrec(i, SED_OBJ_MACRO));
    if (m && m->cls == sed_dropped.cls && std::strcmp(m->name, sed_dropped.name) == 0) {
      *ox = m->ox;
      *oy = m->oy;
      return true;
    }
  }
  // The outputs stay untouched here, so the caller has to preset them.
  return false;
}

}  // namespace

const char *sed_msg(int id) { return g_slots.text(id); }

std::vector<LaMsgEntry> sed_msgslots() { return g_slots.table(); }

int sed_loadmsgs() { return g_slots.load("dgrmsg"); }

void sed_msgreset() { g_slots.reset(); }

void sed_msgformat(char *out, int size, int id, ...) {
  va_list ap;
  va_start(ap, id);
  // The size counts the closing zero; a longer text is cut, not written past the buffer.
  std::vsnprintf(out, size_t(size), sed_msg(id), ap);
  va_end(ap);
}

int sed_msgshow(int id, ...) {
  char text[SED_MSGMAX + 1];
  va_list ap;
  va_start(ap, id);
  std::vsnprintf(text, sizeof text, sed_msg(id), ap);
  va_end(ap);
  vis_errmsg(text);
  // The constant result lets the fixed messages below return this call directly.
  return 0;
}

int sed_msgasciifail() { return sed_msgshow(SED_M_ASCIIFAIL); }
// The one fixed message with a value: file fills the single %s of its slot.
int sed_msgasciifailf(const char *file) { return sed_msgshow(SED_M_ASCIIFAILF, file); }
int sed_msgprintabort() { return sed_msgshow(SED_M_PRINTABORT); }
int sed_msgplotinexact() { return sed_msgshow(SED_M_PLOTINEXACT); }
int sed_msgnofont() { return sed_msgshow(SED_M_NOFONT); }
int sed_msgnoparts() { return sed_msgshow(SED_M_NOPARTS); }
int sed_msgbadarea() { return sed_msgshow(SED_M_BADAREA); }
int sed_msgbadpoly() { return sed_msgshow(SED_M_BADPOLY); }
int sed_msgtagfail() { return sed_msgshow(SED_M_TAGFAIL); }
int sed_msgcallfail() { return sed_msgshow(SED_M_CALLFAIL); }

void sed_tagprompt(const char *name, int type) {
  // Other types would reach neighbouring slots: 0 gives SED_M_CALLFAIL and 7 gives
  // SED_M_BASEVARIANT.
  if (type < 1 || type > 6) return;
  static char text[SED_MSGMAX + 1];  // the window library keeps the pointer text's pointer
  // Type 2 gives SED_M_TAG1 + 1, the pin prompt. The next call overwrites the buffer, and with it
  // the text still shown beside the pointer.
  sed_msgformat(text, sizeof text, SED_M_TAG1 + type - 1, name);
  vis_statmsg(text);
  vis_settextcursor(text);
}

int sed_chkbasevariant() {
  if (sed_elem.variant == 0) return 0;
  // Queued interactions were meant for the command now refused; left in place, they would feed
  // whatever asks next.
  vis_clriactqueue();
  sed_msgshow(SED_M_BASEVARIANT);
  return -1;
}

int sed_chkinlib(int cls, const char *name, const char *library) {
  // Class -1 means that no element is loaded, and the file name kept in sed_elem is then not
  // consulted. The design file comes first, so a hit there spares opening the library.
  if (sed_elem.cls != -1 && exists(sed_elem.file, cls, name)) return 1;
  if (exists(library, cls, name)) return 1;
  char text[SED_MSGMAX + 1];
  sed_msgformat(text, sizeof text, SED_M_NOTINLIB, vis_classname(cls), name, library);
  // The box's result goes back unchanged, so the caller must know its values as well as the 1 for
  // a found element.
  return vis_msgbox(1, text, nullptr);
}

int sed_msgbadpolys(int value) {
  // Without a dropped polygon the caller's value passes straight through, so a load can end with
  // this call as its return expression.
  if (sed_dropped.count <= 0) return value;
  double ox = 0, oy = 0;
  // The result is not needed: when no origin is found the zeros remain, and the warning shows the
  // stored position itself.
  droporigin(&ox, &oy);
  // The position is shown relative to the origin of the element that held the polygon, not that of
  // the sheet it is placed on.
  double dx = sed_dropped.x - ox, dy = sed_dropped.y - oy;
  char text[SED_MSGMAX + 1];
  const char *cls = vis_classname(sed_dropped.cls);
  // The factors turn internal units into inches (1/960) or millimetres (25.4/960): an offset of
  // 480 shows as 0.5000" or 12.70mm. The two slots differ only in unit and decimals and take the
  // same values in the same order.
  if (sed_editopts().units == 1)
    sed_msgformat(text, sizeof text, SED_M_LOADINCH, sed_dropped.count, sed_msg(SED_M_LOADDROP),
                  cls, sed_dropped.name, dx * 0.0010416666666666667, dy * 0.0010416666666666667);
  else
    sed_msgformat(text, sizeof text, SED_M_LOADMM, sed_dropped.count, sed_msg(SED_M_LOADDROP), cls,
                  sed_dropped.name, dx * 0.02645833333333333, dy * 0.02645833333333333);
  return vis_msgbox(3, text, nullptr);
}
