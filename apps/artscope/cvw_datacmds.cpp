// The commands over the data library (cvw_datacmds.h). The readers and writers report through
// the data library's host table; the commands ask the names, layers, classes and formats.
#include "cvw_datacmds.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmp_aptask.h"
#include "cvw_apt.h"
#include "cvw_drill.h"
#include "cvw_gerber.h"
#include "cvw_host.h"
#include "cvw_model.h"
#include "cvw_notes.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "ddb.h"
#include "ldm_layer.h"
#include "led_ask.h"
#include "led_layerask.h"
#include "led_menu.h"
#include "lyt_textlist.h"
#include "rtp_callout.h"
#include "utl_path.h"
#include "vis_display.h"
#include "vis_dlg.h"
#include "vis_filedlg.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_noanswer.h"
#include "vis_prompt.h"

namespace {

constexpr int kLayerPopup = 100, kDrillFmtPopup = 119, kDrillKindPopup = 120;
// Characters of a typed layer number: 3, so that layer 100 can be typed (and 101 refused).
constexpr int kAnswerMax = 3;
constexpr int kFileMax = 200;

std::string g_savefile, g_savename;  // what "_save" and "_savd" see

const char *msg(int id) { return cvw_shellmsg(id); }

// A typed answer with the default def: the text, or empty for a cancel.
std::string askword(const char *prompt, const char *def, int max) {
  char text[64];
  std::snprintf(text, sizeof text, "%s", def);
  vis_readedittext(prompt, text, max);
  return text;
}

// An event program around a write, at the caller's nesting.
void runevent(int code) { rtp_runulprogouter(1, code, nullptr); }

// The write of an output command between the "_save" and "_savd" event programs, then the
// status okmsg or the error failmsg with the expanded name.
template <class Write>
void writeout(const char *name, Write write, int okmsg, int failmsg) {
  runevent(RTP_EV_SAVE);
  int r = write();
  runevent(RTP_EV_SAVD);
  if (r == 0) {
    vis_statmsgf(msg(okmsg), utl_expandpath(name));
    return;
  }
  vis_errmsgf(msg(failmsg), utl_expandpath(name));
  // A batch run that could not write its output failed; headless nobody reads the message line.
  ++vis_fileerrors;
  if (vis_unattended) {
    std::fprintf(stderr, msg(failmsg), utl_expandpath(name));
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
}

int havetools() { return cvw_model.tools.count > 0; }

// A file name asked with prompt (free output name); 0 or -1.
int askfile(char *name, int id) {
  name[0] = 0;
  return vis_askfilename(name, "-", msg(id));
}

// ---- Commands --------------------------------------------------------------------------------

// The holes and paths of every tool.
long drilldata() {
  long n = 0;
  for (int t = 0; t < cvw_model.tools.count; ++t)
    n += cvw_model.tools[t]->holes.count + cvw_model.tools[t]->paths.count;
  return n;
}

int cmd_gerberload(int, int, int) {
  vis_statmsg(msg(cvw_set.gblayermode ? CVW_M_LAYLINES : CVW_M_LAYER));
  int line, flash;
  if (cvw_asklayer(&line) != 0) return 0;
  flash = line;
  if (cvw_set.gblayermode == 1) {
    vis_statmsg(msg(CVW_M_LAYFLASH));
    if (cvw_asklayer(&flash) != 0) return 0;
  }
  vis_clrmsg();
  char name[kFileMax + 1];
  if (askfile(name, CVW_M_GBNAME) != 0) return 0;
  return cvw_loadgerber(flash, name, line);
}

int cmd_gerberout(int, int, int) {
  vis_statmsg(msg(CVW_M_OUTLAYER));
  int layer;
  if (cvw_asklayer(&layer) != 0) return 0;
  char name[kFileMax + 1];
  if (askfile(name, CVW_M_GBNAME) != 0 || cvw_outputname(name) != 0) return 0;
  g_savefile = name;
  g_savename = "gerber";
  writeout(
      name, [&] { return cvw_writegerber(name, layer); }, CVW_M_GBWRITTEN, CVW_M_WRITEFAIL);
  return 0;
}

int askaptname(int mode, char *name) {
  char camdat[kFileMax + 1], alt[kFileMax + 1];
  if (cvw_camdat(camdat) != 0) return -1;
  utl_altconfpath(alt, UTL_DATA_CAMLIB.file, kFileMax);
  return cmp_askaptname(mode, name, camdat, alt, msg(CVW_M_APTNAME));
}

int cmd_aptload(int, int, int) {
  char name[CVW_NAMEMAX + 1];
  if (askaptname(1, name) == 0) cvw_aptload(0, name);
  return 0;
}

int cmd_aptsave(int, int, int) {
  char name[CVW_NAMEMAX + 1];
  if (askaptname(2, name) == 0) cvw_aptsave(name);
  return 0;
}

int cmd_aptfile(int, int, int) {
  char name[kFileMax + 1];
  if (askfile(name, CVW_M_APTNAME) == 0) cvw_aptfile(name);
  return 0;
}

// The drill data format (popup 119) after its prompt: 0 Sieb & Meyer, 1 Excellon, -1 else.
int askdrillformat() {
  vis_statmsg(msg(CVW_M_DRILLFMT));
  int e = led_askpopup(kDrillFmtPopup, -1, 1);
  return e == 0 || e == 1 ? e : -1;
}

int cmd_drillload(int, int, int) {
  char name[kFileMax + 1];
  if (askfile(name, CVW_M_DRILLNAME) != 0) return 0;
  int dclass = 0;
  if (cvw_askdrillclass(&dclass, 0) != 0) return 0;
  int fmt = askdrillformat();
  if (fmt < 0) return 0;
  if (fmt == 0 && !havetools()) {
    vis_errmsg(cvw_msg(CVW_MSG_NOTOOLTAB));
    return 0;
  }
  return cvw_loaddrill(name, dclass, fmt);
}

int cmd_drillout(int, int, int) {
  if (!havetools()) {
    vis_errmsg(msg(CVW_M_NODRILL));
    return 0;
  }
  char name[kFileMax + 1];
  if (askfile(name, CVW_M_DRILLNAME) != 0 || cvw_outputname(name) != 0) return 0;
  int dclass = 0;
  if (cvw_askdrillclass(&dclass, 1) != 0) return 0;
  int fmt = askdrillformat();
  if (fmt < 0) return 0;
  int rout = 0;
  if (fmt == 1) {
    vis_statmsg(msg(CVW_M_EXCKIND));
    rout = led_askpopup(kDrillKindPopup, -1, 1);
    if (rout != 0 && rout != 1) return 0;
  }
  g_savefile = name;
  char elem[16] = "drill";
  if (dclass > 0) std::snprintf(elem, sizeof elem, "drill_%c", 'a' + dclass - 1);
  g_savename = elem;
  writeout(
      name, [&] { return cvw_writeexcellon(name, dclass, fmt, rout); },
      rout ? CVW_M_ROUTWRITTEN : CVW_M_DRILLWRITTEN, CVW_M_OUTFAIL);
  return 0;
}

int cmd_toolsload(int, int, int) {
  char name[kFileMax + 1];
  if (askfile(name, CVW_M_TOOLNAME) == 0) cvw_readtools(name);
  return 0;
}

int cmd_toolsout(int, int, int) {
  if (!havetools()) {
    vis_errmsg(cvw_msg(CVW_MSG_NOTOOLTAB));
    return 0;
  }
  char name[kFileMax + 1];
  if (askfile(name, CVW_M_TOOLNAME) != 0 || cvw_outputname(name) != 0) return 0;
  writeout(
      name, [&] { return cvw_writetools(name); }, CVW_M_TOOLWRITTEN, CVW_M_OUTFAIL);
  return 0;
}

// 402: the report in the dialog "Blendenreport" (with the drill tools), or the D-code part on
// the text screen, the heading on a line of its own and the D-code lines below it in columns of
// 35 characters, page by page; the notes of the datasets (what their reads assumed or left out)
// close both, each on a line (a queued answer asks for the text
// screen, as vis_dialclr says).
int cmd_report(int, int, int) {
  if (vis_dialclr() != -1) {
    cvw_showtext("Blendenreport", cvw_aptreport(1));
    return 0;
  }
  std::vector<std::string> lines = cvw_textlines(cvw_aptreport(0));
  // The heading is longer than a column: it stands on a line of its own, so that the first
  // D-code does not run into it.
  std::vector<std::string> shown;
  if (!lines.empty()) {
    shown.push_back(lines.front());
    lines.erase(lines.begin());
  }
  for (std::string &l : lyt_textcolumns(lines, 35, 80)) shown.push_back(std::move(l));
  // The notes of the datasets below the columns, each on a line of its own.
  std::vector<std::string> notes = cvw_textlines(cvw_notereport());
  if (!notes.empty()) shown.push_back("");
  for (std::string &l : notes) shown.push_back(std::move(l));
  if (!vis_headless()) {
    lyt_textpages(shown, nullptr, 1, 1);
    return 0;
  }
  // Headless nobody sees the text screen nor answers its page questions: the lines go to it
  // and to standard output without a wait; a queued key meant for the closing wait is taken.
  for (const std::string &l : shown) {
    lyt_textsink()((l + "\n").c_str());
    std::printf("%s\n", l.c_str());
  }
  std::fflush(stdout);
  int kind = -1;
  if (vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
      kind == VIS_IACT_KEY)
    vis_waitkey(0);
  return 0;
}

int cmd_sortholes(int, int, int) {
  cvw_sortholes();
  return 0;
}

}  // namespace

std::vector<std::string> cvw_textlines(const std::string &text) {
  std::vector<std::string> lines;
  for (size_t a = 0; a < text.size();) {
    size_t b = text.find('\n', a);
    if (b == std::string::npos) b = text.size();
    lines.push_back(text.substr(a, b - a));
    a = b + 1;
  }
  return lines;
}

void cvw_showtext(const char *title, const std::string &text) {
  const LytTextDlg dlg = {0, title, 60, 20, 30, 10, 1};
  lyt_textdialog(dlg, {}, cvw_textlines(text));
}

const char *cvw_savefile() { return g_savefile.c_str(); }
const char *cvw_savename() { return g_savename.c_str(); }

int cvw_outputname(const char *name) {
  if (!ddb_isddbname(name)) return 0;
  vis_errmsgf(msg(CVW_M_BADOUTNAME), name);
  return -1;
}

int cvw_parsesiglayer(const char *text, int *code) {
  if (!text || !text[0] || text[0] == 3) return -1;
  char c = char(std::toupper(static_cast<unsigned char>(text[0])));
  if (!text[1] && (c == 'A' || c == 'B' || c == 'M')) {
    *code = c == 'A' ? -1 : c == 'B' ? -5 : -6;
    return 0;
  }
  int n = led_parseint(text);
  if (n < 1 || n > 100) return -2;
  *code = n - 1;
  return 0;
}

int cvw_parsepowlayer(const char *text, int *code) {
  if (!text || !text[0] || text[0] == 3) return -1;
  int n = led_parseint(text);
  if (n < 1 || n > 12) return -2;
  *code = 767 + n;
  return 0;
}

int cvw_asklayer(int *layer) {
  const int n = ldm_setup.nsig < 0               ? 0
                : ldm_setup.nsig > LDM_MENULINES ? LDM_MENULINES
                                                 : ldm_setup.nsig;
  for (;;) {
    int e = cvw_menuchoice(kLayerPopup, -1, 1);
    if (e == LED_MENU_AGAIN) continue;
    if (e >= 0 && e < n) {
      *layer = ldm_setup.sig[e].code;
      return 0;
    }
    int code = 0, r;
    switch (e - n) {
      case 0: *layer = 768; return 0;
      case 1: *layer = 769; return 0;
      case 2:
        while ((r = cvw_parsesiglayer(askword(msg(CVW_M_SIGPROMPT), "1", kAnswerMax).c_str(),
                                      &code)) == -2) {
        }
        if (r != 0) return -1;
        *layer = code;
        return 0;
      case 3:
        while ((r = cvw_parsepowlayer(askword(msg(CVW_M_POWPROMPT), "1", kAnswerMax).c_str(),
                                      &code)) == -2) {
        }
        if (r != 0) return -1;
        *layer = code;
        return 0;
      case 4: *layer = -1; return 0;
      case 5: *layer = -6; return 0;
      case 6: return led_askdoclayer(layer, 1) == 0 ? 0 : -1;
      case 7: *layer = -2; return 0;
      default: return -1;
    }
  }
}

int cvw_parsedrillclass(const char *text, int *dclass) {
  if (!text || !text[0] || text[0] == 3) return -1;
  if (text[1]) return -2;
  if (text[0] == '-') {
    *dclass = 0;
    return 0;
  }
  char c = char(std::toupper(static_cast<unsigned char>(text[0])));
  if (c < 'A' || c > 'Z') return -2;
  *dclass = c - 'A' + 1;
  return 0;
}

namespace {

// Whether some loaded drill dataset has class c.
bool classused(int c) {
  for (int i = 0; i < cvw_model.datasets.count; i++) {
    const CvwDataset *d = cvw_model.datasets[i];
    if (d->kind == 1 && d->linelayer == c) return true;
  }
  return false;
}

// The dialog "Bohrungsklasse": a drop-down of "- (Default)" and "A" to "Z" (with usedonly only
// the classes of loaded drill datasets), preset to the current class or, when that is not
// offered, to the first entry. 0 with *dclass, -1 cancelled or no entry to offer.
int classdialog(int *dclass, int usedonly) {
  static const char *const kLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                           "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                           "S", "T", "U", "V", "W", "X", "Y", "Z"};
  int first = -1, preset = -1;
  for (int c = 0; c <= 26; c++) {
    if (usedonly && !classused(c)) continue;
    if (first < 0) first = c;
    if (c == *dclass) preset = c;
  }
  if (first < 0) {
    vis_dialclr();
    return -1;
  }
  if (preset < 0) preset = first;
  auto add = [](unsigned kind, int ival, double x, double y, double w, const char *label) {
    return vis_dialadd(kind, 0, 0, ival, 0, 0, 0, nullptr, 0, x, y, w, 0, label);
  };
  const int combo = add(VIS_DK_LABEL, 0, 0, 0, 0, "Bohrungsklasse :") < 0
                        ? -1
                        : add(VIS_DK_COMBO, preset, 16, 0, 14, nullptr);
  bool ok = combo >= 0;
  for (int c = 0; ok && c <= 26; c++)
    if (!usedonly || classused(c))
      ok = add(VIS_DK_COMBOENTRY, c, 0, 0, 0, c == 0 ? "- (Default)" : kLetters[c - 1]) >= 0;
  ok = ok && add(VIS_DK_OK, 0, 0, 1.6, 0, nullptr) >= 0 &&
       add(VIS_DK_CANCEL, 0, 8, 1.6, 0, nullptr) >= 0;
  if (!ok) {
    vis_dialclr();
    vis_errnomem();
    return -1;
  }
  const int r = vis_dialask("Bohrungsklasse", 0, 1, 31, 3);
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  const int chosen = it && combo >= 0 && combo < n ? it[combo].ival : -1;
  vis_dialclr();
  if (r != 0 || chosen < 0 || chosen > 26) return -1;
  *dclass = chosen;
  return 0;
}

}  // namespace

int cvw_askdrillclass(int *dclass, int usedonly) {
  if (vis_dialclr() == 0) return classdialog(dclass, usedonly);
  // No dialog (a queued answer): the class on the message line.
  char cur = *dclass == 0 ? '-' : *dclass >= 1 && *dclass <= 26 ? char('A' + *dclass - 1) : '?';
  char prompt[80];
  std::snprintf(prompt, sizeof prompt, msg(CVW_M_DRILLCLASS), cur);
  std::string a = askword(prompt, "", 1);
  int c = 0;
  int r = cvw_parsedrillclass(a.c_str(), &c);
  if (r == -1) return -1;
  if (r != 0 || (usedonly && !classused(c))) {
    unsigned char ch = static_cast<unsigned char>(a[0]);
    vis_errmsgf(msg(CVW_M_BADCLASS), ch < 0x80 ? ch : '?');
    return -1;
  }
  *dclass = c;
  return 0;
}

namespace {

// A load that failed: counted for the batch run, and headless (where the message line and a
// box answered from the queue show nobody anything) told on standard error with the file. -1.
int loadfailed(const char *name) {
  ++vis_fileerrors;
  if (vis_unattended) {
    const char *path = utl_expandpath(name);
    const bool there = access(path, F_OK) == 0;
    std::fprintf(stderr, cvw_msg(there ? CVW_MSG_READERR : CVW_MSG_NOFILE), path);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  return -1;
}

}  // namespace

int cvw_loadgerber(int flashlayer, const char *name, int linelayer) {
  if (cvw_gerberopen(flashlayer, name, linelayer) >= 0) return 0;
  return loadfailed(name);
}

int cvw_loaddrill(const char *name, int dclass, int excellon) {
  const int tools = cvw_model.tools.count;
  const long data = drilldata();
  int r = cvw_drillload(name, dclass, excellon);
  if (r >= 0 && cvw_model.tools.count == tools && drilldata() == data) {
    // Nothing in the file was drill data (a text, say): read as nothing, it is a failed read.
    cvw_error(CVW_MSG_READERR, utl_expandpath(name));
    r = -1;
  }
  return r >= 0 ? 0 : loadfailed(name);
}

void cvw_datacmdswire() {
  struct Wire {
    int id;
    CvwHandler fn;
  };
  static const Wire kWires[] = {
      {200, cmd_gerberload}, {201, cmd_gerberout},
      {202, cmd_aptload},    {203, cmd_aptsave},
      {204, cmd_drillload},  {205, cmd_drillout},
      {206, cmd_toolsload},  {210, cmd_toolsout},
      {211, cmd_aptfile},    {402, cmd_report},
      {405, cmd_sortholes},  {303, [](int, int, int) { return cvw_aptedit(); }},
  };
  for (const Wire &w : kWires) cvw_sethandler(w.id, w.fn);
}
