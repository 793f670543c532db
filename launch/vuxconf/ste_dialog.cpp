// Setup editor: the dialog (controls placed in dialog units of the stock proportional font), its
// procedure, its own loop, the message boxes and the file dialog.
//
// Control ids: 100 OK, 101 Abbruch, 118 Export; 102/103 layout library browse/edit, 104/105
// schematic library browse/edit, 106 default element; 107/108 screen scales; 109/110 Inch/mm;
// 111 menu mode; 119 group display layer; 120 plot mark layer; 122/123 schematic/layout undo
// steps; 124 screen size; 125 font size; 126/127 fixed/proportional face; 128/129 their weights;
// 130 top layer text; 200+l signal menu text and 300+l its layer (l 0..11); 400+r name, 500+r
// side, 600+r mode, 700+r number, 900+r display index of table row r (0..5); 1000+l documentary
// menu line l; 800..823 labels; 115 rules and the table frame. The table scrolls by
// PLQ_WM_VSCROLL of its scroll bar 121 (scroll code, thumb position 0..1000). The faces 126/127
// are sorted edit combo boxes with the installed fixed-pitch or proportional families; a stored
// face that is not installed stays in the field.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "plq_dialog.h"
#include "plq_filedlg.h"
#include "plq_mbox.h"
#include "plq_widgets.h"
#include "plq_window.h"
#include "ste.h"
#include "utl_text.h"

// Builds and runs a modeless dialog that edits the shared ste_values. ste_dialog creates the
// window and its controls, starts it and pumps messages until ste_dlg.done is set, while
// ste_dlgproc turns messages into fills, scrolls and commands. ste_filldialog and ste_showrows
// carry values to the controls, ste_readdialog carries them back, and ste_refresh rebuilds the
// lists that depend on names. A rebuild selects again from ste_values, so once the user can edit,
// the dialog has to be read before it is refreshed or scrolled.
SteDialog ste_dlg;

