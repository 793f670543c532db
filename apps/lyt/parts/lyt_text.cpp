// Texts: the interactive text placement, the text replacement and the text commands.
#include "lyt_text.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ddb.h"
#include "ldm_box.h"
#include "ldm_layer.h"
#include "ldm_table.h"
#include "ldm_text.h"
#include "led_ask.h"
#include "led_coord.h"
#include "led_draw.h"
#include "led_input.h"
#include "led_layerask.h"
#include "led_menu.h"
#include "led_msg.h"
#include "led_names.h"
#include "led_pick.h"
#include "led_state.h"
#include "led_undo.h"
#include "led_view.h"
#include "lyt_area.h"
#include "lyt_cmd.h"
#include "lyt_dispsw.h"
#include "lyt_place.h"
#include "lyt_poly.h"
#include "utl_mem.h"
#include "vis_dberr.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kSizeUnits = 96.0;  // internal units per text size unit (0.1 inch)
constexpr int kLastTextPar = 2;      // layout string parameter: last text
constexpr int kSizePar = 11;         // layout double parameter: text size (units of 0.1 inch)
constexpr int kAnglePar = 17;        // layout double parameter: text angle (radians)
constexpr int kMirrLayerPar = 19;    // layout integer parameter: text mirror-layer mode
constexpr int kStyleBits = 0xFC0;    // bits 6-11 of the text mode
constexpr int kCentreW = 0x200, kCentreH = 0x400, kRight = 0x800;
constexpr int kMsgMax = 600;  // bytes of a formatted message or prompt

// Popups of the placement: 108 plain, 164 free text, 167 name or attribute text. Entries 0..9
// are shared; the rest follow per popup.
constexpr int kPopPlain = 108, kPopFree = 164, kPopName = 167;
enum {
  E_DONE,
  E_CONT,
  E_JUMPREL,
  E_JUMPABS,
  E_LEFT,
  E_RIGHT,
  E_ANGLE,
  E_SIZE,
  E_MIRROFF,
  E_MIRRON,
  E_EXTRA,  // first entry of the popup's own part
};
enum { F_LAYER = E_EXTRA, F_LEFT, F_CENTREW, F_CENTREH, F_RIGHT, F_ABORT };  // popup 164
enum { N_NOLINE = E_EXTRA, N_LINE, N_ABORT };                                // popup 167
constexpr int kPlainAbort = E_EXTRA;                                         // popup 108

// Messages (keys TXT*).
enum {
  M_PLACE,     // TXTPLACE
  M_ANGLE,     // TXTANGLE
  M_SIZEASK,   // TXTSIZEASK
  M_EDITPICK,  // TXTEDITPICK
  M_DELPICK,   // TXTDELPICK
  M_DELETED,   // TXTDELETED
  M_FONTASK,   // TXTFONTASK
  M_UNDONEW,   // TXTUNDONEW (menu text of 600)
  M_UNDODEL,   // TXTUNDODEL (menu text of 604)
  M_COUNT
};
struct TextMsg {
  const char *key;
  const char *text;
};
constexpr TextMsg kMsgs[M_COUNT] = {
    {"TXTPLACE", "Text '%s' %s platzieren!"},
    {"TXTANGLE", "%s / %s"},
    {"TXTSIZEASK", "Texthoehe (%smm) ? "},
    {"TXTEDITPICK", "Zu editierenden Text selektieren!"},
    {"TXTDELPICK", "Zu loeschenden Text selektieren!"},
    {"TXTDELETED", "Text '%s' %s geloescht."},
    {"TXTFONTASK", "Zeichensatzname ? "},
    {"TXTUNDONEW", "Neuer &Text"},
    {"TXTUNDODEL", "Text &loeschen"},
};

// A message formatted with up to two strings (bounded).
std::string msg2(int id, const char *a, const char *b = "") {
  char t[kMsgMax];
  std::snprintf(t, sizeof t, kMsgs[id].text, a, b);
  return t;
}

int g_textmode = 0;
int g_paste = 0;

bool isdoc(int layer) {
  return layer >= LDM_LAYER_DOC && layer < LDM_LAYER_DOC + 16 * LDM_DOCLAYERS;
}

