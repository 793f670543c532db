// Child controls and small windows of the main window (see plq_widgets.h).
#include "plq_widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHelpEvent>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <vector>

#include "plq_int.h"

namespace {

// Builds the controls in the client area (scroll bars, step control, buttons, menu tree) and the
// small progress and info windows. One global record holds them through guarded pointers, which
// turn null when Qt deletes a widget. Creating a control replaces its predecessor, except that the
// tree is reused while it stays docked or stays floating. User actions leave as posted messages
// from scroll bars and buttons, and through registered callbacks from the rest. Functions that
// imitate the user go through Qt's own signals and events, so they reach the same handlers as real
// input.
constexpr int kRange = 30000;

QWidget *client() { return static_cast<QWidget *>(plq_clientwidget()); }
QWidget *mainwin() { return static_cast<QWidget *>(plq_mainwidget()); }

// PlqRect's right and bottom lie just outside the area: left 10 and right 110 give a width of 100.
QRect qrect(const PlqRect &r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// QRect::right() is one less than left plus width, so it is not used here. Left 10 and width 100
// give right 110, and qrect turns that back into the same rectangle.
PlqRect plqrect(const QRect &r) {
  return PlqRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
QString qs(const char *t) { return QString::fromUtf8(t ? t : ""); }

// The right and bottom edges do not count: with left 10 and right 110, x from 10 to 109 is inside.
bool inside(const PlqRect &r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

struct Tip {
  int id;
  PlqRect rect;
  std::string text;
  int button;  // -1: bound to the rectangle
  // When set, plq_tipat asks the text callback at each lookup and leaves the stored text unused.
  int ondemand;
};

// A top-level window that reports the user's close instead of closing by itself.
class ToolWindow : public QWidget {
 public:
  explicit ToolWindow(QWidget *owner)
      : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    // The window appears without taking the keyboard from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
  }
  void (*onclose)() = nullptr;
  void (*ongeometry)() = nullptr;  // moved or resized

 protected:
  void closeEvent(QCloseEvent *e) override {
    // Ignoring the event keeps the window open; with no onclose set, the close box has no effect
    // at all.
    e->ignore();
    if (onclose) onclose();
  }
  void moveEvent(QMoveEvent *) override {
    if (ongeometry) ongeometry();
  }
  void resizeEvent(QResizeEvent *) override {
    if (ongeometry) ongeometry();
  }
};

constexpr int kGrip = 4;      // width of the docked tree's sizing border (pixels)
constexpr int kTreeMin = 10;  // narrowest docked tree the sizing border leaves

// The menu tree. Docked in the client area it has a sizing border on its inner edge (grip 1:
// the right edge, -1: the left edge) that the user drags to change its width.
class Tree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  void setgrip(int g);
  int grip() const { return grip_; }
  void sizeto(int width);  // the docked tree's width, its outer edge staying where it is

 protected:
  bool event(QEvent *e) override;
  void updateGeometries() override;
  void keyPressEvent(QKeyEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

 private:
  // Zero in the floating tree, which switches off the border, its dragging and the size reports of
  // resizeEvent.
  int grip_ = 0;
  // While dragging: the pointer's screen x and the tree's width at the moment of the press.
  int dragging_ = 0, dragx_ = 0, dragw_ = 0;
  int ingeometry_ = 0;
};

// Process-wide state of the controls.
struct Widgets {
  // Indexed by PLQ_SB_HORZ and PLQ_SB_VERT; the functions check which before they use it.
  QPointer<QScrollBar> bar[2];
  QPointer<QWidget> spin;
  QPointer<QToolButton> spinup, spindown;
  int spinmin = 0, spinmax = 0, spinpos = 0;
  void (*spinstep)(int) = nullptr;
  std::map<int, QPointer<QPushButton>> buttons;
  // Has the same keys as buttons; plq_buttoncreate and plq_buttondestroy change both together.
  std::map<int, int> buttonkind;
  std::vector<Tip> tips;
  QPointer<QWidget> tipwidget;  // client widget the tooltip filter watches
  const char *(*tiptext)(int, int, int) = nullptr;
  QPointer<Tree> tree;
  QPointer<ToolWindow> treehost;
  int treefloating = 0;
  void (*treechanged)(int, const PlqRect &) = nullptr;
  // Maps handles to items that the tree widget owns. These are plain pointers, so the map must be
  // emptied whenever the tree is cleared or destroyed.
  std::map<int, QTreeWidgetItem *> items;
  // Not reset when the tree is cleared, so an old handle cannot match an item added later.
  int nextitem = 1;
  void (*treepick)(int, int, int) = nullptr;
  QPointer<QMenu> popup;
  QPointer<ToolWindow> progress;
  QPointer<QLabel> progline[3];
  QPointer<QProgressBar> progbar;
  QPointer<QPushButton> progbutton;
  void (*progcancel)() = nullptr;
  QPointer<ToolWindow> info;
  std::vector<QPointer<QLabel>> infolines;
  // Below zero the labels keep Qt's default font.
  int infofont = -1;
  void (*infoclosed)() = nullptr;
};
Widgets w;

int itemid(const QTreeWidgetItem *it) { return it ? it->data(0, Qt::UserRole).toInt() : 0; }

void setbranch(QTreeWidgetItem *it, bool open) {
  it->setExpanded(open);
  for (int i = 0; i < it->childCount(); ++i) setbranch(it->child(i), open);
}

// A click on an item with sub-items opens or closes it (a right click the whole branch below
// it); every pick is reported.
void treereport(int kind, QTreeWidgetItem *it) {
  if (!it) return;
  // A plain click toggles just this item. A right click takes the opposite of the item's own state
  // and sets the whole branch to it, so a mixed branch ends up uniform. Kind 2, the Enter key,
  // opens and closes nothing.
  if (it->childCount() > 0 && kind == 0) it->setExpanded(!it->isExpanded());
  if (it->childCount() > 0 && kind == 1) setbranch(it, !it->isExpanded());
  if (w.treepick) w.treepick(kind, itemid(it), it->childCount() > 0);
}

void treehostmoved() {
  // normalGeometry gives the restored rectangle even while the window is maximized, so that is the
  // size the callback gets.
  if (w.treehost && w.treechanged) w.treechanged(1, plqrect(w.treehost->normalGeometry()));
}

void Tree::setgrip(int g) {
  grip_ = g;
  setViewportMargins(g < 0 ? kGrip : 0, 0, g > 0 ? kGrip : 0, 0);
  // Tracking makes Qt deliver moves without a pressed button, which the cursor change over the
  // border needs.
  setMouseTracking(g != 0);
}

// The tree view sets its viewport margins for its header; the sizing border keeps its band.
void Tree::updateGeometries() {
  QTreeWidget::updateGeometries();
  // Setting the margins can lead back into this function, so the flag cuts the recursion.
  if (grip_ != 0 && !ingeometry_) {
    ingeometry_ = 1;
    setViewportMargins(grip_ < 0 ? kGrip : 0, 0, grip_ > 0 ? kGrip : 0, 0);
    ingeometry_ = 0;
  }
}

void Tree::sizeto(int width) {
  QRect r = geometry();
  width = std::max(width, kTreeMin);
  // The right edge stays put. A tree at left 300 with width 200 has right() 499; a width of 250
  // sets left to 499 + 1 - 250 = 250.
  if (grip_ < 0)
    r.setLeft(r.right() + 1 - width);
  else
    r.setWidth(width);
  setGeometry(r);
}

// Presses, moves and releases on the sizing border (outside the viewport) drag the inner edge.
bool Tree::event(QEvent *e) {
  const QEvent::Type t = e->type();
  if (grip_ != 0 && (t == QEvent::MouseButtonPress || t == QEvent::MouseMove ||
                     t == QEvent::MouseButtonRelease)) {
    auto *m = static_cast<QMouseEvent *>(e);
    // The drag is measured in screen coordinates, because the left edge of a right-docked tree
    // moves during the drag and local x would shift with it.
    const int x = m->position().toPoint().x(), gx = m->globalPosition().toPoint().x();
    // With a width of 200 the border is x 196 to 199 on the right edge, or 0 to 3 on the left
    // edge.
    const bool onborder = grip_ > 0 ? x >= width() - kGrip : x < kGrip;
    if (t == QEvent::MouseButtonPress && onborder && m->button() == Qt::LeftButton) {
      dragging_ = 1, dragx_ = gx, dragw_ = width();
      return true;
    }
    if (t == QEvent::MouseMove && dragging_) {
      // Multiplying by the grip makes an outward pull widen the tree on either side. From width
      // 200, 30 pixels to the right with grip 1, or 30 to the left with grip -1, both give 230.
      sizeto(dragw_ + grip_ * (gx - dragx_));
      return true;
    }
    if (t == QEvent::MouseButtonRelease && dragging_) {
      dragging_ = 0;
      return true;
    }
    // Reached when no drag is running: the pointer shape tells the user where the border can be
    // gripped.
    if (t == QEvent::MouseMove) {
      if (onborder)
        setCursor(Qt::SizeHorCursor);
      else
        unsetCursor();
    }
  }
  return QTreeWidget::event(e);
}

void Tree::resizeEvent(QResizeEvent *e) {
  QTreeWidget::resizeEvent(e);
  // Every resize of a docked tree is reported, also one made by plq_treecreate and not just a drag
  // by the user.
  if (grip_ != 0 && w.treechanged) w.treechanged(0, plqrect(geometry()));
}

void Tree::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter is reported as kind 2 and kept from the base class, so the tree view does not act on
    // it as well.
    treereport(2, currentItem());
    e->accept();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

// The tooltip filter of the client area: the last added tool under the pointer shows its text.
class TipFilter : public QObject {
 public:
  bool eventFilter(QObject *o, QEvent *e) override {
    // The filter stays installed on an earlier client widget; comparing with the current one
    // ignores events from there.
    if (e->type() != QEvent::ToolTip || o != w.tipwidget) return false;
    auto *h = static_cast<QHelpEvent *>(e);
    int id;
    std::string text;
    if (plq_tipat(h->pos().x(), h->pos().y(), &id, &text))
      QToolTip::showText(h->globalPos(), QString::fromUtf8(text.c_str()), w.tipwidget);
    else
      QToolTip::hideText();
    // Returning true ends the event here, so Qt does not go on to its own tooltip handling.
    return true;
  }
};
TipFilter tipfilter;

void watchtips() {
  QWidget *c = client();
  // Each client widget gets the filter once. plq_tipadd calls this every time, so a new client
  // widget is picked up with the next tool added.
  if (!c || w.tipwidget == c) return;
  w.tipwidget = c;
  c->installEventFilter(&tipfilter);
}

const Tip *findtip(int id) {
  for (const Tip &t : w.tips)
    if (t.id == id) return &t;
  return nullptr;
}

int scrollcode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return PLQ_SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return PLQ_SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return PLQ_SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return PLQ_SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return PLQ_SB_TOP;
    case QAbstractSlider::SliderToMaximum: return PLQ_SB_BOTTOM;
    case QAbstractSlider::SliderMove: return PLQ_SB_THUMBTRACK;
    // Other slider actions have no scroll code; the caller posts nothing for a negative result.
    default: return -1;
  }
}

// The code goes into the low 16 bits and the position into the next 16: position 300 adds 300 *
// 65536 = 19660800. Positions reach 30000 at most, so they fit.
void postscroll(int which, int code, int pos) {
  plq_postmessage(which == PLQ_SB_HORZ ? PLQ_WM_HSCROLL : PLQ_WM_VSCROLL,
                  uint64_t(uint32_t(code) & 0xFFFF) | (uint64_t(uint32_t(pos) & 0xFFFF) << 16), 0);
}

void stepspin(int delta) {
  // std::clamp needs its lower limit not above the upper one, hence the inner max: limits 5 and 3
  // give position 5. The callback below gets the step even when the position is already at its
  // limit.
  w.spinpos = std::clamp(w.spinpos + delta, w.spinmin, std::max(w.spinmin, w.spinmax));
  if (w.spinstep) w.spinstep(delta);
}

// For a null widget the result keeps its default values.
PlqCtlInfo widgetinfo(const QWidget *q) {
  PlqCtlInfo i;
  if (!q) return i;
  i.exists = 1;
  i.visible = q->isVisible();
  i.rect = plqrect(q->geometry());
  return i;
}

// Deletion waits for the event loop, since the call may come from a signal of this very widget,
// such as a cancel button whose callback closes its window. Hiding takes it off the screen at
// once.
void destroy(QWidget *q) {
  if (!q) return;
  q->hide();
  q->deleteLater();
}

}  // namespace

