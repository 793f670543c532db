// Text placement engine and text commands.
#include "sed_textcmd.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "led_ask.h"
#include "led_menu.h"
#include "led_shellcmd.h"
#include "led_state.h"
#include "rtp_ask.h"
#include "sed_abort.h"
#include "sed_ask.h"
#include "sed_attrchg.h"
#include "sed_autoname.h"
#include "sed_draw.h"
#include "sed_edit.h"
#include "sed_elem.h"
#include "sed_input.h"
#include "sed_jump.h"
#include "sed_pickcmd.h"
#include "sed_polymove.h"
#include "sed_rule.h"
#include "sed_st.h"
#include "sed_table.h"
#include "sed_text.h"
#include "sed_undoring.h"
#include "utl_mem.h"
#include "vis_iact.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_pointer.h"
#include "vis_prompt.h"
#include "vis_svc.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kUnitsPerSize = 96.0;  // internal units of a size of 1 (0.1 inch)

// Popup 103 (128 the same up to 9; its 10 cancels).
enum {
  // Entries 12 to 18 have no names here: sed_placetext passes 10 to 18 on and sed_textstyle
  // switches on the bare numbers, so a change in the popup's order must be followed in both
  // places.
  P_DONE = 0,
  P_AGAIN = 1,
  P_REL = 2,
  P_ABS = 3,
  P_LEFT = 4,
  P_RIGHT = 5,
  P_ANGLE = 6,
  P_SIZE = 7,
  P_MIRROROFF = 8,
  P_MIRRORON = 9,
  P_STANDARD = 10,
  P_COMMENT = 11,
  P_ABORT = 19,
};

// The size from "Texthoehe (%smm) ? ": true when t->size changed.
bool asksize(SedText *t) {
  // The question works in internal units while the record holds sizes: a size of 0.5 is offered as
  // 48, and an answer of 96 gives 1.
  double v = t->size * kUnitsPerSize;
  if (rtp_asklength(&v, "Texthoehe (%smm) ? ", RTP_ASK_NEG | RTP_ASK_STR) != 0) return false;
  const double size = v / kUnitsPerSize;
  const SedHeader &h = sed_elem.hdr;
  // Height 0 is accepted just for texts starting with '$'.
  bool ok = size >= 0 && (size > 0 || t->text[0] == '$');
  // With fixed limits a growing text must stay lower than both the element's width and its height;
  // shrinking passes in any case. In an element of 960 by 480 units, going from size 1 to 5 gives
  // 480, which is not below 480, and is refused.
  if (ok && !led_st().dynlimits && !(size < t->size) && !(v < h.x2 - h.x1 && v < h.y2 - h.y1))
    ok = false;
  if (!ok) {
    vis_errnumval();
    return false;
  }
  t->size = static_cast<float>(size);
  // Zero is not kept as the default, because sed_newtext would then start with a size that
  // sed_placetext places without asking for a position.
  if (size > 0) sed_dpar(SED_DP_TEXTSIZE) = size;
  return true;
}

}  // namespace

// Entries 10 and 11 replace the whole style, the others add to it. Width centring and right
// alignment exclude each other, so 16 and 18 each clear the other's bit: a framed, centred style
// with 18 becomes framed and right-aligned.
int sed_textstyle(int style, int e) {
  switch (e) {
    case P_STANDARD: return 0;
    case P_COMMENT: return SED_TS_COMMENT;
    case 12: return style | SED_TS_FRAME1;
    case 13: return style | SED_TS_FRAME2;
    case 14: return style | SED_TS_OPENFRAME;
    case 15: return style | SED_TS_NOROT;
    case 16: return (style & ~SED_TS_RIGHT) | SED_TS_CENTREW;
    case 17: return style | SED_TS_CENTREH;
    case 18: return (style & ~SED_TS_CENTREW) | SED_TS_RIGHT;
    default: return style;
  }
}

