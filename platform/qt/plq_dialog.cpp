// Dialog windows with controls (see plq_dialog.h).
//
// Each dialog is a QDialog that is only ever shown, never executed: the library's own loops
// pump the events (plq_dlgpump). User actions reach the dialog procedure synchronously from the
// widgets' signals; programmatic changes run with the dialog's `quiet` count raised, so they
// report nothing. A destroyed dialog is hidden and unhooked at once and deleted by the next pump
// that runs outside every procedure call.
#include "plq_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "plq_int.h"
#include "plq_widgets.h"
#include "plq_window.h"

namespace {

// One control of a dialog. The widget belongs to the dialog as its Qt parent. The visibility asked
// for is kept in shown, because the widget's own visibility is also false while the whole dialog
// is hidden.
struct Ctl {
  int id = 0;
  int cls = 0;
  unsigned style = 0;
  QWidget *w = nullptr;
  bool shown = false;
};

class Dlg;

// The process-wide tables. A dialog leaves the map as soon as it is destroyed, although its window
// lives on until the deferred deletion. Dialog and image numbers count up from 1 and are not given
// out again, so an old number finds nothing and 0 can stand for "no image".
struct State {
  std::map<int, Dlg *> dialogs;
  int next = 1;
  int depth = 0;  // procedure calls under way
  std::map<int, QPixmap> images;
  int nextimage = 1;
  QMargins frame;  // frame of the last dialog shown (a hidden dialog has none yet)
};
State s;

// kDebounceMs is the rest after the last size change before the end of resizing is reported.
// kTickMs is the period of a timer without a handler: its events wake a waiting plq_dlgpump, so
// the calling loop regains control about every 50 ms while a dialog exists.
enum { kDebounceMs = 300, kTickMs = 50 };

// The program's font of a font number (plq_window.h).
QFont fontfor(int font) { return *static_cast<const QFont *>(plq_fontobject(font)); }

// Text crosses this interface as UTF-8; null counts as empty.
QString qs(const char *t) { return QString::fromUtf8(t ? t : ""); }

// The frame the window system puts around a dialog: measured on a shown dialog, else the one
// measured last.
QMargins frameof(QWidget *d) {
  if (d->isVisible()) {
    // QRect's right and bottom lie one pixel inside the true edge, but they do so in both
    // rectangles, so the differences need no correction.
    QRect fr = d->frameGeometry(), cg = d->geometry();
    s.frame = QMargins(cg.left() - fr.left(), cg.top() - fr.top(), fr.right() - cg.right(),
                       fr.bottom() - cg.bottom());
  }
  return s.frame;
}

// The window behind a dialog number. Qt events and the signals of the controls all end in send(),
// the one place that calls the dialog procedure; command, vscroll and notify only pack control
// number, code and position into its two parameters.
class Dlg : public QDialog {
 public:
  Dlg(int num, PlqDlgProc proc, QWidget *owner, Qt::WindowFlags f)
      : QDialog(owner, f), num_(num), proc_(proc) {
    tick_.setInterval(kTickMs);
    tick_.start();
    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    // Each size change starts the timer again, so dragging a corner gives many PLQ_WM_SIZE but one
    // PLQ_WM_EXITSIZEMOVE, 300 ms after the last of them.
    QObject::connect(&debounce_, &QTimer::timeout, [this] { send(PLQ_WM_EXITSIZEMOVE, 0, 0); });
  }

  // Answers 0 without calling the procedure during a programmatic change, after plq_dlgdestroy and
  // when there is no procedure. A caller therefore cannot tell a silenced report from one the
  // procedure answered with 0.
  int send(unsigned msg, uint64_t wp, int64_t lp) {
    if (quiet || dead || !proc_) return 0;
    // The procedure may destroy its own dialog. While the depth is above zero plq_dlgpump does not
    // force the pending deletions, so this object is still there when the call returns.
    ++s.depth;
    int r = proc_(num_, msg, wp, lp);
    --s.depth;
    return r;
  }
  // Control number in the low 16 bits, code in the high 16: control 5 with code 2 gives 0x20005.
  void command(int id, int code) {
    send(PLQ_WM_COMMAND, uint64_t(id & 0xFFFF) | (uint64_t(code & 0xFFFF) << 16), 0);
  }
  // The position has only the high 16 bits of wp, which is why plq_dlgsetscroll keeps the range
  // within 0 to 0xFFFF; the control number travels in lp.
  void vscroll(int id, int code, int pos) {
    send(PLQ_WM_VSCROLL, uint64_t(code & 0xFFFF) | (uint64_t(pos & 0xFFFF) << 16), id);
  }
  // The code passes through uint32_t so that a negative one does not spread its sign into the
  // upper half, where the row or column is.
  void notify(int id, int code, int row) {
    send(PLQ_WM_NOTIFY, uint64_t(id), int64_t(uint32_t(code)) | (int64_t(row) << 32));
  }

  // The pointer leads into the vector, so it must not be kept across plq_dlgaddctl, which may move
  // the elements. With a number used twice the control added first is found.
  Ctl *find(int id) {
    for (Ctl &c : ctls)
      if (c.id == id) return &c;
    return nullptr;
  }
  // Focus and key events often belong to an inner widget, such as the line edit inside a combo
  // box, so a descendant counts as its control. 0 when the object belongs to no control.
  int idof(QObject *o) {
    for (Ctl &c : ctls)
      if (c.w == o || (c.w && o && c.w->isAncestorOf(qobject_cast<QWidget *>(o)))) return c.id;
    return 0;
  }

  std::vector<Ctl> ctls;
  unsigned flags = 0;  // PLQ_DLG_* of the creation
  QButtonGroup *group = nullptr;
  // A count and not a flag, since programmatic changes can nest; reports resume when the outermost
  // Quiet ends.
  int quiet = 0;
  // Set by plq_dlgdestroy. From then on dlgof no longer yields the dialog and send is silent,
  // though the object still exists.
  bool dead = false;
  // Set at the end of plq_dlgstart, so moves and size changes while the dialog is built and first
  // shown are not reported.
  bool started = false;
  bool fitpending = true;  // the frame is still to be kept inside the screen's available area

 protected:
  // Once the window manager framed the dialog, its whole frame lies on the screen: moved there,
  // a resizable dialog also made smaller where the screen is smaller (which its procedure takes
  // as a resize by the user).
  void keeponscreen() {
    // Stays pending until plq_fitframe reports success, so every later move or resize event tries
    // again.
    if (fitpending && plq_fitframe(this, (flags & PLQ_DLG_RESIZABLE) != 0)) fitpending = false;
  }

  // Escape arrives as a command of control 2 with code 0. The base class is not called, so the
  // window stays open until the procedure destroys it.
  void reject() override { command(2, 0); }  // Escape
  // QDialog's own accept would hide the window; ending the dialog is left to the procedure.
  void accept() override {}
  void closeEvent(QCloseEvent *e) override {
    // The event is refused, so the close button only asks: the window goes when the procedure
    // answers PLQ_WM_CLOSE with plq_dlgdestroy.
    e->ignore();
    send(PLQ_WM_CLOSE, 0, 0);
  }
  void moveEvent(QMoveEvent *e) override {
    QDialog::moveEvent(e);
    keeponscreen();
    if (started && !quiet) send(PLQ_WM_MOVE, 0, 0);
  }
  void resizeEvent(QResizeEvent *e) override {
    QDialog::resizeEvent(e);
    // Comes before the test of started, so a dialog is fitted to the screen also while
    // plq_dlgstart is still showing it.
    keeponscreen();
    if (!started || quiet) return;
    send(PLQ_WM_SIZE, 0, 0);
    debounce_.start();
  }
  // Watches the controls it was installed on: single-line edits, multi-line edits and lists. Only
  // a single-line edit reports the loss of focus. A key press is withheld from the control when
  // keyfilter returns true.
  bool eventFilter(QObject *o, QEvent *e) override {
    if (e->type() == QEvent::FocusOut) {
      Ctl *c = find(idof(o));
      if (c && c->cls == PLQ_CTL_EDIT && !quiet) command(c->id, PLQ_EN_KILLFOCUS);
    } else if (e->type() == QEvent::KeyPress) {
      return keyfilter(o, static_cast<QKeyEvent *>(e));
    }
    return false;
  }

