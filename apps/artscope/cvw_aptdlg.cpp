// artscope's aperture table editing (303, cvw_datacmds.h): the dialog "&Blenden aendern" with
// pages of 30 entries, or, when no dialog can be opened, the editor on the text screen (the
// entries in columns of 37 characters, each asked for by its number).
//
// Dialog geometry (dialog columns and rows): two columns of 15 entries 0.8 rows apart (the fields
// are 0.625 rows high), so that the dialog fits a 1024 x 768 screen, each column 51 columns wide:
// the index at 0, "D" at 7, the D-code at 8, the type at 15, the sizes at 23 and 32, the mode at
// 41 (8 wide) of its column; the headings in row 0, the entries from row 1 on, the unit, the
// listing, the sort and the paging buttons in rows 13.3 and 14.5, OK and Cancel in row 15.8.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmp_apt.h"
#include "cmp_ask.h"
#include "cvw_apt.h"
#include "cvw_datacmds.h"
#include "cvw_draw.h"
#include "cvw_model.h"
#include "cvw_params.h"
#include "cvw_settings.h"
#include "cvw_shell.h"
#include "led_hooks.h"
#include "lyt_textlist.h"
#include "rtp_ask.h"
#include "utl_mem.h"
#include "vis_dlg.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_prompt.h"
#include "vis_textwin.h"

namespace {

constexpr int kKey = 1303;
constexpr int kPage = 30, kRows = 15;
constexpr double kColW = 51, kWidth = 2 * kColW, kHeight = 17;
constexpr double kPitch = 0.8;  // rows from one entry to the next
constexpr double kFieldX = 8, kTypeX = 15, kXsizeX = 23, kYsizeX = 32, kModeX = 41;
constexpr int kDecimals = 3;
constexpr int kUnitMm = 0, kUnitMil = 2;
enum { kActUnit = 1, kActList, kActDcode, kActType, kActSize, kActPrev, kActNext };

constexpr const char *kTypeNames[5] = {"spez.", "rund ", "quad.", "ther.", "rech."};
constexpr const char *kModeNames[3] = {"all  ", "flash", "line"};

// Item indexes of one row.
struct Row {
  int dcode = -1, type = -1, x = -1, y = -1, mode = -1;
};

int add(unsigned kind, int aux, int action, int ival, double rmin, double rmax, double rval,
        double x, double y, double w, const char *label) {
  return vis_dialadd(kind, aux, action, ival, rmin, rmax, rval, nullptr, 0, x, y, w, 0, label);
}

int combo(double x, double y, double w, int value, const char *const *texts, int n) {
  const int c = add(VIS_DK_COMBO, 0, 0, value, 0, 0, 0, x, y, w, nullptr);
  for (int k = 0; c >= 0 && k < n; k++)
    if (add(VIS_DK_COMBOENTRY, 0, 0, k, 0, 0, 0, 0, 0, 0, texts[k]) < 0) return -1;
  return c;
}

// The page of entries first.. as the items; rows receives their indexes. false when memory ran
// out.
bool build(const CmpAperture *page, int first, std::vector<Row> *rows, int unit) {
  const unsigned length = VIS_DK_REAL | VIS_DF_LENGTH | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX;
  const unsigned dcode = VIS_DK_INT | VIS_DF_CHECKMIN | VIS_DF_CHECKMAX;
  static const char *const kHeads[6] = {
      "Index :", "D-Code :", "Typ :", "X-Dim. :", "Y-Dim. :", "Modus :"};
  static const double kHeadX[6] = {0, 7, kTypeX, kXsizeX, kYsizeX, kModeX};
  for (int c = 0; c < 2; c++)
    for (int h = 0; h < 6; h++)
      if (add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, c * kColW + kHeadX[h], 0, 0, kHeads[h]) < 0)
        return false;
  rows->assign(kPage, Row{});
  for (int k = 0; k < kPage; k++) {
    const double x = (k / kRows) * kColW, y = 1 + (k % kRows) * kPitch;
    const CmpAperture &e = page[k];
    const bool used = e.dcode >= 0;
    char index[16];
    std::snprintf(index, sizeof index, "%5d :", first + k + 1);
    Row &r = (*rows)[size_t(k)];
    if (add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, x, y, 0, index) < 0 ||
        add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, x + 7, y, 0, "D") < 0 ||
        (r.dcode = add(dcode, -1, 999, used ? e.dcode : 0, 0, 0, 0, x + kFieldX, y, 6, nullptr)) <
            0 ||
        (r.type = combo(x + kTypeX, y, 7, e.type <= 4 ? e.type : 0, kTypeNames, 5)) < 0 ||
        (r.x = add(length, 0, kDecimals, 0, 0, CMP_APTMAXSIZE, e.xsize, x + kXsizeX, y, 8,
                   nullptr)) < 0 ||
        (r.y = add(length, 0, kDecimals, 0, 0, CMP_APTMAXSIZE, e.ysize, x + kYsizeX, y, 8,
                   nullptr)) < 0 ||
        (r.mode = combo(x + kModeX, y, 8, e.mode <= 2 ? e.mode : 0, kModeNames, 3)) < 0)
      return false;
  }
  const unsigned prev = first == 0 ? VIS_DF_DISABLED : 0;
  const unsigned next = first + kPage >= CMP_APTMAX ? VIS_DF_DISABLED : 0;
  const double y = 13.3, y2 = 14.5, y3 = 15.8;
  return add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, 0, y, 0, "Einheiten :") >= 0 &&
         add(VIS_DK_RADIO, 0, kActUnit, unit == kUnitMil, 0, 0, 0, 11, y, 0, "mm") >= 0 &&
         add(VIS_DK_RADIONEXT, 1, kActUnit, 0, 0, 0, 0, 18, y, 0, "mil") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActList, 0, 0, 0, 0, 26, y, 16, "Blenden listen") >= 0 &&
         add(VIS_DK_LABEL, 0, 0, 0, 0, 0, 0, 0, y2, 0, "Sortieren :") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActDcode, 0, 0, 0, 0, 11, y2, 10, "D-Code") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActType, 0, 0, 0, 0, 22, y2, 10, "Typ") >= 0 &&
         add(VIS_DK_BUTTON, 0, kActSize, 0, 0, 0, 0, 33, y2, 10, "Groesse") >= 0 &&
         add(VIS_DK_BUTTON | prev, 0, kActPrev, 0, 0, 0, 0, 50, y2, 12, "Vorherige") >= 0 &&
         add(VIS_DK_BUTTON | next, 0, kActNext, 0, 0, 0, 0, 63, y2, 12, "Weitere") >= 0 &&
         add(VIS_DK_OK, 0, 0, 0, 0, 0, 0, 0, y3, 0, nullptr) >= 0 &&
         add(VIS_DK_CANCEL, 0, 0, 0, 0, 0, 0, 8, y3, 0, nullptr) >= 0;
}