// The layer after mirroring under mirror-layer mode mode (1 documentary sides, 2 also signal
// layers; top and count from the element's layer model).
int mirrorlayer(int layer, int mode) {
  if (mode != 1 && mode != 2) return layer;
  if (isdoc(layer)) {
    const int side = (layer - LDM_LAYER_DOC) % 16;
    if (side == 0) return layer + 1;
    if (side == 1) return layer - 1;
    return layer;
  }
  if (mode != 2) return layer;
  const int top = ldm_elem.state.T, count = ldm_elem.state.L;
  if (layer == 0) return LDM_LAYER_TOP;
  if (layer == LDM_LAYER_TOP) return 0;
  if (layer > top && layer < count) return count - layer + 1;
  if (layer > 0 && layer <= top) return top - layer;
  return layer;
}

// The running placement.
struct Place {
  LedTextArgs &a;
  int entry = -1;
  double angle = 0, size = 1;
  int mirror = 0, style = 0, line = 0;
  int quarter = 0, rotated = 0;
  std::string prompt;
  explicit Place(LedTextArgs &args) : a(args) {}
  LdmText *rec() const { return static_cast<LdmText *>(ldm_entry(entry)->data); }
  void store() const {
    LdmText *t = rec();
    t->ANGLE = float(angle), t->SIZE = float(size), t->LAYER = a.layer;
    t->MODE = lyt_textside(a.layer, 16) | (style & kStyleBits), t->MIRROR = char(mirror);
  }
  void reprompt() { prompt = lyt_textprompt(a.prompt, rec()->STR, led_layername(a.layer)); }
  void showprompt() const {
    const char *at = rotated ? led_angletext(quarter) : nullptr;
    vis_prompt(at ? msg2(M_ANGLE, at, prompt.c_str()).c_str() : prompt.c_str());
  }
};

// Whether the text may be placed at (x, y): inside the workspace, dynamic limits on, or the
// user switched them on.
bool insideok(const Place &p, double x, double y) {
  LedState &s = led_st();
  const LdmText *t = p.rec();
  if (s.dynlimits || ldm_textinws(x, y, p.angle, p.mirror, t->MODE, p.size, t->WIDTH, t->STR))
    return true;
  if (!vis_msgboxverify(led_msg(LED_M_WSEXCEEDED), "")) return false;
  s.dynlimits = 1;
  return true;
}

void setmirror(Place &p, int mirror) {
  const int changed = p.mirror != mirror;
  p.mirror = mirror;
  g_textmode = (g_textmode & ~1) | mirror;
  if (!changed) return;
  const int layer = mirrorlayer(p.a.layer, *lyt_intparref(kMirrLayerPar));
  if (layer != p.a.layer) {
    p.a.layer = layer;
    p.reprompt();
  }
}

// "%&Textgroesse": 1 when a zero size placed the text at its start point, else 0.
int asksize(Place &p) {
  double h = p.size * kSizeUnits;
  if (led_askdist(&h, kMsgs[M_SIZEASK].text, LED_ASK_STR) != 0 || h < 0) return 0;
  const LedState &s = led_st();
  if (h == 0) {
    if (p.rec()->STR[0] != '$') {
      vis_errnumval();
      return 0;
    }
    p.size = 0;
    return 1;
  }
  if (!s.dynlimits && (h >= s.wsux - s.wslx || h >= s.wsuy - s.wsly)) return 0;
  p.size = h / kSizeUnits;
  *lyt_dblparref(kSizePar) = p.size;
  return 0;
}

void setstyle(Place &p, int style) {
  p.style = style & kStyleBits;
  g_textmode = (g_textmode & ~kStyleBits) | p.style;
}