 private:
  bool keyfilter(QObject *o, QKeyEvent *k) {
    Ctl *c = find(idof(o));
    if (!c) return false;
    // Ctrl with a letter in a multi-selection list is offered to the procedure first, with the
    // modifiers (1 Shift, 2 Ctrl) in the upper half: Ctrl+Shift+A sends 0x30041. The answer -2
    // means it dealt with the key, which then does not reach the list.
    if (c->cls == PLQ_CTL_LIST && (c->style & PLQ_CS_MULTISEL) &&
        (k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) {
      int key = 'A' + (k->key() - Qt::Key_A);
      unsigned mods = (k->modifiers() & Qt::ShiftModifier) ? 1u : 0u;
      mods |= 2u;
      return send(PLQ_WM_VKEYTOITEM, uint64_t(key) | (uint64_t(mods) << 16), c->id) == -2;
    }
    if (c->cls == PLQ_CTL_EDIT && (c->style & PLQ_CS_WANTKEYS)) {
      // The cast holds because makeedit gives the class PLQ_CTL_EDIT a QLineEdit; multi-line edits
      // have a class of their own.
      auto *le = static_cast<QLineEdit *>(c->w);
      if (k->key() == Qt::Key_Tab) {
        le->insert("\t");
        command(c->id, PLQ_EN_CHANGE);
        // Consuming the key keeps Tab from moving the focus to the next control.
        return true;
      }
      // Swallowed, because QDialog would otherwise press its default button on Return.
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true;
    }
    return false;
  }

  int num_;
  PlqDlgProc proc_;
  QTimer tick_, debounce_;
};

// Null for a number never given out as well as for a destroyed dialog; the functions below then do
// nothing or return their empty result.
Dlg *dlgof(int n) {
  auto it = s.dialogs.find(n);
  return it == s.dialogs.end() || it->second->dead ? nullptr : it->second;
}

// Stores the dialog in *d even when the control is not found, and null there when the dialog is
// gone.
Ctl *ctlof(int dlg, int id, Dlg **d = nullptr) {
  Dlg *g = dlgof(dlg);
  if (d) *d = g;
  return g ? g->find(id) : nullptr;
}

// Runs a programmatic change without reports.
struct Quiet {
  // May be null. Otherwise the dialog must outlive the guard, whose destructor lowers the count
  // again.
  Dlg *d;
  explicit Quiet(Dlg *dd) : d(dd) {
    if (d) ++d->quiet;
  }
  ~Quiet() {
    if (d) --d->quiet;
  }
};

QWidget *makeedit(Dlg *d, Ctl &c) {
  if (c.cls == PLQ_CTL_MULTIEDIT) {
    auto *e = new QPlainTextEdit(d);
    e->setReadOnly(c.style & PLQ_CS_READONLY);
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setTabChangesFocus(!(c.style & PLQ_CS_WANTKEYS));
    // The handlers capture the number by value: c refers to a local of plq_dlgaddctl, which is
    // gone when a signal arrives.
    int id = c.id;
    // QPlainTextEdit raises textChanged for setPlainText too, so here only the Quiet guard keeps
    // programmatic changes unreported. The QLineEdit below uses textEdited, which setText does not
    // raise.
    QObject::connect(e, &QPlainTextEdit::textChanged, [d, id] { d->command(id, PLQ_EN_CHANGE); });
    return e;
  }
  auto *e = new QLineEdit(d);
  e->setReadOnly(c.style & PLQ_CS_READONLY);
  e->setFrame(c.style & PLQ_CS_BORDER);
  int id = c.id;
  QObject::connect(e, &QLineEdit::textEdited, [d, id] { d->command(id, PLQ_EN_CHANGE); });
  // A read-only field gets the window's colour behind its text, so it does not look like a field
  // to type in.
  if (c.style & PLQ_CS_READONLY) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
  }
  return e;
}

QWidget *makebutton(Dlg *d, Ctl &c, const QString &text) {
  int id = c.id;
  QAbstractButton *b;
  if (c.cls == PLQ_CTL_CHECK) {
    b = new QCheckBox(text, d);
  } else if (c.cls == PLQ_CTL_RADIO) {
    b = new QRadioButton(text, d);
    // A radio button with PLQ_CS_GROUP opens a new exclusive group and those after it join, so the
    // order of the plq_dlgaddctl calls decides who switches whom off. Four buttons with the style
    // on the first and third form two pairs. The very first radio button opens a group even
    // without the style.
    if ((c.style & PLQ_CS_GROUP) || !d->group) {
      d->group = new QButtonGroup(d);
      d->group->setExclusive(true);
    }
    d->group->addButton(b);
  } else {
    auto *p = new QPushButton(c.cls == PLQ_CTL_IMAGEBUTTON ? QString() : text, d);
    // Push buttons in a QDialog are auto-default unless told otherwise, and the focused one would
    // then take Return from the button marked PLQ_CS_DEFAULT.
    p->setAutoDefault(false);
    p->setDefault(c.style & PLQ_CS_DEFAULT);
    b = p;
  }
  // Raised by a click of the user but not by setChecked, so plq_dlgsetcheck is not reported back.
  QObject::connect(b, &QAbstractButton::clicked, [d, id] { d->command(id, PLQ_BN_CLICKED); });
  return b;
}

QWidget *makelist(Dlg *d, Ctl &c) {
  auto *l = new QListWidget(d);
  int id = c.id;
  l->setSelectionMode((c.style & PLQ_CS_MULTISEL) ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
  l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  l->setHorizontalScrollBarPolicy((c.style & PLQ_CS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
  // Rows run downwards and wrap into a further column at the bottom edge, so this list scrolls
  // sideways and the scroll bar policies set above are reversed.
  if (c.style & PLQ_CS_MULTICOL) {
    l->setFlow(QListView::TopToBottom);
    l->setWrapping(true);
    l->setResizeMode(QListView::Adjust);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  l->setUniformItemSizes(true);
  // Qt raises this for selections made by the program as well; plq_dlgsetcursel and
  // plq_dlgsetrowsel stay silent only through their Quiet guard.
  QObject::connect(l, &QListWidget::itemSelectionChanged,
                   [d, id] { d->command(id, PLQ_LBN_SELCHANGE); });
  QObject::connect(l, &QListWidget::itemDoubleClicked, [d, id] { d->command(id, PLQ_LBN_DBLCLK); });
  // Needed for the Ctrl+letter keys that keyfilter offers to the procedure.
  l->installEventFilter(d);
  return l;
}

QWidget *makelistview(Dlg *d, Ctl &c) {
  auto *t = new QTableWidget(d);
  int id = c.id;
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->hide();
  t->setShowGrid(true);
  t->setWordWrap(false);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  t->setHorizontalScrollBarPolicy((c.style & PLQ_CS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
  t->horizontalHeader()->setSectionsClickable(true);
  t->horizontalHeader()->setHighlightSections(false);
  t->horizontalHeader()->setStretchLastSection(false);
  QObject::connect(t->horizontalHeader(), &QHeaderView::sectionClicked,
                   [d, id](int col) { d->notify(id, PLQ_LVN_COLUMNCLICK, col); });
  QObject::connect(t, &QTableWidget::itemSelectionChanged, [d, id, t] {
    QList<QTableWidgetSelectionRange> r = t->selectedRanges();
    // An emptied selection has no range and is not reported; the procedure hears only of a row
    // that became selected.
    if (!r.isEmpty()) d->notify(id, PLQ_LVN_ITEMCHANGED, r.first().topRow());
  });
  // Qt raises activated on Return or on a click or double click, as the platform's style has it.
  QObject::connect(t, &QTableWidget::activated,
                   [d, id](const QModelIndex &i) { d->notify(id, PLQ_LVN_ITEMACTIVATE, i.row()); });
  return t;
}

// The scroll code of a slider action, -1 for none.
int scrollcode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return PLQ_SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return PLQ_SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return PLQ_SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return PLQ_SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return PLQ_SB_TOP;
    case QAbstractSlider::SliderToMaximum: return PLQ_SB_BOTTOM;
    case QAbstractSlider::SliderMove: return PLQ_SB_THUMBTRACK;
    default: return -1;
  }
}

QWidget *makescroll(Dlg *d, Ctl &c) {
  auto *b = new QScrollBar(Qt::Vertical, d);
  int id = c.id;
  // Using the bar leaves the focus in the control that had it, so an edit field does not report a
  // loss of focus.
  b->setFocusPolicy(Qt::NoFocus);
  // Nothing to scroll until plq_dlgsetscroll gives the range.
  b->setRange(0, 0);
  // The action is reported with the thumb already moved; what the procedure sets stays.
  QObject::connect(b, &QAbstractSlider::actionTriggered, [d, id, b](int action) {
    int code = scrollcode(action);
    // During actionTriggered Qt has moved sliderPosition but not yet value, so value would still
    // give the old place.
    if (code >= 0) d->vscroll(id, code, b->sliderPosition());
  });
  QObject::connect(b, &QAbstractSlider::sliderReleased,
                   [d, id, b] { d->vscroll(id, PLQ_SB_THUMBPOSITION, b->sliderPosition()); });
  return b;
}

QWidget *makeeditcombo(Dlg *d, Ctl &c, const QString &text) {
  auto *cb = new QComboBox(d);
  int id = c.id;
  cb->setEditable(true);
  // Text typed and confirmed with Return does not become a new row; rows come only from
  // plq_dlgaddrow.
  cb->setInsertPolicy(QComboBox::NoInsert);
  // Without a completer the field keeps exactly what was typed.
  cb->setCompleter(nullptr);
  cb->setEditText(text);
  // Raised for a choice by the user only, not by setCurrentIndex.
  QObject::connect(cb, &QComboBox::activated, [d, id] { d->command(id, PLQ_CBN_SELCHANGE); });
  QObject::connect(cb->lineEdit(), &QLineEdit::textEdited,
                   [d, id] { d->command(id, PLQ_CBN_EDITCHANGE); });
  return cb;
}

// The row before which an edit combo box sorts t: case ignored first, then with case.
int sortedrow(const QComboBox *cb, const QString &t) {
  // With the rows "Alpha" and "beta", "Beta" equals "beta" without case, sorts before it with
  // case, and gets row 1. A text equal to a row goes behind it.
  int n = cb->count();
  for (int i = 0; i < n; ++i) {
    QString r = cb->itemText(i);
    int k = QString::compare(t, r, Qt::CaseInsensitive);
    if (k == 0) k = QString::compare(t, r, Qt::CaseSensitive);
    if (k < 0) return i;
  }
  return n;
}

// Makes the widget and connects its signals; place, visibility and the entry in the control list
// are up to plq_dlgaddctl. The text is ignored by classes that show none or get rows later. An
// unknown class gives null.
QWidget *makecontrol(Dlg *d, Ctl &c, const char *text) {
  QString t = qs(text);
  switch (c.cls) {
    case PLQ_CTL_EDIT:
    case PLQ_CTL_MULTIEDIT: {
      QWidget *w = makeedit(d, c);
      if (auto *le = qobject_cast<QLineEdit *>(w))
        le->setText(t);
      else
        static_cast<QPlainTextEdit *>(w)->setPlainText(t);
      // Reports the loss of focus and handles the keys of PLQ_CS_WANTKEYS through the dialog's
      // event filter.
      w->installEventFilter(d);
      return w;
    }
    case PLQ_CTL_STATIC: {
      auto *l = new QLabel(t, d);
      // plq_dlgfaults measures a label's text from the top left corner and relies on this
      // alignment.
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return l;
    }
    case PLQ_CTL_BLACKRECT: {
      auto *f = new QFrame(d);
      QPalette p = f->palette();
      p.setColor(QPalette::Window, Qt::black);
      f->setPalette(p);
      // Without this the widget would not paint its own background and the black would not appear.
      f->setAutoFillBackground(true);
      return f;
    }
    case PLQ_CTL_BUTTON:
    case PLQ_CTL_CHECK:
    case PLQ_CTL_RADIO:
    case PLQ_CTL_IMAGEBUTTON: return makebutton(d, c, t);
    case PLQ_CTL_COMBO: {
      auto *cb = new QComboBox(d);
      int id = c.id;
      QObject::connect(cb, &QComboBox::activated, [d, id] { d->command(id, PLQ_CBN_SELCHANGE); });
      return cb;
    }
    case PLQ_CTL_VSCROLL: return makescroll(d, c);
    case PLQ_CTL_EDITCOMBO: return makeeditcombo(d, c, t);
    case PLQ_CTL_LIST: return makelist(d, c);
    case PLQ_CTL_LISTVIEW: return makelistview(d, c);
    case PLQ_CTL_TAB: {
      // A tab control: the tab strip and the frame of the pages (the page controls are the
      // dialog's own, shown and hidden by the procedure).
      auto *tw = new QTabWidget(d);
      int id = c.id;
      tw->setDocumentMode(false);
      QObject::connect(tw, &QTabWidget::currentChanged,
                       [d, id](int page) { d->notify(id, PLQ_TCN_SELCHANGE, page); });
      return tw;
    }
    case PLQ_CTL_IMAGE: {
      auto *l = new QLabel(d);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return l;
    }
    default: return nullptr;
  }
}

// The height a control takes in the dialog: a drop-down list's height counts its dropped list
// (as in dialog templates), the control itself is only as high as its closed field.
int closedheight(const Ctl &c, int h) {
  // A combo box asked for at 120 pixels whose field needs 24 becomes 24 high; one asked for at 20
  // stays at 20. The widget must already exist, since it is asked for its size.
  if (c.cls != PLQ_CTL_COMBO && c.cls != PLQ_CTL_EDITCOMBO) return h;
  return std::min(h, c.w->sizeHint().height());
}

QPoint centreof(QWidget *w) { return QPoint(w->width() / 2, w->height() / 2); }

// Sends the events directly and not through the queue, so the procedure has been called by the
// time this returns. A double click is press, release, double click, release, as Qt itself
// delivers it. The widget must survive the whole sequence.
void sendclick(QWidget *w, QPoint p, bool dbl, Qt::KeyboardModifiers mods) {
  QPointF lp(p), gp(w->mapToGlobal(p));
  QMouseEvent press(QEvent::MouseButtonPress, lp, gp, Qt::LeftButton, Qt::LeftButton, mods);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent rel(QEvent::MouseButtonRelease, lp, gp, Qt::LeftButton, Qt::NoButton, mods);
  QCoreApplication::sendEvent(w, &rel);
  if (!dbl) return;
  QMouseEvent dc(QEvent::MouseButtonDblClick, lp, gp, Qt::LeftButton, Qt::LeftButton, mods);
  QCoreApplication::sendEvent(w, &dc);
  QMouseEvent rel2(QEvent::MouseButtonRelease, lp, gp, Qt::LeftButton, Qt::NoButton, mods);
  QCoreApplication::sendEvent(w, &rel2);
}

// The Qt key and text of a key name of plq_window.h.
int qtkey(int key, QString *text) {
  struct Map {
    int plq, qt;
  };
  static const Map kMap[] = {
      {PLQ_KEY_UP, Qt::Key_Up},           {PLQ_KEY_DOWN, Qt::Key_Down},
      {PLQ_KEY_LEFT, Qt::Key_Left},       {PLQ_KEY_RIGHT, Qt::Key_Right},
      {PLQ_KEY_HOME, Qt::Key_Home},       {PLQ_KEY_END, Qt::Key_End},
      {PLQ_KEY_PGUP, Qt::Key_PageUp},     {PLQ_KEY_PGDN, Qt::Key_PageDown},
      {PLQ_KEY_DELETE, Qt::Key_Delete},   {PLQ_KEY_RETURN, Qt::Key_Return},
      {PLQ_KEY_ESCAPE, Qt::Key_Escape},   {PLQ_KEY_SHIFT, Qt::Key_Shift},
      {PLQ_KEY_CONTROL, Qt::Key_Control}, {'\t', Qt::Key_Tab},
  };
  for (const Map &m : kMap)
    if (m.plq == key) {
      if (key == '\t') *text = "\t";
      if (key == PLQ_KEY_RETURN) *text = "\r";
      if (key == PLQ_KEY_ESCAPE) *text = QString(QChar(27));
      return m.qt;
    }
  if (key > 0 && key < 128) {
    char c = char(key);
    *text = QString(QChar(c));
    // Qt has one key code per letter, that of the capital, while the text keeps the case: 'a'
    // gives Qt::Key_A with the text "a".
    if (c >= 'a' && c <= 'z') return Qt::Key_A + (c - 'a');
    return c;
  }
  // No such key; the text is left empty, so the event types nothing.
  return 0;
}

void sendkey(QWidget *w, int key, unsigned mods) {
  // In an editable combo box the inner line edit has the keyboard focus, so the key goes there.
  if (auto *cb = qobject_cast<QComboBox *>(w); cb && cb->lineEdit()) w = cb->lineEdit();
  QString text;
  int qk = qtkey(key, &text);
  // With Ctrl (bit 2) a letter is a shortcut and must not carry text that an edit field would
  // insert.
  if (mods & 2) text.clear();
  QKeyEvent press(QEvent::KeyPress, qk, plq_qtmods(mods), text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent rel(QEvent::KeyRelease, qk, plq_qtmods(mods), text);
  QCoreApplication::sendEvent(w, &rel);
}

}  // namespace

int plq_dlgcreate(const char *title, int x, int y, int w, int h, unsigned flags, PlqDlgProc proc) {
  // Widgets cannot exist without the application object.
  if (!qApp) return -1;
  QWidget *owner = (flags & PLQ_DLG_NOOWNER) ? nullptr : static_cast<QWidget *>(plq_mainwidget());
  Qt::WindowFlags f =
      Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (flags & PLQ_DLG_TOOLWINDOW) f = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (flags & PLQ_DLG_MODELESS) f |= Qt::WindowMinimizeButtonHint;
  if (!owner) f |= Qt::Window;
  // Only the number leaves this function. The dialog stays hidden while controls are added, until
  // plq_dlgstart.
  int num = s.next++;
  Dlg *d = new Dlg(num, proc, owner, f);
  d->setModal(false);
  d->flags = flags;
  // Without a main window the dialog has no owner whatever was asked for, and plq_dlginfo reports
  // it so.
  if (!owner) d->flags |= PLQ_DLG_NOOWNER;
  d->setWindowTitle(qs(title));
  d->setSizeGripEnabled(false);
  d->move(x, y);
  d->resize(w, h);
  // Sets minimum and maximum to the same size, by which plq_dlgsetplacement later recognises a
  // dialog that keeps its size.
  if (!(flags & PLQ_DLG_RESIZABLE)) d->setFixedSize(w, h);
  s.dialogs[num] = d;
  return num;
}

int plq_dlgaddctl(int dlg, int id, int cls, unsigned style, int x, int y, int w, int h,
                  const char *text) {
  Dlg *d = dlgof(dlg);
  if (!d) return -1;
  // Filling a new widget can raise its change signals, which must not reach the procedure.
  Quiet q(d);
  Ctl c;
  c.id = id;
  c.cls = cls;
  c.style = style;
  c.w = makecontrol(d, c, text);
  if (!c.w) return -1;
  // A width or height of zero or less becomes one pixel, and a combo box shrinks to its closed
  // field.
  c.w->setGeometry(x, y, w > 0 ? w : 1, closedheight(c, h > 0 ? h : 1));
  c.w->setEnabled(!(style & PLQ_CS_DISABLED));
  c.shown = style & PLQ_CS_VISIBLE;
  // Set explicitly, because Qt leaves a child hidden that is added to a window already shown.
  c.w->setVisible(c.shown);
  d->ctls.push_back(c);
  return 0;
}

void plq_dlgstart(int dlg) {
  Dlg *d = dlgof(dlg);
  if (!d) return;
  // The procedure fills the controls before the window appears. Its answer decides below whether
  // the focus is placed here.
  int r = d->send(PLQ_WM_INITDIALOG, 0, 0);
  // Looked up again, since the procedure may have destroyed the dialog while it was being
  // initialised.
  d = dlgof(dlg);
  if (!d) return;
  {
    Quiet q(d);
    d->show();
    if (QGuiApplication::platformName() != "offscreen") {  // not supported there
      d->raise();
      d->activateWindow();
    }
    // A nonzero answer puts the focus on the first control, in the order of creation, that is
    // shown, enabled and able to take it. With 0 the focus is left as the procedure set it.
    if (r) {
      for (Ctl &c : d->ctls)
        if (c.shown && c.w->isEnabled() && c.w->focusPolicy() != Qt::NoFocus &&
            c.cls != PLQ_CTL_STATIC && c.cls != PLQ_CTL_BLACKRECT && c.cls != PLQ_CTL_IMAGE) {
          c.w->setFocus(Qt::OtherFocusReason);
          break;
        }
    }
    // Handles the first show, move and size events while the guard still holds, so they are not
    // taken for actions of the user.
    QCoreApplication::processEvents();
  }
  d->started = true;
}

// The number stops working first, then the reports, then the window disappears; hiding it can
// raise focus events, which must find it dead. Deletion waits because the call may come from a
// signal of one of its own controls. A second call finds no entry and does nothing.
void plq_dlgdestroy(int dlg) {
  auto it = s.dialogs.find(dlg);
  if (it == s.dialogs.end()) return;
  Dlg *d = it->second;
  s.dialogs.erase(it);
  d->dead = true;
  d->hide();
  d->deleteLater();
}

int plq_dlgexists(int dlg) { return dlgof(dlg) != nullptr; }

int plq_dlginfo(int dlg, std::string *title, unsigned *flags) {
  Dlg *d = dlgof(dlg);
  if (!d) return -1;
  *title = d->windowTitle().toStdString();
  *flags = d->flags;
  return 0;
}

void plq_dlgpump(int wait) {
  if (!qApp) return;
  // With wait this blocks until something happens, at the latest the tick timer of a dialog.
  QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
  // Takes in the events that those just handled have caused, so the caller sees their outcome.
  if (wait) QCoreApplication::processEvents();
  // Qt leaves deleteLater objects to a running event loop, and these dialogs have none, so the
  // deletion is forced here. Inside a procedure call it must wait, as a function further up the
  // stack may still use its dialog.
  if (s.depth == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void plq_dlgplacement(int dlg, PlqRect *normal, int *show) {
  Dlg *d = dlgof(dlg);
  *normal = PlqRect{};
  *show = PLQ_SW_NORMAL;
  if (!d) return;
  // For a maximized or minimized dialog the size it returns to is meant, not the present one.
  QRect g = d->isVisible() && d->normalGeometry().isValid() ? d->normalGeometry() : d->geometry();
  // The result is the outer frame with right and bottom exclusive. A client area at 104, 130 of
  // 300 x 200 with margins of 4 and 30 at the top gives 100, 100, 408, 334.
  QMargins m = frameof(d);
  *normal = PlqRect{g.left() - m.left(), g.top() - m.top(), g.right() + 1 + m.right(),
                    g.bottom() + 1 + m.bottom()};
  if (d->isMinimized())
    *show = PLQ_SW_MINIMIZED;
  else if (d->isMaximized())
    *show = PLQ_SW_MAXIMIZED;
}

void plq_dlgsetplacement(int dlg, const PlqRect &n, int show) {
  Dlg *d = dlgof(dlg);
  if (!d) return;
  QMargins m = frameof(d);
  Quiet q(d);
  // The reverse of plq_dlgplacement: 408 - 100 - 4 - 4 gives the client width 300 again. A hidden
  // dialog uses the margins measured last.
  int w = n.right - n.left - m.left() - m.right(), h = n.bottom - n.top - m.top() - m.bottom();
  // A dialog of fixed size takes only the position.
  if (d->minimumSize() == d->maximumSize()) {
    w = d->width();
    h = d->height();
  }
  // Set before maximizing, so this is the place the window returns to afterwards.
  d->setGeometry(n.left + m.left(), n.top + m.top(), w, h);
  if (show == PLQ_SW_MAXIMIZED)
    d->showMaximized();
  else if (show == PLQ_SW_MINIMIZED)
    d->showMinimized();
}

void plq_dlgclientsize(int dlg, int *w, int *h) {
  Dlg *d = dlgof(dlg);
  *w = d ? d->width() : 0;
  *h = d ? d->height() : 0;
}

void plq_dlgframe(int *w, int *h) {
  // Measures the visible dialogs anew; frameof stores each result in s.frame, so the one with the
  // highest number stays.
  for (auto &kv : s.dialogs)
    if (!kv.second->dead && kv.second->isVisible()) frameof(kv.second);
  // Before the first dialog is shown the main window's frame, which the same window manager
  // drew, stands for a dialog's (a first dialog's title bar then lies on the screen too).
  if (s.frame.isNull())
    if (auto *m = static_cast<QWidget *>(plq_mainwidget()); m && m->isVisible()) {
      QRect fr = m->frameGeometry(), cg = m->geometry();
      *w = fr.width() - cg.width();
      *h = fr.height() - cg.height();
      return;
    }
  *w = s.frame.left() + s.frame.right();
  *h = s.frame.top() + s.frame.bottom();
}

void plq_dlgraise(int dlg) {
  if (Dlg *d = dlgof(dlg)) {
    if (QGuiApplication::platformName() != "offscreen") {  // not supported there
      d->raise();
      d->activateWindow();
    }
  }
}

void plq_dlgsetfont(int dlg, int id, int font) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  c->w->setFont(fontfor(font));
  if (c->cls == PLQ_CTL_LIST || c->cls == PLQ_CTL_LISTVIEW) {
    // Rows as high as the font's line.
    if (auto *t = qobject_cast<QTableWidget *>(c->w))
      t->verticalHeader()->setDefaultSectionSize(QFontMetrics(t->font()).height() + 2);
  }
}

void plq_dlgsettext(int dlg, int id, const char *text) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  QString t = qs(text);
  // The widget's actual type decides. A control with no settable text, such as a list, a scroll
  // bar or a drop-down list that is not editable, is left alone.
  if (auto *le = qobject_cast<QLineEdit *>(c->w)) {
    le->setText(t);
    le->setCursorPosition(0);  // shown from its start
  } else if (auto *pe = qobject_cast<QPlainTextEdit *>(c->w)) {
    // Qt separates lines by "\n" alone. plq_dlggettext puts the carriage return back, so "a\r\nb"
    // comes out as it went in.
    t.remove('\r');
    pe->setPlainText(t);
  } else if (auto *l = qobject_cast<QLabel *>(c->w)) {
    l->setText(t);
  } else if (auto *b = qobject_cast<QAbstractButton *>(c->w)) {
    b->setText(t);
  } else if (auto *cb = qobject_cast<QComboBox *>(c->w); cb && cb->isEditable()) {
    // Makes the row with exactly this text current, or none. The text is set afterwards because
    // choosing no row empties the field.
    cb->setCurrentIndex(cb->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive));
    cb->setEditText(t);
    cb->lineEdit()->setCursorPosition(0);
  }
}

std::string plq_dlggettext(int dlg, int id) {
  Ctl *c = ctlof(dlg, id);
  if (!c) return {};
  QString t;
  if (auto *le = qobject_cast<QLineEdit *>(c->w)) {
    t = le->text();
  } else if (auto *pe = qobject_cast<QPlainTextEdit *>(c->w)) {
    t = pe->toPlainText();
    t.replace("\n", "\r\n");
  } else if (auto *l = qobject_cast<QLabel *>(c->w)) {
    t = l->text();
  } else if (auto *b = qobject_cast<QAbstractButton *>(c->w)) {
    t = b->text();
  } else if (auto *cb = qobject_cast<QComboBox *>(c->w)) {
    t = cb->currentText();
  }
  return t.toStdString();
}

void plq_dlgsetlimit(int dlg, int id, int bytes) {
  Ctl *c = ctlof(dlg, id);
  if (!c) return;
  // Zero or less restores QLineEdit's own default of 32767; a multi-line edit is not limited.
  if (auto *le = qobject_cast<QLineEdit *>(c->w)) le->setMaxLength(bytes > 0 ? bytes : 32767);
}

void plq_dlgsetselection(int dlg, int id, int start, int len) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  if (auto *le = qobject_cast<QLineEdit *>(c->w)) {
    int n = int(le->text().size());
    if (start < 0) start = 0;
    if (start > n) start = n;
    // A negative length means up to the end, and a longer one is cut: in a text of 5, start 3 with
    // length 10 selects 2.
    if (len < 0 || start + len > n) len = n - start;
    le->setSelection(start, len);
  } else if (auto *pe = qobject_cast<QPlainTextEdit *>(c->w)) {
    QTextCursor cur = pe->textCursor();
    // In a multi-line edit a negative length selects the whole text, whatever start says.
    if (len < 0) {
      cur.select(QTextCursor::Document);
    } else {
      cur.setPosition(start);
      cur.setPosition(start + len, QTextCursor::KeepAnchor);
    }
    pe->setTextCursor(cur);
  }
}

int plq_dlgcaret(int dlg, int id) {
  Ctl *c = ctlof(dlg, id);
  if (!c) return 0;
  if (auto *le = qobject_cast<QLineEdit *>(c->w)) return le->cursorPosition();
  if (auto *pe = qobject_cast<QPlainTextEdit *>(c->w)) return pe->textCursor().position();
  return 0;
}

void plq_dlgsettooltip(int dlg, int id, const char *text) {
  if (Ctl *c = ctlof(dlg, id)) c->w->setToolTip(qs(text));
}

void plq_dlgsetcheck(int dlg, int id, int on) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  if (auto *b = qobject_cast<QAbstractButton *>(c->w)) b->setChecked(on != 0);
}

int plq_dlggetcheck(int dlg, int id) {
  Ctl *c = ctlof(dlg, id);
  auto *b = c ? qobject_cast<QAbstractButton *>(c->w) : nullptr;
  return b && b->isChecked() ? 1 : 0;
}

void plq_dlgshowctl(int dlg, int id, int show) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  // Recorded for plq_dlgisvisible and for the layout check, which looks only at controls marked as
  // shown.
  c->shown = show != 0;
  c->w->setVisible(c->shown);
}

void plq_dlgenable(int dlg, int id, int on) {
  if (Ctl *c = ctlof(dlg, id)) c->w->setEnabled(on != 0);
}

void plq_dlgsetfocus(int dlg, int id) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  // An edit field that loses the focus by this call sends no PLQ_EN_KILLFOCUS; plq_dlgsynthfocus
  // has no such guard and lets it through.
  Quiet q(d);
  c->w->setFocus(Qt::OtherFocusReason);
}