// --- Scroll bars
// -----------------------------------------------------------------------------------

int plq_scrollcreate(int which, const PlqRect &r) {
  if (!client() || (which != PLQ_SB_HORZ && which != PLQ_SB_VERT)) return -1;
  plq_scrolldestroy(which);
  auto *b = new QScrollBar(which == PLQ_SB_HORZ ? Qt::Horizontal : Qt::Vertical, client());
  b->setObjectName(which == PLQ_SB_HORZ ? "hscroll" : "vscroll");
  b->setRange(0, kRange);
  b->setPageStep(kRange);
  b->setGeometry(qrect(r));
  b->setFocusPolicy(Qt::NoFocus);
  // When actionTriggered arrives, the slider position has already moved but value() has not, so
  // the handler must read sliderPosition().
  QObject::connect(b, &QAbstractSlider::actionTriggered, b, [which, b](int action) {
    int code = scrollcode(action);
    if (code >= 0) postscroll(which, code, b->sliderPosition());
  });
  // Ends a drag: the track messages sent on the way are followed by one with the final position.
  QObject::connect(b, &QAbstractSlider::sliderReleased, b,
                   [which, b] { postscroll(which, PLQ_SB_THUMBPOSITION, b->sliderPosition()); });
  b->show();
  w.bar[which] = b;
  return 0;
}