// One choice of the placement popup: 1 place at the pointer, 2 place at the start point,
// 0 go on, -1 abort.
int menuchoice(Place &p, int menu) {
  int c;
  do c = led_menuinput(menu, -1, 1);
  while (c == LED_MENU_AGAIN);
  if (c == LED_MENU_CANCEL) return -1;
  switch (c) {
    case E_DONE: return 1;
    case E_CONT: return 0;
    case E_JUMPREL: return led_coordrel(p.a.x, p.a.y, 0) == 0 ? 1 : 0;
    case E_JUMPABS: return led_coordabs(p.a.x, p.a.y, 0) == 0 ? 1 : 0;
    case E_LEFT:
    case E_RIGHT:
      p.quarter = (p.quarter + (c == E_LEFT ? 1 : 3)) % 4;
      p.angle = p.quarter * kHalfPi;
      p.rotated = 1;
      *lyt_dblparref(kAnglePar) = p.angle;
      return 0;
    case E_ANGLE:
      if (led_askangle(&p.angle, led_msg(LED_M_CDROTATE)) == 0) {
        p.quarter = led_angquadrant(p.angle);
        p.rotated = 0;
        *lyt_dblparref(kAnglePar) = p.angle;
      }
      return 0;
    case E_SIZE: return asksize(p) ? 2 : 0;
    case E_MIRROFF: setmirror(p, 0); return 0;
    case E_MIRRON: setmirror(p, 1); return 0;
    default: break;
  }
  if (menu == kPopFree) {
    switch (c) {
      case F_LAYER:
        if (led_asklayerpowdoc(&p.a.layer) == 0) {
          p.store();
          p.reprompt();
          led_showlayer(p.a.layer, 15, 1);
        }
        return 0;
      case F_LEFT: setstyle(p, p.style & ~(kCentreW | kCentreH | kRight)); return 0;
      case F_CENTREW: setstyle(p, (p.style & ~(kCentreW | kRight)) | kCentreW); return 0;
      case F_CENTREH: setstyle(p, p.style | kCentreH); return 0;
      case F_RIGHT: setstyle(p, (p.style & ~(kCentreW | kRight)) | kRight); return 0;
      case F_ABORT: return -1;
      default: return 0;
    }
  }
  if (menu == kPopName) {
    if (c == N_NOLINE || c == N_LINE) p.line = c == N_LINE;
    return c == N_ABORT ? -1 : 0;
  }
  return c == kPlainAbort ? -1 : 0;
}

// Makes the dragged entry a placed node at (x, y). Null on lack of memory (entry released).
LdmNode *placeat(Place &p, double x, double y) {
  LdmText *t = p.rec();
  t->X = float(x), t->Y = float(y);
  t->SIZE = float(p.line ? -p.size : p.size);
  LdmNode *n = ldm_newnode(ldm_entrynode(p.entry), p.entry);
  if (!n) {
    ldm_dropentry(p.entry);
    vis_errnomem();
    return nullptr;
  }
  if (p.a.old && led_copynodeattr(n, p.a.old) == -2) vis_errnomem();
  led_drawnode(n, 2);
  led_drawgrids();
  // The temporary texts of name and attribute moves (selection layer) and the outline layer
  // never become the default layer of the next creating command.
  if (p.a.layer != LDM_LAYER_ORIGIN && p.a.layer != LDM_LAYER_OUTLINE)
    lyt_polyst().lastlayer = p.a.layer;
  return n;
}

// A new text entry of the arguments at (0, 0); -1 on lack of memory.
int newtextentry(const LedTextArgs &a, double size, int style) {
  auto *t = static_cast<LdmText *>(ldm_allocrec(1, sizeof(LdmText), sizeof(LdmPoint)));
  if (!t) return -1;
  t->ANGLE = float(a.angle), t->SIZE = float(size), t->LAYER = a.layer, t->VAR = 100;
  t->MODE = lyt_textside(a.layer, 16) | (style & kStyleBits), t->MIRROR = char(a.mirror ? 1 : 0);
  std::snprintf(t->STR, sizeof t->STR, "%s", a.text ? a.text : "");
  const int e = ldm_newentry(t, LDM_ITEM_TEXT);
  if (e < 0) {
    utl_free(t);
    return -1;
  }
  if (ldm_textattrref(e) != 0) {
    ldm_freeentry(e);
    return -1;
  }
  return e;
}

}  // namespace

std::string lyt_textprompt(const char *fmt, const char *text, const char *layer) {
  std::string out;
  const char *args[2] = {text ? text : "", layer ? layer : ""};
  int used = 0;
  for (const char *p = fmt ? fmt : ""; *p && out.size() < size_t(LYT_TEXTPROMPTMAX); ++p) {
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (p[0] == '%' && p[1] == 's') {
      if (used < 2) out += args[used];
      ++used;
      ++p;
    } else {
      out += *p;
    }
  }
  if (out.size() > size_t(LYT_TEXTPROMPTMAX)) out.resize(size_t(LYT_TEXTPROMPTMAX));
  return out;
}