int plq_dlgfocus(int dlg) {
  Dlg *d = dlgof(dlg);
  if (!d) return 0;
  // Qt remembers this widget for each window, so there is an answer even when the dialog is not
  // the active window.
  QWidget *f = d->focusWidget();
  return f ? d->idof(f) : 0;
}

void plq_dlgsetrect(int dlg, int id, int x, int y, int w, int h) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  c->w->setGeometry(x, y, w > 0 ? w : 1, closedheight(*c, h > 0 ? h : 1));
}

int plq_dlgrect(int dlg, int id, PlqRect *r) {
  Ctl *c = ctlof(dlg, id);
  if (!c) return -1;
  // QRect's right edge is inclusive, the result's exclusive: a control at x 10 with width 50 gives
  // left 10 and right 60.
  QRect g = c->w->geometry();
  *r = PlqRect{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
  return 0;
}

int plq_dlgisvisible(int dlg, int id) {
  Ctl *c = ctlof(dlg, id);
  // The state asked for, not what is on the screen, so it is 1 also while the dialog itself is
  // hidden.
  return c && c->shown ? 1 : 0;
}

void plq_dlgclearrows(int dlg, int id) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  // A list view loses its lines but keeps its columns. Deleting a tab's page removes the tab as
  // well, which is what ends the loop.
  if (auto *l = qobject_cast<QListWidget *>(c->w))
    l->clear();
  else if (auto *cb = qobject_cast<QComboBox *>(c->w))
    cb->clear();
  else if (auto *t = qobject_cast<QTableWidget *>(c->w))
    t->setRowCount(0);
  else if (auto *tw = qobject_cast<QTabWidget *>(c->w))
    while (tw->count()) delete tw->widget(0);
}

