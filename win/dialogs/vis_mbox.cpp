// Message boxes, confirmations and the standard input error messages.
#include "vis_mbox.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "plq_mbox.h"
#include "plq_window.h"
#include "vis_entry.h"
#include "vis_iact.h"
#include "vis_msgline.h"
#include "vis_names.h"
#include "vis_prompt.h"

// Shows message and question boxes and turns the pressed button into a result. Each box call fills
// a VisBoxReq, then either answers it from the interaction queue through queued or hands it to
// vis_boxshow, by default vis_qtboxshow, which opens the box, places it and loops until there is
// an answer. Two globals connect successive boxes: vis_mboxdefault selects the default button of
// the next question and is reset by each box, and vis_boxlast remembers where the last box went,
// so that the next one can be centred on it. The error functions at the end use the message line
// instead.
VisBoxRect vis_boxlast = {0, 0, 0, 0};

namespace {

// Right and bottom are exclusive, so the initial all-zero vis_boxlast contains no point, not even
// (0, 0).
bool inside(const VisBoxRect &r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Moves [lo, hi) into [min, max); false when it sticks out and is longer than the range.
bool fitaxis(int *lo, int *hi, int min, int max) {
  // In the range 0 to 1000, a span from 900 to 1100 moves to 800 to 1000.
  int len = *hi - *lo;
  if (*hi > max) {
    if (len > max - min) return false;
    *lo = max - len, *hi = max;
  }
  if (*lo < min) {
    if (len > max - min) return false;
    *lo = min, *hi = min + len;
  }
  return true;
}

// Places the open Qt box (vis_boxplace) and remembers where it went.
void placebox(const VisBoxReq &r) {
  int anchor = -1;
  // The order decides: a "Ja"/"Nein" box gives its "Nein" button, whose answer is VIS_ANS_CANCEL,
  // a plain box its "OK".
  for (int want : {VIS_ANS_CANCEL, VIS_ANS_OK, VIS_ANS_YES}) {
    for (int i = 0; i < r.count && anchor < 0; ++i)
      if (r.answers[i] == want) anchor = i;
    if (anchor >= 0) break;
  }
  VisBoxRect box, a;
  if (plq_boxrect(-1, &box.left, &box.top, &box.right, &box.bottom) < 0) return;
  bool hasanchor = anchor >= 0 && plq_boxrect(anchor, &a.left, &a.top, &a.right, &a.bottom) == 0;
  int px, py;
  plq_cursorpos(&px, &py);
  PlqRect w = plq_workarea(PlqRect{px, py, px + 1, py + 1});
  VisBoxRect out;
  if (!vis_boxplace(box, hasanchor ? &a : nullptr, px, py, vis_boxlast,
                    VisBoxRect{w.left, w.top, w.right, w.bottom}, &out))
    return;
  plq_boxmove(out.left, out.top);
  // Reached only when a place was found, so a box left where it opened does not change the
  // remembered rectangle.
  vis_boxlast = out;
}

}  // namespace

int vis_boxplace(const VisBoxRect &box, const VisBoxRect *anchor, int px, int py,
                 const VisBoxRect &last, const VisBoxRect &work, VisBoxRect *out) {
  int w = box.right - box.left, h = box.bottom - box.top;
  VisBoxRect r;
  if (inside(last, px, py)) {
    r.left = (last.left + last.right) / 2 - w / 2;
    r.top = (last.top + last.bottom) / 2 - h / 2;
  } else {
    // Offset of the point that goes to the pointer from the box's top-left corner.
    const VisBoxRect &c = anchor ? *anchor : box;
    // Box (0, 0, 200, 100) with an anchor centred on (150, 75) and the pointer at (500, 400) gets
    // left 350 and top 325.
    r.left = px - ((c.left + c.right) / 2 - box.left);
    r.top = py - ((c.top + c.bottom) / 2 - box.top);
  }
  r.right = r.left + w, r.bottom = r.top + h;
  if (!fitaxis(&r.left, &r.right, work.left, work.right) ||
      !fitaxis(&r.top, &r.bottom, work.top, work.bottom))
    return 0;
  *out = r;
  return 1;
}

int vis_qtboxshow(const VisBoxReq *r) {
  if (!plq_haswindow()) return r->answers[r->defbutton];
  PlqBox b{};
  b.text = r->text;
  b.title = r->title;
  b.icon = r->icon;  // VIS_ICON_* and the platform's icon numbers agree
  b.count = r->count;
  for (int i = 0; i < r->count && i < 3; ++i)
    b.labels[i] = r->labels[i], b.results[i] = r->answers[i];
  b.defbutton = r->defbutton;
  b.onmodal = r->owner;
  // A box that cannot open (nobody could answer it: the offscreen platform) takes the answer
  // that closing it gives, its last button's.
  if (plq_boxopen(&b) < 0) return r->answers[r->count - 1];
  if (!r->owner) placebox(*r);  // a box above a modal dialog stays where Qt puts it
  int ans;
  // The poll comes before the wait, so an answer that arrived during the pump or the idle call
  // ends the loop without blocking. 0 means still open, which works because every VIS_ANS_* is
  // nonzero.
  for (;;) {
    vis_pumpmessages();
    vis_appidle();
    if ((ans = plq_boxpoll()) != 0) break;
    plq_waitmessage();
  }
  plq_boxclose();
  return ans;
}

int (*vis_boxshow)(const VisBoxReq *req) = vis_qtboxshow;
int vis_boxmodalopen = 0;
int vis_mboxdefault = -1;
int vis_outofmem = 0;

namespace {

const char kAccept = 'j';
const char kDeny = 'n';
const char *const kTitles[4] = {"Info", "Warnung", "Fehler", "Fataler Fehler"};
const int kIcons[4] = {VIS_ICON_INFO, VIS_ICON_EXCLAMATION, VIS_ICON_QUESTION, VIS_ICON_STOP};

int show(VisBoxReq &r) {
  r.owner = vis_boxmodalopen ? 1 : 0;
  if (!vis_boxshow) return r.answers[r.defbutton];
  return vis_boxshow(&r);
}

// Labels and answers share an index, and the callers count on the order accept, deny, cancel when
// they pick a button by number. Any other value of buttons gives the three-button set.
void setbuttons(VisBoxReq &r, int buttons) {
  r.buttons = buttons;
  if (buttons == VIS_BUTTONS_OK) {
    r.count = 1;
    r.labels[0] = "OK";
    r.answers[0] = VIS_ANS_OK;
  } else if (buttons == VIS_BUTTONS_OKCANCEL) {
    // OK and Cancel shown as "Ja" and "Nein".
    r.count = 2;
    r.labels[0] = "Ja", r.labels[1] = "Nein";
    r.answers[0] = VIS_ANS_OK, r.answers[1] = VIS_ANS_CANCEL;
  } else {
    r.count = 3;
    r.labels[0] = "Ja", r.labels[1] = "Nein", r.labels[2] = "Abbrechen";
    r.answers[0] = VIS_ANS_YES, r.answers[1] = VIS_ANS_NO, r.answers[2] = VIS_ANS_CANCEL;
  }
}

// A queued text answer: 1 taken (its first character, lower case, in *first), else 0.
int queuedanswer(int *first) {
  // Room for one character and the terminator. An empty answer yields 0, which matches neither
  // letter and so counts as "Nein" or, with three buttons, as "Abbrechen".
  char buf[2];
  if (!vis_takeanswer(buf, 1)) return 0;
  *first = std::tolower(static_cast<unsigned char>(buf[0]));
  return 1;
}

const char *nulltitle(const char *title) { return title ? title : " "; }

// A box answered from the queue by its button i: the platform notes it (a headless run's
// record of the boxes it met); the answer of that button.
int queued(const VisBoxReq &r, int i) {
  PlqBox b{};
  b.text = r.text;
  b.title = r.title;
  b.icon = r.icon;
  b.count = r.count;
  for (int k = 0; k < r.count && k < 3; ++k) b.labels[k] = r.labels[k], b.results[k] = r.answers[k];
  b.defbutton = r.defbutton;
  plq_boxanswered(&b, i);
  return r.answers[i];
}

}  // namespace

std::string vis_vformat(const char *format, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  char small[256];
  // The first pass uses a copy because vsnprintf consumes its va_list, and ap must be intact for
  // the second. n excludes the terminator, so 255 characters fit into small and 256 need the
  // second pass.
  int n = std::vsnprintf(small, sizeof small, format ? format : "", copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (size_t(n) < sizeof small) return std::string(small, size_t(n));
  std::vector<char> big(size_t(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, ap);
  return std::string(big.data(), size_t(n));
}

std::string vis_format(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = vis_vformat(format, ap);
  va_end(ap);
  return s;
}

int vis_msgbox(int kind, const char *text, const char *title) {
  vis_clrmsg();
  vis_mboxdefault = -1;
  bool known = kind >= 0 && kind <= 3;
  VisBoxReq r{};
  r.text = text ? text : "";
  r.title = known && (!title || !*title) ? kTitles[kind] : nulltitle(title);
  r.icon = known ? kIcons[kind] : VIS_ICON_NONE;
  setbuttons(r, VIS_BUTTONS_OK);
  r.defbutton = 0;
  int k, use;
  if (vis_peekiact(&k, &use, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 0 &&
      k == VIS_IACT_KEY) {
    VisIact *ia = vis_popiact(VIS_IACT_KEY);
    if (ia) {
      // The popped interaction must be freed here; which key it held does not matter, as the box
      // has only one button.
      vis_freeiact(ia);
      return queued(r, 0);
    }
  }
  int ans = show(r);
  vis_mboxdefault = -1;
  return ans;
}

int vis_msgboxverify(const char *text, const char *title) {
  vis_clrmsg();
  VisBoxReq r{};
  r.text = text ? text : "";
  r.title = nulltitle(title);
  r.icon = VIS_ICON_QUESTION;
  setbuttons(r, VIS_BUTTONS_OKCANCEL);
  // "Nein" is preselected unless the caller set vis_mboxdefault to 0, so the value must be read
  // before it is reset.
  r.defbutton = vis_mboxdefault == 0 ? 0 : 1;
  int c;
  if (queuedanswer(&c)) {
    vis_mboxdefault = -1;
    return queued(r, c == kAccept ? 0 : 1) == VIS_ANS_OK;
  }
  int ans = show(r);
  vis_mboxdefault = -1;
  return ans == VIS_ANS_OK;
}

int vis_msgboxverifyquit(const char *text, const char *title) {
  vis_clrmsg();
  VisBoxReq r{};
  r.text = text ? text : "";
  r.title = nulltitle(title);
  r.icon = VIS_ICON_QUESTION;
  setbuttons(r, VIS_BUTTONS_YESNOCANCEL);
  r.defbutton = vis_mboxdefault == 0 ? 0 : vis_mboxdefault == 1 ? 1 : 2;
  int c;
  const bool answered = queuedanswer(&c);
  int ans = answered ? queued(r, c == kAccept ? 0 : c == kDeny ? 1 : 2) : show(r);
  vis_mboxdefault = -1;
  // The result has three values and -1 counts as true in a condition, so callers must compare it.
  return ans == VIS_ANS_YES ? 1 : ans == VIS_ANS_NO ? 0 : -1;
}

int vis_confirmcmd(const char *text) {
  vis_statmsg(text);
  VisBoxReq r{};
  r.text = text ? text : "";
  r.title = "Befehl freigeben ?";
  r.icon = VIS_ICON_NONE;
  setbuttons(r, VIS_BUTTONS_OKCANCEL);
  // "Ja" is the default whatever vis_mboxdefault says, so without a main window vis_qtboxshow
  // confirms the command.
  r.defbutton = 0;
  int c;
  const int ok = (queuedanswer(&c) ? queued(r, c == kAccept ? 0 : 1) : show(r)) == VIS_ANS_OK;
  vis_mboxdefault = -1;
  vis_statmsg(ok ? "Bestaetigt, wird durchgefuehrt!" : "Operation abgebrochen!");
  return ok;
}

// The format's arguments follow title, the last named parameter, not format. The text is complete
// before the box opens, and s lives until the box is closed.
int vis_msgboxf(int kind, const char *format, const char *title, ...) {
  va_list ap;
  va_start(ap, title);
  std::string s = vis_vformat(format, ap);
  va_end(ap);
  return vis_msgbox(kind, s.c_str(), title);
}

int vis_msgboxverifyf(const char *format, const char *title, ...) {
  va_list ap;
  va_start(ap, title);
  std::string s = vis_vformat(format, ap);
  va_end(ap);
  return vis_msgboxverify(s.c_str(), title);
}

int vis_msgboxverifyquitf(const char *format, const char *title, ...) {
  va_list ap;
  va_start(ap, title);
  std::string s = vis_vformat(format, ap);
  va_end(ap);
  return vis_msgboxverifyquit(s.c_str(), title);
}

void vis_errdiraccess(const char *name) {
  vis_errmsg(
      vis_format("Inhaltsverzeichnis '%s' Zugriff fehlgeschlagen!", name ? name : "").c_str());
}

void vis_errname() { vis_errmsg("Ungueltiger Name!"); }

// Quotes vis_lastinput rather than taking a name, since a caller such as namecheck has only an
// empty buffer left by then.
void vis_errnameinput() {
  const char *t = vis_lastinput();
  vis_errmsg(vis_format("Ungueltiger Name '%.200s'!", t ? t : "").c_str());
}

void vis_errnumval() { vis_errmsg("Ungueltiger numerischer Wert!"); }

void vis_errnomem() {
  // The flag stays set after the message; nothing here clears it again.
  vis_outofmem = 1;
  vis_errmsg("Zu wenig Speicherplatz!");
}