// The page as typed.
void readpage(const std::vector<Row> &rows, CmpAperture *page) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  if (!it) return;
  for (int k = 0; k < kPage; k++) {
    const Row &r = rows[size_t(k)];
    CmpAperture &e = page[k];
    e.dcode = it[r.dcode].ival;
    e.type = static_cast<unsigned char>(it[r.type].ival);
    e.xsize = it[r.x].rval, e.ysize = it[r.y].rval;
    e.mode = static_cast<unsigned char>(it[r.mode].ival);
  }
}

// The unit of the radio buttons.
int readunit(int unit) {
  int n = 0;
  const VisDialItem *it = vis_dialitems(0, &n);
  for (int i = 0; it && i < n; i++)
    if ((it[i].flags & VIS_DK_KINDMASK) == VIS_DK_RADIO && it[i].action == kActUnit)
      return it[i].ival ? kUnitMil : kUnitMm;
  return unit;
}

void loadpage(int first, CmpAperture *page) {
  for (int k = 0; k < kPage; k++) page[k] = cvw_model.apttable[first + k];
}

// Stores a checked page: the entries, and the draw records of their D-codes.
void storepage(int first, const CmpAperture *page) {
  for (int k = 0; k < kPage; k++) {
    CmpAperture &e = cvw_model.apttable[first + k];
    e = cmp_aptpagefix(page[k]);
    cvw_aptrecord(e);
  }
}

// ---- The editor on the text screen -------------------------------------------------------

constexpr int kLineW = 37;  // characters of an entry's line
constexpr char kHeading[] = "Blenden ( Nummer : D-Code Typ Groesse Modus ) :";

std::string askword(const char *prompt, int max) {
  char text[64] = "";
  vis_readedittext(prompt, text, max);
  return text;
}

// The page from entry first: the heading and the entries' lines in columns of 37 characters.
void showentries(int first, int per, int cols) {
  led_opentextscreen();
  vis_textwinend();
  std::vector<std::string> cells;
  for (int i = first; i < first + per && i < CMP_APTMAX; i++) cells.push_back(cvw_aptline(i));
  lyt_textsink()((std::string(kHeading) + "\n").c_str());
  for (const std::string &l : lyt_textcolumns(cells, kLineW, cols))
    lyt_textsink()((l + "\n").c_str());
}