void plq_scrolldestroy(int which) {
  if (which != PLQ_SB_HORZ && which != PLQ_SB_VERT) return;
  destroy(w.bar[which]);
  w.bar[which] = nullptr;
}

void plq_scrollset(int which, int page, int pos) {
  if ((which != PLQ_SB_HORZ && which != PLQ_SB_VERT) || !w.bar[which]) return;
  QScrollBar *b = w.bar[which];
  page = std::clamp(page, 1, kRange);
  // Handlers are for the user's actions; no signal leaves the bar while the program sets it.
  QSignalBlocker block(b);
  // The highest position is the full range less one page. Page 6000 gives positions 0 to 24000 and
  // a line step of 600, and a wanted position of 25000 becomes 24000. Page 30000 leaves position 0
  // alone.
  b->setRange(0, kRange - page);
  b->setPageStep(page);
  b->setSingleStep(std::max(1, page / 10));
  b->setValue(std::clamp(pos, 0, kRange - page));
}

PlqCtlInfo plq_scrollinfo(int which) {
  if (which != PLQ_SB_HORZ && which != PLQ_SB_VERT) return PlqCtlInfo();
  PlqCtlInfo i = widgetinfo(w.bar[which]);
  if (QScrollBar *b = w.bar[which]) {
    i.min = b->minimum(), i.max = b->maximum();
    i.page = b->pageStep(), i.pos = b->value();
  }
  return i;
}

