// Setup editor: the dialog (controls laid out in pixels row by row from their texts and Qt's
// measures, see Layout), its procedure, its own loop, the message boxes and the file dialog.
//
// Control ids: 100 OK, 101 Abbruch, 118 Export; 102/103 layout library browse/edit, 104/105
// schematic library browse/edit, 106 default element; 107/108 screen scales; 109/110 Inch/mm;
// 111 menu mode; 119 group display layer; 120 plot mark layer; 122/123 schematic/layout undo
// steps; 124 screen size; 125 font size; 126/127 fixed/proportional face; 128/129 their weights;
// 130 top layer text; 200+l signal menu text and 300+l its layer (l 0..11); 400+r name, 500+r
// side, 600+r mode, 700+r number, 900+r display index of table row r (0..5); 1000+l documentary
// menu line l; 800..823 labels; 115 the lines (rules and the table's frame). The table scrolls by
// PLQ_WM_VSCROLL of its scroll bar 121 (scroll code, thumb position 0..1000). The faces 126/127
// are sorted edit combo boxes with the installed fixed-pitch or proportional families; a stored
// face that is not installed stays in the field.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ddb.h"
#include "plq_dialog.h"
#include "plq_filedlg.h"
#include "plq_mbox.h"
#include "plq_widgets.h"
#include "plq_window.h"
#include "ste.h"
#include "utl_text.h"
#include "vis_dlgfit.h"

SteDialog ste_dlg;

namespace {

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
// One control: id, class, style, rectangle in pixels, text key (or "" none).
struct Ctl {
  int id, cls;
  unsigned style;
  int x, y, w, h;
  const char *text;
};

const unsigned V = PLQ_CS_VISIBLE, VB = PLQ_CS_VISIBLE | PLQ_CS_BORDER;

// Dialog units of the stock proportional font for the fields' widths (classic dialog base units).
int g_avgw = 6, g_fonth = 13;
int pxx(int du) { return du * g_avgw / 4; }

int g_font = -1;

// The rows of the documentary layer lists: "---" and the names of the documentary layers up to
// the first one without a name.
std::vector<const char *> doclayernames() {
  std::vector<const char *> out{ste_text("MSGASKLNONE")};
  for (const CfbDocLayer &d : ste_values.lay.doc) {
    if (!d.name[0]) break;
    out.push_back(d.name);
  }
  return out;
}

// The layout in pixels, row by row: every label column as wide as its widest text and every
// button as its text (the window library's shared pieces), every row as high as the highest of
// Qt's drop-down list, edit field and button, so that no text is cut and no control lies over
// another at any font. Two panels: the settings with the documentary layer table and the button
// row on the left, the undo steps and the layer menus on the right of a vertical line.
class Layout {
 public:
  std::vector<Ctl> ctls;
  int width = 0, height = 0;

  Layout() {
    int w = 0, h = 0;
    for (int cls : {PLQ_CTL_EDIT, PLQ_CTL_COMBO, PLQ_CTL_BUTTON}) {
      plq_ctlsize(cls, g_font, "Xg", &w, &h);
      row_ = std::max(row_, h);
    }
    gap_ = std::max(g_avgw, 4);
    margin_ = 2 * gap_;
    pitch_ = row_ + gap_ / 2 + 2;
    buildleft();
    buildright();
    height += margin_;
  }

 private:
  int row_ = 0, gap_ = 6, margin_ = 12, pitch_ = 0;