void plq_dlgaddrow(int dlg, int id, const char *text) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  QString t = qs(text);
  if (auto *l = qobject_cast<QListWidget *>(c->w))
    l->addItem(t);
  else if (auto *cb = qobject_cast<QComboBox *>(c->w); cb && cb->isEditable()) {
    // The edit field keeps its text (the first row would otherwise become current).
    QString edit = cb->currentText();
    // Negative when the field holds typed text belonging to no row; only then must the text be put
    // back, since otherwise the current row keeps it.
    int cur = cb->currentIndex();
    // Rows of an edit combo box are sorted, so a new one can shift the numbers of those behind it.
    cb->insertItem(sortedrow(cb, t), t);
    if (cur < 0) {
      cb->setCurrentIndex(-1);
      cb->setEditText(edit);
    }
  } else if (auto *cb = qobject_cast<QComboBox *>(c->w))
    cb->addItem(t);
  else if (auto *tw = qobject_cast<QTabWidget *>(c->w))
    tw->addTab(new QWidget, t);
}

int plq_dlgrowcount(int dlg, int id) {
  Ctl *c = ctlof(dlg, id);
  if (!c) return 0;
  if (auto *l = qobject_cast<QListWidget *>(c->w)) return l->count();
  if (auto *cb = qobject_cast<QComboBox *>(c->w)) return cb->count();
  if (auto *t = qobject_cast<QTableWidget *>(c->w)) return t->rowCount();
  if (auto *tw = qobject_cast<QTabWidget *>(c->w)) return tw->count();
  return 0;
}