void plq_scrollbaraction(QScrollBar *b, int code, int pos) {
  switch (code) {
    case PLQ_SB_LINEUP: b->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case PLQ_SB_LINEDOWN: b->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case PLQ_SB_PAGEUP: b->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case PLQ_SB_PAGEDOWN: b->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case PLQ_SB_TOP: b->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case PLQ_SB_BOTTOM: b->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case PLQ_SB_THUMBTRACK:
    case PLQ_SB_THUMBPOSITION:
      // Holding the slider down while moving it imitates a drag: a changed position posts a track
      // message, and letting go posts the thumb position.
      b->setSliderDown(true);
      b->setSliderPosition(pos);
      b->setSliderDown(false);  // the release reports the final position
      break;
    default: break;
  }
}

void plq_scrollaction(int which, int code, int pos) {
  if ((which != PLQ_SB_HORZ && which != PLQ_SB_VERT) || !w.bar[which]) return;
  plq_scrollbaraction(w.bar[which], code, pos);
}

// --- Step control ----------------------------------------------------------------------------

int plq_spincreate(const PlqRect &r) {
  if (!client()) return -1;
  plq_spindestroy();
  auto *box = new QWidget(client());
  box->setObjectName("msghist");
  box->setGeometry(qrect(r));
  auto *lay = new QVBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto *up = new QToolButton(box), *down = new QToolButton(box);
  up->setArrowType(Qt::UpArrow);
  down->setArrowType(Qt::DownArrow);
  for (QToolButton *b : {up, down}) {
    // While the mouse button is held, clicked is emitted again and again, so the control keeps
    // stepping.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lay->addWidget(b);
  }
  QObject::connect(up, &QToolButton::clicked, up, [] { stepspin(1); });
  QObject::connect(down, &QToolButton::clicked, down, [] { stepspin(-1); });
  box->show();
  w.spin = box, w.spinup = up, w.spindown = down;
  return 0;
}

// Limits and position live outside the widget and stay valid for the next step control.
void plq_spindestroy() {
  destroy(w.spin);
  w.spin = nullptr;
}

// Does not call the step callback; a position outside the limits is kept until the next step
// clamps it.
void plq_spinset(int min, int max, int pos) { w.spinmin = min, w.spinmax = max, w.spinpos = pos; }

void plq_spincallback(void (*step)(int delta)) { w.spinstep = step; }

PlqCtlInfo plq_spininfo() {
  PlqCtlInfo i = widgetinfo(w.spin);
  i.min = w.spinmin, i.max = w.spinmax, i.pos = w.spinpos;
  return i;
}

// Clicks once whatever the size of delta, so 5 moves by one step; 0 does nothing.
void plq_spinstep(int delta) {
  QToolButton *b = delta > 0 ? w.spinup : w.spindown;
  if (b && delta != 0) b->click();
}

// --- Tool bar buttons ----------------------------------------------------------------------------

int plq_imagesize(const char *path, int *wd, int *ht) {
  QImageReader r(qs(path));
  // Asking the reader usually avoids decoding the picture. Formats that cannot tell their size in
  // advance are loaded in full instead. On failure wd and ht are left unwritten.
  QSize s = r.size();
  if (!s.isValid()) {
    QImage img;
    if (!img.load(qs(path))) return -1;
    s = img.size();
  }
  *wd = s.width();
  *ht = s.height();
  return 0;
}

int plq_buttoncreate(int id, int kind, const char *text, const char *path, const PlqRect &r, int pw,
                     int ph) {
  // Negative ids are refused because plq_buttondestroy takes -1 as all buttons.
  if (!client() || id < 0) return -1;
  QPixmap pic;
  if (kind == PLQ_FACE_BITMAP || kind == PLQ_FACE_ICON) {
    // The picture is loaded before the old button goes, so a failed load leaves that button in
    // place.
    if (!path || !pic.load(qs(path))) return -1;
    if (pw > 0 && ph > 0) pic = pic.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  } else if (kind != PLQ_FACE_LETTER) {
    return -1;
  }
  plq_buttondestroy(id);
  auto *b = new QPushButton(client());
  b->setObjectName(QString("tb%1").arg(id));
  b->setFocusPolicy(Qt::NoFocus);
  if (kind == PLQ_FACE_LETTER) {
    b->setText(qs(text));
  } else {
    b->setIcon(QIcon(pic));
    b->setIconSize(pic.size());
  }
  b->setGeometry(qrect(r));
  QObject::connect(b, &QPushButton::clicked, b,
                   [id] { plq_postmessage(PLQ_WM_COMMAND, uint64_t(id), 1); });
  b->show();
  w.buttons[id] = b;
  w.buttonkind[id] = kind;
  // A tool may be added before its button or outlast it, so its text is attached whenever the
  // button is created. With several tools on one button the last in the list wins.
  for (const Tip &t : w.tips)
    if (t.button == id) b->setToolTip(QString::fromUtf8(t.text.c_str()));
  return 0;
}

