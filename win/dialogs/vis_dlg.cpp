// Parameter dialog engine: item lists, slots, placement memory, dialog runs and the changes a
// program makes to an open dialog (see vis_dlg.h).
//
// Run of vis_dialask, in this order: a queued text interaction is dropped and the message line
// cleared; images of an earlier run are released; the placement record is looked up (or made
// and loaded from the placement store); a modeless slot takes over the modal list; the dialog
// window is created with its controls at the computed rectangles, the placement applied and
// the dialog started (the procedure's start handling fills the controls) and shown. A modal run
// then loops (idle routine, pending events) until the procedure sets the done flag, stores the
// placement, destroys the window and swallows one input read so that nothing of the dialog
// reaches the program.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "plq_dialog.h"
#include "utl_path.h"
#include "vis_display.h"
#include "vis_dlg_int.h"
#include "vis_dlgfit.h"
#include "vis_entry.h"
#include "vis_frame.h"
#include "vis_iact.h"
#include "vis_init.h"
#include "vis_mainwin.h"
#include "vis_mbox.h"
#include "vis_names.h"
#include "vis_noanswer.h"
#include "vis_picture.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"

VisDlgState vis_dlg;
int vis_dialslot = 0;
int vis_dialkey = -1;
int vis_dialvariant = 0;

