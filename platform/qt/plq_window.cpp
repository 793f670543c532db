// Qt 6 main window, message queue, timers, fonts and screen services (see plq_window.h).
#include "plq_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "plq_int.h"

namespace {

// Turns what Qt reports about one main window and its client widget into messages in a single
// queue, which the program drains by polling. The widgets' handlers and the timers append through
// post(); plq_peekmessage first lets Qt run those handlers and then hands out the oldest matching
// entry. Pictures go the other way: the program registers a pixel buffer with plq_setframe, names
// changed boxes with plq_flush, and the client's paint handler copies them. Everything shares the
// global g, so plq_init has to run before plq_createwindow.
class ClientWidget;
class MainWin;

// Process-wide state of the layer.
struct Plq {
  QApplication *app = nullptr;
  MainWin *win = nullptr;
  ClientWidget *client = nullptr;
  std::deque<PlqMsg> queue;
  // Follows the messages, not the keyboard: plq_keydown answers from it, so a program working
  // through a backlog sees the modifiers that held when the taken message was queued.
  unsigned curmods = 0;   // key state of the message taken last
  unsigned livemods = 0;  // modifiers of the last Qt input event
  // Borrowed from the caller of plq_setframe and read again at each paint, so the pixels must stay
  // alive until another buffer or null is set.
  const uint32_t *frame = nullptr;
  int fw = 0, fh = 0;
  // Keyed by id * 2 + (thread ? 1 : 0), so the same id can run once in each kind: id 3 uses the
  // keys 6 and 7.
  std::map<int, QTimer *> timers;
  // A font's number is its index here. Entries are appended and not removed, so numbers stay
  // valid, but an append may move the storage and end earlier references.
  std::vector<QFont> fonts;
  QString pinfamily;  // non-empty: pinned stock fonts
  int pinsize = 0, pincw = 0, pinch = 0;
  std::vector<std::string> drops;
  bool acceptdrops = false;
  int (*sessionquery)() = nullptr;
  QElapsedTimer clock;
  // QApplication keeps references to argc and argv for its whole life, so both live here and not
  // on the stack of plq_init.
  int argc = 1;
  char *argv[2] = {nullptr, nullptr};
  char argv0[8] = "vux";
};
Plq g;

// Stamps the message with the modifiers of the latest input event; they become curmods when the
// message is taken from the queue.
void post(unsigned msg, uint64_t w, int64_t l) {
  PlqMsg m;
  m.msg = msg;
  m.wparam = w;
  m.lparam = l;
  m.mods = g.livemods;
  g.queue.push_back(m);
}

// Puts x into the low and y into the high 16 bits, each cut to 16 bits: (-1, 5) gives 0x0005FFFF.
// A reader has to sign-extend both halves to get negative coordinates back.
int64_t packxy(int x, int y) {
  return int64_t((uint32_t(x) & 0xFFFF) | ((uint32_t(y) & 0xFFFF) << 16));
}

// Key table: Qt key, virtual-key code, set-1 scan code.
struct KeyMap {
  int qt, vk, scan;
};
const KeyMap kKeys[] = {
    {Qt::Key_F1, 0x70, 0x3B},     {Qt::Key_F2, 0x71, 0x3C},        {Qt::Key_F3, 0x72, 0x3D},
    {Qt::Key_F4, 0x73, 0x3E},     {Qt::Key_F5, 0x74, 0x3F},        {Qt::Key_F6, 0x75, 0x40},
    {Qt::Key_F7, 0x76, 0x41},     {Qt::Key_F8, 0x77, 0x42},        {Qt::Key_F9, 0x78, 0x43},
    {Qt::Key_F10, 0x79, 0x44},    {Qt::Key_F11, 0x7A, 0x57},       {Qt::Key_F12, 0x7B, 0x58},
    {Qt::Key_Home, 0x24, 0x47},   {Qt::Key_Up, 0x26, 0x48},        {Qt::Key_PageUp, 0x21, 0x49},
    {Qt::Key_Left, 0x25, 0x4B},   {Qt::Key_Right, 0x27, 0x4D},     {Qt::Key_End, 0x23, 0x4F},
    {Qt::Key_Down, 0x28, 0x50},   {Qt::Key_PageDown, 0x22, 0x51},  {Qt::Key_Insert, 0x2D, 0x52},
    {Qt::Key_Delete, 0x2E, 0x53}, {Qt::Key_Return, 0x0D, 0x1C},    {Qt::Key_Enter, 0x0D, 0x1C},
    {Qt::Key_Escape, 0x1B, 0x01}, {Qt::Key_Backspace, 0x08, 0x0E}, {Qt::Key_Tab, 0x09, 0x0F},
    {Qt::Key_Space, 0x20, 0x39},  {Qt::Key_Shift, 0x10, 0x2A},     {Qt::Key_Control, 0x11, 0x1D},
    {Qt::Key_Alt, 0x12, 0x38},
};
// Indexed by key - Qt::Key_A, so the order of the entries is the alphabet.
const char kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                              0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                              0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Looks in kKeys first, then handles letters and digits, whose Qt values equal their ASCII codes.
// Other keys below 256 keep their value as the key code, larger ones get 0, and both get scan code
// 0.
void keycodes(int key, int *vk, int *scan) {
  for (const KeyMap &k : kKeys)
    if (k.qt == key) {
      *vk = k.vk;
      *scan = k.scan;
      return;
    }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    *vk = key;
    *scan = kLetterScan[key - Qt::Key_A];
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    *vk = key;
    *scan = key == Qt::Key_0 ? 0x0B : 0x02 + (key - Qt::Key_1);
  } else {
    *vk = key < 256 ? key : 0;
    *scan = 0;
  }
}