int &lyt_textmode() { return g_textmode; }
int &lyt_textpaste() { return g_paste; }

int lyt_textside(int layer, int sides) {
  assert(sides >= 1 && sides <= 16);
  if (isdoc(layer) && (layer - LDM_LAYER_DOC) % 16 < sides)
    return ldm_setup.doc[(layer - LDM_LAYER_DOC) / 16].mode & 15;
  return layer == LDM_LAYER_ORIGIN ? 1 : 0;
}

// ---- Placement ----------------------------------------------------------------------------

LdmNode *led_placetext(LedTextArgs &a) {
  Place p(a);
  p.angle = a.angle, p.size = std::fabs(a.size), p.line = a.size < 0;
  p.mirror = a.mirror ? 1 : 0, p.style = a.style & kStyleBits;
  // The entry is held (count 1) while it is dragged and released when the placement ends
  // without a node, so a release of unused entries meanwhile cannot take it.
  p.entry = newtextentry(a, p.size, p.style);
  if (p.entry < 0) {
    vis_errnomem();
    return nullptr;
  }
  *lyt_strparref(kLastTextPar) = p.rec()->STR;
  LedState &s = led_st();
  const int anglefree = s.anglefree, inputside = s.inputside;
  s.anglefree = 1;
  lyt_polyst().angledir = a.mode == LYT_TP_FREE ? 0 : 1;
  s.inputside = lyt_polyst().angledir;
  p.quarter = led_angquadrant(p.angle);
  p.reprompt();
  const int menu =
      a.mode == LYT_TP_FREE ? kPopFree : (a.mode == LYT_TP_NAME ? kPopName : kPopPlain);
  const int layer1 = a.old ? LDM_LAYER_ORIGIN : LDM_LAYER_NONE;
  int result = 0;  // 1 at the pointer, 2 at the start point, -1 aborted
  while (!result) {
    p.store();
    led_drawgrids();
    p.showprompt();
    const int in = led_inputpolypt(p.entry, a.old ? 1 : 0, a.x, a.y, nullptr, 0, layer1, a.refx,
                                   a.refy, nullptr, 0, LDM_LAYER_NONE, nullptr);
    int take = in == LED_IN_POINT ? 1 : menuchoice(p, menu);
    p.store();
    if (take == 1 && !insideok(p, vis_pointer.x, vis_pointer.y)) take = 0;
    result = take;
  }
  s.anglefree = anglefree, s.inputside = inputside;
  vis_prompt("");
  if (result < 0) {
    ldm_dropentry(p.entry);
    led_abortedit();
    return nullptr;
  }
  return result == 2 ? placeat(p, a.x, a.y) : placeat(p, vis_pointer.x, vis_pointer.y);
}

int led_replacetext(LdmNode *node, const char *str) {
  const LdmEntry *e = node ? ldm_entry(node->POOL) : nullptr;
  if (!e || e->TYP != LDM_ITEM_TEXT || !e->data) return -1;
  auto *t = static_cast<LdmText *>(ldm_duprec(e->data, 1, sizeof(LdmText), sizeof(LdmPoint)));
  if (!t) {
    vis_errnomem();
    return -1;
  }
  std::snprintf(t->STR, sizeof t->STR, "%s", str ? str : "");
  const int fresh = ldm_newentry(t, LDM_ITEM_TEXT);
  if (fresh < 0) {
    utl_free(t);
    vis_errnomem();
    return -1;
  }
  LdmNode *n = ldm_textattrref(fresh) == 0 ? ldm_newnode(ldm_entrynode(fresh), fresh) : nullptr;
  if (!n) {
    ldm_dropentry(fresh);
    vis_errnomem();
    return -1;
  }
  if (led_copynodeattr(n, node) == -2) {
    ldm_killnode(n);
    ldm_dropentry(fresh);
    vis_errnomem();
    return -1;
  }
  led_erasenode(node);
  ldm_delnode(node);
  led_drawnode(n, 2);
  return 0;
}

// ---- Commands -----------------------------------------------------------------------------