namespace {

// The text a text field without buffer of its own points at (read-backs write its terminator).
char g_emptytext[1] = {0};

bool slotok(int s) { return s >= 0 && s < VIS_DLG_NSLOTS; }

// Kinds whose text (with textcap 0) is an owned tooltip copy.
bool tooltipkind(unsigned k) {
  return k == VIS_DK_BUTTON || k == VIS_DK_IMAGEBUTTON || k == VIS_DK_CHECKTEXT ||
         k == VIS_DK_RADIO || k == VIS_DK_RADIONEXT;
}

bool ownstext(const VisDialItem &it) {
  return it.text && it.text != g_emptytext && (it.textcap > 0 || tooltipkind(vis_dlgkind(it)));
}

void copylabel(char *out, unsigned kind, unsigned flags, const char *label) {
  const char *l = label ? label : "";
  if (kind == VIS_DK_ROW || kind == VIS_DK_IMAGE || kind == VIS_DK_IMAGEBUTTON ||
      flags == VIS_DK_SKIP) {
    std::snprintf(out, VIS_DLG_LABELLEN + 1, "%s", l);
  } else if (std::strcmp(l, "%%") == 0) {
    std::strcpy(out, "%");
  } else if (kind == VIS_DK_BUTTON || kind == VIS_DK_RADIO || kind == VIS_DK_RADIONEXT ||
             kind == VIS_DK_OK || kind == VIS_DK_CANCEL || kind == VIS_DK_CHECKTEXT) {
    std::snprintf(out, VIS_DLG_LABELLEN + 1, "%s", *l == '%' ? l + 1 : l);
  } else {
    vis_plainmenutext(out, l, VIS_DLG_LABELLEN);
  }
}

void releaseimages(std::vector<VisDialItem> &items) {
  for (VisDialItem &it : items) {
    unsigned k = vis_dlgkind(it);
    if ((k == VIS_DK_IMAGE || k == VIS_DK_IMAGEBUTTON) && it.image) {
      plq_imagefree(it.image);
      it.image = 0;
      it.imagesrc = 0;
    }
  }
}

void freeitems(std::vector<VisDialItem> &items) {
  releaseimages(items);
  for (VisDialItem &it : items)
    if (ownstext(it)) std::free(it.text);
  items.clear();
  items.shrink_to_fit();
}

// Loads the named image of an image item ("b..." bitmap, "i..." icon) from the data file of
// that name (the name is also the variable naming it), sized w x h pixels.
void loadimage(VisDialItem &it, int w, int h) {
  it.image = 0;
  it.imagesrc = 0;
  if (it.label[0] != 'b' && it.label[0] != 'i') return;
  char path[401];
  utl_findconfig(path, utl_progdir(), it.label, it.label, 400, 1);
  int img = plq_imageload(path, w, h);
  if (!img) return;
  it.image = img;
  it.imagesrc = it.label[0] == 'b' ? 1 : 2;
}

// The placement record of the next dialog: the first one of this key and variant (for dialogs
// without key also of this size); else a new one, loaded from the placement store for keys
// >= 0. *apply: the record holds a placement to apply.
int findplace(double width, double height, int *apply) {
  int key = vis_dialkey;
  for (size_t i = 0; i < vis_dlg.places.size(); ++i) {
    const VisDialPlace &p = vis_dlg.places[i];
    if (p.key == key && p.variant == vis_dialvariant &&
        (key != -1 || (p.width == width && p.height == height))) {
      *apply = p.stored;
      return int(i);
    }
  }
  VisDialPlace p{};
  p.width = width;
  p.height = height;
  p.variant = vis_dialvariant;
  p.key = key;
  p.flags = 4;
  if (key >= 0) {
    char name[64];
    vis_dialname(name, key);
    int flags = 4;
    if (vis_loadplacement(name, &p.place, &flags, 1) == 0) {
      p.stored = 1;
      p.flags = flags;
    }
  }
  vis_dlg.places.push_back(p);
  *apply = p.stored;
  return int(vis_dlg.places.size()) - 1;
}

// Applies a remembered placement: its left and top edge with the window's current size, moved
// into the work area of its monitor; not applied when it does not fit.
void applyplace(int index, int dlg) {
  const VisDialPlace &rec = vis_dlg.places[size_t(index)];
  VisPlacement p = rec.place;
  int flags = rec.flags;
  if (flags != 4 && flags != 0) vis_placerelative(0, &p, &flags);
  PlqRect cur;
  int show;
  plq_dlgplacement(dlg, &cur, &show);
  p.right = p.left + (cur.right - cur.left);
  p.bottom = p.top + (cur.bottom - cur.top);
  if (vis_fitplacement(&p, 0) < 0) return;
  plq_dlgsetplacement(dlg, PlqRect{p.left, p.top, p.right, p.bottom}, PLQ_SW_NORMAL);
}

// Closes the window of a slot (modeless dialogs): placement stored, window destroyed, the slot's
// window state cleared, the idle routine run once.
void closewindow(int s) {
  VisDialSlot &sl = vis_dlg.slots[s];
  if (!sl.window) return;
  if (sl.place >= 0) vis_dialsaveplace(sl.place, sl.window, s);
  plq_dlgdestroy(sl.window);
  sl.window = 0;
  sl.resizable = 0;
  vis_dialogplace[s] = VisDialogPlace{nullptr, 4};
  vis_appidle();
}

// The dialog's flags and title shown: "!" resizable, then ":" tool window.
unsigned titleflags(const char *title, char *shown) {
  unsigned f = 0;
  const char *t = title && *title ? title : vis_libtext(VIS_TXT_DEFTITLE);
  if (*t == '!') {
    f |= PLQ_DLG_RESIZABLE;
    ++t;
  }
  if (*t == ':') {
    f |= PLQ_DLG_TOOLWINDOW;
    ++t;
  }
  vis_plainmenutext(shown, t, 400);
  return f;
}

// A dialog on a screen too small for it: a resizable one gets the columns and rows (in quarters)
// that fit the screen's work area, so that the user reaches its buttons (its controls follow the
// size as at a resize); then its frame is moved into the work area. x, y: the frame's top-left
// corner; cw, ch: the client size in pixels, band pixels of it above the items.
void fitscreen(unsigned flags, const VisDialMetrics &m, int band, double *width, double *height,
               int *x, int *y, int *cw, int *ch) {
  int fw, fh;
  plq_dlgframe(&fw, &fh);
  PlqRect wa = plq_workarea(PlqRect{*x, *y, *x + *cw + fw, *y + *ch + fh});
  int aw = wa.right - wa.left - fw, ah = wa.bottom - wa.top - fh;
  if (flags & PLQ_DLG_RESIZABLE) {
    while (*cw > aw && *width > 1) *cw = vis_dlgdux(m, std::trunc(m.C * (*width -= 0.25)));
    while (*ch > ah && *height > 1) *ch = band + vis_dlgduy(m, std::trunc(m.R * (*height -= 0.25)));
  }
  *x = std::max(int(wa.left), std::min(*x, int(wa.right) - *cw - fw));
  *y = std::max(int(wa.top), std::min(*y, int(wa.bottom) - *ch - fh));
}

// A title that asks something (ends in "?", blanks aside) is the dialog's question.
bool asks(const char *shown) {
  size_t n = std::strlen(shown);
  while (n > 0 && shown[n - 1] == ' ') --n;
  return n > 0 && shown[n - 1] == '?';
}

// The question in lines of at most cols columns of the dialog font, broken at blanks (a word
// longer than a line stands alone on its line).
std::vector<std::string> questionlines(const char *question, double cols) {
  std::vector<std::string> lines;
  std::string line, word;
  auto put = [&](const std::string &w) {
    std::string next = line.empty() ? w : line + " " + w;
    if (!line.empty() && vis_textcols(0, next.c_str()) > cols) {
      lines.push_back(line);
      next = w;
    }
    line = next;
  };
  for (const char *p = question;; ++p) {
    if (*p == ' ' || !*p) {
      if (!word.empty()) put(word);
      word.clear();
      if (!*p) break;
    } else {
      word += *p;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The question band of a dialog of the shown title and width (columns): its lines, the pixel
// height of a line, the margin around them and the band's pixel height (0 when nothing asked).
struct Band {
  std::vector<std::string> lines;
  int lineh = 0, margin = 0, px = 0;
};

Band questionband(const char *shown, double width, const VisDialMetrics &m) {
  Band b;
  if (!asks(shown)) return b;
  b.lines = questionlines(shown, std::max(1.0, width - 1));
  int tw = 0;
  plq_textsize(vis_dlgfont(0), "Ag", &tw, &b.lineh);
  b.lineh = std::max(b.lineh, 1) + 1;  // a line and the font's leading
  b.margin = std::max(2, vis_dlgdux(m, std::trunc(m.C * 0.5)));
  b.px = int(b.lines.size()) * b.lineh + b.lineh / 2 + b.margin;
  return b;
}

// The window title of a dialog that asks: the program's title (its module name, else the main
// window's title), so that the question itself is read inside the dialog, whole.
std::string programtitle() {
  const char *module = vis_getmoduleid();
  return module && *module ? std::string(module) : plq_title();
}

// Creates the window and its controls; 0 or -1.
int createwindow(int s, const char *title, double width, double height) {
  VisDialSlot &sl = vis_dlg.slots[s];
  VisDialMetrics m = vis_dlgmetrics();
  char shown[401];
  unsigned flags = titleflags(title, shown);
  const double given = width;  // the program's width; the window as wide as its texts need
  const VisDlgCols cols = vis_dlgcols(sl.items, width, height, m);
  width = cols.width;
  if (s != 0) flags |= PLQ_DLG_MODELESS;
  if (s != 0 && sl.key >= 0 && (sl.key & VIS_DLG_KEYNOOWNER)) flags |= PLQ_DLG_NOOWNER;
  int cw = vis_dlgdux(m, std::trunc(m.C * width)), ch = vis_dlgduy(m, std::trunc(m.R * height));
  // A dialog that asks shows its question in a band above its items, wrapped to its width; the
  // items keep their places below the band.
  const Band band = questionband(shown, width, m);
  std::string windowtitle = band.px ? programtitle() : std::string(shown);
  sl.bandpx = band.px;
  sl.question = band.px ? shown : "";
  ch += band.px;
  // Centred on the screen.
  double xdu = std::trunc(2.0 * m.screenw / m.bux - m.C * width / 2);
  double ydu = std::trunc(4.0 * m.screenh / m.buy - m.R * height / 2);
  int x = vis_dlgdux(m, xdu), y = vis_dlgduy(m, ydu);
  fitscreen(flags, m, sl.bandpx, &width, &height, &x, &y, &cw, &ch);
  vis_dlg.creating = s;
  int dlg = plq_dlgcreate(windowtitle.c_str(), x, y, cw, ch, flags, vis_dialproc);
  if (dlg < 0) {
    vis_dlg.creating = -1;
    return -1;
  }
  sl.window = dlg;
  sl.resizable = (flags & PLQ_DLG_RESIZABLE) ? 1 : 0;
  std::vector<VisDialCtl> ctls = vis_dlglayout(sl.items, given, height, m, width, &cols);
  if (band.px) {
    std::string text;
    for (const std::string &l : band.lines) text += (text.empty() ? "" : "\n") + l;
    plq_dlgaddctl(dlg, VIS_DLG_QUESTIONID, PLQ_CTL_STATIC, PLQ_CS_VISIBLE, band.margin,
                  band.margin / 2, std::max(1, cw - 2 * band.margin),
                  int(band.lines.size()) * band.lineh, text.c_str());
  }
  for (VisDialCtl &c : ctls) {
    c.y += sl.bandpx;
    VisDialItem &it = sl.items[size_t(c.item)];
    unsigned k = vis_dlgkind(it);
    std::string text = c.text ? c.text : "";
    if (k == VIS_DK_INT || k == VIS_DK_REAL) {
      VisNumField f{k == VIS_DK_REAL, it.flags, it.aux,  it.action,
                    it.ival,          it.rmin,  it.rmax, it.rval};
      char buf[VIS_FIELDTEXT];
      vis_fieldtext(buf, &f, sl.unitcode, sl.scale);
      text = buf;
    }
    if (k == VIS_DK_IMAGE || k == VIS_DK_IMAGEBUTTON) loadimage(it, c.w, c.h);
    plq_dlgaddctl(dlg, c.id, c.cls, c.style, c.x, c.y, c.w, c.h, text.c_str());
  }
  vis_dlg.listtop[s].assign(sl.items.size(), -1);
  return 0;
}

// The modal loop: idle routine, then every pending event, until the procedure ends the run.
// What the first pass leaves open nobody can answer in a headless run (vis_noanswer): the
// dialog is cancelled as its cancel button would.
void modalloop(int dlg, const char *title) {
  vis_boxmodalopen = 1;
  char shown[401];
  titleflags(title, shown);
  for (int pass = 0; !vis_dlg.done && plq_dlgexists(dlg); ++pass) {
    if (pass > 0 && vis_noanswer(shown)) {
      vis_dialcancel(0);
      break;
    }
    vis_appidle();
    vis_pumpmessages();
    plq_dlgpump(vis_entry.idlefn ? 0 : 1);
  }
}

void endmodal() {
  vis_boxmodalopen = 0;
  vis_dlg.done = 0;
  closewindow(0);
  plq_dlgpump(0);
  // Nothing of the dialog may reach the program's next input read.
  vis_postinput(-2);
  vis_getinput();
}

}  // namespace

int vis_dialadd(unsigned flags, int aux, int action, int ival, double rmin, double rmax,
                double rval, const char *text, int textcap, double x, double y, double w, double h,
                const char *label) {
  VisDialItem it{};
  it.flags = flags;
  it.aux = aux;
  it.action = action;
  it.ival = ival;
  it.rmin = rmin;
  it.rmax = rmax;
  it.rval = rval;
  it.textcap = textcap > 0 ? textcap : 0;
  it.x = x, it.y = y, it.w = w, it.h = h;
  unsigned k = vis_dlgkind(it);
  if (textcap > 0) {
    it.text = static_cast<char *>(std::malloc(size_t(textcap) + 1));
    if (!it.text) return -1;
    std::snprintf(it.text, size_t(textcap) + 1, "%s", text ? text : "");
  } else if (tooltipkind(k) && text && *text) {
    it.text = strdup(text);
    if (!it.text) return -1;
  } else if (k == VIS_DK_TEXT) {
    it.text = g_emptytext;
  }
  copylabel(it.label, k, flags, label);
  try {
    vis_dlg.slots[0].items.push_back(it);
  } catch (const std::bad_alloc &) {
    if (ownstext(it)) std::free(it.text);
    return -1;
  }
  return int(vis_dlg.slots[0].items.size()) - 1;
}

double vis_dialbandrows(const char *title, double width) {
  char shown[401];
  titleflags(title, shown);
  const VisDialMetrics m = vis_dlgmetrics();
  const Band b = questionband(shown, width, m);
  const double py = vis_main.unity > 0 ? vis_main.unity : vis_dlgduy(m, m.R);
  return b.px > 0 && py > 0 ? b.px / py : 0;
}

double vis_diallistrows(int n) {
  const VisDialMetrics m = vis_dlgmetrics();
  const double py = vis_main.unity > 0 ? vis_main.unity : vis_dlgduy(m, m.R);
  int tw = 0, th = 0;
  plq_textsize(vis_dlgfont(0), "Ag", &tw, &th);
  const int bar = vis_layout.in.s > 0 ? vis_layout.in.s : 17;  // the horizontal scroll bar
  const int px = std::max(n, 1) * (th + 2) + 6 + bar;
  return py > 0 ? std::ceil(4 * px / py) / 4 : 0;
}

int vis_dialclr() {
  int s = vis_dialslot;
  if (!slotok(s)) return -1;
  VisDialSlot &sl = vis_dlg.slots[s];
  if (s == 0 && sl.window) return 0;  // the running modal dialog keeps its items
  closewindow(s);
  freeitems(sl.items);
  vis_dlg.listtop[s].clear();
  sl.place = -1;
  sl.key = -1;
  int kind = 0, use = 0;
  if (vis_peekiact(&kind, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 && use)
    return -1;
  return 0;
}

int vis_dialask(const char *title, int unitcode, double scale, double width, double height,
                const char *sitefile, int siteline) {
  char answer[41];
  vis_takeanswer(answer, 40);
  vis_clrmsg();
  int s = vis_dialslot;
  if (!slotok(s)) return -1;
  vis_dlg.result = 0;
  vis_dlg.cancelled = 0;
  vis_dlg.failmark = 0;
  if (s == 0) vis_dlg.done = 0;
  releaseimages(vis_dlg.slots[0].items);
  int apply = 0;
  int place;
  try {
    place = findplace(width, height, &apply);
  } catch (const std::bad_alloc &) {
    vis_errnomem();
    return -1;
  }
  if (s != 0) {
    vis_dialclr();  // an earlier dialog of the slot is closed and freed
    vis_dlg.slots[s].items = std::move(vis_dlg.slots[0].items);
    vis_dlg.slots[0].items.clear();
  }
  VisDialSlot &sl = vis_dlg.slots[s];
  sl.key = vis_dialkey;
  sl.place = place;
  sl.unitcode = unitcode;
  sl.scale = scale;
  sl.width = width;
  sl.height = height;
  if (createwindow(s, title, width, height) < 0) {
    vis_dialkey = -1;
    vis_dlg.modalcall = nullptr;
    return -1;
  }
  int dlg = sl.window;
  vis_dialkey = -1;
  if (apply) applyplace(place, dlg);
  // A modal dialog waits for the user: the main window shows the arrow meanwhile (never the busy
  // pointer of the command that opened it), and the command's own shape afterwards.
  const int cursor = vis_getcursor();
  if (s == 0) vis_setcursor(0);
  plq_dlgstart(dlg);
  vis_dlgcheckshown(s, title, sitefile, siteline);
  vis_dlg.creating = -1;
  for (int n = plq_queuelength(); n > 0 && plq_queuelength() > 0; --n) vis_appidle();
  // The single-line text field that has the focus starts with its whole text selected (typing
  // replaces it); another field selects its text when the focus comes to it. Selecting every
  // field made each in turn the owner of the desktop's selection, and a field lost its
  // selection again whenever the news of a later owner arrived: how the dialog was drawn
  // depended on when that event was handled.
  int focus = plq_dlgfocus(dlg);
  for (const VisDialItem &it : sl.items)
    if (vis_dlgkind(it) == VIS_DK_TEXT && it.ctlid && it.h == 0 && it.ctlid == focus)
      plq_dlgsetselection(dlg, it.ctlid, 0, -1);
  if (s == 0) {
    modalloop(dlg, title);
    endmodal();
    releaseimages(vis_dlg.slots[0].items);
    vis_setcursor(cursor);
  }
  vis_dlg.modalcall = nullptr;
  if (s != 0) return 0;
  return vis_dlg.cancelled ? -1 : vis_dlg.result;
}

VisDialItem *vis_dialitems(int slot, int *count) {
  *count = 0;
  if (!slotok(slot) || vis_dlg.slots[slot].items.empty()) return nullptr;
  *count = int(vis_dlg.slots[slot].items.size());
  return vis_dlg.slots[slot].items.data();
}

const char *vis_dialquestion(int slot) {
  return slotok(slot) && vis_dlg.slots[slot].window ? vis_dlg.slots[slot].question.c_str() : "";
}

int vis_dialwindow(int slot) { return slotok(slot) ? vis_dlg.slots[slot].window : 0; }

int vis_dialslotkey(int slot) { return slotok(slot) ? vis_dlg.slots[slot].key : -1; }

int vis_dialended() { return vis_dlg.done; }

int vis_dlgslotof(int dlg) {
  if (dlg <= 0) return -1;
  if (slotok(vis_dlg.creating) && vis_dlg.slots[vis_dlg.creating].window == dlg)
    return vis_dlg.creating;
  for (int s = 0; s < VIS_DLG_NSLOTS; ++s)
    if (vis_dlg.slots[s].window == dlg) return s;
  return -1;
}

int vis_dlgfont(unsigned flags) {
  switch ((flags & VIS_DF_FONTMASK) >> 12) {
    case 1: return plq_stockfont(0);
    case 2: return vis_main.created ? vis_main.dlgfixedfont : plq_stockfont(1);
    case 3: return plq_stockfont(1);
    default: return vis_main.created ? vis_main.propfont : plq_stockfont(0);
  }
}

double vis_textcols(unsigned flags, const char *text) {
  const char *t = text ? text : "";
  int w = 0, h = 0;
  if (vis_main.charw > 0) plq_textsize(vis_dlgfont(flags), t, &w, &h);
  if (vis_main.charw <= 0 || h <= 0) {
    VisDialMetrics m;
    m.C = vis_main.ux > 0 ? vis_main.ux : 4;
    return (3.0 * double(std::strlen(t)) + 4) / m.C;
  }
  return double(w + 1) / vis_main.charw + 1.5;
}

double vis_dialtextlen(unsigned flags, const char *text) {
  if (!text || !*text) return 0;
  return vis_textcols(flags, text) - 1;
}

void vis_dialname(char *out, int key) {
  const char *mod = vis_getmoduleid();
  size_t n = mod ? std::strlen(mod) : 0;
  static const char *const kVariant[3] = {"", "w", "m"};
  const char *v = kVariant[vis_dialvariant >= 0 && vis_dialvariant <= 2 ? vis_dialvariant : 0];
  if (n > 4 && n <= 24) {
    std::snprintf(out, 64, "_%s_%s%d", mod + 4, v, key);
  } else {
    std::snprintf(out, 64, "_%d", key);
  }
  for (char *p = out; *p; ++p) {
    if (*p == ' ') {
      *p = 0;
      break;
    }
    *p = char(std::tolower(static_cast<unsigned char>(*p)));
  }
}

void vis_dialsaveplace(int index, int window, int slot) {
  if (index < 0 || size_t(index) >= vis_dlg.places.size() || !plq_dlgexists(window)) return;
  VisDialPlace &rec = vis_dlg.places[size_t(index)];
  PlqRect r;
  int show;
  plq_dlgplacement(window, &r, &show);
  // The stored size is that of the items' area: the question band is the dialog's own.
  if (slot >= 0 && slot < VIS_DLG_NSLOTS) r.bottom -= vis_dlg.slots[slot].bandpx;
  rec.place.showcmd = show;
  rec.place.left = r.left, rec.place.top = r.top, rec.place.right = r.right,
  rec.place.bottom = r.bottom;
  rec.flags = 4;
  rec.stored = 1;
  if (rec.key < 0) return;
  char name[64];
  vis_dialname(name, rec.key);
  vis_saveplacement(name, &rec.place, &rec.flags, 1, slot);
}

int vis_dialgetpos(int key, double *width, double *height) {
  VisPlacement p;
  int found = 0;
  for (const VisDialPlace &rec : vis_dlg.places)
    if (rec.key == key && rec.variant == vis_dialvariant && rec.stored) {
      p = rec.place;
      found = 1;
      break;
    }
  if (!found && key >= 0) {
    char name[64];
    int flags;
    vis_dialname(name, key);
    found = vis_loadplacement(name, &p, &flags, 1) == 0;
  }
  if (!found) return -1;
  int fw, fh;
  plq_dlgframe(&fw, &fh);
  VisDialMetrics m = vis_dlgmetrics();
  double px = vis_main.unitx > 0 ? vis_main.unitx : vis_dlgdux(m, m.C);
  double py = vis_main.unity > 0 ? vis_main.unity : vis_dlgduy(m, m.R);
  *width = (p.right - p.left - fw) / px;
  *height = (p.bottom - p.top - fh) / py;
  return 0;
}

void vis_setdialcall(VisDialCall call) {
  if (vis_dialslot != 0)
    vis_dlg.modelesscall = call;
  else
    vis_dlg.modalcall = call;
}

int vis_dialenableitem(int index) {
  int s = vis_dialslot;
  if (!slotok(s)) return -1;
  VisDialSlot &sl = vis_dlg.slots[s];
  if (index < 0 || size_t(index) >= sl.items.size() || !sl.items[size_t(index)].ctlid) return -1;
  const VisDialItem &it = sl.items[size_t(index)];
  plq_dlgenable(sl.window, it.ctlid, !(it.flags & VIS_DF_DISABLED));
  return 0;
}

void vis_dialmove(int slot, const VisPlacement &p) {
  if (!slotok(slot) || !vis_dlg.slots[slot].window) return;
  plq_dlgsetplacement(vis_dlg.slots[slot].window, PlqRect{p.left, p.top, p.right, p.bottom},
                      PLQ_SW_NORMAL);
}

void vis_dlgreset() {
  for (int s = 0; s < VIS_DLG_NSLOTS; ++s) {
    VisDialSlot &sl = vis_dlg.slots[s];
    if (sl.window) plq_dlgdestroy(sl.window);
    sl.window = 0;
    freeitems(sl.items);
    sl = VisDialSlot{};
    vis_dlg.listtop[s].clear();
  }
  vis_dlg.places.clear();
  vis_dlg.creating = -1;
  vis_dlg.result = vis_dlg.cancelled = vis_dlg.done = 0;
  vis_dlg.modalcall = vis_dlg.modelesscall = nullptr;
  vis_dlg.skipfield = vis_dlg.pendingall = -1;
  vis_dlg.resized = vis_dlg.failmark = 0;
  vis_dialslot = 0;
  vis_dialkey = -1;
  vis_dialvariant = 0;
  vis_boxmodalopen = 0;
  plq_dlgpump(0);
}