std::string plq_dlgrowtext(int dlg, int id, int row) {
  Ctl *c = ctlof(dlg, id);
  if (!c || row < 0) return {};
  if (auto *l = qobject_cast<QListWidget *>(c->w))
    return row < l->count() ? l->item(row)->text().toStdString() : std::string();
  if (auto *cb = qobject_cast<QComboBox *>(c->w)) return cb->itemText(row).toStdString();
  if (auto *t = qobject_cast<QTableWidget *>(c->w)) {
    // Only the first column is read; a cell that was never filled gives an empty text.
    QTableWidgetItem *it = row < t->rowCount() ? t->item(row, 0) : nullptr;
    return it ? it->text().toStdString() : std::string();
  }
  if (auto *tw = qobject_cast<QTabWidget *>(c->w)) return tw->tabText(row).toStdString();
  return {};
}

void plq_dlgsetcursel(int dlg, int id, int row) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  if (auto *l = qobject_cast<QListWidget *>(c->w)) {
    l->clearSelection();
    // A row outside the list removes both the selection and the current row.
    if (row >= 0 && row < l->count()) {
      l->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
      l->setCurrentRow(-1, QItemSelectionModel::Clear);
    }
  } else if (auto *cb = qobject_cast<QComboBox *>(c->w)) {
    cb->setCurrentIndex(row);
  } else if (auto *t = qobject_cast<QTableWidget *>(c->w)) {
    t->clearSelection();
    if (row >= 0 && row < t->rowCount()) t->selectRow(row);
  } else if (auto *tw = qobject_cast<QTabWidget *>(c->w)) {
    tw->setCurrentIndex(row);
  }
}

