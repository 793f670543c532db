// Status messages on the message line and queued text answers.
#include "vis_prompt.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "plq_textwin.h"
#include "plq_window.h"
#include "vis_cmd.h"
#include "vis_display.h"
#include "vis_entry.h"
#include "vis_filedlg.h"
#include "vis_frame.h"
#include "vis_getcmd.h"
#include "vis_iact.h"
#include "vis_input.h"
#include "vis_mainwin.h"
#include "vis_mbox.h"
#include "vis_msgline.h"
#include "vis_noanswer.h"
#include "vis_place.h"
#include "vis_popup.h"
#include "vis_svc.h"
#include "vis_view.h"

void vis_statmsg(const char *text) {
  VisMsgLine &m = vis_msgline;
  vis_msgblank();
  int n = 0;
  for (; text && text[n] && n < VIS_MSGLEN; ++n) {
    unsigned char c = static_cast<unsigned char>(text[n]);
    m.text[n] = c < 32 || c == 127 ? ' ' : char(c);
  }
  m.text[n] = 0;
  vis_msgecho(m.text);
  vis_msgrestore();
  m.newest = (m.newest + 1) % VIS_MSGHIST;
  if (m.count < VIS_MSGHIST) ++m.count;
  std::memcpy(m.hist[m.newest], m.text, sizeof m.text);
  m.browse = m.count - 1;
  vis_msghisttip();
}

void vis_statmsgf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = vis_vformat(format, ap);
  va_end(ap);
  vis_statmsg(s.c_str());
}

void vis_clrmsg() {
  vis_msgblank();
  vis_msgline.text[0] = 0;
}

int vis_takeanswer(char *answer, int max) {
  VisIact *ia = vis_popiact(VIS_IACT_TEXT);
  if (!ia) return 0;
  size_t n = ia->text ? std::strlen(ia->text) : 0;
  if (max < 0) max = 0;
  if (n > size_t(max)) n = size_t(max);
  if (answer) {
    if (n) std::memcpy(answer, ia->text, n);
    answer[n] = 0;
  }
  vis_freeiact(ia);
  return 1;
}

int vis_clickedanswer = 0;