namespace {

// The layer a new text starts on: the default of the layer default mode when that is no power
// layer, else asked. -1 when the question was cancelled.
int textlayer(int *layer) {
  const int mode = lyt_laydefmode();
  const int def =
      mode == 1 ? led_st().picklayer : (mode == 2 ? lyt_polyst().lastlayer : LDM_LAYER_NONE);
  if (lyt_arealayerbits(def) & LYT_ALB_NOPOWER) {
    *layer = def;
    return 0;
  }
  int l = def;
  if (led_asklayerpowdoc(&l) != 0) return -1;
  *layer = l;
  return 0;
}

}  // namespace

int led_cmdnewtext() {
  LedState &s = led_st();
  if (s.elemclass < 0) return led_msgbadlevel();
  int layer = 0;
  if (textlayer(&layer) != 0) return 0;
  char text[LED_ASK_TEXTLEN + 1];
  std::snprintf(text, sizeof text, "%s", lyt_strparref(kLastTextPar)->c_str());
  char *clip = g_paste ? vis_getclipboard() : nullptr;
  g_paste = 0;
  if (clip && clip[0]) {
    std::snprintf(text, sizeof text, "%s", clip);
    std::free(clip);
  } else {
    std::free(clip);
    if (led_asktext(text, sizeof text) != 0) return 0;
  }
  s.modifiedsaved = ldm_getmodified();
  led_undocommit();
  LedTextArgs a;
  a.text = text, a.prompt = kMsgs[M_PLACE].text, a.layer = layer;
  a.x = s.originx, a.y = s.originy;
  a.angle = *lyt_dblparref(kAnglePar), a.size = *lyt_dblparref(kSizePar);
  a.mirror = g_textmode & 1, a.style = g_textmode & kStyleBits;
  a.refx = a.refy = 0;
  a.mode = LYT_TP_FREE;
  LdmNode *n = led_placetext(a);
  if (n && vis_iactcount() == 0)
    led_undonamefmt(kMsgs[M_UNDONEW].text, static_cast<LdmText *>(ldm_entry(n->POOL)->data)->STR);
  return 0;
}

int led_changetext() {
  if (led_st().elemclass < 0) return led_msgbadlevel();
  vis_prompt(kMsgs[M_EDITPICK].text);
  LdmNode *node = nullptr;
  if (led_picktext(&node, -1) != 0 || !node) return 0;
  if (node->flags & LDM_NODE_GLUED) return led_msgfixed();
  const LdmEntry *e = ldm_entry(node->POOL);
  if (!e || e->TYP != LDM_ITEM_TEXT || !e->data) return 0;
  char text[LED_ASK_TEXTLEN + 1];
  std::snprintf(text, sizeof text, "%s", static_cast<const LdmText *>(e->data)->STR);
  if (led_asktext(text, sizeof text) != 0) return 0;
  led_undocommit();
  return led_replacetext(node, text);
}

int led_deletetext() {
  if (led_st().elemclass < 0) return led_msgbadlevel();
  vis_prompt(kMsgs[M_DELPICK].text);
  LdmNode *node = nullptr;
  if (led_picktext(&node, -1) != 0 || !node) return 0;
  if (node->flags & LDM_NODE_GLUED) return led_msgfixed();
  const LdmEntry *e = ldm_entry(node->POOL);
  if (!e || e->TYP != LDM_ITEM_TEXT || !e->data) return 0;
  const auto *t = static_cast<const LdmText *>(e->data);
  vis_statmsg(msg2(M_DELETED, t->STR, led_layername(t->LAYER)).c_str());
  led_undonamefmt(kMsgs[M_UNDODEL].text, t->STR);
  led_undocommit();
  led_erasenode(node);
  ldm_delnode(node);
  led_drawgrids();
  return 0;
}

// ---- Wiring -------------------------------------------------------------------------------

namespace {

int h_new(int, int, int) { return led_cmdnewtext(); }
int h_change(int, int, int) { return led_changetext(); }
int h_delete(int, int, int) { return led_deletetext(); }
int h_font(int, int, int) {
  return led_selectfont(kMsgs[M_FONTASK].text, ldm_elem.font, sizeof ldm_elem.font);
}

}  // namespace

void lyt_textwire() {
  lyt_sethandler(600, h_new);
  lyt_sethandler(603, h_change);
  lyt_sethandler(604, h_delete);
  lyt_sethandler(606, h_font);
}