int plq_dlgcursel(int dlg, int id) {
  Ctl *c = ctlof(dlg, id);
  if (!c) return -1;
  if (auto *l = qobject_cast<QListWidget *>(c->w)) {
    // Goes by the selection and not by the current row, so a row that merely has the keyboard
    // focus does not count. With several rows selected it is the first that Qt lists.
    QList<QListWidgetItem *> sel = l->selectedItems();
    return sel.isEmpty() ? -1 : l->row(sel.first());
  }
  if (auto *cb = qobject_cast<QComboBox *>(c->w)) return cb->currentIndex();
  if (auto *t = qobject_cast<QTableWidget *>(c->w)) {
    QList<QTableWidgetSelectionRange> r = t->selectedRanges();
    return r.isEmpty() ? -1 : r.first().topRow();
  }
  if (auto *tw = qobject_cast<QTabWidget *>(c->w)) return tw->currentIndex();
  return -1;
}

void plq_dlgsetrowsel(int dlg, int id, int row, int on) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  Quiet q(d);
  if (auto *l = qobject_cast<QListWidget *>(c->w))
    if (row >= 0 && row < l->count()) l->item(row)->setSelected(on != 0);
}

int plq_dlgrowsel(int dlg, int id, int row) {
  Ctl *c = ctlof(dlg, id);
  auto *l = c ? qobject_cast<QListWidget *>(c->w) : nullptr;
  return l && row >= 0 && row < l->count() && l->item(row)->isSelected() ? 1 : 0;
}

void plq_dlgsettop(int dlg, int id, int row) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c || row < 0) return;
  Quiet q(d);
  if (auto *l = qobject_cast<QListWidget *>(c->w)) {
    if (row < l->count()) l->scrollToItem(l->item(row), QAbstractItemView::PositionAtTop);
  } else if (auto *t = qobject_cast<QTableWidget *>(c->w)) {
    if (row < t->rowCount() && t->item(row, 0))
      t->scrollToItem(t->item(row, 0), QAbstractItemView::PositionAtTop);
  }
}

int plq_dlgtop(int dlg, int id) {
  Ctl *c = ctlof(dlg, id);
  auto *v = c ? qobject_cast<QAbstractItemView *>(c->w) : nullptr;
  if (!v) return -1;
  QModelIndex i = v->indexAt(QPoint(2, 2));
  // The probe just inside the top left corner can miss every row; then row 0 is reported if there
  // are rows at all, else -1.
  return i.isValid() ? i.row() : (v->model()->rowCount() ? 0 : -1);
}

void plq_dlgsetcolwidth(int dlg, int id, int pixels) {
  Ctl *c = ctlof(dlg, id);
  auto *l = c ? qobject_cast<QListWidget *>(c->w) : nullptr;
  if (!l || pixels <= 0) return;
  // The grid gives each column of a multi-column list the same width, and each row the font's
  // height plus one pixel.
  l->setGridSize(QSize(pixels, QFontMetrics(l->font()).height() + 1));
}

void plq_dlgaddcolumn(int dlg, int id, const char *title, int width) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  auto *t = c ? qobject_cast<QTableWidget *>(c->w) : nullptr;
  if (!t) return;
  Quiet q(d);
  // Columns are appended at the right. They have to exist before plq_dlgsetcell fills them, as it
  // skips a column beyond the last.
  int n = t->columnCount();
  t->setColumnCount(n + 1);
  auto *h = new QTableWidgetItem(qs(title));
  h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  t->setHorizontalHeaderItem(n, h);
  t->setColumnWidth(n, width);
}

int plq_dlgcolumnwidth(int dlg, int id, int column) {
  Ctl *c = ctlof(dlg, id);
  auto *t = c ? qobject_cast<QTableWidget *>(c->w) : nullptr;
  return t && column >= 0 && column < t->columnCount() ? t->columnWidth(column) : 0;
}

int plq_dlgaddline(int dlg, int id, const char *text) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  auto *t = c ? qobject_cast<QTableWidget *>(c->w) : nullptr;
  if (!t) return -1;
  Quiet q(d);
  int n = t->rowCount();
  t->insertRow(n);
  // The first line of a list view without columns needs one to stand in.
  if (t->columnCount() < 1) t->setColumnCount(1);
  t->setItem(n, 0, new QTableWidgetItem(qs(text)));
  // The new line's number, which plq_dlgsetcell takes for the further columns.
  return n;
}

void plq_dlgsetcell(int dlg, int id, int line, int column, const char *text) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  auto *t = c ? qobject_cast<QTableWidget *>(c->w) : nullptr;
  if (!t || line < 0 || line >= t->rowCount() || column < 0) return;
  Quiet q(d);
  if (column >= t->columnCount()) return;  // cells beyond the columns are not shown
  // The table owns its items and deletes the one this replaces.
  t->setItem(line, column, new QTableWidgetItem(qs(text)));
}

void plq_dlgsetscroll(int dlg, int id, int min, int max, int page) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  auto *b = c ? qobject_cast<QScrollBar *>(c->w) : nullptr;
  if (!b) return;
  Quiet q(d);
  // The bounds fit the 16 bits that vscroll has for a position: a maximum of 70000 becomes 65535,
  // and one below the minimum gives an empty range.
  min = std::clamp(min, 0, 0xFFFF);
  b->setRange(min, std::clamp(max, min, 0xFFFF));
  b->setPageStep(std::max(1, page));
  b->setSingleStep(1);
}

void plq_dlgsetscrollpos(int dlg, int id, int pos) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  auto *b = c ? qobject_cast<QScrollBar *>(c->w) : nullptr;
  if (!b) return;
  Quiet q(d);
  // Qt holds the value within the range. It raises no slider action, so the procedure is not told.
  b->setValue(pos);
}

int plq_dlgscrollpos(int dlg, int id) {
  Ctl *c = ctlof(dlg, id);
  auto *b = c ? qobject_cast<QScrollBar *>(c->w) : nullptr;
  return b ? b->value() : -1;
}

std::vector<std::string> plq_fontfamilies(int fixed, int proportional) {
  std::vector<std::string> out;
  if (!qApp) return out;
  for (const QString &f : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(f)) continue;
    // Each family is judged by one of the two flags, fixed-pitch fonts by the first and the rest
    // by the second; with both set all public families are listed.
    if (QFontDatabase::isFixedPitch(f) ? fixed : proportional) out.push_back(f.toStdString());
  }
  return out;
}

int plq_imageload(const char *path, int w, int h) {
  QImage img;
  if (!qApp || !path || !img.load(QString::fromUtf8(path))) return 0;
  // Stretched to exactly this size without keeping the aspect; if either measure is zero or less
  // the picture keeps its own size.
  if (w > 0 && h > 0) img = img.scaled(w, h);
  int n = s.nextimage++;
  s.images[n] = QPixmap::fromImage(img);
  return n;
}

int plq_imagefrompixels(const uint32_t *pixels, int w, int h) {
  if (!qApp || !pixels || w <= 0 || h <= 0) return 0;
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    std::memcpy(img.scanLine(y), pixels + size_t(y) * size_t(w), size_t(w) * 4);
  int n = s.nextimage++;
  s.images[n] = QPixmap::fromImage(img);
  return n;
}

// A control already showing the picture keeps it, since it holds its own reference to the pixels.
void plq_imagefree(int image) { s.images.erase(image); }