namespace {

enum { KEY_BS = 8, KEY_LF = 10, KEY_CR = 13, KEY_ESC = 27, KEY_DEL = 127 };

// Queued key messages and the pending key are dropped.
void discardkeys() {
  VisMsg m;
  while (plq_peekmessage(&m, PLQ_WM_KEYDOWN, PLQ_WM_KEYLAST, 1)) {
  }
  vis_input.key = 0;
}

// Hands every queued message but the keyboard's and the quit message to the main window
// procedure (keys stay queued in their order for the read).
void pumpothers() {
  VisMsg m;
  while (plq_peekmessage(&m, 1, PLQ_WM_QUIT - 1, 1)) vis_dispatch(m);
  while (plq_peekmessage(&m, PLQ_WM_QUIT + 1, PLQ_WM_KEYDOWN - 1, 1)) vis_dispatch(m);
  while (plq_peekmessage(&m, PLQ_WM_KEYLAST + 1, 0xFFFFFFFFu, 1)) vis_dispatch(m);
}

// A queued mouse interaction with a left press (result bit 4) first in the queue: the client
// pixel of its world position (column, row from the bottom) and its buttons (1 left, 2 right, 4
// middle); else 0.
int queuedpress(int *x, int *row) {
  int kind, use, state;
  double wx, wy;
  if (vis_peekiact(&kind, &use, &wx, &wy, nullptr, nullptr, nullptr, &state) != 0 ||
      kind != VIS_IACT_MOUSE || !use || !(state & 0x70))
    return 0;
  *x = vis_view.left + vis_worldtocol(wx);
  *row = vis_view.bottom + vis_worldtorow(wy);
  return state >> 4 & 7;
}

// A new press of any button on a clickable popup choice, from a queued mouse interaction or else
// from the pointer: its text into *choice, the press's buttons into vis_cmdin.buttons (a program
// may treat a choice made with the right button otherwise) and 1. A queued press is taken from
// the queue only when it hits a choice, so that a later pointer read still finds one that does
// not.
int choiceclicked(std::string *choice) {
  if (vis_pop.work.empty()) return 0;
  int x, row;
  const int queued = queuedpress(&x, &row);
  int buttons = queued;
  if (!queued) {
    buttons = vis_newclicks() & 7;
    if (!buttons) return 0;
    x = vis_input.pressx, row = vis_main.drawh - 1 - vis_input.pressy;
  }
  const VisPopArea &a = vis_pop.area[0];
  char *res = nullptr;
  if (!vis_choicehit(row - a.bottom, x - a.left, &res) || !res) return 0;
  *choice = res;
  vis_cmdin.buttons = buttons;
  if (queued) vis_freeiact(vis_popiact(VIS_IACT_MOUSE));
  return 1;
}

// Waits for a key message, calling the idle routine on every pass; its low byte (keys without
// a character are skipped). -1 when an abort is pending, or at once when nobody can answer
// (vis_noanswer: asked is the question, one abort is pending); -2 when choice is given and a
// popup choice was clicked (its text in *choice).
int nextkey(const char *asked, std::string *choice = nullptr) {
  if (choice && !vis_pop.work.empty()) vis_newclicks();  // only presses from now on count
  for (;;) {
    if (vis_abortcount > 0) return -1;
    if (choice && choiceclicked(choice)) return -2;
    if (vis_kbhit()) {
      int k = vis_getchr();
      if (k) return k;
      continue;
    }
    if (vis_noanswer(asked)) {
      vis_abortcount = 1;
      return -1;
    }
    vis_waitidle();
    if (vis_kbhit()) continue;
    pumpothers();
    plq_waitmessage();
  }
}

// The cancelled answer: 0x03 cut to max bytes.
void cancelanswer(char *answer, int max) {
  if (!answer) return;
  if (max > 0)
    answer[0] = VIS_CANCELCHAR, answer[1] = 0;
  else
    answer[0] = 0;
}

int firstkind() {
  int kind;
  return vis_peekiact(&kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0
             ? kind
             : -1;
}

// Shows text on the message line without recording it (the read's echo).
void echo(const std::string &shown) {
  VisMsgLine &m = vis_msgline;
  std::snprintf(m.text, sizeof m.text, "%s", shown.c_str());
  vis_msgblank();
  vis_msgrestore();
}

}  // namespace

void vis_prompt(const char *text) {
  int use;
  char *t = nullptr;
  if (vis_peekiact(nullptr, &use, nullptr, nullptr, &t, nullptr, nullptr, nullptr) == 0 && use)
    return;
  vis_statmsg(text);
}

void vis_promptf(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = vis_vformat(format, ap);
  va_end(ap);
  vis_prompt(s.c_str());
}

void vis_abortinput() {
  vis_clriactqueue();
  vis_abortcount = VIS_ABORTREADS;
}

int vis_waitkey(int) {
  if (vis_abortcount > 0) {
    --vis_abortcount;
    return 0;
  }
  if (VisIact *ia = vis_popiact(VIS_IACT_KEY)) {
    int k = ia->key;
    vis_freeiact(ia);
    return k;
  }
  vis_setcursor(0);
  discardkeys();
  vis_svc.postedflag = 0;
  int k = nextkey(vis_msgline.text);
  vis_setcursor(1);
  if (k < 0) {
    --vis_abortcount;
    return 0;
  }
  if (k == KEY_ESC) {
    vis_abortinput();
    --vis_abortcount;
    return 0;
  }
  return k;
}

void vis_readtext(const char *prompt, char *answer, int max) {
  if (max < 0) max = 0;
  if (firstkind() == VIS_IACT_TEXT && vis_takeanswer(answer, max)) {
    vis_clrmsg();
    return;
  }
  const char *p = prompt ? prompt : "";
  if (*p == '!' || *p == '%') ++p;
  vis_prompt(p);
  discardkeys();
  int plen = int(std::strlen(p));
  int limit = max;
  if (vis_layout.msgchars > 0 && vis_layout.msgchars - plen - 1 < limit)
    limit = std::max(0, vis_layout.msgchars - plen - 1);
  std::string ans;
  vis_setcursor(0);
  echo(std::string(p) + ans + "_");
  int clicked = 0;
  std::string choice;
  for (;;) {
    int k = nextkey(p, &choice);
    if (k == -2) {
      ans = choice.substr(0, size_t(max));
      clicked = 1;
      break;
    }
    if (k < 0) break;
    if (k == KEY_BS || k == KEY_DEL) {
      if (!ans.empty()) ans.pop_back();
    } else if (k == KEY_LF || k == KEY_CR) {
      echo(std::string(p) + ans);
      break;
    } else if (k == KEY_ESC) {
      vis_abortinput();
      echo(std::string(p) + ans);
      break;
    } else if (k >= 32 && k != KEY_DEL && int(ans.size()) < limit) {
      ans += char(k);
    }
    echo(std::string(p) + ans + "_");
    std::snprintf(vis_msgline.text, sizeof vis_msgline.text, "%s%s", p, ans.c_str());
  }
  vis_setcursor(1);
  if (vis_abortcount > 0) {
    --vis_abortcount;
    cancelanswer(answer, max);
    clicked = 0;
  } else if (answer) {
    std::snprintf(answer, size_t(max) + 1, "%s", ans.c_str());
  }
  vis_choiceclr();
  vis_clickedanswer = clicked;
  vis_clrmsg();
}

void vis_readtextf(const char *format, char *answer, int max, ...) {
  va_list ap;
  va_start(ap, max);
  std::string s = vis_vformat(format, ap);
  va_end(ap);
  vis_readtext(s.c_str(), answer, max);
}

char vis_editnamechar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u <= 32 || u == 127 || c == '?' || c == '*') return '_';
  return char(std::tolower(u));
}