void plq_buttondestroy(int id) {
  for (auto it = w.buttons.begin(); it != w.buttons.end();) {
    if (id == -1 || it->first == id) {
      destroy(it->second);
      w.buttonkind.erase(it->first);
      // erase returns the following entry, so the loop can go on while it removes. Tools bound to
      // the button stay in the tip list.
      it = w.buttons.erase(it);
    } else {
      ++it;
    }
  }
}

void plq_buttonmove(int id, const PlqRect &r) {
  auto it = w.buttons.find(id);
  if (it != w.buttons.end() && it->second) it->second->setGeometry(qrect(r));
}

PlqCtlInfo plq_buttoninfo(int id) {
  auto it = w.buttons.find(id);
  if (it == w.buttons.end() || !it->second) return PlqCtlInfo();
  PlqCtlInfo i = widgetinfo(it->second);
  i.text = it->second->text().toStdString();
  // PlqCtlInfo's general fields are reused: page holds the face kind, min and max the icon's width
  // and height.
  i.page = w.buttonkind[id];
  QSize s = it->second->iconSize();
  if (!it->second->icon().isNull()) i.min = s.width(), i.max = s.height();
  return i;
}

void plq_buttonclick(int id) {
  auto it = w.buttons.find(id);
  if (it != w.buttons.end() && it->second) it->second->click();
}

// --- Tooltips ----------------------------------------------------------------------------------

void plq_tipadd(int id, const PlqRect &r, const char *text, int button, int ondemand) {
  Tip t{id, r, text ? text : "", button, ondemand};
  bool replaced = false;
  for (Tip &o : w.tips) {
    if (o.id != id) continue;
    // A tool that moves to another button, or to a rectangle, must not leave its text on the old
    // button.
    auto b = w.buttons.find(o.button);
    if (o.button >= 0 && o.button != button && b != w.buttons.end() && b->second)
      b->second->setToolTip(QString());
    o = t;
    replaced = true;
  }
  // A replaced tool keeps its place in the list, and so its rank when tools overlap.
  if (!replaced) w.tips.push_back(t);
  auto it = w.buttons.find(button);
  if (button >= 0 && it != w.buttons.end() && it->second) it->second->setToolTip(qs(text));
  watchtips();
}

void plq_tipremove(int id) {
  for (auto it = w.tips.begin(); it != w.tips.end(); ++it) {
    if (it->id != id) continue;
    auto b = w.buttons.find(it->button);
    if (it->button >= 0 && b != w.buttons.end() && b->second) b->second->setToolTip(QString());
    w.tips.erase(it);
    // One match is enough, since plq_tipadd keeps each id in the list just once.
    return;
  }
}

void plq_tipsettext(int id, const char *text) {
  for (Tip &t : w.tips) {
    if (t.id != id) continue;
    t.text = text ? text : "";
    auto b = w.buttons.find(t.button);
    if (t.button >= 0 && b != w.buttons.end() && b->second) b->second->setToolTip(qs(text));
  }
}

void plq_tipmove(int id, const PlqRect &r) {
  for (Tip &t : w.tips)
    if (t.id == id) t.rect = r;
}

void plq_tipcallback(const char *(*text)(int id, int x, int y)) { w.tiptext = text; }

// Takes client coordinates and searches from the back, so of overlapping tools the one added last
// is found.
int plq_tipat(int x, int y, int *id, std::string *text) {
  for (auto it = w.tips.rbegin(); it != w.tips.rend(); ++it) {
    bool hit;
    if (it->button >= 0) {
      auto b = w.buttons.find(it->button);
      // A button's present geometry counts, not the stored rectangle, so the tool follows
      // plq_buttonmove. Without its button the tool is never hit.
      hit = b != w.buttons.end() && b->second && b->second->geometry().contains(x, y);
    } else {
      hit = inside(it->rect, x, y);
    }
    if (!hit) continue;
    *id = it->id;
    if (it->ondemand) {
      const char *t = w.tiptext ? w.tiptext(it->id, x, y) : nullptr;
      *text = t ? t : "";
    } else {
      *text = it->text;
    }
    // The first hit ends the search even if its text is empty: id is set, but 0 comes back and
    // tools beneath are not tried.
    return text->empty() ? 0 : 1;
  }
  return 0;
}