  static const char *text(const char *key) { return key[0] ? ste_text(key) : ""; }
  // A field for a name the user edits (STE_EDITLEN bytes of average characters, "Bestueckungsplan"
  // whole) and at least min pixels.
  int namefield(int min) const {
    int w = 0, h = 0;
    plq_textsize(g_font, "Bestueckungsplan", &w, &h);
    return std::max({min, w + 2 * gap_, STE_EDITLEN * g_avgw + gap_});
  }
  int labelw(std::initializer_list<const char *> keys) const {
    std::vector<const char *> t;
    for (const char *k : keys) t.push_back(text(k));
    return vis_dlglabelpx(g_font, t.data(), int(t.size()));
  }
  int hint(int cls, const char *t) const {
    int w = 0, h = 0;
    plq_ctlsize(cls, g_font, t, &w, &h);
    return w;
  }
  // A drop-down list as wide as the widest of its rows and at least min pixels.
  int combow(std::initializer_list<const char *> rows, int min) const {
    int w = min;
    for (const char *r : rows) w = std::max(w, hint(PLQ_CTL_COMBO, text(r)));
    return w;
  }
  // A drop-down list of the documentary layers: each of their names whole, and a name as wide as
  // its field (namefield(min)) holds beside the list's arrow, for the names the user gives.
  int doccombo(int min) const {
    std::string rows;
    for (const char *name : doclayernames()) rows += (rows.empty() ? "" : "\n") + std::string(name);
    return std::max(hint(PLQ_CTL_COMBO, "") + namefield(min), hint(PLQ_CTL_COMBO, rows.c_str()));
  }
  // The edit combo boxes of the installed font families, fixed and proportional alike: the
  // widest family name whole, and at least min pixels.
  int facecombo(int min) const {
    std::string all;
    for (int fixed = 0; fixed < 2; ++fixed)
      for (const std::string &f : plq_fontfamilies(fixed, !fixed))
        all += (all.empty() ? "" : "\n") + f;
    return std::max(min, hint(PLQ_CTL_EDITCOMBO, all.c_str()));
  }
  // A control of the row at top y, centred in the row by its class's height.
  int add(int id, int cls, unsigned style, int x, int y, int w, const char *key) {
    int cw = 0, ch = row_;
    if (cls == PLQ_CTL_STATIC) plq_textsize(g_font, "Xg", &cw, &ch);
    if (cls != PLQ_CTL_STATIC) plq_ctlsize(cls, g_font, "Xg", &cw, &ch);
    ch = std::min(ch, row_);
    ctls.push_back({id, cls, style, x, y + (row_ - ch) / 2, w, ch, key});
    width = std::max(width, x + w + margin_);
    height = std::max(height, y + row_);
    return x + w + gap_;
  }
  void line(int x, int y, int w, int h) {
    ctls.push_back({ID_RULE, PLQ_CTL_BLACKRECT, V, x, y, w, h, ""});
  }