std::string vis_editcrlf(const char *text, int max) {
  std::string in = text ? text : "", out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r')) out += '\r';
    out += in[i];
  }
  return int(out.size()) + 1 <= max ? out : in;
}

int vis_editsave(const char *file, const char *text, int max) {
  if (!file || !*file || !text) return -1;
  FILE *f = std::fopen(file, "wb");
  if (!f) return -1;
  for (int i = 0; i < max && text[i]; ++i)
    if (std::fputc(text[i], f) == EOF) break;
  std::fclose(f);
  return 0;
}

int vis_editload(const char *file, std::string *text, int max) {
  if (!file || !*file) return -1;
  FILE *f = std::fopen(file, "rb");
  if (!f) return -1;
  int c;
  while (int(text->size()) < max && (c = std::fgetc(f)) != EOF) text->push_back(char(c));
  std::fclose(f);
  return 0;
}

namespace {

// Placements of the two dialogs: kept from their last use, loaded once from the placement file.
struct EditPlace {
  VisPlacement p;
  int valid = 0, loaded = 0;
};
EditPlace editplace[2];

// The file name asked by the "&Speichern" and "&Laden" buttons ("" when cancelled or "-").
std::string askname(const char *prompt, const char *start) {
  char path[VIS_FNAMELEN + 1];
  std::snprintf(path, sizeof path, "%s", start);
  if (vis_askfilename(path, start[0] ? "-" : nullptr, prompt) < 0) return std::string();
  if (std::strcmp(path, "-") == 0) return std::string();
  return path;
}

}  // namespace