PlqCtlInfo plq_tipinfo(int id) {
  PlqCtlInfo i;
  if (const Tip *t = findtip(id)) {
    i.exists = 1;
    i.rect = t->rect;
    i.text = t->text;
    // In this record pos holds the bound button, or -1 for a rectangle, and page the on-demand
    // flag.
    i.pos = t->button;
    i.page = t->ondemand;
  }
  return i;
}

// Goes through plq_tipremove so that bound buttons lose their tooltip text too.
void plq_tipclear() {
  while (!w.tips.empty()) plq_tipremove(w.tips.back().id);
}

// --- Menu tree
// -------------------------------------------------------------------------------------

int plq_treecreate(int floating, const PlqRect &r, const char *title) {
  if (!client()) return -1;
  // The argument has three values: 0 docks with the border on the right edge, 2 docks with it on
  // the left edge, 1 opens a window of its own. The next line folds this to docked or floating.
  const int grip = floating == 0 ? 1 : floating == 2 ? -1 : 0;
  floating = floating == 1;
  // Changing between docked and floating rebuilds the tree and loses its items, which must then be
  // added again. Changing from 0 to 2 keeps them.
  if (w.tree && w.treefloating != floating) plq_treedestroy();
  if (!w.tree) {
    QWidget *parent = client();
    if (floating) {
      w.treehost = new ToolWindow(mainwin());
      w.treehost->setObjectName("VUXmenu");
      w.treehost->ongeometry = treehostmoved;
      auto *lay = new QVBoxLayout(w.treehost);
      lay->setContentsMargins(0, 0, 0, 0);
      parent = w.treehost;
    }
    auto *t = new Tree(parent);
    t->setObjectName("mtree");
    t->setHeaderHidden(true);
    t->setRootIsDecorated(true);
    t->setDragDropMode(QAbstractItemView::NoDragDrop);
    // With this policy a right click arrives as a signal with its position, which itemAt below
    // turns into an item or null.
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(t, &QTreeWidget::itemClicked, t,
                     [](QTreeWidgetItem *it, int) { treereport(0, it); });
    QObject::connect(t, &QWidget::customContextMenuRequested, t,
                     [t](const QPoint &p) { treereport(1, t->itemAt(p)); });
    if (floating) w.treehost->layout()->addWidget(t);
    w.tree = t;
    w.treefloating = floating;
    w.items.clear();
  }
  // Set for a reused tree too, as the border may have changed sides.
  w.tree->setgrip(grip);
  if (floating) {
    w.treehost->setWindowTitle(qs(title));
    w.treehost->setGeometry(qrect(r));
    w.treehost->show();
  } else {
    w.tree->setGeometry(qrect(r));
    w.tree->show();
  }
  return 0;
}

void plq_treenotify(void (*changed)(int floating, const PlqRect &r)) { w.treechanged = changed; }

void plq_treeuser(const PlqRect &r) {
  if (w.treehost) {
    w.treehost->setGeometry(qrect(r));
    // The window's move and resize events are handled before returning, so the change callback has
    // run by then.
    QCoreApplication::processEvents();
  } else if (w.tree && w.tree->grip() != 0) {
    // A drag of the sizing border from its middle row by the change of the width.
    Tree *t = w.tree;
    const int g = t->grip(), y = t->height() / 2;
    // Picks a point within the border: x 197 for a right border at width 200, x 2 for a left
    // border.
    const QPoint at(g > 0 ? t->width() - kGrip / 2 - 1 : kGrip / 2, y);
    // To get from width 200 to 250 the pointer moves +50 with grip 1 and -50 with grip -1;
    // Tree::event multiplies by the grip again and arrives at 250 both times.
    const QPoint to = at + QPoint(g * ((r.right - r.left) - t->width()), 0);
    auto send = [t](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
      QMouseEvent e(type, QPointF(p), QPointF(t->mapToGlobal(p)), b, bs, Qt::NoModifier);
      QCoreApplication::sendEvent(t, &e);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
}

void plq_treedestroy() {
  if (w.treehost) w.treehost->ongeometry = nullptr;  // its last events are no user's doing
  // With grip 0 the tree's resizeEvent no longer reports while the widget is going away.
  if (w.tree) w.tree->setgrip(0);
  if (w.treehost) {
    // The floating window owns the tree and takes it along; a docked tree is destroyed by itself.
    destroy(w.treehost);
  } else {
    destroy(w.tree);
  }
  // Deletion is deferred, so the pointers must be cleared by hand or the next plq_treecreate would
  // reuse the dying tree.
  w.tree = nullptr;
  w.treehost = nullptr;
  w.items.clear();
}

void plq_treeclear() {
  if (w.tree) w.tree->clear();
  // clear() has deleted the items, so the handles must go with them.
  w.items.clear();
}

int plq_treeadd(int parent, const char *text, int id) {
  if (!w.tree) return 0;
  QTreeWidgetItem *it;
  // Parent 0 or an unknown handle puts the item at the top level.
  auto p = w.items.find(parent);
  if (parent > 0 && p != w.items.end())
    it = new QTreeWidgetItem(p->second);
  else
    it = new QTreeWidgetItem(w.tree.data());
  it->setText(0, qs(text));
  // The caller's id travels with the item and is what a pick reports. The handle returned here is
  // separate, so ids may repeat; handles start at 1, which leaves 0 for failure.
  it->setData(0, Qt::UserRole, id);
  int h = w.nextitem++;
  w.items[h] = it;
  return h;
}

void plq_treeexpand(int item, int flag) {
  auto it = w.items.find(item);
  if (it == w.items.end()) return;
  // Negative toggles, 0 closes, positive opens.
  it->second->setExpanded(flag < 0 ? !it->second->isExpanded() : flag != 0);
}

void plq_treecallback(void (*pick)(int kind, int id, int hassub)) { w.treepick = pick; }

PlqCtlInfo plq_treeinfo() {
  PlqCtlInfo i =
      widgetinfo(w.treehost ? static_cast<QWidget *>(w.treehost) : static_cast<QWidget *>(w.tree));
  if (w.treehost) i.text = w.treehost->windowTitle().toStdString();
  i.pos = w.treefloating;
  return i;
}

int plq_treeitems() { return int(w.items.size()); }

// Kind 0 emits the click signal, 1 the context menu signal and 2 sends a Return key, so each runs
// through the handler that real input reaches.
void plq_treepick(int item, int kind) {
  auto it = w.items.find(item);
  if (it == w.items.end() || !w.tree) return;
  w.tree->setCurrentItem(it->second);
  if (kind == 0) emit w.tree->itemClicked(it->second, 0);
  if (kind == 1)
    emit w.tree->customContextMenuRequested(w.tree->visualItemRect(it->second).center());
  if (kind == 2) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tree, &e);
  }
}