// The character a key press produces (0: none), as the classic keyboard translation gives it.
int keychar(const QKeyEvent *e, unsigned mods) {
  int key = e->key();
  // Control with a letter gives the control codes 1 to 26, for example 3 for Ctrl+C, whatever text
  // Qt attached to the event.
  if ((mods & 2) && key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) return (mods & 2) ? 10 : 13;
  if (key == Qt::Key_Escape) return 27;
  if (key == Qt::Key_Backspace) return 8;
  if (key == Qt::Key_Tab) return 9;
  QString t = e->text();
  if (t.isEmpty()) return 0;
  char16_t c = t.at(0).unicode();
  // One code up to 255 is passed on: "ä" gives 228, while the euro sign (U+20AC) gives 0, and
  // key() then posts no character message.
  return (c >= 1 && c <= 255 && c != 127) ? int(c) : 0;
}

class ClientWidget : public QWidget {
 public:
  explicit ClientWidget(QWidget *parent) : QWidget(parent) {
    // Without tracking Qt sends mouse moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent must cover the whole widget itself,
    // including the strips beyond the frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // With this policy right-button presses arrive as plain mouse events and reach button() like
    // the others.
    setContextMenuPolicy(Qt::PreventContextMenu);
  }

 protected:
  // Copies only the part of the frame that the paint asks for (plq_flush names the changed box).
  void paintEvent(QPaintEvent *e) override {
    QPainter p(this);
    const QRect part = e->rect().intersected(QRect(0, 0, g.fw, g.fh));
    if (g.frame && !part.isEmpty()) {
      // The image only wraps the program's buffer, without a copy; rows are fw * 4 bytes apart,
      // with no padding.
      QImage img(reinterpret_cast<const uchar *>(g.frame), g.fw, g.fh, g.fw * 4,
                 QImage::Format_RGB32);
      p.drawImage(part.topLeft(), img, part);
    }
    // A window larger than the frame, as it is just after growing, shows black to the right and
    // below until the program sets a bigger frame.
    if (width() > g.fw) p.fillRect(g.fw, 0, width() - g.fw, height(), Qt::black);
    if (height() > g.fh) p.fillRect(0, g.fh, width(), height() - g.fh, Qt::black);
  }
  void keyPressEvent(QKeyEvent *e) override { key(e, true); }
  void keyReleaseEvent(QKeyEvent *e) override { key(e, false); }
  void mouseMoveEvent(QMouseEvent *e) override { mouse(PLQ_WM_MOUSEMOVE, e); }
  void mousePressEvent(QMouseEvent *e) override { button(e, 0); }
  void mouseReleaseEvent(QMouseEvent *e) override { button(e, 1); }
  void mouseDoubleClickEvent(QMouseEvent *e) override { button(e, 2); }
  void wheelEvent(QWheelEvent *e) override {
    g.livemods = plq_modbits(e->modifiers());
    // Wheel messages carry screen coordinates, unlike the other mouse messages, which carry client
    // coordinates.
    QPoint gp = e->globalPosition().toPoint();
    uint64_t keys = buttonbits(e->buttons()) | mkmods();
    // The signed delta goes into the high word through uint16_t, so -120 becomes 0xFF88 and does
    // not spill into the bits above. An event that moves both axes posts two messages.
    if (e->angleDelta().y() != 0)
      post(PLQ_WM_MOUSEWHEEL, (uint64_t(uint16_t(e->angleDelta().y())) << 16) | keys,
           packxy(gp.x(), gp.y()));
    if (e->angleDelta().x() != 0)
      post(PLQ_WM_MOUSEHWHEEL, (uint64_t(uint16_t(e->angleDelta().x())) << 16) | keys,
           packxy(gp.x(), gp.y()));
    e->accept();
  }
  void dragEnterEvent(QDragEnterEvent *e) override {
    // Qt delivers the later drop only to a widget that accepted the drag here.
    if (g.acceptdrops && e->mimeData()->hasUrls()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent *e) override {
    if (!g.acceptdrops || !e->mimeData()->hasUrls()) return;
    // The message carries only the number of names; the names stay in g.drops for plq_dropnames
    // until the next drop replaces them.
    g.drops.clear();
    for (const QUrl &u : e->mimeData()->urls())
      if (u.isLocalFile()) g.drops.push_back(u.toLocalFile().toStdString());
    // URLs that are not local files are left out, so the count can be 0.
    post(PLQ_WM_DROPFILES, g.drops.size(), 0);
    e->acceptProposedAction();
  }
  void enterEvent(QEnterEvent *) override { post(PLQ_WM_NCHITTEST, 1, 0); }
  void leaveEvent(QEvent *) override { post(PLQ_WM_NCHITTEST, 0, 0); }
  void focusInEvent(QFocusEvent *) override { post(PLQ_WM_SETFOCUS, 0, 0); }
  void focusOutEvent(QFocusEvent *) override { post(PLQ_WM_KILLFOCUS, 0, 0); }

 private:
  static unsigned buttonbits(Qt::MouseButtons b) {
    unsigned r = 0;
    if (b & Qt::LeftButton) r |= PLQ_MK_LBUTTON;
    if (b & Qt::RightButton) r |= PLQ_MK_RBUTTON;
    if (b & Qt::MiddleButton) r |= PLQ_MK_MBUTTON;
    return r;
  }
  // Only Shift and Control have bits in wparam. Alt and AltGr travel in the message's mods.
  static unsigned mkmods() {
    return ((g.livemods & 1) ? unsigned(PLQ_MK_SHIFT) : 0u) |
           ((g.livemods & 2) ? unsigned(PLQ_MK_CONTROL) : 0u);
  }
  // Updates livemods before posting, because both mkmods and post read it.
  void mouse(unsigned msg, QMouseEvent *e, uint64_t extra = 0) {
    g.livemods = plq_modbits(e->modifiers());
    QPoint p = e->position().toPoint();
    post(msg, buttonbits(e->buttons()) | mkmods() | extra, packxy(p.x(), p.y()));
  }
  // kind 0 press, 1 release, 2 double click.
  void button(QMouseEvent *e, int kind) {
    // Rows are the buttons left, right, middle; columns follow kind.
    static const unsigned kMsg[3][3] = {
        {PLQ_WM_LBUTTONDOWN, PLQ_WM_LBUTTONUP, PLQ_WM_LBUTTONDBLCLK},
        {PLQ_WM_RBUTTONDOWN, PLQ_WM_RBUTTONUP, PLQ_WM_RBUTTONDBLCLK},
        {PLQ_WM_MBUTTONDOWN, PLQ_WM_MBUTTONUP, PLQ_WM_MBUTTONDBLCLK}};
    int b = -1;
    switch (e->button()) {
      case Qt::LeftButton: b = 0; break;
      case Qt::RightButton: b = 1; break;
      case Qt::MiddleButton: b = 2; break;
      case Qt::XButton1:
      case Qt::XButton2: {
        // The number of the side button goes into the high word: 0x10000 for the first, 0x20000
        // for the second. A double click on one is reported as another press.
        uint64_t which = e->button() == Qt::XButton1 ? 1 : 2;
        mouse(kind == 1 ? PLQ_WM_XBUTTONUP : PLQ_WM_XBUTTONDOWN, e, which << 16);
        return;
      }
      default: return;
    }
    mouse(kMsg[b][kind], e);
  }
  void key(QKeyEvent *e, bool press) {
    if (!press && e->isAutoRepeat()) return;  // repeats arrive as further key-downs only
    g.livemods = plq_modbits(e->modifiers());
    // What modifiers() says about a modifier key in that key's own event can differ from the state
    // after the event, so the key's bit is set from press. Otherwise pressing Shift could queue a
    // message whose mods lack Shift.
    if (e->key() == Qt::Key_Shift) g.livemods = press ? g.livemods | 1 : g.livemods & ~1u;
    if (e->key() == Qt::Key_Control) g.livemods = press ? g.livemods | 2 : g.livemods & ~2u;
    if (e->key() == Qt::Key_Alt) g.livemods = press ? g.livemods | 4 : g.livemods & ~4u;
    int vk, scan;
    keycodes(e->key(), &vk, &scan);
    // Keys pressed with Alt, and F10 even without it, use the system key messages.
    bool sys = (g.livemods & 4) || e->key() == Qt::Key_F10;
    // Low word: repeat count 1; from bit 16: scan code. F1 gives 0x003B0001 when pressed and, with
    // bits 30 and 31 added below, 0xC03B0001 when released.
    int64_t lp = (int64_t(scan) << 16) | 1;
    if (press) {
      // Bit 30 tells the program that the key was already down.
      if (e->isAutoRepeat()) lp |= int64_t(1) << 30;
      post(sys ? PLQ_WM_SYSKEYDOWN : PLQ_WM_KEYDOWN, vk, lp);
      // Alt suppresses the character. AltGr sets bit 8 and not bit 4 in plq_modbits, so characters
      // typed with it still come through.
      int c = (g.livemods & 4) ? 0 : keychar(e, g.livemods);
      if (c) post(PLQ_WM_CHAR, c, lp);
    } else {
      post(sys ? PLQ_WM_SYSKEYUP : PLQ_WM_KEYUP, vk, lp | (int64_t(3) << 30));
    }
    e->accept();
  }
};

class MainWin : public QWidget {
 public:
  MainWin() {
    // A child of this window, so it is deleted together with it.
    client = new ClientWidget(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  ClientWidget *client;

 protected:
  // The frame buffer keeps its pixels while the window is covered and uncovered; only a new
  // size asks the program to draw again.
  void resizeEvent(QResizeEvent *) override {
    client->setGeometry(0, 0, width(), height());
    // Runs before the size is compared: if the fit changes the size and Qt delivers that resize at
    // once, the nested call posts the messages and this one finds lastsize already equal.
    keeponscreen();
    // Minimizing is reported by changeEvent instead. plq_createwindow presets lastsize, so a first
    // resize to the requested size posts nothing.
    if (isMinimized() || size() == lastsize) return;
    lastsize = size();
    // The size goes into the queue ahead of the paint request, so the program can adapt its frame
    // before it draws.
    post(PLQ_WM_SIZE, isMaximized() ? PLQ_SIZE_MAXIMIZED : PLQ_SIZE_RESTORED,
         packxy(width(), height()));
    post(PLQ_WM_PAINT, 0, 0);
  }

 public:
  QSize lastsize;           // size of the last size message
  bool fitpending = false;  // the frame of a window just shown is still to be kept on screen
  QSize maxsize;            // after a restore: the maximized size, until the window leaves it

  // The window manager's frame (title bar, borders) is known only once the window is shown:
  // then the whole frame is moved, and the window made smaller where it must, into the
  // available area of its screen. A window restored from maximized may report the new state
  // while it still has the maximized size (the window manager's configure comes later): a fit
  // of that size would be taken as the window's own and keep it at the maximized size.
  void keeponscreen() {
    if (!fitpending || isMaximized() || isMinimized() || isFullScreen()) return;
    // Still at the maximized size after a restore: wait for the next move or resize event, which
    // calls this again.
    if (maxsize.isValid() && size() == maxsize) return;
    // A false result means the frame is not known yet; fitpending then stays set and a later event
    // tries again.
    if (plq_fitframe(this, true)) fitpending = false, maxsize = QSize();
  }

 protected:
  void moveEvent(QMoveEvent *) override {
    keeponscreen();
    // Reports where the client area begins on the screen, not the corner of the frame.
    QPoint o = client->mapToGlobal(QPoint(0, 0));
    post(PLQ_WM_MOVE, 0, packxy(o.x(), o.y()));
  }
  void changeEvent(QEvent *e) override {
    if (e->type() == QEvent::WindowStateChange) {
      // A window restored from maximized to its normal size is kept on screen too.
      auto *sc = static_cast<QWindowStateChangeEvent *>(e);
      if ((sc->oldState() & Qt::WindowMaximized) &&
          !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        fitpending = true;
        // The frame still covering the whole available area: the restored size is to come.
        QRect a = screen() ? screen()->availableGeometry() : QRect();
        // With an available area of 1920 x 1040 and a frame still covering it, maxsize becomes the
        // present size and the fit waits. Otherwise maxsize is invalid and the call below may fit
        // at once.
        maxsize =
            !a.isEmpty() && frameGeometry().contains(a) && width() >= a.width() ? size() : QSize();
        keeponscreen();
      }
      // Posted for each change of state without looking at lastsize or updating it, so a resize
      // event that comes with the change can post a size message of its own.
      if (isMinimized())
        post(PLQ_WM_SIZE, PLQ_SIZE_MINIMIZED, 0);
      else
        post(PLQ_WM_SIZE, isMaximized() ? PLQ_SIZE_MAXIMIZED : PLQ_SIZE_RESTORED,
             packxy(width(), height()));
    }
    QWidget::changeEvent(e);
  }
  void closeEvent(QCloseEvent *e) override {
    e->ignore();  // the program decides; the request is only recorded
    post(PLQ_WM_CLOSE, 0, 0);
  }
};

}  // namespace

// True means the matter is settled, whether or not the window had to move; false means the frame
// is not known yet and the caller should try again later.
bool plq_fitframe(QWidget *w, bool shrink) {
  if (plq_offscreen()) return true;  // no window manager frames windows there
  if (!w->isVisible()) return false;
  QRect f = w->frameGeometry(), c = w->geometry();
  if (f.size() == c.size()) return false;  // not framed yet (or never: no window manager)
  QRect a = w->screen() ? w->screen()->availableGeometry() : QRect();
  if (a.isEmpty()) return true;
  // Width and height that the frame adds around the client area.
  int fw = f.width() - c.width(), fh = f.height() - c.height();
  int cw = c.width(), ch = c.height();
  // With an area 1040 high and a frame adding 30, a client height of 1100 becomes 1010. The
  // widget's minimum size wins over the area.
  if (shrink) {
    cw = std::max(std::max(1, w->minimumWidth()), std::min(cw, a.width() - fw));
    ch = std::max(std::max(1, w->minimumHeight()), std::min(ch, a.height() - fh));
  }
  // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919 a frame 800
  // wide may start at 1120 at most. The inner max keeps the upper bound from falling below the
  // lower one when the window is wider than the area, which std::clamp does not allow.
  int x = std::clamp(f.left(), a.left(), std::max(a.left(), a.right() + 1 - (cw + fw)));
  int y = std::clamp(f.top(), a.top(), std::max(a.top(), a.bottom() + 1 - (ch + fh)));
  if (x == f.left() && y == f.top() && cw == c.width() && ch == c.height()) return true;
  // setGeometry takes the rectangle without the frame, so the offset of the client area within the
  // frame is added to the frame's new corner.
  w->setGeometry(x + (c.left() - f.left()), y + (c.top() - f.top()), cw, ch);
  return true;
}

namespace {

QFont pinned() {
  QFont f(g.pinfamily);
  f.setPixelSize(g.pinsize);
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

int addfont(const QFont &f) {
  g.fonts.push_back(f);
  return int(g.fonts.size()) - 1;
}

// An unknown number falls back to the fixed stock font. That call may append to the table, so the
// element is looked up afterwards; the reference holds until the next font is added.
const QFont &fontof(int n) {
  if (n < 0 || n >= int(g.fonts.size())) n = plq_stockfont(1);
  return g.fonts[size_t(n)];
}

// The programs speak German: Qt's own texts (file dialogs, standard buttons, context menus of
// fields) in Qt's German translation, when it is installed. Numbers and dates keep the C forms
// the programs read and write.
void germantexts() {
  // Static because the application keeps a pointer to the installed translator. If loading fails,
  // Qt's texts stay as they are.
  static QTranslator qt;
  if (qt.load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt);
}

}  // namespace

int plq_init(int *argc, char **argv) {
  if (g.app) return 0;
  g.clock.start();
  if (argc && argv && *argc > 0) {
    g.argv[0] = argv[0];
  } else {
    g.argv[0] = g.argv0;
  }
  // Only the program name is handed on, so Qt does not see or interpret the program's own
  // arguments.
  g.argc = 1;
  // Without a display to connect to (no platform named, no X or Wayland display) the program
  // runs headless on the offscreen platform instead of aborting in the platform's start.
  const char *named = std::getenv("QT_QPA_PLATFORM");
  const char *x = std::getenv("DISPLAY"), *wl = std::getenv("WAYLAND_DISPLAY");
  if ((!named || !*named) && (!x || !*x) && (!wl || !*wl))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The platform is chosen inside this constructor, so the environment has to be set before it.
  g.app = new QApplication(g.argc, g.argv);
  germantexts();
  // The session manager needs its answer during the signal, so the program is asked directly
  // through the query function and not through the queue.
  QObject::connect(g.app, &QGuiApplication::commitDataRequest, [](QSessionManager &m) {
    if (!plq_querysession()) m.cancel();
  });
  plq_registerclipboard();
  return 0;
}

void plq_setsessionquery(int (*query)()) { g.sessionquery = query; }

// Without a registered query the end of the session is agreed to.
int plq_querysession() { return g.sessionquery ? g.sessionquery() : 1; }

int plq_createwindow(const char *title, int x, int y, int w, int h, int show) {
  // One window at a time: a second call fails until plq_destroywindow has run.
  if (!g.app || g.win) return -1;
  g.win = new MainWin();
  g.client = g.win->client;
  g.win->setWindowTitle(QString::fromUtf8(title));
  g.win->setGeometry(x, y, w, h);
  g.win->lastsize = QSize(w, h);  // the caller knows the size it asked for
  // A hidden window has no frame to fit yet.
  g.win->fitpending = show != PLQ_SW_HIDE;
  g.win->setAcceptDrops(true);
  g.client->setAcceptDrops(true);
  if (show == PLQ_SW_MAXIMIZED)
    g.win->showMaximized();
  else if (show == PLQ_SW_MINIMIZED)
    g.win->showMinimized();
  else if (show != PLQ_SW_HIDE)
    g.win->show();
  g.client->setFocus();
  return 0;
}

void plq_destroywindow() {
  if (!g.win) return;
  // This deletes the client widget too, so both pointers are cleared; the other functions test
  // them to see whether a window exists.
  delete g.win;
  g.win = nullptr;
  g.client = nullptr;
  post(PLQ_WM_DESTROY, 0, 0);
}

int plq_haswindow() { return g.win != nullptr; }

int plq_hasapp() { return g.app != nullptr; }

int plq_offscreen() { return QGuiApplication::platformName() == "offscreen" ? 1 : 0; }

void plq_settitle(const char *title) {
  if (g.win) g.win->setWindowTitle(QString::fromUtf8(title ? title : ""));
}

std::string plq_title() { return g.win ? g.win->windowTitle().toStdString() : std::string(); }

// Cast to QWidget * before it becomes void *, so that a caller must convert it back to exactly
// that type.
void *plq_mainwidget() { return static_cast<QWidget *>(g.win); }
void *plq_clientwidget() { return static_cast<QWidget *>(g.client); }

// Nothing is repainted here; the caller follows with plq_flush. A null buffer sets the size to 0,
// and the client then paints black.
void plq_setframe(const uint32_t *pixels, int w, int h) {
  g.frame = pixels;
  g.fw = pixels ? w : 0;
  g.fh = pixels ? h : 0;
}

void plq_flush(int x, int y, int w, int h) {
  // Only schedules the repaint. Qt merges the boxes and paints while events are processed, so the
  // frame's pixels at that time are what appears.
  if (g.client && w > 0 && h > 0) g.client->update(x, y, w, h);
}

void plq_clientsize(int *w, int *h) {
  *w = g.client ? g.client->width() : 0;
  *h = g.client ? g.client->height() : 0;
}

void plq_clientorigin(int *x, int *y) {
  QPoint o = g.client ? g.client->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  *x = o.x();
  *y = o.y();
}

void plq_getplacement(PlqRect *normal, int *show) {
  if (!g.win) {
    *normal = PlqRect();
    *show = PLQ_SW_HIDE;
    return;
  }
  QRect r = g.win->normalGeometry();
  // Falls back to the current geometry when Qt has no normal one to report.
  if (!r.isValid()) r = g.win->geometry();
  *normal = PlqRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  *show = g.win->isMinimized()   ? PLQ_SW_MINIMIZED
          : g.win->isMaximized() ? PLQ_SW_MAXIMIZED
                                 : PLQ_SW_NORMAL;
}

void plq_setplacement(const PlqRect &n, int show) {
  if (!g.win) return;
  // Set before the window is maximized or minimized, so that this is the rectangle it returns to.
  g.win->setGeometry(n.left, n.top, n.right - n.left, n.bottom - n.top);
  if (show == PLQ_SW_MAXIMIZED)
    g.win->showMaximized();
  else if (show == PLQ_SW_MINIMIZED)
    g.win->showMinimized();
  else if (show != PLQ_SW_HIDE)
    g.win->showNormal();
}

void plq_raise() {
  if (!g.win) return;
  g.win->raise();
  g.win->activateWindow();
}

int plq_hasfocus() {
  return QApplication::focusWidget() != nullptr || QApplication::activeWindow() != nullptr;
}

int plq_isminimized() { return g.win && g.win->isMinimized(); }

void plq_acceptdrops(int flag) { g.acceptdrops = flag != 0; }

const std::vector<std::string> &plq_dropnames() { return g.drops; }

int plq_peekmessage(PlqMsg *m, unsigned lo, unsigned hi, int remove) {
  // Qt's handlers run here and fill the queue before the search begins, so no append disturbs the
  // iterator.
  if (g.app) QCoreApplication::processEvents(QEventLoop::AllEvents);
  for (auto it = g.queue.begin(); it != g.queue.end(); ++it) {
    // With lo and hi both 0 everything matches; otherwise messages outside the range are skipped
    // and keep their place.
    if ((lo || hi) && (it->msg < lo || it->msg > hi)) continue;
    *m = *it;
    // A mere look leaves both the queue and the modifiers seen by plq_keydown unchanged.
    if (remove) {
      g.curmods = it->mods;
      g.queue.erase(it);
    }
    return 1;
  }
  return 0;
}

int plq_getmessage(PlqMsg *m, unsigned lo, unsigned hi) {
  for (;;) {
    // The range applies to PLQ_WM_QUIT as well, so a range without it does not end on a quit
    // message.
    if (plq_peekmessage(m, lo, hi, 1)) return m->msg != PLQ_WM_QUIT;
    if (!g.app) return 0;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void plq_waitmessage() {
  // Qt knows nothing of this queue, so waiting with messages in it could block although there is
  // work. The wait may also end without a new message.
  if (g.app && g.queue.empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void plq_postmessage(unsigned msg, uint64_t wparam, int64_t lparam) { post(msg, wparam, lparam); }

// The code is sign-extended into wparam, so -1 survives a cast back to int. Messages queued
// earlier are still delivered first.
void plq_postquit(int code) { post(PLQ_WM_QUIT, uint64_t(int64_t(code)), 0); }

int plq_queuelength() { return int(g.queue.size()); }

int plq_keydown(int vk) {
  switch (vk) {
    case PLQ_VK_SHIFT: return (g.curmods & 1) != 0;
    case PLQ_VK_CONTROL: return (g.curmods & 2) != 0;
    case PLQ_VK_LMENU: return (g.curmods & 4) != 0;
    case PLQ_VK_RMENU: return (g.curmods & 8) != 0;
    default: return 0;
  }
}

int plq_settimer(int id, int ms, int thread) {
  // A reference to the map's slot, so the new timer is stored by the assignment below.
  QTimer *&t = g.timers[id * 2 + (thread ? 1 : 0)];
  if (!t) {
    t = new QTimer();
    QObject::connect(t, &QTimer::timeout, [id, thread] {
      // One tick at a time: a tick still queued is not repeated.
      for (const PlqMsg &m : g.queue)
        if (m.msg == PLQ_WM_TIMER && m.wparam == uint64_t(id) && m.lparam == (thread ? 1 : 0))
          return;
      post(PLQ_WM_TIMER, uint64_t(id), thread ? 1 : 0);
    });
  }
  // Starting a running timer restarts it with the new interval.
  t->start(ms);
  return id;
}

void plq_killtimer(int id, int thread) {
  auto it = g.timers.find(id * 2 + (thread ? 1 : 0));
  // The timer object is kept for the next plq_settimer with this id; a tick already in the queue
  // is still delivered.
  if (it != g.timers.end() && it->second) it->second->stop();
}

uint32_t plq_ticks() {
  if (!g.clock.isValid()) g.clock.start();
  // Milliseconds, wrapping after about 49.7 days; unsigned subtraction of two values still gives
  // the right distance across the wrap.
  return uint32_t(g.clock.elapsed());
}

int plq_fontcreate(const char *face, int size, int weight, int fixed) {
  // Once fonts are pinned, face, size, weight and fixed are ignored, though each call still gets
  // its own number.
  if (!g.pinfamily.isEmpty()) return addfont(pinned());
  QFont f =
      QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
  // An empty face keeps the system's family, which plq_stockfont relies on.
  if (face && *face) f.setFamily(QString::fromUtf8(face));
  if (size > 0) f.setPixelSize(size);
  if (weight >= 1 && weight <= 1000) f.setWeight(QFont::Weight(weight));
  f.setFixedPitch(fixed != 0);
  f.setStyleStrategy(QFont::NoAntialias);
  return addfont(f);
}

int plq_stockfont(int fixed) {
  static int stock[2] = {-1, -1};
  static QString stockpin[2];
  int i = fixed ? 1 : 0;
  // The number is cached for each kind and renewed when the pinned family changes; the former
  // entry stays in the table, so numbers already handed out remain usable.
  if (stock[i] < 0 || stockpin[i] != g.pinfamily) {
    stockpin[i] = g.pinfamily;
    stock[i] = -1;  // plq_fontcreate may grow the table
    int n = plq_fontcreate("", 0, 400, fixed);
    stock[i] = n;
  }
  return stock[i];
}

int plq_pinfonts(const char *fontfile, int size, int cw, int ch) {
  // A file that cannot be loaded returns -1 before any pinned setting is touched.
  int id = QFontDatabase::addApplicationFont(QString::fromUtf8(fontfile));
  if (id < 0) return -1;
  QStringList fam = QFontDatabase::applicationFontFamilies(id);
  if (fam.isEmpty()) return -1;
  g.pinfamily = fam.first();
  g.pinsize = size;
  g.pincw = cw;
  g.pinch = ch;
  // A steady text caret: a picture of a focused field does not depend on when it is taken.
  QApplication::setCursorFlashTime(0);
  return 0;
}

// Points into the font table, so it must not be kept across the creation of another font.
const void *plq_fontobject(int font) { return &fontof(font); }

void plq_fontmetrics(int font, int *avgwidth, int *height, int *descent) {
  // Pinned cells replace the font's width and height, each only when it is positive; the descent
  // comes from the font itself.
  QFontMetrics fm(fontof(font));
  *avgwidth = g.pincw > 0 && !g.pinfamily.isEmpty() ? g.pincw : fm.averageCharWidth();
  *height = g.pinch > 0 && !g.pinfamily.isEmpty() ? g.pinch : fm.height();
  *descent = fm.descent();
}

namespace {
bool pinnedcells() { return !g.pinfamily.isEmpty() && g.pincw > 0 && g.pinch > 0; }
}  // namespace

void plq_textsize(int font, const char *text, int *w, int *h) {
  QString s = QString::fromUtf8(text ? text : "");
  // Counts UTF-16 units and not bytes: "Größe" with cells 8 wide is 5 * 8 = 40.
  if (pinnedcells()) {
    *w = int(s.size()) * g.pincw;
    *h = g.pinch;
    return;
  }
  QFontMetrics fm(fontof(font));
  *w = fm.horizontalAdvance(s);
  *h = fm.height();
}

int plq_drawtext(uint32_t *pixels, int w, int h, const PlqRect &clip, int x, int y,
                 const char *text, int font, uint32_t fg, uint32_t bg, int opaque) {
  int tw, th;
  plq_textsize(font, text, &tw, &th);
  // Without a buffer the call only measures and returns the width.
  if (!pixels || w <= 0 || h <= 0) return tw;
  QImage img(reinterpret_cast<uchar *>(pixels), w, h, w * 4, QImage::Format_RGB32);
  QPainter p(&img);
  p.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Taken after plq_textsize, which may add a stock font; nothing below adds one, so the reference
  // stays valid.
  const QFont &f = fontof(font);
  p.setFont(f);
  QFontMetrics fm(f);
  if (opaque) p.fillRect(x, y, tw, th, QColor::fromRgb(bg | 0xFF000000u));
  p.setPen(QColor::fromRgb(fg | 0xFF000000u));
  QString s = QString::fromUtf8(text ? text : "");
  // drawText wants the baseline: with y 100, height 16 and descent 3 it is 113.
  int base = y + th - fm.descent();
  if (pinnedcells()) {
    // Each character is placed on its own cell, so the text is exactly as wide as plq_textsize
    // says, whatever the font's own advances are.
    for (qsizetype i = 0; i < s.size(); ++i) p.drawText(x + int(i) * g.pincw, base, QString(s[i]));
  } else {
    p.drawText(x, base, s);
  }
  return tw;
}

void plq_screensize(int *w, int *h, int *wmm, int *hmm) {
  QScreen *s = g.app ? QGuiApplication::primaryScreen() : nullptr;
  if (!s) {
    *w = 1024, *h = 768, *wmm = 270, *hmm = 203;
    return;
  }
  *w = s->geometry().width();
  *h = s->geometry().height();
  *wmm = int(s->physicalSize().width());
  *hmm = int(s->physicalSize().height());
  // For example, 1920 pixels give 1920 * 25.4 / 96 = 508 mm.
  if (*wmm <= 0 || *hmm <= 0) {  // no physical size known: 96 pixels per inch
    *wmm = int(*w * 25.4 / 96);
    *hmm = int(*h * 25.4 / 96);
  }
}

PlqRect plq_workarea(const PlqRect &r) {
  QScreen *s = nullptr;
  if (g.app) {
    // The centre decides which screen counts for a rectangle that spans two; if it lies on none,
    // the primary screen is used.
    QPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    s = QGuiApplication::screenAt(c);
    if (!s) s = QGuiApplication::primaryScreen();
  }
  if (!s) return PlqRect{0, 0, 1024, 768};
  QRect a = s->availableGeometry();
  // Built from width and height because PlqRect excludes its right and bottom edges, while
  // QRect::right() is the last pixel inside.
  return PlqRect{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

void plq_setcursor(int shape) {
  if (!g.client) return;
  static const Qt::CursorShape kShape[3] = {Qt::ArrowCursor, Qt::WaitCursor, Qt::WhatsThisCursor};
  g.client->setCursor(kShape[(shape >= 0 && shape <= 2) ? shape : 0]);
}

void plq_setcursorpos(int x, int y) { QCursor::setPos(x, y); }

void plq_cursorpos(int *x, int *y) {
  QPoint p = QCursor::pos();
  *x = p.x();
  *y = p.y();
}

uint32_t plq_syscolor(int which) {
  static const QPalette::ColorRole kRole[6] = {QPalette::Dark,   QPalette::Mid,
                                               QPalette::Base,   QPalette::Text,
                                               QPalette::Button, QPalette::ButtonText};
  if (which < 0 || which > 5) return 0;
  QPalette pal = g.app ? QApplication::palette() : QPalette();
  // Drops the alpha byte, leaving 0x00RRGGBB.
  return pal.color(QPalette::Active, kRole[which]).rgb() & 0xFFFFFFu;
}

int plq_savepng(const char *path, const uint32_t *pixels, int w, int h) {
  if (!pixels || w <= 0 || h <= 0) return -1;
  QImage img(reinterpret_cast<const uchar *>(pixels), w, h, w * 4, QImage::Format_RGB32);
  // The format without alpha is used because the top byte of the frame's pixels carries no
  // meaning.
  return img.convertToFormat(QImage::Format_RGB888).save(QString::fromUtf8(path), "PNG") ? 0 : -1;
}

int plq_loadpng(const char *path, std::vector<uint32_t> *pixels, int *w, int *h) {
  QImage img;
  if (!img.load(QString::fromUtf8(path))) return -1;
  img = img.convertToFormat(QImage::Format_RGB32);
  *w = img.width();
  *h = img.height();
  pixels->assign(size_t(*w) * size_t(*h), 0);
  // Copied row by row, because the start of each image row is Qt's to decide while the vector is
  // packed.
  for (int y = 0; y < *h; ++y)
    std::memcpy(pixels->data() + size_t(y) * size_t(*w), img.constScanLine(y), size_t(*w) * 4);
  return 0;
}

int plq_grabwindow(std::vector<uint32_t> *pixels, int *w, int *h) {
  if (!g.client) return -1;
  // grab() has the widget paint itself, so covering windows do not show. The size is read from the
  // image because on a scaled display it can exceed the widget's.
  QImage img = g.client->grab().toImage().convertToFormat(QImage::Format_RGB32);
  *w = img.width();
  *h = img.height();
  pixels->assign(size_t(*w) * size_t(*h), 0);
  for (int y = 0; y < *h; ++y)
    std::memcpy(pixels->data() + size_t(y) * size_t(*w), img.constScanLine(y), size_t(*w) * 4);
  return 0;
}

// --- Synthesized events --------------------------------------------------------------------------

namespace {
struct SynthKey {
  int plq, qt;
};
const SynthKey kSynth[] = {
    {PLQ_KEY_UP, Qt::Key_Up},           {PLQ_KEY_DOWN, Qt::Key_Down},
    {PLQ_KEY_LEFT, Qt::Key_Left},       {PLQ_KEY_RIGHT, Qt::Key_Right},
    {PLQ_KEY_HOME, Qt::Key_Home},       {PLQ_KEY_END, Qt::Key_End},
    {PLQ_KEY_PGUP, Qt::Key_PageUp},     {PLQ_KEY_PGDN, Qt::Key_PageDown},
    {PLQ_KEY_DELETE, Qt::Key_Delete},   {PLQ_KEY_RETURN, Qt::Key_Return},
    {PLQ_KEY_ESCAPE, Qt::Key_Escape},   {PLQ_KEY_SHIFT, Qt::Key_Shift},
    {PLQ_KEY_CONTROL, Qt::Key_Control},
};
}  // namespace

void plq_synthkey(int key, int press, unsigned mods, int autorepeat) {
  if (!g.client) return;
  int qk = 0;
  QString text;
  if (key >= PLQ_KEY_F1 && key < PLQ_KEY_F1 + 12) {
    qk = Qt::Key_F1 + (key - PLQ_KEY_F1);
  } else if (key > 0 && key < 128) {
    char c = char(key);
    // Lower-case letters map to Qt's key for the letter, and other characters have their ASCII
    // code as key. The text keeps the character as given, so 'a' still yields the character 97.
    qk = (c >= 'a' && c <= 'z') ? c - 'a' + Qt::Key_A : c;
    text = QString(QChar(c));
  } else {
    for (const SynthKey &s : kSynth)
      if (s.plq == key) qk = s.qt;
    if (qk == Qt::Key_Return) text = "\r";
    if (qk == Qt::Key_Escape) text = QString(QChar(27));
  }
  QKeyEvent ev(press ? QEvent::KeyPress : QEvent::KeyRelease, qk, plq_qtmods(mods), text,
               autorepeat != 0);
  // Sent directly, so the resulting messages are already queued when this returns.
  QCoreApplication::sendEvent(g.client, &ev);
}

void plq_synthmouse(int kind, int button, int x, int y, unsigned held, unsigned mods) {
  if (!g.client) return;
  static const QEvent::Type kType[4] = {QEvent::MouseMove, QEvent::MouseButtonPress,
                                        QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick};
  static const Qt::MouseButton kButton[6] = {Qt::NoButton,     Qt::LeftButton, Qt::RightButton,
                                             Qt::MiddleButton, Qt::XButton1,   Qt::XButton2};
  Qt::MouseButtons hb;
  if (held & PLQ_MK_LBUTTON) hb |= Qt::LeftButton;
  if (held & PLQ_MK_RBUTTON) hb |= Qt::RightButton;
  if (held & PLQ_MK_MBUTTON) hb |= Qt::MiddleButton;
  QPointF lp(x, y);
  // A move names no button. The held buttons are passed on as given, so for a press the caller
  // includes the pressed one if wparam is to show it.
  QMouseEvent ev(kType[kind & 3], lp, g.client->mapToGlobal(lp),
                 kind == 0 ? Qt::NoButton : kButton[(button >= 0 && button <= 5) ? button : 0], hb,
                 plq_qtmods(mods));
  QCoreApplication::sendEvent(g.client, &ev);
}

void plq_synthwheel(int x, int y, int dx, int dy, unsigned held, unsigned mods) {
  if (!g.client) return;
  Qt::MouseButtons hb;
  if (held & PLQ_MK_LBUTTON) hb |= Qt::LeftButton;
  if (held & PLQ_MK_RBUTTON) hb |= Qt::RightButton;
  if (held & PLQ_MK_MBUTTON) hb |= Qt::MiddleButton;
  QPointF lp(x, y);
  // dx and dy are angle deltas, 120 for one notch of a usual wheel. The position is given in
  // client pixels, but the resulting message carries screen pixels.
  QWheelEvent ev(lp, g.client->mapToGlobal(lp), QPoint(), QPoint(dx, dy), hb, plq_qtmods(mods),
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(g.client, &ev);
}

void plq_synthdrop(const std::vector<std::string> &files, int x, int y) {
  if (!g.client) return;
  QMimeData data;
  QList<QUrl> urls;
  // Local file URLs, because dropEvent keeps no others.
  for (const std::string &f : files) urls.append(QUrl::fromLocalFile(QString::fromStdString(f)));
  data.setUrls(urls);
  // A drop goes to the widget that accepted the drag's entry.
  QDragEnterEvent enter(QPoint(x, y), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(g.client, &enter);
  QDropEvent ev(QPointF(x, y), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(g.client, &ev);
}

void plq_synthclose() {
  if (!g.win) return;
  QCloseEvent ev;
  // The window stays open: its close handler only queues PLQ_WM_CLOSE.
  QCoreApplication::sendEvent(g.win, &ev);
}

void plq_synthresize(int w, int h) {
  if (g.win) g.win->resize(w, h);
}

// Bits: 1 Shift, 2 Control, 4 Alt, 8 AltGr. AltGr is tested first and hides Alt, so that key()
// does not treat it as a system key.
unsigned plq_modbits(Qt::KeyboardModifiers m) {
  unsigned r = 0;
  if (m & Qt::ShiftModifier) r |= 1;
  if (m & Qt::ControlModifier) r |= 2;
  if (m & Qt::GroupSwitchModifier)
    r |= 8;
  else if (m & Qt::AltModifier)
    r |= 4;
  return r;
}

Qt::KeyboardModifiers plq_qtmods(unsigned mods) {
  Qt::KeyboardModifiers m;
  if (mods & 1) m |= Qt::ShiftModifier;
  if (mods & 2) m |= Qt::ControlModifier;
  if (mods & 4) m |= Qt::AltModifier;
  // AltGr sets both Qt flags; plq_modbits turns the pair back into 8 alone.
  if (mods & 8) m |= Qt::AltModifier | Qt::GroupSwitchModifier;
  return m;
}