// The text object exists before its node, so the popup can change the very record that is being
// placed; the node follows once a position is accepted. A cancel takes back the running command,
// so callers begin their undo step first. Null means cancelled or out of memory.
SedNode *sed_placetext(const SedTextReq &req) {
  // Quarter turns used by the popup. The requested angle itself stays in the record until the
  // first turn.
  int q = led_angquadrant(req.angle);
  SedText rec{};
  rec.angle = static_cast<float>(req.angle);
  rec.size = static_cast<float>(req.size);
  rec.width = static_cast<float>(req.width);
  rec.selmatch = req.property;
  rec.tclass = req.tclass;
  rec.variant = rec.rotvis = SED_ALLVARIANTS;
  rec.mirror = static_cast<unsigned char>(req.mirror ? 1 : 0);
  rec.mode = static_cast<unsigned char>(req.style);
  std::snprintf(rec.text, sizeof rec.text, "%s", req.text);
  auto *t = static_cast<SedText *>(sed_recdup(&rec, 1, sizeof rec, sizeof rec));
  const int o = t ? sed_objnew(t, SED_OBJ_TEXT) : -1;
  // The record is freed by hand only here, where no object took it over; later exits drop the
  // object instead.
  if (o < 0) {
    utl_free(t);
    vis_errnomem();
    return nullptr;
  }
  // Set before the position is known; sed_newtext builds its next proposal from it.
  sed_spar(4) = t->text;
  bool turned = false, placed = false;
  while (!placed) {
    char mm[40], prompt[2 * SED_TEXTLEN + 100];
    // A size of 1 is 0.1 inch, hence 2.54 mm.
    vis_numstring(mm, 3, t->size * 2.54);
    // A caller's format must take exactly three strings in this order: style word, text, height.
    // "%stext" thus becomes "Standardtext" or "Kommentartext".
    std::snprintf(prompt, sizeof prompt, req.format,
                  (t->mode & SED_TS_COMMENT) ? "Kommentar" : "Standard", t->text, mm);
    if (turned) {
      char both[sizeof prompt + 40];
      std::snprintf(both, sizeof both, "%s / %s", led_angletext(q), prompt);
      vis_prompt(both);
    } else {
      vis_prompt(prompt);
    }
    bool accept = false;
    // A text of height 0 goes straight to the requested start position. This also applies when the
    // popup has just set the height to 0: the next pass ends the loop here.
    if (t->size == 0) {
      vis_pointer.x = req.x, vis_pointer.y = req.y;
      accept = true;
    } else if (sed_placepoint(o, req.x, req.y, req.bx, req.by, nullptr, SED_FREECODE) == 0) {
      accept = true;
    } else {
      int m;
      do m = led_menuinput(req.shortpopup ? 128 : 103, 1, 0);
      while (m == LED_MENU_AGAIN);
      if (m == LED_MENU_CANCEL || m == P_ABORT || (req.shortpopup && m == P_STANDARD)) {
        vis_clrmsg();
        // No node refers to the object yet, so its count is cleared and it is collected before the
        // command is taken back.
        sed_obj(o)->refcount = 0;
        sed_objgc();
        sed_abortcmd();
        return nullptr;
      }
      switch (m) {
        case P_DONE: accept = true; break;
        case P_REL:
        case P_ABS:
          // A jump that fails leaves accept false, and the placement goes on with the same text.
          accept = (m == P_REL ? sed_jumprel(req.x, req.y, 0) : sed_jumpabs(req.x, req.y, 0)) == 0;
          break;
        case P_LEFT:
        case P_RIGHT:
        case P_ANGLE:
          if (m == P_ANGLE) {
            double a = t->angle;
            if (rtp_askangle(&a, "Drehwinkel (Deg./(R)ad.) ? ") != 0) break;
            q = led_angquadrant(a);
          } else {
            // Three steps forward stand for one back, which avoids a negative remainder: right
            // from 0 gives 3, or 270 degrees.
            q = m == P_LEFT ? (q + 1) % 4 : (q + 3) % 4;
          }
          // Even a typed angle is reduced to its quadrant, so a turned text stands at a multiple
          // of 90 degrees.
          t->angle = static_cast<float>(q * kHalfPi);
          sed_dpar(SED_DP_TEXTANGLE) = t->angle;
          turned = true;
          break;
        case P_SIZE: asksize(t); break;
        case P_MIRROROFF:
        case P_MIRRORON:
          t->mirror = m == P_MIRRORON ? 1 : 0;
          sed_ipar(SED_IP_STDMIRROR) = t->mirror;
          break;
        default:
          if (!req.shortpopup && m >= P_STANDARD && m <= 18) {
            t->mode = static_cast<unsigned char>(sed_textstyle(t->mode, m));
            sed_ipar(SED_IP_TEXTSTYLE) = t->mode;
          }
          break;
      }
    }
    if (!accept) continue;
    // Any answer but 1 returns to the placement with the text unchanged; a yes leaves dynamic
    // limits on after this text too.
    if (t->size != 0 && !led_st().dynlimits &&
        !sed_textinbound(vis_pointer.x, vis_pointer.y, t->angle, t->mirror, t->mode, t->size,
                         t->width, t->text)) {
      if (vis_msgboxverify("Arbeitsbereich ueberschritten. Dynamische Elementgrenzen ?", "") != 1)
        continue;
      led_st().dynlimits = 1;
    }
    placed = true;
  }
  vis_clrmsg();
  // Each accepting branch leaves the position in vis_pointer, including the one for height 0.
  t->x = static_cast<float>(vis_pointer.x);
  t->y = static_cast<float>(vis_pointer.y);
  SedNode *n = sed_nodenew(sed_insertpos(o), o);
  if (!n) {
    sed_obj(o)->refcount = 0;
    sed_objgc();
    vis_errnomem();
    return nullptr;
  }
  sed_drawnode(n, 2);
  return n;
}

namespace {

// "Text ? " with the proposal for editing; false for an empty or cancelled answer.
bool asktext(char *text) {
  vis_readedittext("Text ? ", text, SED_TEXTLEN);
  // A lone cancel character means cancelled; a longer text that starts with it is valid.
  return text[0] && !(text[0] == VIS_CANCELCHAR && !text[1]);
}

}  // namespace

