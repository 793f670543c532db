// Qt menus of the window library (see plq_menu.h).
#include "plq_menu.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <cstring>
#include <map>

#include "plq_widgets.h"
#include "plq_window.h"

namespace {

// Keeps the client area below the menu bar: the main window widget places the client over its
// whole size, so every placement of the client is corrected here and the client size is posted
// afterwards (behind the main window's own size message).
class BarFilter : public QObject {
 public:
  bool eventFilter(QObject *o, QEvent *e) override;
  // True while placeclient itself sets the client's geometry, so that the resize this causes does
  // not schedule another placement.
  bool busy = false;
};

struct PlqMenus {
  QPointer<QMenuBar> bar;
  // A menu deleted along with the main window, its parent, reads as null here while its handle
  // stays in the map.
  std::map<int, QPointer<QMenu>> menus;
  int next = 1;
  int tracking = 0;  // a popup of plq_menutrack is open
  int trackpick = PLQ_NOPICK;
  int tracknext = -1 - PLQ_NOPICK;  // scripted answer of the next plq_menutrack
  int scripted = 0;
  BarFilter *filter = nullptr;
};
PlqMenus g;

QWidget *mainw() { return static_cast<QWidget *>(plq_mainwidget()); }
QWidget *clientw() { return static_cast<QWidget *>(plq_clientwidget()); }

// Two 16-bit halves, y above x: 800 by 600 gives 0x02580320.
int64_t packxy(int x, int y) {
  return int64_t((uint32_t(x) & 0xFFFF) | ((uint32_t(y) & 0xFFFF) << 16));
}

// Puts the bar across the top and gives the client the rest: in a window of 800 by 600 with a bar
// 22 high, the client gets 800 by 578 at (0, 22). A hidden bar counts as height 0.
void placeclient() {
  QWidget *w = mainw(), *c = clientw();
  if (!w || !c || !g.bar) return;
  int bh = g.bar->isVisible() ? g.bar->sizeHint().height() : 0;
  g.bar->setGeometry(0, 0, w->width(), bh);
  QRect want(0, bh, w->width(), w->height() - bh);
  // A client already in place ends the chain here: no messages and no further round of events.
  if (c->geometry() == want) return;
  g.filter->busy = true;
  c->setGeometry(want);
  g.filter->busy = false;
  QSize s = want.size();
  // A client area of a new size is painted anew as a whole, as after every resize of the window.
  QTimer::singleShot(0, [s] {
    // The client may have been resized again, or be gone, before the timer fires; only a size that
    // still holds is posted.
    if (clientw() && clientw()->size() == s) {
      plq_postmessage(PLQ_WM_SIZE, PLQ_SIZE_RESTORED, packxy(s.width(), s.height()));
      plq_postmessage(PLQ_WM_PAINT, 0, 0);
    }
  });
}

// The correction is only queued, so that it runs after the resize now being handled; returning
// false lets the client get the event as usual.
bool BarFilter::eventFilter(QObject *o, QEvent *e) {
  if (!busy && (e->type() == QEvent::Resize || e->type() == QEvent::Move) && o == clientw())
    QTimer::singleShot(0, [] { placeclient(); });
  return false;
}

QMenuBar *bar() {
  if (!g.bar && mainw()) {
    g.bar = new QMenuBar(mainw());
    g.bar->setNativeMenuBar(false);
    g.bar->hide();
    if (!g.filter) g.filter = new BarFilter;
    clientw()->installEventFilter(g.filter);
  }
  return g.bar;
}

QWidget *menuof(int h) {
  if (h == 0) return bar();
  auto it = g.menus.find(h);
  return it == g.menus.end() ? nullptr : static_cast<QWidget *>(it->second.data());
}

QString label(const char *t) { return QString::fromUtf8(t ? t : ""); }

// The items of the bar and of popups all report here, and tracking decides where the id goes. The
// cast keeps the low 16 bits: id -2 is posted as 65534.
void picked(int id) {
  if (g.tracking)
    g.trackpick = id;
  else
    plq_postmessage(PLQ_WM_COMMAND, uint16_t(id), 0);
}

// Searches depth first, so of two items with the same id the one met first wins. Separators are
// skipped because their missing data would read as id 0.
QAction *findid(QWidget *w, int id) {
  for (QAction *a : w->actions()) {
    if (a->menu()) {
      if (QAction *r = findid(a->menu(), id)) return r;
    } else if (!a->isSeparator() && a->data().toInt() == id) {
      return a;
    }
  }
  return nullptr;
}

}  // namespace

int plq_menucreate() {
  int h = g.next++;
  g.menus[h] = new QMenu(mainw());
  return h;
}

// Sub-menus appended to this menu are children of the main window, not of the menu, so they live
// on until their own handles are destroyed.
void plq_menudestroy(int menu) {
  auto it = g.menus.find(menu);
  if (it == g.menus.end()) return;
  delete it->second.data();
  g.menus.erase(it);
}

void plq_menuclear(int menu) {
  if (QWidget *w = menuof(menu)) {
    if (auto *m = qobject_cast<QMenu *>(w)) m->clear();
    if (auto *b = qobject_cast<QMenuBar *>(w)) b->clear();
  }
}