  void buildleft() {
    const int lw = labelw({"MSGASKSLIB", "MSGASKLLIB", "MSGASKDELEM", "MSGASKCOORD", "MSGASKSCRCOR",
                           "MSGASKMENU", "MSGASKFONT", "MSGASKGRPDISP", "MSGASKPLTMARK"});
    const int x0 = margin_, cx = x0 + lw;
    const int editw = pxx(110), browse = vis_dlgbuttonpx(g_font, text("MSGPBRWSBUT"));
    int y = margin_;
    auto label = [&](int id, const char *key) { add(id, PLQ_CTL_STATIC, V, x0, y, lw, key); };
    label(800, "MSGASKSLIB");
    add(ID_SLIBBROWSE, PLQ_CTL_BUTTON, V, add(ID_SLIB, PLQ_CTL_EDIT, VB, cx, y, editw, ""), y,
        browse, "MSGPBRWSBUT");
    y += pitch_;
    label(801, "MSGASKLLIB");
    add(ID_LLIBBROWSE, PLQ_CTL_BUTTON, V, add(ID_LLIB, PLQ_CTL_EDIT, VB, cx, y, editw, ""), y,
        browse, "MSGPBRWSBUT");
    y += pitch_;
    label(802, "MSGASKDELEM");
    add(ID_ELEMENT, PLQ_CTL_EDIT, VB, cx, y, editw, "");
    y += pitch_;
    label(803, "MSGASKCOORD");
    int x = add(ID_INCH, PLQ_CTL_RADIO, V | PLQ_CS_GROUP, cx, y,
                hint(PLQ_CTL_RADIO, text("MSGASKIMPER")) + gap_, "MSGASKIMPER");
    add(ID_MM, PLQ_CTL_RADIO, V, x, y, hint(PLQ_CTL_RADIO, text("MSGASKMETRIC")) + gap_,
        "MSGASKMETRIC");
    y += pitch_;
    label(804, "MSGASKSCRCOR");
    const int scalew = std::max(pxx(28), hint(PLQ_CTL_EDIT, "99.999"));
    x = add(805, PLQ_CTL_STATIC, V, cx, y, labelw({"MSGASKXCOR"}), "MSGASKXCOR");
    x = add(ID_SCALEX, PLQ_CTL_EDIT, VB, x, y, scalew, "");
    x = add(806, PLQ_CTL_STATIC, V, x, y, labelw({"MSGASKYCOR"}), "MSGASKYCOR");
    x = add(ID_SCALEY, PLQ_CTL_EDIT, VB, x, y, scalew, "");
    int sw = 0, sh = 0;
    plq_textsize(g_font, "9999mm x 9999mm", &sw, &sh);
    add(ID_SCREEN, PLQ_CTL_STATIC, V, x, y, sw + gap_, "");
    y += pitch_;
    label(807, "MSGASKMENU");
    add(ID_MENUMODE, PLQ_CTL_COMBO, V, cx, y,
        combow({"MSGASKSIDE", "MSGASKPULLCDL", "MSGASKPULLCDR"}, pxx(145)), "");
    y += pitch_;
    label(808, "MSGASKFONT");
    const int sizew = combow({"MSGASKFONTSTD"}, hint(PLQ_CTL_COMBO, "24"));
    const int facelw = labelw({"MSGASKFONTFIX", "MSGASKFONTPROP"});
    const int weightw = combow({"MSGASKFONTNORM", "MSGASKFONTBOLD"}, pxx(30));
    const int facew = facecombo(pxx(90));
    const int fx = add(ID_FONTSIZE, PLQ_CTL_COMBO, V, cx, y, sizew, "");
    x = add(809, PLQ_CTL_STATIC, V, fx, y, facelw, "MSGASKFONTFIX");
    add(ID_FIXWEIGHT, PLQ_CTL_COMBO, V, add(ID_FIXFACE, PLQ_CTL_EDITCOMBO, V, x, y, facew, ""), y,
        weightw, "");
    y += pitch_;
    x = add(810, PLQ_CTL_STATIC, V, fx, y, facelw, "MSGASKFONTPROP");
    add(ID_PROPWEIGHT, PLQ_CTL_COMBO, V, add(ID_PROPFACE, PLQ_CTL_EDITCOMBO, V, x, y, facew, ""), y,
        weightw, "");
    y += pitch_;
    label(811, "MSGASKGRPDISP");
    add(ID_GRPDISP, PLQ_CTL_COMBO, V, cx, y, std::max(pxx(110), doccombo(0)), "");
    y += pitch_;
    label(812, "MSGASKPLTMARK");
    add(ID_PLTMARK, PLQ_CTL_COMBO, V, cx, y, std::max(pxx(110), doccombo(0)), "");
    y += pitch_ + gap_;
    const int rule1 = y - gap_;
    // The documentary layer table: number, name, side, mode, display index and its scroll bar,
    // framed by lines; each column as wide as its heading or its field.
    const int numw = std::max(labelw({"MSGASKDLAYNUM"}), hint(PLQ_CTL_STATIC, "100") + gap_);
    const int namew = std::max(labelw({"MSGASKDLAYNAM"}), namefield(pxx(71)));
    const int sidew = std::max(labelw({"MSGASKDLAYSID"}),
                               combow({"MSGDLAYNONE", "MSGDLAYSIDE1", "MSGDLAYBOTH"}, pxx(46)));
    const int modew = std::max(labelw({"MSGASKDLAYMOD"}),
                               combow({"MSGDLAYPHYS", "MSGDLAYLOG", "MSGDLAYNOROT"}, pxx(35)));
    const int idxw = std::max(labelw({"MSGASKDLAYIDX"}), hint(PLQ_CTL_COMBO, "100"));
    const int namex = x0 + gap_ + numw, sidex = namex + namew + gap_ / 2;
    const int colx[5] = {x0 + gap_, namex, sidex, sidex + sidew + gap_ / 2,
                         sidex + sidew + modew + gap_};
    const int keysw[5] = {numw, namew, sidew, modew, idxw};
    const char *heads[5] = {"MSGASKDLAYNUM", "MSGASKDLAYNAM", "MSGASKDLAYSID", "MSGASKDLAYMOD",
                            "MSGASKDLAYIDX"};
    for (int k = 0; k < 5; ++k) add(813 + k, PLQ_CTL_STATIC, V, colx[k], y, keysw[k] - 2, heads[k]);
    y += pitch_;
    const int top = y - 2, scrollw = std::max(pxx(10), 14);
    const int scrollx = colx[4] + idxw + gap_ / 2;
    for (int r = 0; r < STE_ROWS; ++r) {
      add(ID_ROWNUM + r, PLQ_CTL_STATIC, V, colx[0], y, numw - gap_, "");
      add(ID_ROWNAME + r, PLQ_CTL_EDIT, VB, colx[1], y, namew, "");
      add(ID_ROWSIDE + r, PLQ_CTL_COMBO, V, colx[2], y, sidew, "");
      add(ID_ROWMODE + r, PLQ_CTL_COMBO, V, colx[3], y, modew, "");
      add(ID_ROWINDEX + r, PLQ_CTL_COMBO, V, colx[4], y, idxw, "");
      y += pitch_;
    }
    const int bottom = y, right = scrollx + scrollw + 2;
    ctls.push_back(
        {ID_SCROLL, PLQ_CTL_VSCROLL, V, scrollx, top + 2, scrollw, bottom - top - 4, ""});
    line(x0, top, right - x0, 1);
    line(x0, bottom, right - x0, 1);
    line(x0, top, 1, bottom - top + 1);
    line(right, top, 1, bottom - top + 1);
    width = std::max(width, right + margin_);
    y = bottom + gap_;
    const int rule2 = y;
    y += gap_;
    // The button row, centred under the table.
    const char *buttons[3] = {"MSGPOKBUT", "MSGPEXPTBUT", "MSGPEXITBUT"};
    const int ids[3] = {ID_OK, ID_EXPORT, ID_CANCEL};
    int total = 0;
    for (const char *b : buttons) total += vis_dlgbuttonpx(g_font, text(b));
    total += 2 * margin_;
    left_ = width;
    x = std::max(x0, (left_ - total) / 2);
    for (int k = 0; k < 3; ++k)
      x = add(ids[k], PLQ_CTL_BUTTON, k == 0 ? V | PLQ_CS_DEFAULT : V, x, y,
              vis_dlgbuttonpx(g_font, text(buttons[k])), buttons[k]) +
          margin_ - gap_;
    left_ = std::max(left_, width);
    line(0, rule1, left_, 1);
    line(0, rule2, left_, 1);
  }