void vis_readedittext(const char *prompt, char *text, int max) {
  if (max < 0) max = 0;
  if (firstkind() == VIS_IACT_TEXT && vis_takeanswer(text, max)) {
    vis_clrmsg();
    return;
  }
  const char *p = prompt ? prompt : "";
  int multi = 0, view = 0, namemode = 0;
  if (p[0] == '!' && p[1] == '!') {
    multi = view = 1;
    p += 2;
  } else if (p[0] == '!') {
    multi = 1;
    ++p;
  } else if (p[0] == '%') {
    namemode = 1;
    ++p;
  }
  if (vis_noanswer(p)) {
    cancelanswer(text, max);
    vis_clrmsg();
    return;
  }
  std::string def = text ? text : "";
  if (multi) def = vis_editcrlf(def.c_str(), max);
  discardkeys();
  EditPlace &ep = editplace[multi];
  const char *name = multi ? "mtext" : "text";
  if (!ep.loaded) {
    ep.loaded = 1;
    int flags;
    if (vis_loadplacement(name, &ep.p, &flags, 0) == 0) ep.valid = 1;
  }
  PlqEdit e{};
  e.multi = view ? 2 : multi;
  e.namemode = namemode;
  e.title = p;
  e.max = max;
  e.namefix = vis_editnamechar;
  if (ep.valid && vis_fitplacement(&ep.p, 0) == 0) {
    e.x = ep.p.left, e.y = ep.p.top;
    e.w = ep.p.right - ep.p.left, e.h = ep.p.bottom - ep.p.top;
  } else {
    int ox, oy;
    plq_clientorigin(&ox, &oy);
    e.x = ox, e.y = oy + vis_main.clienth;
  }
  if (plq_editopen(&e, def.c_str()) < 0) return;
  vis_svc.postedflag = 0;
  vis_abortcount = 0;
  std::string answer, choice;
  int clicked = 0;
  if (!vis_pop.work.empty()) vis_newclicks();
  while (vis_abortcount <= 0) {
    vis_waitidle();
    vis_pumpmessages();
    if (choiceclicked(&choice)) {
      answer = choice.substr(0, size_t(max));
      clicked = 1;
      break;
    }
    int b = plq_editpoll();
    if (b == PLQ_EDIT_OK) {
      answer = plq_edittext();
      if (int(answer.size()) > max) answer.resize(size_t(max));
      break;
    }
    if (b == PLQ_EDIT_CANCEL) {
      vis_abortinput();
      break;
    }
    if (b == PLQ_EDIT_SAVE) {
      std::string f = askname("!Ausgabedateiname ? ", "-");
      if (!f.empty()) vis_editsave(f.c_str(), plq_edittext().c_str(), max);
    } else if (b == PLQ_EDIT_LOAD) {
      std::string f = askname("Dateiname ? ", "");
      std::string t = plq_edittext();
      if (!f.empty() && vis_editload(f.c_str(), &t, max) == 0) plq_editsettext(t.c_str());
    }
    if (!b) plq_waitmessage();
  }
  vis_setcursor(1);
  int cancelled = vis_abortcount > 0;
  if (cancelled) --vis_abortcount, clicked = 0;
  int x, y, w, h;
  plq_editgeometry(&x, &y, &w, &h);
  ep.p.left = x, ep.p.top = y, ep.p.right = x + w, ep.p.bottom = y + h;
  ep.p.showcmd = 1;
  ep.valid = 1;
  int flags;
  VisPlacement save = ep.p;
  vis_saveplacement(name, &save, &flags, 0, -1);
  plq_editclose();
  vis_toforeground();  // the owner window is active again, as after any owned window closes
  vis_svc.postedflag = 0;
  vis_waitidle();
  vis_choiceclr();
  vis_clickedanswer = clicked;
  if (cancelled)
    cancelanswer(text, max);
  else if (text)
    std::snprintf(text, size_t(max) + 1, "%s", answer.c_str());
  vis_clrmsg();
}

void vis_readedittextf(const char *format, char *text, int max, ...) {
  va_list ap;
  va_start(ap, max);
  std::string s = vis_vformat(format ? format : "", ap);
  va_end(ap);
  // A leading "%" of the format (name mode) stays in front of the formatted prompt.
  if (format && format[0] == '%' && (s.empty() || s[0] != '%')) s = "%" + s;
  vis_readedittext(s.c_str(), text, max);
}