namespace {

// Ids of repeated controls are a base plus the row or line number, so a base needs free numbers
// after it. ID_RULE is shared by the rules and the table frame, which therefore cannot be
// addressed singly.
enum {
  ID_OK = 100,
  ID_CANCEL = 101,
  ID_LLIBBROWSE = 102,
  ID_LLIB = 103,
  ID_SLIBBROWSE = 104,
  ID_SLIB = 105,
  ID_ELEMENT = 106,
  ID_SCALEX = 107,
  ID_SCALEY = 108,
  ID_INCH = 109,
  ID_MM = 110,
  ID_MENUMODE = 111,
  ID_RULE = 115,
  ID_EXPORT = 118,
  ID_GRPDISP = 119,
  ID_PLTMARK = 120,
  ID_SCROLL = 121,
  ID_SUNDO = 122,
  ID_LUNDO = 123,
  ID_SCREEN = 124,
  ID_FONTSIZE = 125,
  ID_FIXFACE = 126,
  ID_PROPFACE = 127,
  ID_FIXWEIGHT = 128,
  ID_PROPWEIGHT = 129,
  ID_TOPL = 130,
  ID_SIGTEXT = 200,
  ID_SIGLAYER = 300,
  ID_ROWNAME = 400,
  ID_ROWSIDE = 500,
  ID_ROWMODE = 600,
  ID_ROWNUM = 700,
  ID_ROWINDEX = 900,
  ID_DOCMENU = 1000,
};
constexpr int kDlgW = 395, kDlgH = 267;  // dialog units

// One control of the template: id, class, style, rectangle in dialog units, text key (or a
// literal text when the key starts with "=").
struct Ctl {
  int id, cls;
  unsigned style;
  int x, y, w, h;
  const char *text;
};

const unsigned V = PLQ_CS_VISIBLE, VB = PLQ_CS_VISIBLE | PLQ_CS_BORDER;
// Entries with an empty text are rules or controls that get their content later, from
// ste_filldialog and the functions it calls.
const Ctl kFixed[] = {
    {800, PLQ_CTL_STATIC, V, 5, 7, 70, 11, "MSGASKSLIB"},
    {ID_SLIB, PLQ_CTL_EDIT, VB, 75, 5, 110, 11, ""},
    {ID_SLIBBROWSE, PLQ_CTL_BUTTON, V, 190, 5, 30, 12, "MSGPBRWSBUT"},
    {801, PLQ_CTL_STATIC, V, 5, 20, 70, 11, "MSGASKLLIB"},
    {ID_LLIB, PLQ_CTL_EDIT, VB, 75, 18, 110, 11, ""},
    {ID_LLIBBROWSE, PLQ_CTL_BUTTON, V, 190, 18, 30, 12, "MSGPBRWSBUT"},
    {802, PLQ_CTL_STATIC, V, 5, 33, 70, 11, "MSGASKDELEM"},
    {ID_ELEMENT, PLQ_CTL_EDIT, VB, 75, 31, 110, 11, ""},
    {803, PLQ_CTL_STATIC, V, 5, 46, 70, 11, "MSGASKCOORD"},
    {ID_INCH, PLQ_CTL_RADIO, V | PLQ_CS_GROUP, 75, 44, 50, 12, "MSGASKIMPER"},
    {ID_MM, PLQ_CTL_RADIO, V, 125, 44, 50, 12, "MSGASKMETRIC"},
    {804, PLQ_CTL_STATIC, V, 5, 59, 70, 11, "MSGASKSCRCOR"},
    {805, PLQ_CTL_STATIC, V, 75, 59, 10, 11, "MSGASKXCOR"},
    {ID_SCALEX, PLQ_CTL_EDIT, VB, 85, 57, 20, 11, ""},
    {806, PLQ_CTL_STATIC, V, 125, 59, 10, 11, "MSGASKYCOR"},
    {ID_SCALEY, PLQ_CTL_EDIT, VB, 135, 57, 20, 11, ""},
    {ID_SCREEN, PLQ_CTL_STATIC, V, 182, 59, 48, 11, ""},
    {807, PLQ_CTL_STATIC, V, 5, 72, 70, 11, "MSGASKMENU"},
    {ID_MENUMODE, PLQ_CTL_COMBO, V, 75, 70, 145, 250, ""},
    {808, PLQ_CTL_STATIC, V, 5, 85, 40, 11, "MSGASKFONT"},
    {ID_FONTSIZE, PLQ_CTL_COMBO, V, 45, 83, 25, 250, ""},
    {809, PLQ_CTL_STATIC, V, 75, 85, 20, 11, "MSGASKFONTFIX"},
    {ID_FIXFACE, PLQ_CTL_EDITCOMBO, V, 95, 83, 90, 11, ""},
    {ID_FIXWEIGHT, PLQ_CTL_COMBO, V, 190, 83, 30, 250, ""},
    {810, PLQ_CTL_STATIC, V, 75, 98, 20, 11, "MSGASKFONTPROP"},
    {ID_PROPFACE, PLQ_CTL_EDITCOMBO, V, 95, 96, 90, 11, ""},
    {ID_PROPWEIGHT, PLQ_CTL_COMBO, V, 190, 96, 30, 250, ""},
    {811, PLQ_CTL_STATIC, V, 5, 111, 70, 11, "MSGASKGRPDISP"},
    {ID_GRPDISP, PLQ_CTL_COMBO, V, 75, 109, 110, 250, ""},
    {812, PLQ_CTL_STATIC, V, 5, 124, 70, 11, "MSGASKPLTMARK"},
    {ID_PLTMARK, PLQ_CTL_COMBO, V, 75, 122, 110, 250, ""},
    {ID_RULE, PLQ_CTL_BLACKRECT, V, 0, 140, 225, 1, ""},
    {813, PLQ_CTL_STATIC, V, 5, 145, 25, 11, "MSGASKDLAYNUM"},
    {814, PLQ_CTL_STATIC, V, 30, 145, 70, 11, "MSGASKDLAYNAM"},
    {815, PLQ_CTL_STATIC, V, 100, 145, 45, 11, "MSGASKDLAYSID"},
    {816, PLQ_CTL_STATIC, V, 145, 145, 40, 11, "MSGASKDLAYMOD"},
    {817, PLQ_CTL_STATIC, V, 185, 145, 35, 11, "MSGASKDLAYIDX"},
    {ID_RULE, PLQ_CTL_BLACKRECT, V, 0, 245, 225, 1, ""},
    {ID_OK, PLQ_CTL_BUTTON, V | PLQ_CS_DEFAULT, 62, 250, 30, 12, "MSGPOKBUT"},
    {ID_EXPORT, PLQ_CTL_BUTTON, V, 97, 250, 30, 12, "MSGPEXPTBUT"},
    {ID_CANCEL, PLQ_CTL_BUTTON, V, 132, 250, 30, 12, "MSGPEXITBUT"},
    {ID_RULE, PLQ_CTL_BLACKRECT, V, 225, 0, 1, 267, ""},
    {818, PLQ_CTL_STATIC, V, 230, 7, 62, 11, "MSGASKSUNDO"},
    {ID_SUNDO, PLQ_CTL_COMBO, V, 292, 5, 23, 250, ""},
    {819, PLQ_CTL_STATIC, V, 230, 20, 62, 11, "MSGASKLUNDO"},
    {ID_LUNDO, PLQ_CTL_COMBO, V, 292, 18, 23, 250, ""},
    {ID_RULE, PLQ_CTL_BLACKRECT, V, 225, 31, 170, 1, ""},
    {823, PLQ_CTL_STATIC, V, 260, 37, 160, 11, "MSGASKMENULAY"},
    {820, PLQ_CTL_STATIC, V, 260, 50, 55, 11, "MSGASKLAYNAM"},
    {821, PLQ_CTL_STATIC, V, 230, 215, 25, 11, "MSGASKTOPL"},
    {ID_TOPL, PLQ_CTL_EDIT, VB, 260, 213, 55, 11, ""},
    {ID_RULE, PLQ_CTL_BLACKRECT, V, 320, 50, 1, 175, ""},
    {822, PLQ_CTL_STATIC, V, 325, 50, 65, 11, "MSGASKDLAY"},
};

// Dialog units to pixels with the stock proportional font (classic dialog base units).
int g_avgw = 6, g_fonth = 13;
// Integer division drops the fraction: with the default metrics the dialog width 395 gives 395 * 6
// / 4 = 592 pixels, and the height 267 gives 267 * 13 / 8 = 433.
int pxx(int du) { return du * g_avgw / 4; }
int pxy(int du) { return du * g_fonth / 8; }

// Negative until ste_builddialog fetches the stock font; addctl sets no font while it is.
int g_font = -1;

void addctl(int dlg, const Ctl &c) {
  const char *text = c.text[0] ? ste_text(c.text) : "";
  plq_dlgaddctl(dlg, c.id, c.cls, c.style, pxx(c.x), pxy(c.y), pxx(c.w), pxy(c.h), text);
  if (g_font >= 0) plq_dlgsetfont(dlg, c.id, g_font);
}

// Builds every control of the template.
void buildcontrols(int dlg) {
  for (const Ctl &c : kFixed) addctl(dlg, c);
  addctl(dlg, {ID_RULE, PLQ_CTL_BLACKRECT, V, 5, 157, 215, 85, ""});  // table frame
  addctl(dlg, {ID_SCROLL, PLQ_CTL_VSCROLL, V, 210, 157, 10, 85, ""});
  for (int r = 0; r < STE_ROWS; ++r) {
    // Rows are 13 units apart: row 0 starts at 162 and row 5 at 227, whose 11 units end at 238,
    // inside the frame that ends at 242.
    int y = 162 + 13 * r;
    addctl(dlg, {ID_ROWNUM + r, PLQ_CTL_STATIC, V, 20, y + 2, 10, 11, ""});
    addctl(dlg, {ID_ROWNAME + r, PLQ_CTL_EDIT, VB, 30, y, 71, 11, ""});
    addctl(dlg, {ID_ROWSIDE + r, PLQ_CTL_COMBO, V, 100, y, 46, 50, ""});
    addctl(dlg, {ID_ROWMODE + r, PLQ_CTL_COMBO, V, 145, y, 35, 40, ""});
    addctl(dlg, {ID_ROWINDEX + r, PLQ_CTL_COMBO, V, 185, y, 24, 250, ""});
  }
  for (int l = 0; l < CFB_MENULINES; ++l) {
    int y = 57 + 13 * l;
    addctl(dlg, {ID_SIGLAYER + l, PLQ_CTL_COMBO, V, 230, y, 25, 250, ""});
    addctl(dlg, {ID_SIGTEXT + l, PLQ_CTL_EDIT, VB, 260, y, 55, 11, ""});
    addctl(dlg, {ID_DOCMENU + l, PLQ_CTL_COMBO, V, 325, y, 65, 250, ""});
  }
}

void rows(int dlg, int id, const char *const *texts, int n) {
  plq_dlgclearrows(dlg, id);
  for (int i = 0; i < n; ++i) plq_dlgaddrow(dlg, id, texts[i]);
}

// "%2d" (or "%d") rows from a to b.
void numberrows(int dlg, int id, int a, int b, const char *fmt, const char *head = nullptr) {
  plq_dlgclearrows(dlg, id);
  // A head row moves the numbers down by one: the font sizes from 8 start in row 1. Without a
  // head, row 0 is a itself, so the row is the number minus a.
  if (head) plq_dlgaddrow(dlg, id, head);
  char buf[16];
  for (int k = a; k <= b; ++k) {
    std::snprintf(buf, sizeof buf, fmt, k);
    plq_dlgaddrow(dlg, id, buf);
  }
}

// "---" and the names of the documentary layers up to the first one without a name.
void doclayerrows(int dlg, int id) {
  plq_dlgclearrows(dlg, id);
  plq_dlgaddrow(dlg, id, ste_text("MSGASKLNONE"));
  for (const CfbDocLayer &d : ste_values.lay.doc) {
    // Row k + 1 stands for layer k and row 0 for no layer (-1), hence the + 1 and - 1 wherever
    // these lists are selected or read. Layers behind the first unnamed one cannot be chosen here.
    if (!d.name[0]) break;
    plq_dlgaddrow(dlg, id, d.name);
  }
}

// Selects row sel when it exists, else none.
void select(int dlg, int id, int sel) {
  // A stored value without a row shows as no selection, and selection then hands back the stored
  // value on reading. A menu line on layer 7 with three named layers asks for row 8 of 4, shows
  // nothing and is still 7 afterwards.
  plq_dlgsetcursel(dlg, id, sel >= 0 && sel < plq_dlgrowcount(dlg, id) ? sel : -1);
}

// The selection of a list, or keep when nothing is selected.
int selection(int dlg, int id, int keep) {
  int s = plq_dlgcursel(dlg, id);
  return s < 0 ? keep : s;
}

// Text of a control into buf (limit bytes).
void gettext(int dlg, int id, char *buf, int limit) {
  utl_strncpy(buf, plq_dlggettext(dlg, id).c_str(), limit);
}

// Cuts the text of an edit the user changed to 18 bytes (written back when longer).
void cutedit(int dlg, int id) {
  std::string t = plq_dlggettext(dlg, id);
  if (t.size() <= size_t(STE_EDITLEN)) return;
  t.resize(STE_EDITLEN);
  // A UTF-8 sequence is not split: an incomplete tail is dropped.
  size_t n = t.size(), k = n;
  while (k > 0 && (static_cast<unsigned char>(t[k - 1]) & 0xC0) == 0x80) --k;
  // k now stands just behind the last byte that is not a continuation byte; it is 0 when there is
  // no such byte, and the plain cut stays.
  if (k > 0) {
    unsigned char lead = static_cast<unsigned char>(t[k - 1]);
    // Length of the sequence according to its lead byte. If a two-byte letter straddles the cut at
    // 18, its lead is the last byte left: 1 byte present, 2 needed, so the text shrinks to 17. A
    // letter that ends exactly at the cut stays whole.
    size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (n - (k - 1) < need) t.resize(k - 1);
  }
  plq_dlgsettext(dlg, id, t.c_str());
}

// True for the edits whose text ste_refresh depends on or which share the length limit: the top
// layer, the signal menu texts and the table's layer names.
bool isnameedit(int id) {
  return id == ID_TOPL || (id >= ID_SIGTEXT && id < ID_SIGTEXT + int(CFB_MENULINES)) ||
         (id >= ID_ROWNAME && id < ID_ROWNAME + 100);
}

// End of the dialog on Abbruch or the close box: asks first when something was changed.
void cancel() {
  SteDialog &d = ste_dlg;
  // With nothing changed the dialog ends at once as discarded, without a question.
  if (!d.modified) {
    d.discard = d.done = 1;
    return;
  }
  int answer = ste_asksave();
  // Yes reads the controls and ends with the values accepted, No ends as discarded, and a negative
  // answer sets no flag, so the dialog stays open.
  if (answer > 0) {
    ste_readdialog();
    d.done = 1;
  } else if (answer == 0) {
    d.discard = d.done = 1;
  }
}

void browse(int buttonid, int editid, const char *promptkey) {
  char name[CFB_PATHLEN + 1];
  gettext(ste_dlg.dlg, editid, name, CFB_PATHLEN);
  // A cancelled or unusable choice leaves the edit, the stored path and the modified flag as they
  // were.
  if (ste_browse(ste_text(promptkey), name, 1) < 0) return;
  plq_dlgsettext(ste_dlg.dlg, editid, name);
  // The button decides which of the two library paths receives the name; edit and stored value
  // change together.
  utl_copypath(buttonid == ID_LLIBBROWSE ? ste_values.lay.library : ste_values.dgr.library, name);
  ste_dlg.modified = 1;
}

void exportsetup() {
  // Reading and refreshing first lets the exported file hold what the dialog shows, including
  // default texts filled into empty signal lines. The dialog stays open afterwards.
  ste_readdialog();
  ste_refresh();
  char name[CFB_PATHLEN + 1] = "";
  if (ste_browse(ste_text("MSGASKDEFF"), name, 0) == 0) ste_writesetup(name);
}

void command(int id, int notification) {
  SteDialog &d = ste_dlg;
  if (notification == PLQ_EN_KILLFOCUS) return;  // a focus change changes nothing
  switch (id) {
    case ID_OK:
      ste_readdialog();
      ste_refresh();
      d.done = 1;
      return;
    case ID_CANCEL:
    case 2:  // Escape
      cancel();
      return;
    case ID_LLIBBROWSE: browse(id, ID_LLIB, "MSGASKLLIB"); return;
    case ID_SLIBBROWSE: browse(id, ID_SLIB, "MSGASKSLIB"); return;
    case ID_EXPORT: exportsetup(); return;
    default: break;
  }
  // Names feed the drop-down lists, so each change is taken over immediately. The order matters:
  // the cut text is what gets read, and the reading saves the user's selections before ste_refresh
  // clears and reselects the lists.
  if (notification == PLQ_EN_CHANGE && isnameedit(id)) {
    cutedit(d.dlg, id);
    ste_readdialog();
    ste_refresh();
  }
  // Whatever reaches this point counts as a change and makes cancel ask; OK, cancel, browse and
  // export have returned before.
  d.modified = 1;
}

void init(int dlg) {
  // The handle is stored first because ste_filldialog takes it from ste_dlg.
  ste_dlg.dlg = dlg;
  int sw, sh, wmm, hmm;
  plq_screensize(&sw, &sh, &wmm, &hmm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%dmm x %dmm", wmm, hmm);
  plq_dlgsettext(dlg, ID_SCREEN, buf);
  ste_dlg.thumb = 0;
  ste_filldialog();
  // Cleared last, so that a change notification raised by the filling itself does not count as an
  // edit by the user.
  ste_dlg.modified = 0;
}

}  // namespace

void ste_filldialog() {
  int dlg = ste_dlg.dlg;
  const SteValues &v = ste_values;
  plq_dlgsetcheck(dlg, ID_INCH, v.lay.userunits != 0);
  plq_dlgsetcheck(dlg, ID_MM, v.lay.userunits == 0);
  const char *modes[] = {ste_text("MSGASKSIDE"), ste_text("MSGASKPULLCDL"),
                         ste_text("MSGASKPULLCDR")};
  rows(dlg, ID_MENUMODE, modes, 3);
  // Modes 5 and 6 show as rows 1 and 2, as 5 & 3 = 1 and 6 & 3 = 2; ste_readdialog puts the masked
  // bit back.
  select(dlg, ID_MENUMODE, v.frm.menumode & 3);
  numberrows(dlg, ID_FONTSIZE, 8, 24, "%d", ste_text("MSGASKFONTSTD"));
  // Row 0 is the standard font, stored as size 0; size 8 is row 1 and size 24 is row 17.
  select(dlg, ID_FONTSIZE, v.win.fontsize == 0 ? 0 : v.win.fontsize - 7);
  const char *weights[] = {ste_text("MSGASKFONTNORM"), ste_text("MSGASKFONTBOLD")};
  rows(dlg, ID_FIXWEIGHT, weights, 2);
  rows(dlg, ID_PROPWEIGHT, weights, 2);
  // The comparison gives the row directly: 1 for weight 700, 0 for any other weight.
  select(dlg, ID_FIXWEIGHT, v.win.fixedweight == 700);
  select(dlg, ID_PROPWEIGHT, v.win.propweight == 700);
  for (int fixed = 1; fixed >= 0; --fixed) {
    int id = fixed ? ID_FIXFACE : ID_PROPFACE;
    plq_dlgclearrows(dlg, id);
    for (const std::string &f : plq_fontfamilies(fixed, !fixed)) plq_dlgaddrow(dlg, id, f.c_str());
  }
  plq_dlgsettext(dlg, ID_FIXFACE, v.win.fixedface);
  plq_dlgsettext(dlg, ID_PROPFACE, v.win.propface);
  plq_dlgsettext(dlg, ID_SLIB, v.dgr.library);
  plq_dlgsettext(dlg, ID_LLIB, v.lay.library);
  plq_dlgsettext(dlg, ID_ELEMENT, v.lay.element);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3f", v.frm.scalex);
  plq_dlgsettext(dlg, ID_SCALEX, buf);
  std::snprintf(buf, sizeof buf, "%.3f", v.frm.scaley);
  plq_dlgsettext(dlg, ID_SCALEY, buf);
  numberrows(dlg, ID_SUNDO, CFB_UNDOMIN, CFB_UNDOMAX, "%d");
  numberrows(dlg, ID_LUNDO, CFB_UNDOMIN, CFB_UNDOMAX, "%d");
  for (int l = 0; l < CFB_MENULINES; ++l) {
    numberrows(dlg, ID_SIGLAYER + l, 1, 100, "%2d");
    plq_dlgsettext(dlg, ID_SIGTEXT + l, v.lay.sigmenu[l].text);
  }
  plq_dlgsettext(dlg, ID_TOPL, v.lay.toplayer);
  const char *sides[] = {ste_text("MSGDLAYNONE"), ste_text("MSGDLAYSIDE1"),
                         ste_text("MSGDLAYSIDE2"), ste_text("MSGDLAYBOTH")};
  const char *modesr[] = {ste_text("MSGDLAYPHYS"), ste_text("MSGDLAYLOG"),
                          ste_text("MSGDLAYNOROT")};
  for (int r = 0; r < STE_ROWS; ++r) {
    rows(dlg, ID_ROWSIDE + r, sides, 4);
    rows(dlg, ID_ROWMODE + r, modesr, 3);
    numberrows(dlg, ID_ROWINDEX + r, 1, 100, "%2d", "-");
  }
  // Thumb positions 0..1000; the thumb as large as the six rows of the hundred.
  plq_dlgsetscroll(dlg, ID_SCROLL, 0, 1000, 1000 * STE_ROWS / CFB_DOCLAYERS);
  // Maps first = 0 to position 0 and first = STE_MAXFIRST to 1000.
  plq_dlgsetscrollpos(dlg, ID_SCROLL, ste_dlg.first * 1000 / STE_MAXFIRST);
  // These two come last because select can only pick rows that exist. The signal layer and undo
  // lists have their rows from above but get their selection in ste_refresh.
  ste_showrows();
  ste_refresh();
}

void ste_showrows() {
  int dlg = ste_dlg.dlg;
  for (int r = 0; r < STE_ROWS; ++r) {
    int k = ste_dlg.first + r;
    const CfbDocLayer &d = ste_values.lay.doc[k];
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", k + 1);
    plq_dlgsettext(dlg, ID_ROWNUM + r, buf);
    // Row 0 is "-" for a layer without an index (-1). Indexes count from 0 but are shown from 1,
    // so index 0 selects row 1 with the text " 1".
    select(dlg, ID_ROWINDEX + r, d.dispindex + 1);
    plq_dlgsettext(dlg, ID_ROWNAME + r, d.name);
    // Side is stored one lower than its row, so -1 is row 0. An unnamed layer shows row 0 for side
    // and mode whatever it has stored; readrows relies on this to leave such a layer alone.
    select(dlg, ID_ROWSIDE + r, d.name[0] ? d.side + 1 : 0);
    select(dlg, ID_ROWMODE + r, d.name[0] ? d.mode : 0);
  }
}

// Brings derived counts, default texts and name-dependent lists in line with ste_values.
// Selections are set from the stored values, so a choice not yet read from the dialog would be
// lost here.
void ste_refresh() {
  int dlg = ste_dlg.dlg;
  CfbLaySetup &lay = ste_values.lay;
  int count = 0;
  for (int l = 0; l < CFB_MENULINES; ++l)
    if (lay.sigmenu[l].text[0]) count = l + 1;
  lay.sigmenucount = count < 4 ? 4 : count;
  for (int l = 0; l < CFB_MENULINES; ++l) {
    CfbMenuLine &m = lay.sigmenu[l];
    if (l < lay.sigmenucount && !m.text[0]) {
      // The message text serves as the format and has to take one integer, the line number counted
      // from 1. The second key is for numbers of two digits, from l = 9 on.
      std::snprintf(m.text, sizeof m.text, ste_text(l < 9 ? "MSGDEFLML" : "MSGDEFLMLB"), l + 1);
      m.layer = l;
      plq_dlgsettext(dlg, ID_SIGTEXT + l, m.text);
    }
    // Lines behind the menu's end show their own line number as the layer, not the stored one.
    select(dlg, ID_SIGLAYER + l, l < lay.sigmenucount ? m.layer : l);
  }
  // Only the entries before the first -1 count: {3, 0, -1, 5} gives 2, and the 5 stays stored but
  // outside the count.
  lay.docmenucount = 0;
  while (lay.docmenucount < CFB_MENULINES && lay.docmenu[lay.docmenucount] != -1)
    ++lay.docmenucount;
  for (int l = 0; l < CFB_MENULINES; ++l) {
    doclayerrows(dlg, ID_DOCMENU + l);
    select(dlg, ID_DOCMENU + l, lay.docmenu[l] + 1);
  }
  doclayerrows(dlg, ID_GRPDISP);
  select(dlg, ID_GRPDISP, lay.grpdisplay + 1);
  doclayerrows(dlg, ID_PLTMARK);
  select(dlg, ID_PLTMARK, lay.plotmark + 1);
  select(dlg, ID_SUNDO, ste_values.dgr.undo - CFB_UNDOMIN);
  select(dlg, ID_LUNDO, lay.undo - CFB_UNDOMIN);
}

namespace {

double scalevalue(int dlg, int id) {
  double d = std::atof(plq_dlggettext(dlg, id).c_str());
  // Text that is no number gives 0 from atof; zero, negative, infinite and NaN results all become
  // 1.0, so a scale is always positive and finite.
  return std::isfinite(d) && d > 0 ? d : 1.0;
}

void readfont(int dlg, CfbWinSetup *w) {
  int sel = selection(dlg, ID_FONTSIZE, w->fontsize == 0 ? 0 : w->fontsize - 7);
  w->fontsize = sel == 0 ? 0 : sel + 7;
  // The standard size has no faces or weights of its own: both faces are emptied and both weights
  // return to 400, whatever the other controls show.
  if (w->fontsize == 0) {
    w->fixedface[0] = w->propface[0] = '\0';
    w->fixedweight = w->propweight = 400;
    return;
  }
  gettext(dlg, ID_FIXFACE, w->fixedface, CFB_FACELEN - 1);
  gettext(dlg, ID_PROPFACE, w->propface, CFB_FACELEN - 1);
  // The fallback is the row of the present weight, so without a selection 700 stays 700 and any
  // other weight becomes 400.
  w->fixedweight = selection(dlg, ID_FIXWEIGHT, w->fixedweight == 700) == 1 ? 700 : 400;
  w->propweight = selection(dlg, ID_PROPWEIGHT, w->propweight == 700) == 1 ? 700 : 400;
}

// The six visible rows of the table. A row whose name is empty and whose side and mode show
// their blank choices keeps the stored side and mode of its free layer.
void readrows(int dlg, CfbLaySetup *lay) {
  for (int r = 0; r < STE_ROWS; ++r) {
    CfbDocLayer &d = lay->doc[ste_dlg.first + r];
    gettext(dlg, ID_ROWNAME + r, d.name, CFB_NAMELEN);
    int side = selection(dlg, ID_ROWSIDE + r, d.side + 1),
        mode = selection(dlg, ID_ROWMODE + r, d.mode);
    // A free layer with stored side 1 shows row 0, reads back 0 for side and mode, and keeps its
    // 1. Once a name is entered or a row other than 0 is picked, the shown choices are stored, row
    // 2 as side 1.
    if (d.name[0] || side != 0 || mode != 0) {
      d.side = side - 1;
      d.mode = mode;
    }
    d.dispindex = selection(dlg, ID_ROWINDEX + r, d.dispindex + 1) - 1;
  }
}

// Display indexes unique: in layer order, an index above 99 or taken by an earlier layer goes.
void uniqueindexes(CfbLaySetup *lay) {
  bool taken[CFB_DOCLAYERS] = {};
  for (CfbDocLayer &d : lay->doc) {
    if (d.dispindex < 0) continue;
    // The range test comes first, as it guards the access to taken. If layers 2 and 7 both have
    // index 4, layer 2 keeps it and layer 7 gets -1.
    if (d.dispindex >= CFB_DOCLAYERS || taken[d.dispindex])
      d.dispindex = -1;
    else
      taken[d.dispindex] = true;
  }
}

}  // namespace

// Copies the controls into ste_values; a list without a selection leaves its stored value. The
// table rows go to the layers from ste_dlg.first on, so first must still be the value the rows
// were shown with.
void ste_readdialog() {
  int dlg = ste_dlg.dlg;
  SteValues &v = ste_values;
  v.lay.userunits = plq_dlggetcheck(dlg, ID_MM) ? 0 : 1;
  int sel = selection(dlg, ID_MENUMODE, v.frm.menumode & 3);
  // The colour bit of modes 5 and 6 stays unless the side menu was chosen.
  int colour = (v.frm.menumode == 5 || v.frm.menumode == 6) ? 4 : 0;
  // Mode 6 with row 1 chosen becomes 1 | 4 = 5; row 0 gives plain 0.
  v.frm.menumode = sel == 0 ? 0 : sel | colour;
  readfont(dlg, &v.win);
  gettext(dlg, ID_SLIB, v.dgr.library, CFB_PATHLEN - 1);
  gettext(dlg, ID_LLIB, v.lay.library, CFB_PATHLEN - 1);
  gettext(dlg, ID_ELEMENT, v.lay.element, CFB_NAMELEN - 1);
  for (int l = 0; l < CFB_MENULINES; ++l) {
    CfbMenuLine &m = v.lay.sigmenu[l];
    m.layer = selection(dlg, ID_SIGLAYER + l, m.layer);
    gettext(dlg, ID_SIGTEXT + l, m.text, CFB_NAMELEN);
  }
  gettext(dlg, ID_TOPL, v.lay.toplayer, CFB_NAMELEN);
  for (int l = 0; l < CFB_MENULINES; ++l)
    v.lay.docmenu[l] = selection(dlg, ID_DOCMENU + l, v.lay.docmenu[l] + 1) - 1;
  v.frm.scalex = scalevalue(dlg, ID_SCALEX);
  v.frm.scaley = scalevalue(dlg, ID_SCALEY);
  v.dgr.undo = selection(dlg, ID_SUNDO, v.dgr.undo - CFB_UNDOMIN) + CFB_UNDOMIN;
  v.lay.undo = selection(dlg, ID_LUNDO, v.lay.undo - CFB_UNDOMIN) + CFB_UNDOMIN;
  readrows(dlg, &v.lay);
  v.lay.grpdisplay = selection(dlg, ID_GRPDISP, v.lay.grpdisplay + 1) - 1;
  v.lay.plotmark = selection(dlg, ID_PLTMARK, v.lay.plotmark + 1) - 1;
  // Runs after readrows, so that an index just entered is checked against those of the layers
  // outside the visible rows too.
  uniqueindexes(&v.lay);
}

void ste_vscroll(int code, int pos) {
  SteDialog &d = ste_dlg;
  // The visible rows are saved while first still names their layers; after the move their text
  // would land in other layers.
  ste_readdialog();
  int first = d.first;
  switch (code) {
    case PLQ_SB_LINEUP: first -= 1; break;
    case PLQ_SB_LINEDOWN: first += 1; break;
    // A page is five rows of six, so one row stays in view as a link.
    case PLQ_SB_PAGEUP: first -= 5; break;
    case PLQ_SB_PAGEDOWN: first += 5; break;
    case PLQ_SB_THUMBPOSITION:
    case PLQ_SB_THUMBTRACK: first = pos * STE_MAXFIRST / 1000; break;
    case PLQ_SB_TOP: first = 0; break;
    case PLQ_SB_BOTTOM: first = STE_MAXFIRST; break;
    default: break;
  }
  // ste_showrows and readrows index the layer array with first + r unchecked and rely on this
  // limit.
  d.first = first < 0 ? 0 : first > STE_MAXFIRST ? STE_MAXFIRST : first;
  ste_showrows();
  // Computed back from first, so the thumb settles on the position of a whole row and not where it
  // was dragged.
  d.thumb = d.first * 1000 / STE_MAXFIRST;
  plq_dlgsetscrollpos(d.dlg, ID_SCROLL, d.thumb);
}

int ste_dlgproc(int dlg, unsigned msg, uint64_t wparam, int64_t) {
  switch (msg) {
    case PLQ_WM_INITDIALOG: init(dlg); return 1;
    // The low 16 bits of wparam are the control id and the next 16 the notification; for scrolling
    // they are the code and the thumb position.
    case PLQ_WM_COMMAND: command(int(wparam & 0xFFFF), int((wparam >> 16) & 0xFFFF)); return 0;
    case PLQ_WM_VSCROLL: ste_vscroll(int(wparam & 0xFFFF), int((wparam >> 16) & 0xFFFF)); return 0;
    // Closing only sets flags; ste_dialog destroys the window after its loop has seen done.
    case PLQ_WM_CLOSE: cancel(); return 0;
    default: return 0;
  }
}

int ste_builddialog() {
  SteDialog &d = ste_dlg;
  g_font = plq_stockfont(0);
  int descent;
  // The metrics must be known before the first pxx or pxy call, since they size the window and
  // place every control.
  plq_fontmetrics(g_font, &g_avgw, &g_fonth, &descent);
  if (g_avgw <= 0) g_avgw = 6;
  if (g_fonth <= 0) g_fonth = 13;
  d.done = d.discard = d.modified = 0;
  d.first = 0;
  char title[CFB_PATHLEN + 1];
  utl_copypath(title, utl_versiontext(ste_text("MSGHEADER"), 0));
  int dlg = plq_dlgcreate(title, 0, 0, pxx(kDlgW), pxy(kDlgH), PLQ_DLG_MODELESS | PLQ_DLG_NOOWNER,
                          ste_dlgproc);
  if (dlg < 0) return -1;
  d.dlg = dlg;
  // The controls are added before ste_dialog starts the dialog, as the initial filling needs them
  // in place.
  buildcontrols(dlg);
  return dlg;
}

int ste_dialog() {
  SteDialog &d = ste_dlg;
  int dlg = ste_builddialog();
  if (dlg < 0) return -1;
  plq_dlgstart(dlg);
  d.unanswered = 0;
  while (!d.done) {
    if (d.passhook) d.passhook();
    // The hook may have ended the dialog, so done is tested again before the headless check and
    // the next pump.
    if (d.done) break;
    if (plq_boxheadless()) {
      // Nobody can answer the dialog in a headless run: it is cancelled at once, and says so.
      char title[CFB_PATHLEN + 1];
      utl_copypath(title, utl_versiontext(ste_text("MSGHEADER"), 0));
      plq_headlessline(nullptr, title, "Abbrechen");
      d.discard = d.unanswered = 1;
      break;
    }
    plq_dlgpump(1);
  }
  plq_dlgdestroy(dlg);
  d.dlg = 0;
  // 0 means that ste_values holds the accepted settings. With -1 it may still contain edits,
  // because name changes, scrolling and browsing write into it at once, so the caller must not
  // take it as unchanged.
  return d.discard ? -1 : 0;
}

namespace {

// Runs a message box until it is answered; the answer's result.
int runbox(const PlqBox &box) {
  // A box that cannot be opened counts as answered with its last button: for ste_asksave that is
  // 2, which keeps the dialog open.
  if (plq_boxopen(&box) < 0) return box.results[box.count - 1];
  int r;
  do {
    if (ste_dlg.passhook) ste_dlg.passhook();
    r = plq_boxpoll();
  } while (r == 0);
  plq_boxclose();
  return r;
}

}  // namespace

void ste_msgbox(const char *text) {
  PlqBox box{text, "", 0, 1, {"OK", nullptr, nullptr}, {1, 0, 0}, 0, 0};
  runbox(box);
}

int ste_asksave() {
  PlqBox box{ste_text("MSGASKSAVE"), "", 3, 3, {"Ja", "Nein", "Abbrechen"}, {6, 7, 2}, 0, 0};
  int r = runbox(box);
  // Maps the button results 6, 7 and 2 to 1 for yes, 0 for no and -1 for cancel.
  return r == 6 ? 1 : r == 7 ? 0 : -1;
}

// name is both input and output: its directory is where the dialog starts, and it is overwritten
// only on success (0). A prompt that begins with "!" asks for a name to save to, and the mark is
// not shown.
int ste_browse(const char *prompt, char *name, int library) {
  bool save = prompt[0] == '!';
  const char *title = save ? prompt + 1 : prompt;
  char dir[CFB_PATHLEN + 1];
  utl_copypath(dir, name);
  utl_dirpart(dir);
  PlqFileReq req{title, library ? "*.ddb" : "*.def", "", dir, save ? 1 : 0, 0, nullptr};
  // Keeps the pass hook running while the file dialog has its own loop.
  req.idle = [] {
    if (ste_dlg.passhook) ste_dlg.passhook();
    return 0;
  };
  std::string chosen;
  if (plq_filedialog(req, &chosen) != 1) return -1;
  char buf[CFB_PATHLEN + 1];
  utl_copypath(buf, chosen.c_str());
  // Cut at the first control character, "?" or "*"; trailing blanks go.
  for (char *p = buf; *p; ++p)
    if (static_cast<unsigned char>(*p) < 32 || *p == '?' || *p == '*') {
      *p = '\0';
      break;
    }
  for (size_t n = std::strlen(buf); n > 0 && buf[n - 1] == ' '; --n) buf[n - 1] = '\0';
  // A name with nothing left after the cuts is treated like a cancelled dialog.
  if (!buf[0]) return -1;
  utl_setext(buf, library ? ".ddb" : ".def", 1);
  if (library) {
    // The library is opened only to report a problem; the name is accepted even when this fails.
    DdbHandle h = ddb_open(buf, 0);
    if (h < 0)
      ste_ddberror();
    else
      ddb_close(h);
    size_t n = std::strlen(buf);
    // Library names are handed back without the four characters of ".ddb", which was set above for
    // the opening.
    buf[n >= 4 ? n - 4 : 0] = '\0';
  }
  utl_copypath(name, buf);
  return 0;
}