int sed_newtext() {
  if (sed_elem.cls < 0) return sed_refuse();
  const bool queued = vis_iactcount() > 0;
  char text[SED_TEXTLEN + 1] = "";
  // Clipboard text is used without asking, cut to SED_TEXTLEN characters. The buffer belongs to
  // this function and is freed on both paths.
  char *clip = sed_ipar(SED_IP_CLIPTEXT) ? vis_getclipboard() : nullptr;
  if (clip && clip[0]) {
    std::snprintf(text, sizeof text, "%s", clip);
  } else {
    const std::string &last = sed_spar(4);
    bool digit = false;
    for (char c : last) digit = digit || std::isdigit(static_cast<unsigned char>(c));
    std::snprintf(text, sizeof text, "%s", last.c_str());
    // After "R1" or "A" the following name is proposed, while "GND" or "$" is offered again as it
    // is.
    if (digit || (last.size() == 1 && last != "$")) {
      char next[SED_TEXTLEN + 1];
      if (sed_nextname(next, last.c_str(), 0) == 0) std::snprintf(text, sizeof text, "%s", next);
    }
    sed_ipar(SED_IP_CLIPTEXT) = 0;
    if (!asktext(text)) {
      std::free(clip);
      return -1;
    }
  }
  std::free(clip);
  sed_ipar(SED_IP_CLIPTEXT) = 0;
  // The undo step begins after the text is settled, so a cancelled question opens none.
  sed_cmdbegin();
  SedTextReq r;
  r.text = text;
  r.x = r.bx = sed_elem.hdr.ox, r.y = r.by = sed_elem.hdr.oy;
  r.angle = sed_dpar(SED_DP_TEXTANGLE), r.size = sed_dpar(SED_DP_TEXTSIZE);
  r.mirror = sed_ipar(SED_IP_STDMIRROR);
  r.style = sed_ipar(SED_IP_TEXTSTYLE) & 0xff, r.tclass = sed_ipar(SED_IP_TEXTKIND);
  if (!sed_placetext(r)) return -1;
  if (!queued) sed_undonamefmt("Neuer &Text", text);
  return 0;
}

// Move and copy both place a new text from the old one's values and then copy its rules; a move
// also retires the old node.
int sed_movetext(int move) {
  if (sed_elem.cls < 0) return sed_refuse();
  const bool queued = vis_iactcount() > 0;
  vis_prompt(move ? "Zu bewegenden Text selektieren!" : "Zu kopierenden Text selektieren!");
  SedNode *node = nullptr;
  if (sed_picktext(&node, -1) < 0 || !node) return -1;
  if (move && sed_anchored(node)) return -1;
  const auto *t = static_cast<const SedText *>(sed_objrec(node->object, SED_OBJ_TEXT));
  if (!t) return -1;
  sed_cmdbegin();
  if (node->rule >= 0) {
    const char *m = sed_rulestr(SED_ROBJ_FIG, node->rule, "mtextid");
    if (m && m[0])
      vis_msgboxf(2, "WARNUNG: Text '%s' ist Bestandteil eines Mehrzeilentextes!", "", t->text);
    const char *d = move ? nullptr : sed_rulestr(SED_ROBJ_FIG, node->rule, "measureid");
    if (d && d[0])
      vis_msgboxf(2, "WARNUNG: Text '%s' ist Bestandteil einer Bemassung!", "", t->text);
  }
  char text[SED_TEXTLEN + 1];
  std::snprintf(text, sizeof text, "%s", t->text);
  SedTextReq r;
  r.text = text;
  r.format = "Neue Position fuer %stext '%s' %smm setzen!";
  r.property = t->selmatch;
  r.x = r.bx = t->x, r.y = r.by = t->y;
  r.angle = t->angle, r.size = t->size, r.width = t->width;
  r.mirror = t->mirror, r.style = t->mode, r.tclass = t->tclass;
  sed_ptrwarp(r.x, r.y);
  // The old text disappears before the new position is asked; a cancel inside sed_placetext takes
  // this back with the command.
  if (move) {
    sed_erasenode(node);
    sed_noderetire(node);
  }
  SedNode *n = sed_placetext(r);
  if (!n) return -1;
  if (sed_copyrules(n, node) != 0) {
    vis_errnomem();
    return -1;
  }
  // sed_placetext drew the node before it had its rules, so it is drawn again with them.
  if (n->rule >= 0) sed_drawnode(n, 2);
  if (!queued) sed_undonamefmt(move ? "Text &bewegen" : "Text &kopieren", text);
  return 0;
}

int sed_edittext() {
  vis_prompt("Zu editierenden Text selektieren!");
  SedNode *node = nullptr;
  if (sed_picktext(&node, -1) < 0 || !node || sed_anchored(node)) return -1;
  const auto *t = static_cast<const SedText *>(sed_objrec(node->object, SED_OBJ_TEXT));
  if (!t) return -1;
  char text[SED_TEXTLEN + 1];
  std::snprintf(text, sizeof text, "%s", t->text);
  if (!asktext(text)) return -1;
  // Reached only with a usable answer: an empty or cancelled one leaves the undo state alone.
  sed_undocommit();
  return sed_settext(node, text) == 0 ? 0 : -1;
}
