// Menu 10's commands: undo popup, report, backannotation, return to the shell, module switch.
#include "sed_modmenu.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <set>

#include "ddb.h"
#include "led_ask.h"
#include "led_menu.h"
#include "sed_ask.h"
#include "sed_basehooks.h"
#include "sed_cmd.h"
#include "sed_draw.h"
#include "sed_elem.h"
#include "sed_junction.h"
#include "sed_net.h"
#include "sed_st.h"
#include "sed_store.h"
#include "sed_table.h"
#include "utl_text.h"
#include "vis_dberr.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"
#include "vis_seldlg.h"
#include "vis_svc.h"
#include "vis_textwin.h"

namespace {

// Runs the commands that step through the undo history, report on the loaded element, start a
// backannotation, and leave for the shell or another program. Both ways of leaving first pass
// through saveforleave, and a refused or failed save keeps the editor open. The report is gathered
// as two line lists by sed_reportlines, which sed_report then shows in a dialog or, where dialogs
// are not available, in the text window.
constexpr int kMenuUndo = 100;
constexpr int kReportKey = 1005;
constexpr int kClassLogNetlist = 901;
constexpr int kClassLayNetlist = 200;

// ---- Leaving ---------------------------------------------------------------------------------

// The save before leaving: 0 go on, -1 stay.
int saveforleave() {
  // An unmodified element needs neither question nor save.
  if (!sed_elem.modified) return 0;
  if (sed_st().savequery) {
    // Asked only when savequery is set; otherwise the element is saved without a question. Answer
    // 0 leaves without saving, 1 saves, and anything else stays in the editor.
    int a = vis_msgboxverifyquitf("%s '%s' nicht gesichert! Speichern nach '%s' (J/N/A) ? ", "",
                                  vis_classname(sed_elem.cls), sed_elem.name, sed_elem.file);
    if (a == 0) return 0;
    if (a != 1) return -1;
  }
  const SedEditorOps &ops = sed_edops();
  // Uses the editor's own save when one is installed, else the minimal save. A failed save counts
  // as staying, so the changes are not lost by leaving.
  return (ops.saveelem ? ops.saveelem(0) : sed_saveminimal(0)) == 0 ? 0 : -1;
}

// One switch target: the command id, the program to start and the token passed as its first
// argument.
struct Module {
  int id;
  const char *program, *token;
  int withname;  // a loaded plan's name follows the design file
};
constexpr Module kModules[] = {
    {9007, "partmap", "*runpack*", 0},  {9008, "partmap", "*runpacks*", 1},
    {9009, "partmap", "*runpackg*", 0}, {9041, "partmap", "*runpackc*", 0},
    {9010, "lyt", "*runlyt*", 0},       {9012, "routix", "*runcr*", 0},
    {9013, "cam", "*runcam*", 0},       {9014, "artscope", "*rungb*", 0},
    {9020, "vuxsetup", "*runvs*", 0},
};

// ---- Report ------------------------------------------------------------------------------------

std::string datetext(int s, int mi, int h, int d, int mo, int y) {
  // The arguments come seconds first, as the database functions deliver them, but the text is
  // written day first.
  char out[64];
  std::snprintf(out, sizeof out, "%02d.%02d.%04d / %02d:%02d:%02d", d, mo, y, h, mi, s);
  return out;
}

std::string runline(const char *what, const LdmRunDate &r) {
  char out[SED_TEXTLEN * 2];
  std::snprintf(out, sizeof out, "%s : %s (%s)", what, r.name,
                datetext(r.second, r.minute, r.hour, r.day, r.month, r.year).c_str());
  return out;
}

// The sheets whose logical netlist was written after the packager run.
void changedsheets(std::vector<std::string> *info) {
  const LdmRunDate &run = sed_elem.netlist;
  DdbHandle h = ddb_open(sed_elem.file, 0);
  // A file that cannot be opened adds no lines, and the rest of the report still appears.
  if (h < 0) return;
  for (int rc = ddb_elemfirst(h, kClassLogNetlist); rc == 0; rc = ddb_elemnext(h)) {
    int s, mi, hr, d, mo, y;
    if (ddb_elemdate(h, &s, &mi, &hr, &d, &mo, &y) != 0) continue;
    // Only a strictly later netlist is listed; one written in the same second as the run compares
    // as 0 and is skipped.
    if (utl_cmpdatetime(s, mi, hr, d, mo, y, run.second, run.minute, run.hour, run.day, run.month,
                        run.year) <= 0)
      continue;
    info->push_back(std::string("Schaltplan '") + ddb_elemname(h) +
                    "' nach dem letzten Packagerlauf geaendert!");
  }
  ddb_close(h);
}

std::string countline(const char *label, int value) {
  char out[128];
  std::snprintf(out, sizeof out, "%s: %d", label, value);
  return out;
}

// The report dialog; -2 when its size was changed (built again), else its answer.
int reportdialog(const std::string &text) {
  double w = 81.5, h = 11.4;
  // A stored size is used but raised to at least 50 by 6.2, so a stored 40 by 5 opens as 50 by
  // 6.2.
  if (vis_dialgetpos(kReportKey, &w, &h) == 0) {
    if (w < 50) w = 50;
    if (h < 6.2) h = 6.2;
  } else {
    // Sets both values again, so nothing the failed call may have written to them is used.
    w = 81.5;
    h = 11.4;
  }
  constexpr unsigned kText = VIS_DK_TEXT | VIS_DF_READONLY | 0x2000;  // read-only, fixed font
  int cap = int(2 * text.size());
  // The layout follows the size: at 81.5 by 11.4 the button sits at 39, 10 and the text area is 80
  // by 9.6, which leaves a gap of 0.4 above the button.
  if (vis_dialadd(VIS_DK_OK, 0, 0, 0, 0, 0, 0, nullptr, 0, w / 2 - 1.75, h - 1.4, 0, 0, nullptr) <
          0 ||
      vis_dialadd(kText, 0, 0, 0, 0, 0, 0, text.c_str(), cap, 0, 0, w - 1.5, h - 1.8, nullptr) <
          0) {
    // Drops the items already added, so a half-built dialog does not leak into the next one.
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  // The same key as in the size lookup above, which ties this dialog to its stored size.
  vis_dialkey = kReportKey;
  int r = vis_dialask("!Planreport", 0, 1, w, h);
  vis_dialclr();
  return r;
}

}  // namespace

int sed_undopopup() {
  if (sed_elem.cls < 0) return sed_refuse();
  // Holds the entry to preselect, the action used last, so the same step can be repeated by
  // confirming.
  int entry = 0;
  for (;;) {
    int answer = led_menuinput(kMenuUndo, entry, 0);
    if (answer == 0) {
      entry = 0;
      // cur is the position in the history: at 0 nothing is left to undo, and at n nothing is left
      // to redo. Either case shows its message and closes the popup.
      if (sed_fig.cur <= 0) {
        vis_errmsg("Keine weiteren Undo-Aktionen verfuegbar!");
        return 0;
      }
      sed_undo();
    } else if (answer == 1) {
      entry = 1;
      if (sed_fig.cur >= sed_fig.n) {
        vis_errmsg("Keine weiteren Redo-Aktionen verfuegbar!");
        return 0;
      }
      sed_redo();
    } else if (answer == 2 || answer == LED_MENU_CANCEL) {
      return 0;
    }
  }
}

int sed_tomainmenu() {
  if (saveforleave() != 0) return -1;
  // Without a loaded element the shell gets back the design file dgr was started with.
  return sed_exittoshell(sed_elem.file[0] ? sed_elem.file : sed_st().designfile);
}

int sed_modswitch(int id) {
  const Module *m = nullptr;
  for (const Module &k : kModules)
    if (k.id == id) m = &k;
  // An unknown id returns before the cleanup object below exists, so the nextmod strings are kept.
  if (!m) return -1;
  // The destructor empties the strings on every later return, a cancelled save and a failed start
  // included, so they cannot reach a later switch.
  struct ClearNext {  // the strings serve one attempt
    ~ClearNext() {
      for (std::string &s : sed_st().nextmod) s.clear();
    }
  } clear;
  if (saveforleave() != 0) return -1;
  const SedEditorState &s = sed_st();
  // Five is the maximum: the token, "%pdir%" and up to three nextmod strings. argv has one more
  // place for the closing null.
  std::string args[5];
  int n = 0;
  args[n++] = m->token;
  args[n++] = "%pdir%";
  if (!s.nextmod[0].empty()) {
    // The strings count up to the first empty one, and they replace the design file and plan name
    // rather than adding to them.
    for (int i = 0; i < 3 && !s.nextmod[i].empty(); i++) args[n++] = s.nextmod[i];
  } else if (sed_elem.file[0]) {
    args[n++] = sed_elem.file;
    if (m->withname && sed_elem.cls == SED_CLASS_PLAN && sed_elem.name[0])
      args[n++] = sed_elem.name;
  }
  const char *argv[6];
  // The pointers refer into args, so they are taken once all strings are set, and args has to live
  // until sed_runmodule returns.
  for (int i = 0; i < n; i++) argv[i] = args[i].c_str();
  argv[n] = nullptr;
  return sed_runmodule(m->program, argv);
}

int sed_reportlines(std::vector<std::string> *info, std::vector<std::string> *counts) {
  if (sed_elem.cls < 0) return -1;
  info->clear();
  counts->clear();
  info->push_back(std::string("Datei : ") + sed_elem.file);
  info->push_back(std::string("Typ : ") + vis_classname(sed_elem.cls) +
                  " / Element : " + sed_elem.name);
  bool run = sed_elem.netlist.name[0] != 0;
  if (run) info->push_back(runline("Letzter Packagerlauf", sed_elem.netlist));
  if (sed_elem.assign.name[0]) info->push_back(runline("Letzter Namensupdate", sed_elem.assign));
  if (sed_elem.cls == SED_CLASS_PLAN) {
    char layout[SED_NAMELEN + 1] = "";
    const SedBaseHooks &h = sed_basehooks();
    // Mode 1 is used here to query, where the element load passes 2. A result of 1 means a layout
    // change is still waiting, with its name in layout.
    if (h.backanno && h.backanno(sed_elem.file, 1, layout) == 1)
      info->push_back(std::string("Backannotation fuer Layoutaenderung '") + layout +
                      "' nicht ausgefuehrt!");
    if (run) changedsheets(info);
  }
  std::set<int> numbers;  // nets sharing a name share the number: one net
  // Three net records numbered 4, 4 and 7 give two nets.
  for (int i = 0; i < sed_netcount(); i++) numbers.insert(sed_netrec(i)->number);
  int nets = int(numbers.size());
  counts->push_back(countline("Anzahl Netze ..........................", nets));
  counts->push_back(countline("Anzahl Netze mit Antennenverbindungen .", sed_antennanets()));
  // The two calls split the figure list between them: a contact area under a placed tag symbol
  // counts only in the second, any other only in the first.
  counts->push_back(countline("Anzahl offene Kontaktbereiche .........", sed_countopenpins(0)));
  counts->push_back(countline("Anzahl offene Tagpins .................", sed_countopenpins(1)));
  return 0;
}

int sed_report() {
  std::vector<std::string> info, counts;
  if (sed_reportlines(&info, &counts) != 0) return sed_refuse();
  // A nonzero result means no dialog can be built, so the lines go to the text window, with an
  // empty row between the two lists.
  if (vis_dialclr() != 0) {
    vis_textwinend();
    int row = 0;
    for (const std::string &l : info) vis_textwinput(row++, 0, l.c_str());
    row++;
    for (const std::string &l : counts) vis_textwinput(row++, 0, l.c_str());
    led_waitspace();
    sed_redraw();
    return 0;
  }
  std::string text;
  try {
    for (const std::string &l : info) text += l + "\n";
    // Each count gets an empty line before it, which also separates the counts from the
    // information lines.
    for (const std::string &l : counts) text += "\n" + l + "\n";
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
  while (reportdialog(text) == -2) {
  }
  return 0;
}

int sed_backannocmd() {
  char file[VIS_FNAMELEN + 1] = "";
  if (vis_askddbfname(file, 0, "Design Dateiname ? ") != 0) return -1;
  char layout[SED_NAMELEN + 1] = "";
  // The layout is chosen from the file just entered, so the file has to be asked first.
  if (vis_askelemname(layout, file, kClassLayNetlist) != 0) return -1;
  const SedBaseHooks &h = sed_basehooks();
  // Without an installed hook the result is -1, which shows neither message below and is returned
  // as a failure.
  int rc = h.backannorun ? h.backannorun(file, layout) : -1;
  if (rc == 0)
    vis_statmsg("Es wurden keine Fehler festgestellt.");
  else if (rc == 1)
    vis_errmsg("Abbruch ohne Veraenderung der Datenbank.");
  // Waits before the redraw, so the user can read what the run has put on the screen.
  led_waitspace();
  sed_redraw();
  return rc == 0 ? 0 : -1;
}