  void buildright() {
    const int x0 = left_ + margin_;
    const int lw = labelw({"MSGASKSUNDO", "MSGASKLUNDO"});
    const int undow = hint(PLQ_CTL_COMBO, "999");
    int y = margin_;
    add(818, PLQ_CTL_STATIC, V, x0, y, lw, "MSGASKSUNDO");
    add(ID_SUNDO, PLQ_CTL_COMBO, V, x0 + lw, y, undow, "");
    y += pitch_;
    add(819, PLQ_CTL_STATIC, V, x0, y, lw, "MSGASKLUNDO");
    add(ID_LUNDO, PLQ_CTL_COMBO, V, x0 + lw, y, undow, "");
    y += pitch_ + gap_;
    const int rule = y - gap_;
    add(823, PLQ_CTL_STATIC, V, x0, y, labelw({"MSGASKMENULAY"}), "MSGASKMENULAY");
    y += pitch_;
    const int layw = hint(PLQ_CTL_COMBO, "100");
    const int textx = x0 + layw + gap_;
    const int textw = std::max(namefield(pxx(55)), labelw({"MSGASKLAYNAM"}));
    const int docx = textx + textw + 2 * gap_;
    const int docw = std::max(doccombo(pxx(65)), labelw({"MSGASKDLAY"}));
    add(820, PLQ_CTL_STATIC, V, textx, y, textw, "MSGASKLAYNAM");
    add(822, PLQ_CTL_STATIC, V, docx, y, docw, "MSGASKDLAY");
    const int top = y;
    y += pitch_;
    for (int l = 0; l < CFB_MENULINES; ++l) {
      add(ID_SIGLAYER + l, PLQ_CTL_COMBO, V, x0, y, layw, "");
      add(ID_SIGTEXT + l, PLQ_CTL_EDIT, VB, textx, y, textw, "");
      add(ID_DOCMENU + l, PLQ_CTL_COMBO, V, docx, y, docw, "");
      y += pitch_;
    }
    line(docx - gap_, top, 1, y - top);
    add(821, PLQ_CTL_STATIC, V, x0, y, layw, "MSGASKTOPL");
    add(ID_TOPL, PLQ_CTL_EDIT, VB, textx, y, textw, "");
    line(left_, 0, 1, std::max(height + margin_, y + pitch_));
    line(left_, rule, width - left_, 1);
  }