int plq_menuappend(int menu, int id, const char *text, int greyed, int checked, int sub) {
  QWidget *w = menuof(menu);
  if (!w) return -1;
  QAction *a;
  // A sub handle that names no living popup leaves sm null, and the item becomes a plain command
  // with id.
  QMenu *sm = sub ? qobject_cast<QMenu *>(menuof(sub)) : nullptr;
  if (sm) {
    sm->setTitle(label(text));
    a = sm->menuAction();
    w->addAction(a);
  } else {
    a = new QAction(label(text), w);
    a->setData(id);
    if (checked) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    QObject::connect(a, &QAction::triggered, [id] { picked(id); });
    w->addAction(a);
  }
  a->setEnabled(!greyed);
  return int(w->actions().size()) - 1;
}

int plq_menuappendsep(int menu) {
  QWidget *w = menuof(menu);
  if (!w) return -1;
  QAction *a = new QAction(w);
  a->setSeparator(true);
  w->addAction(a);
  return int(w->actions().size()) - 1;
}

void plq_menumodify(int menu, int pos, const char *text, int greyed) {
  QWidget *w = menuof(menu);
  if (!w || pos < 0 || pos >= w->actions().size()) return;
  QAction *a = w->actions()[pos];
  if (text) a->setText(label(text));
  a->setEnabled(!greyed);
}

void plq_menumodifyid(int menu, int id, const char *text, int greyed) {
  QWidget *w = menuof(menu);
  QAction *a = w ? findid(w, id) : nullptr;
  if (!a) return;
  if (text) a->setText(label(text));
  a->setEnabled(!greyed);
}

int plq_menucount(int menu) {
  QWidget *w = menuof(menu);
  return w ? int(w->actions().size()) : 0;
}

int plq_menuitem(int menu, int pos, char *text, int n, int *id, int *greyed, int *sub) {
  QWidget *w = menuof(menu);
  if (!w || pos < 0 || pos >= w->actions().size()) return -1;
  QAction *a = w->actions()[pos];
  if (text && n > 0) {
    QByteArray b = a->isSeparator() ? QByteArray() : a->text().toUtf8();
    // Cuts the label to n - 1 bytes and a terminator: with n = 4, "&File" gives "&Fi".
    std::snprintf(text, size_t(n), "%s", b.constData());
  }
  if (id) *id = a->isSeparator() || a->menu() ? 0 : a->data().toInt();
  if (greyed) *greyed = !a->isEnabled();
  if (sub) {
    *sub = 0;
    for (auto &m : g.menus)
      if (a->menu() && m.second == a->menu()) *sub = m.first;
  }
  return 0;
}

void plq_menubarshow(int on) {
  QMenuBar *b = bar();
  if (!b || b->isVisible() == bool(on)) return;
  b->setVisible(on != 0);
  // Has to follow setVisible, because placeclient derives the bar's height from its visibility.
  placeclient();
}

void plq_menutracknext(int id) {
  g.tracknext = id;
  g.scripted = 1;
}

namespace {
// From 0 up it is a position and -1 is Escape; the start value -3, like -2, sends the popup
// nothing.
int clickscript = -3;  // plq_menuclicknext: item to click on the next popup (-2 none)
}

void plq_menuclicknext(int pos) { clickscript = pos; }

// Runs the popup in a loop of its own: picked() leaves the id in trackpick, and the call returns
// once the menu is hidden. An answer from plq_menutracknext comes before everything else, even the
// check of the handle, and leaves a pending click script for a later popup.
int plq_menutrack(int menu, int x, int y, int rightalign) {
  if (g.scripted) {
    g.scripted = 0;
    return g.tracknext;
  }
  QMenu *m = qobject_cast<QMenu *>(menuof(menu));
  QWidget *c = clientw();
  if (!m || !c) return PLQ_NOPICK;
  QPoint p = c->mapToGlobal(QPoint(x, y));
  if (rightalign) p.rx() -= m->sizeHint().width();
  g.tracking = 1;
  g.trackpick = PLQ_NOPICK;
  plq_popupregister(m);
  m->popup(p);
  int script = clickscript;
  clickscript = -3;
  if (script >= -1) {
    // Queued so that the input arrives from the loop below, with the popup already open; m as the
    // context drops it if the menu is deleted first.
    QTimer::singleShot(0, m, [m, script] {
      if (script == -1) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(m, &k);
        return;
      }
      if (script >= m->actions().size()) return;
      QRect r = m->actionGeometry(m->actions()[script]);
      QPointF lp = r.center(), gp = m->mapToGlobal(r.center());
      QMouseEvent press(QEvent::MouseButtonPress, lp, gp, Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(m, &press);
      QMouseEvent rel(QEvent::MouseButtonRelease, lp, gp, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
      QApplication::sendEvent(m, &rel);
    });
  }
  while (m->isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();  // the triggered signal of the picked item
  plq_popupregister(nullptr);
  // Tracking stays set through the last event pass: with it cleared earlier, a late pick would be
  // queued as a command and the call would return PLQ_NOPICK.
  g.tracking = 0;
  return g.trackpick;
}

int plq_menutriggerid(int id) {
  QMenuBar *b = bar();
  QAction *a = b ? findid(b, id) : nullptr;
  if (!a || !a->isEnabled()) return -1;
  a->trigger();
  return 0;
}

int plq_treeexpanded(const char *text) {
  for (QWidget *wd : QApplication::allWidgets()) {
    auto *t = qobject_cast<QTreeWidget *>(wd);
    if (!t || t->objectName() != "mtree" || t->isHidden()) continue;  // not one being deleted
    auto found =
        t->findItems(QString::fromUtf8(text ? text : ""), Qt::MatchExactly | Qt::MatchRecursive);
    // A tree without the text does not settle the answer; the search goes on to the next widget.
    if (!found.isEmpty()) return found.first()->isExpanded() ? 1 : 0;
  }
  return -1;
}