// Asks the new contents of entry i; false when an answer was cancelled (entry unchanged).
bool askentry(int i) {
  CmpAperture e = cvw_model.apttable[i];
  const std::string t = askword("Blende (r)und/(q)uad./(t)herm./(s)pez./(a)rea/(-) ? ", 1);
  static const char kLetters[] = "-srqta";  // "-" empty, then the types 0..4
  const char *at = t.size() == 1 ? std::strchr(kLetters, t[0] | 0x20) : nullptr;
  if (!at || t[0] == 3) return false;
  const int type = int(at - kLetters) - 1;
  if (type < 0) {
    e = CmpAperture{0, 0, -1, 0, 0};
  } else {
    e.type = static_cast<unsigned char>(type);
    double x = e.xsize, y = e.ysize;
    if (type == CMP_APT_RECT) {
      if (cmp_asklength(&x, "Blende X-Kantenlaenge (%smm) ? ", RTP_ASK_STR) != 0 ||
          cmp_asklength(&y, "Blende Y-Kantenlaenge (%smm) ? ", RTP_ASK_STR) != 0)
        return false;
    } else if (type != CMP_APT_SPECIAL) {
      if (cmp_asklength(&x, "Blende Durchmesser/Kantenlaenge (%smm) ? ", RTP_ASK_STR) != 0)
        return false;
      y = x;
    } else {
      x = y = 0;
    }
    e.xsize = x, e.ysize = y;
    const std::string m = askword("Zeichenmodus (a)ll/(f)lash/(l)ine ? ", 1);
    static const char kModes[] = "afl";
    const char *mm = m.size() == 1 ? std::strchr(kModes, m[0] | 0x20) : nullptr;
    if (!mm) return false;
    e.mode = static_cast<unsigned char>(mm - kModes);
    int d = e.dcode >= 10 ? e.dcode : 10;
    if (cvw_askdcode("Gerber D-Code Nummer (10-999) ? ", &d, 0) == 0) e.dcode = d;
    if (e.dcode < 10) return false;  // an empty entry given no D-code
    cmp_aptvalidate(&e);
  }
  // The previous D-code's record loses its aperture; the new one takes the entry's.
  const int old = cvw_model.apttable[i].dcode;
  if (old >= 10 && old <= 999) {
    CvwDcode &r = cvw_model.dcodes[old];
    r.type = 0, r.xsize = r.ysize = 0, r.shapecount = 0;
  }
  cvw_model.apttable[i] = e;
  cvw_aptrecord(e);
  return true;
}

// The editor: 0; -1 when the screen holds not one entry ("Window zu klein!").
int textedit() {
  int rows = 0, cols = 0;
  vis_textwinsize(&rows, &cols);
  const int per = (cols / kLineW) * (rows - 3);
  if (per < 1) {
    vis_errmsg("Window zu klein!");
    return -1;
  }
  int first = 0;
  char prompt[64];
  std::snprintf(prompt, sizeof prompt, "Gerber Blende Index (1..%d,+,-) ? ", CMP_APTMAX);
  showentries(first, per, cols);
  for (;;) {
    const std::string a = askword(prompt, 4);
    if (a.empty() || a[0] == 3) break;
    if (a == "+" || a == "-") {
      first = a == "+" ? (first + per < CMP_APTMAX ? first + per : first)
                       : (first >= per ? first - per : 0);
      showentries(first, per, cols);
      continue;
    }
    char *end = nullptr;
    const long n = std::strtol(a.c_str(), &end, 10);
    if (*end || n < 1 || n > CMP_APTMAX) {
      vis_errmsg("Ungueltiger numerischer Wert!");
      continue;
    }
    if (askentry(int(n) - 1)) showentries(first, per, cols);
  }
  return 0;
}

}  // namespace

int cvw_aptedit() {
  if (vis_dialclr() == 0) return cvw_aptdialog();
  textedit();
  cvw_redraw();
  return 0;
}

int cvw_aptdialog() {
  int first = 0;
  int unit = cvw_set.dispunits ? kUnitMil : kUnitMm;
  CmpAperture page[kPage];
  loadpage(first, page);
  std::vector<Row> rows;
  int indexes[kPage];
  for (;;) {
    if (vis_dialclr() != 0) return -1;
    if (!build(page, first, &rows, unit)) {
      vis_dialclr();
      vis_errnomem();
      return -1;
    }
    vis_dialkey = kKey;
    const int code = vis_dialask("&Blenden aendern", unit, CVW_MM, kWidth, kHeight);
    if (code < 0 || code > kActNext) {
      vis_dialclr();  // Cancel: the page is not stored
      return 0;
    }
    readpage(rows, page);
    if (code == kActUnit) {  // shown again in the other unit, nothing checked or stored
      unit = readunit(unit);
      continue;
    }
    for (int k = 0; k < kPage; k++) indexes[k] = first + k;
    const std::string fault = cmp_aptpagefault(cvw_model.apttable, page, indexes, kPage);
    if (!fault.empty()) {
      vis_msgbox(2, fault.c_str(), "");
      continue;
    }
    storepage(first, page);
    switch (code) {
      case 0: vis_dialclr(); return 0;
      case kActPrev: first = first >= kPage ? first - kPage : 0; break;
      case kActNext: first = first + kPage < CMP_APTMAX ? first + kPage : first; break;
      case kActList:
        vis_dialclr();
        cvw_showtext("Blendentabelle", cvw_aptlisting());
        break;
      case kActDcode:
        utl_heapsort(cvw_model.apttable, CMP_APTMAX, sizeof(CmpAperture), cvw_aptcmpdcode);
        break;
      case kActType:
        utl_heapsort(cvw_model.apttable, CMP_APTMAX, sizeof(CmpAperture), cvw_aptcmptype);
        break;
      case kActSize:
        utl_heapsort(cvw_model.apttable, CMP_APTMAX, sizeof(CmpAperture), cvw_aptcmpsize);
        break;
      default: break;
    }
    loadpage(first, page);
  }
}