  int left_ = 0;  // the left panel's width: the vertical line's column
};

// Builds every control of the layout.
void buildcontrols(int dlg, const Layout &l) {
  for (const Ctl &c : l.ctls) {
    plq_dlgaddctl(dlg, c.id, c.cls, c.style, c.x, c.y, c.w, c.h, c.text[0] ? ste_text(c.text) : "");
    if (g_font >= 0) plq_dlgsetfont(dlg, c.id, g_font);
  }
}

// The dialog's title ("MSGHEADER" with the version) into title.
void dialogtitle(char (&title)[CFB_PATHLEN + 1]) {
  utl_copypath(title, utl_versiontext(ste_text("MSGHEADER"), 0));
}

void rows(int dlg, int id, const char *const *texts, int n) {
  plq_dlgclearrows(dlg, id);
  for (int i = 0; i < n; ++i) plq_dlgaddrow(dlg, id, texts[i]);
}

// "%2d" (or "%d") rows from a to b.
void numberrows(int dlg, int id, int a, int b, const char *fmt, const char *head = nullptr) {
  plq_dlgclearrows(dlg, id);
  if (head) plq_dlgaddrow(dlg, id, head);
  char buf[16];
  for (int k = a; k <= b; ++k) {
    std::snprintf(buf, sizeof buf, fmt, k);
    plq_dlgaddrow(dlg, id, buf);
  }
}

void doclayerrows(int dlg, int id) {
  plq_dlgclearrows(dlg, id);
  for (const char *name : doclayernames()) plq_dlgaddrow(dlg, id, name);
}

// Selects row sel when it exists, else none.
void select(int dlg, int id, int sel) {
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
  if (k > 0) {
    unsigned char lead = static_cast<unsigned char>(t[k - 1]);
    size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (n - (k - 1) < need) t.resize(k - 1);
  }
  plq_dlgsettext(dlg, id, t.c_str());
}

bool isnameedit(int id) {
  return id == ID_TOPL || (id >= ID_SIGTEXT && id < ID_SIGTEXT + int(CFB_MENULINES)) ||
         (id >= ID_ROWNAME && id < ID_ROWNAME + 100);
}

// End of the dialog on Abbruch or the close box: asks first when something was changed.
void cancel() {
  SteDialog &d = ste_dlg;
  if (!d.modified) {
    d.discard = d.done = 1;
    return;
  }
  int answer = ste_asksave();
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
  if (ste_browse(ste_text(promptkey), name, 1) < 0) return;
  plq_dlgsettext(ste_dlg.dlg, editid, name);
  utl_copypath(buttonid == ID_LLIBBROWSE ? ste_values.lay.library : ste_values.dgr.library, name);
  ste_dlg.modified = 1;
}

void exportsetup() {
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
  if (notification == PLQ_EN_CHANGE && isnameedit(id)) {
    cutedit(d.dlg, id);
    ste_readdialog();
    ste_refresh();
  }
  d.modified = 1;
}

void init(int dlg) {
  ste_dlg.dlg = dlg;
  int sw, sh, wmm, hmm;
  plq_screensize(&sw, &sh, &wmm, &hmm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%dmm x %dmm", wmm, hmm);
  plq_dlgsettext(dlg, ID_SCREEN, buf);
  ste_dlg.thumb = 0;
  ste_filldialog();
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
  select(dlg, ID_MENUMODE, v.frm.menumode & 3);
  numberrows(dlg, ID_FONTSIZE, 8, 24, "%d", ste_text("MSGASKFONTSTD"));
  select(dlg, ID_FONTSIZE, v.win.fontsize == 0 ? 0 : v.win.fontsize - 7);
  const char *weights[] = {ste_text("MSGASKFONTNORM"), ste_text("MSGASKFONTBOLD")};
  rows(dlg, ID_FIXWEIGHT, weights, 2);
  rows(dlg, ID_PROPWEIGHT, weights, 2);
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
  plq_dlgsetscrollpos(dlg, ID_SCROLL, ste_dlg.first * 1000 / STE_MAXFIRST);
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
    select(dlg, ID_ROWINDEX + r, d.dispindex + 1);
    plq_dlgsettext(dlg, ID_ROWNAME + r, d.name);
    select(dlg, ID_ROWSIDE + r, d.name[0] ? d.side + 1 : 0);
    select(dlg, ID_ROWMODE + r, d.name[0] ? d.mode : 0);
  }
}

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
      std::snprintf(m.text, sizeof m.text, ste_text(l < 9 ? "MSGDEFLML" : "MSGDEFLMLB"), l + 1);
      m.layer = l;
      plq_dlgsettext(dlg, ID_SIGTEXT + l, m.text);
    }
    select(dlg, ID_SIGLAYER + l, l < lay.sigmenucount ? m.layer : l);
  }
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
  return std::isfinite(d) && d > 0 ? d : 1.0;
}