int plq_treefocus() {
  if (!w.tree) return 0;
  w.tree->setFocus();
  return 1;
}

// --- Popup menus
// -----------------------------------------------------------------------------------

void plq_popupregister(void *menu) { w.popup = static_cast<QMenu *>(menu); }

// Writes the screen rectangle and returns 1 just while the menu is visible; otherwise r is
// untouched.
int plq_popupfind(PlqRect *r) {
  if (!w.popup || !w.popup->isVisible()) return 0;
  *r = plqrect(w.popup->geometry());
  return 1;
}

int plq_popupitemrect(int n, PlqRect *r) {
  if (!w.popup || !w.popup->isVisible()) return 0;
  const QList<QAction *> acts = w.popup->actions();
  // n counts from 0 over all of the menu's actions, separators included.
  if (n < 0 || n >= acts.size()) return 0;
  QRect g = w.popup->actionGeometry(acts[n]);
  if (!g.isValid()) return 0;
  *r = plqrect(QRect(w.popup->mapToGlobal(g.topLeft()), g.size()));
  return 1;
}

int plq_popuptest(int x, int y, int n) {
  // Kept between calls so that the menu of the previous call can be removed first.
  static QPointer<QMenu> menu;
  if (menu) {
    menu->close();
    delete menu.data();
  }
  menu = new QMenu(mainwin());
  for (int i = 0; i < n; ++i) menu->addAction(QString("Eintrag %1").arg(i + 1));
  // popup() returns at once instead of waiting for a choice, so the caller can examine the open
  // menu.
  menu->popup(QPoint(x, y));
  plq_popupregister(menu.data());
  return 0;
}

void plq_popupcancel() {
  if (w.popup) w.popup->close();
}

// --- Progress window -----------------------------------------------------------------------------

int plq_progressopen(const PlqProgressSpec &s) {
  if (!mainwin()) return -1;
  plq_progressclose();
  auto *win = new ToolWindow(mainwin());
  win->setObjectName("progress");
  win->setWindowTitle(qs(s.title.c_str()));
  win->setFixedSize(s.frame.right - s.frame.left, s.frame.bottom - s.frame.top);
  win->setGeometry(qrect(s.frame));  // the client rectangle; the frame goes around it
  win->onclose = nullptr;            // the close box does nothing; the cancel button cancels
  for (int i = 0; i < 3; ++i) {
    // Entries beyond the wanted lines are cleared, because a label of the previous window may
    // still exist until its deferred deletion.
    w.progline[i] = nullptr;
    if (i >= s.lines) continue;
    auto *l = new QLabel(qs(s.text[i].c_str()), win);
    l->setGeometry(qrect(s.line[i]));
    w.progline[i] = l;
  }
  auto *bar = new QProgressBar(win);
  bar->setGeometry(qrect(s.bar));
  bar->setTextVisible(false);
  // A range of 0 to 0 makes Qt show a busy bar. Otherwise positions are hundredths of a percent:
  // 2500 is a quarter.
  if (s.marquee)
    bar->setRange(0, 0);
  else
    bar->setRange(0, 10000);
  bar->setValue(0);
  w.progbar = bar;
  w.progbutton = nullptr;
  if (s.cancel) {
    auto *b = new QPushButton(qs(s.buttontext.c_str()), win);
    b->setGeometry(qrect(s.button));
    // Cancelling just tells the callback; the window stays until plq_progressclose.
    QObject::connect(b, &QPushButton::clicked, b, [] {
      if (w.progcancel) w.progcancel();
    });
    w.progbutton = b;
  }
  win->show();
  w.progress = win;
  plq_raise();
  return 0;
}