void plq_dlgsetimage(int dlg, int id, int image) {
  Ctl *c = ctlof(dlg, id);
  if (!c) return;
  auto it = s.images.find(image);
  // An unknown or freed number gives an empty picture, which clears the control.
  QPixmap pm = it == s.images.end() ? QPixmap() : it->second;
  if (auto *l = qobject_cast<QLabel *>(c->w)) {
    // A picture larger than its control (a preview drawn in text cells, a control the dialog's
    // fitting to the screen made smaller) is shown whole, scaled down with its aspect kept.
    if (!pm.isNull() && (pm.width() > l->width() || pm.height() > l->height()))
      pm = pm.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    l->setPixmap(pm);
  } else if (auto *b = qobject_cast<QPushButton *>(c->w)) {
    b->setIcon(QIcon(pm));
    b->setIconSize(pm.size());
  }
}

int plq_dlggrab(int dlg, std::vector<uint32_t> *pixels, int *w, int *h) {
  Dlg *d = dlgof(dlg);
  if (!d) return -1;
  // The dialog is drawn into the image rather than read from the screen, so windows lying over it
  // do not show.
  QImage img = d->grab().toImage().convertToFormat(QImage::Format_RGB32);
  *w = img.width();
  *h = img.height();
  pixels->resize(size_t(*w) * size_t(*h));
  for (int y = 0; y < *h; ++y)
    std::memcpy(pixels->data() + size_t(y) * size_t(*w), img.constScanLine(y), size_t(*w) * 4);
  return 0;
}

int plq_setclipboardtext(const char *text) {
  if (!qApp || !QGuiApplication::clipboard()) return -1;
  QGuiApplication::clipboard()->setText(qs(text));
  return 0;
}

// --- Synthesized input -------------------------------------------------------------------------

void plq_dlgsynthclick(int dlg, int id) {
  if (Ctl *c = ctlof(dlg, id)) sendclick(c->w, centreof(c->w), false, Qt::NoModifier);
}

void plq_dlgsynthfocus(int dlg, int id) {
  Dlg *d;
  Ctl *c = ctlof(dlg, id, &d);
  if (!c) return;
  QWidget *old = d->focusWidget();
  // Already focused: no events, hence no report of a lost focus.
  if (old == c->w) return;
  c->w->setFocus(Qt::TabFocusReason);
  // Without an active window the window system delivers no focus events: send them.
  if (QApplication::focusWidget() != c->w) {
    if (old) {
      // Passes through the event filter like a real one, so an edit field that is left reports
      // PLQ_EN_KILLFOCUS.
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QCoreApplication::sendEvent(old, &out);
    }
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(c->w, &in);
  }
}

void plq_dlgsynthtype(int dlg, int id, const char *text) {
  plq_dlgsynthfocus(dlg, id);
  for (const char *p = text ? text : ""; *p; ++p) {
    // Looked up for each character, because the procedure called by the last one may have
    // destroyed the dialog. Text goes byte by byte, and bytes from 128 up have no key in qtkey and
    // type nothing.
    Ctl *c = ctlof(dlg, id);
    if (!c) return;
    sendkey(c->w, *p == '\n' ? int(PLQ_KEY_RETURN) : int(static_cast<unsigned char>(*p)), 0);
  }
}

void plq_dlgsynthkey(int dlg, int id, int key, unsigned mods) {
  Dlg *d = dlgof(dlg);
  if (!d) return;
  Ctl *c = ctlof(dlg, id);
  // When the control is not found the key goes to the dialog itself, where Escape for instance
  // ends in reject().
  sendkey(c ? c->w : static_cast<QWidget *>(d), key, mods);
}

void plq_dlgsynthrow(int dlg, int id, int row, int dblclick, unsigned mods) {
  Ctl *c = ctlof(dlg, id);
  auto *v = c ? qobject_cast<QAbstractItemView *>(c->w) : nullptr;
  if (!v || row < 0 || row >= v->model()->rowCount()) return;
  QModelIndex i = v->model()->index(row, 0);
  // Brought into view first, since the click is aimed at the row's place in the viewport, the
  // inner widget that takes an item view's mouse events.
  v->scrollTo(i);
  sendclick(v->viewport(), v->visualRect(i).center(), dblclick != 0, plq_qtmods(mods));
}

void plq_dlgsynthcolumn(int dlg, int id, int column) {
  Ctl *c = ctlof(dlg, id);
  auto *t = c ? qobject_cast<QTableWidget *>(c->w) : nullptr;
  if (!t || column < 0 || column >= t->columnCount()) return;
  QHeaderView *hv = t->horizontalHeader();
  // The middle of the header section: one that starts at 80 and is 60 wide is clicked at 110.
  QPoint p(hv->sectionViewportPosition(column) + hv->sectionSize(column) / 2, hv->height() / 2);
  sendclick(hv->viewport(), p, false, Qt::NoModifier);
}

void plq_dlgsynthtab(int dlg, int id, int page) {
  Ctl *c = ctlof(dlg, id);
  auto *tw = c ? qobject_cast<QTabWidget *>(c->w) : nullptr;
  if (!tw || page < 0 || page >= tw->count()) return;
  QTabBar *tb = tw->tabBar();
  sendclick(tb, tb->tabRect(page).center(), false, Qt::NoModifier);
}

void plq_dlgsynthcombo(int dlg, int id, int row) {
  Ctl *c = ctlof(dlg, id);
  auto *cb = c ? qobject_cast<QComboBox *>(c->w) : nullptr;
  if (!cb || row < 0 || row >= cb->count()) return;
  // The entry chosen from the opened list: the box takes it and reports the user's choice.
  cb->setCurrentIndex(row);
  // setCurrentIndex does not raise activated, so without this line the procedure would not hear of
  // the choice.
  emit cb->activated(row);
}

void plq_dlgsynthscroll(int dlg, int id, int code, int pos) {
  Ctl *c = ctlof(dlg, id);
  auto *b = c ? qobject_cast<QScrollBar *>(c->w) : nullptr;
  if (b) plq_scrollbaraction(b, code, pos);
}

void plq_dlgsynthclose(int dlg) {
  if (Dlg *d = dlgof(dlg)) {
    // closeEvent refuses it and sends PLQ_WM_CLOSE, just as for the close button.
    QCloseEvent ev;
    QCoreApplication::sendEvent(d, &ev);
  }
}

void plq_dlgsynthresize(int dlg, int w, int h) {
  // No Quiet guard here: the procedure takes the change as a resize by the user.
  if (Dlg *d = dlgof(dlg)) d->resize(w, h);
}

// ---- Layout check ----------------------------------------------------------------------------

namespace {

// The text a control shows, its "&" accelerator marks dropped ("&&" stays one "&").
QString showntext(const Ctl &c) {
  QString t;
  if (auto *b = qobject_cast<QAbstractButton *>(c.w))
    t = b->text();
  else if (auto *l = qobject_cast<QLabel *>(c.w))
    t = l->text();
  QString out;
  for (int i = 0; i < t.size(); ++i) {
    // Steps over the mark and copies what follows it: "&Save" gives "Save". A "&" at the very end
    // marks nothing and stays.
    if (t[i] == '&' && i + 1 < t.size()) ++i;
    out += t[i];
  }
  return out;
}

// The size Qt asks for a drop-down list (an edit combo box when editable) in font showing the
// rows: the widest row's text with the style's frame, margins and arrow (QComboBox's own size
// hint, which every row counts for, as each may be the one the field shows).
QSize combohint(const QFont &font, bool editable, const QStringList &rows) {
  QComboBox cb;
  cb.setFont(font);
  cb.addItems(rows);
  // Made editable only now: the box keeps the size hint it first computes, and turning editable
  // computes it (before the rows, it would be that of an empty box).
  cb.setEditable(editable);
  return cb.sizeHint();
}

// "W x H at X, Y" of a rectangle.
std::string geometry(const QRect &r) {
  return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " +
         std::to_string(r.left()) + ", " + std::to_string(r.top());
}

}  // namespace