void readfont(int dlg, CfbWinSetup *w) {
  int sel = selection(dlg, ID_FONTSIZE, w->fontsize == 0 ? 0 : w->fontsize - 7);
  w->fontsize = sel == 0 ? 0 : sel + 7;
  if (w->fontsize == 0) {
    w->fixedface[0] = w->propface[0] = '\0';
    w->fixedweight = w->propweight = 400;
    return;
  }
  gettext(dlg, ID_FIXFACE, w->fixedface, CFB_FACELEN - 1);
  gettext(dlg, ID_PROPFACE, w->propface, CFB_FACELEN - 1);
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
    if (d.dispindex >= CFB_DOCLAYERS || taken[d.dispindex])
      d.dispindex = -1;
    else
      taken[d.dispindex] = true;
  }
}

}  // namespace

void ste_readdialog() {
  int dlg = ste_dlg.dlg;
  SteValues &v = ste_values;
  v.lay.userunits = plq_dlggetcheck(dlg, ID_MM) ? 0 : 1;
  int sel = selection(dlg, ID_MENUMODE, v.frm.menumode & 3);
  // The colour bit of modes 5 and 6 stays unless the side menu was chosen.
  int colour = (v.frm.menumode == 5 || v.frm.menumode == 6) ? 4 : 0;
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
  uniqueindexes(&v.lay);
}

void ste_vscroll(int code, int pos) {
  SteDialog &d = ste_dlg;
  ste_readdialog();
  int first = d.first;
  switch (code) {
    case PLQ_SB_LINEUP: first -= 1; break;
    case PLQ_SB_LINEDOWN: first += 1; break;
    case PLQ_SB_PAGEUP: first -= 5; break;
    case PLQ_SB_PAGEDOWN: first += 5; break;
    case PLQ_SB_THUMBPOSITION:
    case PLQ_SB_THUMBTRACK: first = pos * STE_MAXFIRST / 1000; break;
    case PLQ_SB_TOP: first = 0; break;
    case PLQ_SB_BOTTOM: first = STE_MAXFIRST; break;
    default: break;
  }
  d.first = first < 0 ? 0 : first > STE_MAXFIRST ? STE_MAXFIRST : first;
  ste_showrows();
  d.thumb = d.first * 1000 / STE_MAXFIRST;
  plq_dlgsetscrollpos(d.dlg, ID_SCROLL, d.thumb);
}