void plq_progressclose() {
  destroy(w.progress);
  w.progress = nullptr;
}

void plq_progresstext(int n, const char *text) {
  // The window is tested too, as a label can outlive plq_progressclose until the event loop
  // deletes it.
  if (n >= 0 && n < 3 && w.progress && w.progline[n]) w.progline[n]->setText(qs(text));
}

void plq_progresspos(int pos) {
  // A maximum of 0 marks the busy bar, which has no position to set.
  if (w.progress && w.progbar && w.progbar->maximum() > 0)
    w.progbar->setValue(std::clamp(pos, 0, 10000));
}

void plq_progresscallback(void (*cancel)()) { w.progcancel = cancel; }

// Item below 0 is the window, 0 to 2 the text lines, 3 the bar and 4 the cancel button; a missing
// item gives default values.
PlqCtlInfo plq_progressinfo(int item) {
  if (!w.progress) return PlqCtlInfo();
  PlqCtlInfo i;
  if (item < 0) {
    i = widgetinfo(w.progress);
    i.rect = plqrect(w.progress->geometry());
    i.text = w.progress->windowTitle().toStdString();
  } else if (item < 3) {
    if (!w.progline[item]) return i;
    i = widgetinfo(w.progline[item]);
    i.text = w.progline[item]->text().toStdString();
  } else if (item == 3) {
    i = widgetinfo(w.progbar);
    i.min = w.progbar->minimum(), i.max = w.progbar->maximum(), i.pos = w.progbar->value();
  } else if (item == 4 && w.progbutton) {
    i = widgetinfo(w.progbutton);
    i.text = w.progbutton->text().toStdString();
  }
  return i;
}

void plq_progresscancelclick() {
  if (w.progress && w.progbutton) w.progbutton->click();
}

// --- Info window ---------------------------------------------------------------------------------

int plq_infoopen(const char *title, const PlqRect &frame, int lines, const PlqRect *line) {
  if (!mainwin()) return -1;
  plq_infoclose();
  auto *win = new ToolWindow(mainwin());
  win->setObjectName("info");
  win->setWindowTitle(qs(title));
  win->setFixedSize(frame.right - frame.left, frame.bottom - frame.top);
  win->setGeometry(qrect(frame));
  // The close box reports to the callback and leaves the window open; plq_infoclose removes it.
  win->onclose = [] {
    if (w.infoclosed) w.infoclosed();
  };
  w.infolines.clear();
  for (int i = 0; i < lines; ++i) {
    auto *l = new QLabel(win);
    // The font is read while the labels are built, so plq_infofont has to come before plq_infoopen
    // to take effect.
    if (w.infofont >= 0) l->setFont(*static_cast<const QFont *>(plq_fontobject(w.infofont)));
    l->setGeometry(qrect(line[i]));
    w.infolines.push_back(l);
  }
  win->show();
  w.info = win;
  plq_raise();
  return 0;
}

void plq_infoclose() {
  destroy(w.info);
  w.info = nullptr;
  w.infolines.clear();
}

void plq_infotext(int n, const char *text) {
  if (w.info && n >= 0 && n < int(w.infolines.size()) && w.infolines[size_t(n)])
    w.infolines[size_t(n)]->setText(qs(text));
}

void plq_infocallback(void (*closed)()) { w.infoclosed = closed; }

void plq_infofont(int font) { w.infofont = font; }

PlqCtlInfo plq_infoinfo(int item) {
  if (!w.info) return PlqCtlInfo();
  if (item < 0) {
    PlqCtlInfo i = widgetinfo(w.info);
    i.text = w.info->windowTitle().toStdString();
    // For the window itself max carries the number of text lines.
    i.max = int(w.infolines.size());
    return i;
  }
  if (item >= int(w.infolines.size()) || !w.infolines[size_t(item)]) return PlqCtlInfo();
  PlqCtlInfo i = widgetinfo(w.infolines[size_t(item)]);
  i.text = w.infolines[size_t(item)]->text().toStdString();
  i.font = w.infofont;
  return i;
}

int plq_infoframe(PlqRect *r) {
  if (!w.info) return 0;
  *r = plqrect(w.info->geometry());
  return 1;
}

void plq_infoclosebox() {
  // close() sends the same close event as the user's click, so ToolWindow refuses it and calls the
  // closed callback.
  if (w.info) w.info->close();
}

// --- All controls
// -----------------------------------------------------------------------------------

void plq_updatecontrols() {
  for (auto &b : w.bar)
    if (b) b->update();
  if (w.spin) w.spin->update();
  // A tree view paints its items on the viewport, so that is the widget to repaint.
  if (w.tree) w.tree->viewport()->update();
  for (auto &b : w.buttons)
    if (b.second) b.second->update();
}