// Returns one sentence per layout fault, none when all is well or the dialog does not exist. A
// single pass over the shown controls checks each text against its box, the box against the dialog
// and against earlier boxes. Divider lines and tab pages are only gathered there, because they may
// be created after the texts that touch them; the last loop compares them.
std::vector<std::string> plq_dlgfaults(int dlg, int maxw, int maxh,
                                       const std::function<std::string(int id)> &name) {
  std::vector<std::string> out;
  Dlg *d = dlgof(dlg);
  if (!d) return out;
  auto named = [&](int id) { return name ? name(id) : std::to_string(id); };
  int fw = 0, fh = 0;
  plq_dlgframe(&fw, &fh);
  const int cw = d->width(), ch = d->height();
  // The limit is for the whole window, so the frame is added to the client area.
  if (cw + fw > maxw || ch + fh > maxh)
    out.push_back("dialog " + std::to_string(cw + fw) + " x " + std::to_string(ch + fh) +
                  " larger than the screen " + std::to_string(maxw) + " x " + std::to_string(maxh));
  struct Box {
    int id;
    QRect r;
  };
  std::vector<Box> boxes;
  std::vector<Box> lines, texts, pages;  // divider lines, what shows text, tab controls' pages
  const int tabframe = 2;                // pixels of a tab page's frame along its edges
  for (const Ctl &c : d->ctls) {
    // Controls of a tab page that is not showing are skipped; each page has to be checked while it
    // is shown.
    if (!c.shown || !c.w) continue;
    const QRect r = c.w->geometry();
    const QString text = showntext(c);
    const QFontMetrics fm(c.w->font());
    // A text of several lines: its widest line.
    int tw = 0;
    for (const QString &line : text.split('\n')) tw = std::max(tw, fm.horizontalAdvance(line));
    QRect extent = r;
    QRect textextent = r;  // what a divider line must not pass over (a label: extent)
    switch (c.cls) {
      case PLQ_CTL_STATIC:
        // A text is cut at its control's edges.
        if (tw > r.width()) out.push_back(named(c.id) + " narrower than its text");
        // Every line break costs one line spacing and the last line its height: three lines with
        // spacing 16 and height 15 need 47 pixels.
        if (text.contains('\n') &&
            int(text.count('\n')) * fm.lineSpacing() + fm.height() > r.height())
          out.push_back(named(c.id) + " lower than its text");
        // What a user sees of a label is its text, from the top left (the control is
        // transparent): its box beyond the text's lines covers nothing.
        extent.setWidth(std::min(r.width(), std::max(tw, 1)));
        if (!text.isEmpty())
          extent.setHeight(
              std::min(r.height(), int(text.count('\n')) * fm.lineSpacing() + fm.height()));
        break;
      case PLQ_CTL_BUTTON:
        // A button's face: its text with the style's margins, and a whole line of it in height.
        if (tw + 6 > r.width()) out.push_back(named(c.id) + " narrower than its text");
        if (!text.isEmpty() && fm.height() + 4 > r.height())
          out.push_back(named(c.id) + " lower than its text");
        break;
      case PLQ_CTL_CHECK:
      case PLQ_CTL_RADIO: {
        const QSize need = c.w->sizeHint();  // indicator, spacing and text
        if (!text.isEmpty() && need.width() > r.width())
          out.push_back(named(c.id) + " narrower than its text");
        if (!text.isEmpty() && fm.height() > r.height())
          out.push_back(named(c.id) + " lower than its text");
        // What a line may pass beside: the indicator and the text; the box beyond is bare.
        textextent.setWidth(std::min(r.width(), need.width()));
        break;
      }
      case PLQ_CTL_COMBO:
      case PLQ_CTL_EDITCOMBO: {
        // The field's text is a line of the font, and any of the rows may be the one it shows.
        if (fm.height() > r.height()) out.push_back(named(c.id) + " lower than its text");
        auto *cb = qobject_cast<QComboBox *>(c.w);
        QStringList rows;
        for (int i = 0; cb && i < cb->count(); ++i) rows.push_back(cb->itemText(i));
        // The control's own size hint would not do: closedheight asked for it when the box had no
        // rows, and the box keeps that first answer.
        if (!rows.isEmpty() && combohint(cb->font(), cb->isEditable(), rows).width() > r.width())
          out.push_back(named(c.id) + " narrower than its entries");
        break;
      }
      case PLQ_CTL_TAB:
        // The tabs side by side in their own sizes: a row wider than the control scrolls and
        // hides some of them behind the bar's arrows.
        if (auto *tw = qobject_cast<QTabWidget *>(c.w);
            tw && tw->count() > 0 && tw->tabBar()->sizeHint().width() > r.width())
          out.push_back(named(c.id) + " tabs wider than the control");
        break;
      default: break;
    }
    // Outside: a control's box, a label's text.
    const QRect &o = c.cls == PLQ_CTL_STATIC ? extent : r;
    // The inclusive edges of QRect must stay below the size: in a width of 300, a control at 290
    // may be 10 wide (right edge 299) but not 11.
    if (o.left() < 0 || o.top() < 0 || o.right() >= cw || o.bottom() >= ch)
      out.push_back(named(c.id) + " outside the dialog (" + geometry(o) + " in " +
                    std::to_string(cw) + " x " + std::to_string(ch) + ")");
    // Lines, filled rectangles and tab frames frame other controls: they do not overlap them,
    // but a text must not run over a divider line nor over the frame of the tab page it is on.
    if (c.cls == PLQ_CTL_BLACKRECT) {
      // Only a rectangle up to two pixels thick is a divider line; a thicker one is an area that
      // texts may lie on.
      if (std::min(r.width(), r.height()) <= 2) lines.push_back({c.id, r});
      continue;
    }
    if (c.cls == PLQ_CTL_TAB) {
      // The page is the control without its tab row: with 200 pixels in height and a row of 24,
      // the lower 176 remain.
      if (auto *tw = qobject_cast<QTabWidget *>(c.w); tw && tw->count() > 0)
        pages.push_back({c.id, r.adjusted(0, tw->tabBar()->sizeHint().height(), 0, 0)});
      continue;
    }
    // Compared with earlier boxes only, so each overlapping pair is reported once.
    for (const Box &b : boxes)
      if (b.r.intersects(extent)) out.push_back(named(b.id) + " overlaps " + named(c.id));
    boxes.push_back({c.id, extent});
    switch (c.cls) {
      case PLQ_CTL_STATIC:
        if (!text.isEmpty()) texts.push_back({c.id, extent});
        break;
      case PLQ_CTL_BUTTON:
      case PLQ_CTL_CHECK:
      case PLQ_CTL_RADIO:
      case PLQ_CTL_EDIT:
      case PLQ_CTL_MULTIEDIT:
      case PLQ_CTL_COMBO:
      case PLQ_CTL_EDITCOMBO:
      case PLQ_CTL_LIST:
      case PLQ_CTL_LISTVIEW: texts.push_back({c.id, textextent}); break;
      default: break;
    }
  }
  // A text that touches a page must lie two pixels inside it on every side. One that does not
  // touch it at all is not on that page and is not measured against it.
  for (const Box &t : texts) {
    for (const Box &l : lines)
      if (l.r.intersects(t.r)) out.push_back(named(t.id) + " crosses the line " + named(l.id));
    // On a page (over its area): wholly inside, clear of the frame drawn along its edges.
    for (const Box &p : pages)
      if (p.r.intersects(t.r) &&
          !p.r.adjusted(tabframe, tabframe, -tabframe, -tabframe).contains(t.r))
        out.push_back(named(t.id) + " crosses the tab frame " + named(p.id) + " (" + geometry(t.r) +
                      " on the page " + geometry(p.r) + ")");
  }
  return out;
}

void plq_ctlsize(int cls, int font, const char *text, int *w, int *h) {
  *w = *h = 0;
  if (!qApp) return;
  const QString t = qs(text);
  // A widget without parent that is never shown, made only to be asked for its size and freed on
  // return.
  std::unique_ptr<QWidget> c;
  switch (cls) {
    case PLQ_CTL_EDIT: c = std::make_unique<QLineEdit>(t); break;
    case PLQ_CTL_STATIC: c = std::make_unique<QLabel>(t); break;
    case PLQ_CTL_BUTTON: c = std::make_unique<QPushButton>(t); break;
    case PLQ_CTL_CHECK: c = std::make_unique<QCheckBox>(t); break;
    case PLQ_CTL_RADIO: c = std::make_unique<QRadioButton>(t); break;
    case PLQ_CTL_COMBO:
    case PLQ_CTL_EDITCOMBO: {
      // For combo boxes and tabs the text is a list, one row or tab to a line.
      const QSize z = combohint(fontfor(font), cls == PLQ_CTL_EDITCOMBO, t.split('\n'));
      *w = z.width(), *h = z.height();
      return;
    }
    case PLQ_CTL_TAB: {
      // The tab row alone, as the tab control lays it out above its pages.
      QTabBar bar;
      bar.setFont(fontfor(font));
      for (const QString &tab : t.split('\n')) bar.addTab(tab);
      const QSize z = bar.sizeHint();
      *w = z.width(), *h = z.height();
      return;
    }
    // Classes without a natural size from a text, such as lists, leave width and height at 0.
    default: return;
  }
  // The font comes first, as the size hint is computed from it.
  c->setFont(fontfor(font));
  const QSize z = c->sizeHint();
  *w = z.width(), *h = z.height();
}