int ste_dlgproc(int dlg, unsigned msg, uint64_t wparam, int64_t) {
  switch (msg) {
    case PLQ_WM_INITDIALOG: init(dlg); return 1;
    case PLQ_WM_COMMAND: command(int(wparam & 0xFFFF), int((wparam >> 16) & 0xFFFF)); return 0;
    case PLQ_WM_VSCROLL: ste_vscroll(int(wparam & 0xFFFF), int((wparam >> 16) & 0xFFFF)); return 0;
    case PLQ_WM_CLOSE: cancel(); return 0;
    default: return 0;
  }
}

int ste_builddialog() {
  SteDialog &d = ste_dlg;
  g_font = plq_stockfont(0);
  int descent;
  plq_fontmetrics(g_font, &g_avgw, &g_fonth, &descent);
  if (g_avgw <= 0) g_avgw = 6;
  if (g_fonth <= 0) g_fonth = 13;
  d.done = d.discard = d.modified = 0;
  d.first = 0;
  char title[CFB_PATHLEN + 1];
  dialogtitle(title);
  const Layout l;
  // Centred on the screen as the programs' main windows are.
  int sw = 0, sh = 0, wmm = 0, hmm = 0, fw = 0, fh = 0;
  plq_screensize(&sw, &sh, &wmm, &hmm);
  const PlqRect a = plq_workarea(PlqRect{0, 0, sw, sh});
  plq_dlgframe(&fw, &fh);
  const int x = a.left + std::max(0, (a.right - a.left - l.width - fw) / 2);
  const int y = a.top + std::max(0, (a.bottom - a.top - l.height - fh) / 2);
  int dlg = plq_dlgcreate(title, x, y, l.width, l.height, PLQ_DLG_MODELESS | PLQ_DLG_NOOWNER,
                          ste_dlgproc);
  if (dlg < 0) return -1;
  d.dlg = dlg;
  buildcontrols(dlg, l);
  return dlg;
}

int ste_dialog() {
  SteDialog &d = ste_dlg;
  int dlg = ste_builddialog();
  if (dlg < 0) return -1;
  plq_dlgstart(dlg);
  char title[CFB_PATHLEN + 1];
  dialogtitle(title);
  vis_dlgcheckwindow(dlg, title);  // the layout check over all dialogs, when it runs
  d.unanswered = 0;
  while (!d.done) {
    if (d.passhook) d.passhook();
    if (d.done) break;
    if (plq_boxheadless()) {
      // Nobody can answer the dialog in a headless run: it is cancelled at once, and says so.
      plq_headlessline(nullptr, title, "Abbrechen");
      d.discard = d.unanswered = 1;
      break;
    }
    plq_dlgpump(1);
  }
  plq_dlgdestroy(dlg);
  d.dlg = 0;
  return d.discard ? -1 : 0;
}

namespace {

// Runs a message box until it is answered; the answer's result.
int runbox(const PlqBox &box) {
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
  return r == 6 ? 1 : r == 7 ? 0 : -1;
}

int ste_browse(const char *prompt, char *name, int library) {
  bool save = prompt[0] == '!';
  const char *title = save ? prompt + 1 : prompt;
  char dir[CFB_PATHLEN + 1];
  utl_copypath(dir, name);
  utl_dirpart(dir);
  PlqFileReq req{title, library ? "*.ddb" : "*.def", "", dir, save ? 1 : 0, 0, nullptr};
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
  if (!buf[0]) return -1;
  utl_setext(buf, library ? ".ddb" : ".def", 1);
  if (library) {
    DdbHandle h = ddb_open(buf, 0);
    if (h < 0)
      ste_ddberror();
    else
      ddb_close(h);
    size_t n = std::strlen(buf);
    buf[n >= 4 ? n - 4 : 0] = '\0';
  }
  utl_copypath(name, buf);
  return 0;
}
