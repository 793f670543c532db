// Qt message boxes of the window library (see plq_mbox.h).
#include "plq_mbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <string>

#include "plq_window.h"

namespace {

struct PlqBoxState {
  QPointer<QMessageBox> box;
  QPushButton *buttons[3] = {};
  int keys[3] = {};  // each button's letter key (Qt::Key_A to Qt::Key_Z), 0 none
  int results[3] = {};
  int count = 0;
  int answer = 0;
  int icon = 0, defbutton = 0;
  int activations = 0;  // polls left that give the open box the keyboard focus
  std::string labels[3], title, text;
};
PlqBoxState g;
int g_offscreenopen = 0;  // plq_boxoffscreen

std::string g_headlesstitle;  // plq_headlesstitle

// The one line a headless box leaves on standard error, with the label of its button i (the
// last one for a box that nobody can answer).
void boxtostderr(const PlqBox *b, int i) {
  const int last = b->count < 1 ? 0 : b->count > 3 ? 2 : b->count - 1;
  if (i < 0 || i > last) i = last;
  plq_headlessline(b->title, b->text, b->labels[i]);
}

bool headless() { return plq_boxheadless() != 0; }

// The key of an ASCII letter (either case: Qt::Key_A to Qt::Key_Z), 0 for another character.
int letterkey(char c) {
  return c >= 'a' && c <= 'z'   ? Qt::Key_A + (c - 'a')
         : c >= 'A' && c <= 'Z' ? Qt::Key_A + (c - 'A')
                                : 0;
}

// The button text with its accelerator and the letter key that answers it: the letter marked
// by "&" in the label, else the first letter of the label that no earlier button took ("Ja",
// "Nein", "Abbrechen": J, N, A). *key 0 when the label has no free ASCII letter.
QString accelerated(const std::string &label, const int taken[3], int *key) {
  *key = 0;
  auto free = [&](int k) { return k && k != taken[0] && k != taken[1] && k != taken[2]; };
  size_t amp = label.find('&');
  if (amp != std::string::npos && amp + 1 < label.size() && label[amp + 1] != '&') {
    int k = letterkey(label[amp + 1]);
    if (free(k)) *key = k;
    return QString::fromUtf8(label.c_str());
  }
  std::string text = label;
  for (size_t i = 0; i < label.size(); ++i)
    if (free(letterkey(label[i]))) {
      *key = letterkey(label[i]);
      text.insert(i, 1, '&');
      break;
    }
  return QString::fromUtf8(text.c_str());
}

// The letter keys of the open box: a letter, alone, with Shift or with Alt, presses the button
// it marks. Ctrl and Meta combinations go on as they are.
class BoxKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject *watched, QEvent *ev) override {
    if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(watched, ev);
    auto *k = static_cast<QKeyEvent *>(ev);
    if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    for (int i = 0; i < g.count; ++i)
      if (g.keys[i] && k->key() == g.keys[i] && g.buttons[i]) {
        g.buttons[i]->click();
        return true;
      }
    return false;
  }
};

// The open box takes the keyboard: its window is raised and activated, its default button has
// the focus (the letter keys and Return answer it at once).
void takefocus() {
  if (!g.box) return;
  g.box->raise();
  g.box->activateWindow();
  if (QPushButton *b = g.box->defaultButton()) b->setFocus(Qt::ActiveWindowFocusReason);
}

QMessageBox::Icon qicon(int icon) {
  switch (icon) {
    case 1: return QMessageBox::Information;
    case 2: return QMessageBox::Warning;
    case 3: return QMessageBox::Question;
    case 4: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

void plq_boxoffscreen(int open) { g_offscreenopen = open; }

int plq_boxheadless() { return qApp && !g_offscreenopen && plq_offscreen() ? 1 : 0; }

void plq_headlesstitle(const char *title) { g_headlesstitle = title ? title : ""; }

void plq_headlessline(const char *title, const char *text, const char *answer) {
  if (!title || !*title || std::strcmp(title, " ") == 0) title = g_headlesstitle.c_str();
  std::fprintf(stderr, "%s%s%s (%s)\n", title, *title ? ": " : "", text ? text : "",
               answer ? answer : "");
  std::fflush(stderr);
}

void plq_boxanswered(const PlqBox *b, int i) {
  if (headless()) boxtostderr(b, i);
}

int plq_boxopen(const PlqBox *b) {
  if (!qApp) return -1;
  plq_boxclose();
  if (headless()) {
    boxtostderr(b, -1);
    return -1;
  }
  QWidget *owner = nullptr;
  if (b->onmodal) owner = QApplication::activeModalWidget();
  if (!owner) owner = static_cast<QWidget *>(plq_mainwidget());
  auto *box = new QMessageBox(owner);
  g.box = box;
  g.count = b->count < 1 ? 1 : b->count > 3 ? 3 : b->count;
  g.answer = 0;
  g.icon = b->icon;
  g.defbutton = b->defbutton;
  g.title = b->title ? b->title : "";
  g.text = b->text ? b->text : "";
  // The box's window keeps the program's title; its own title (the question, or the kind of
  // the message) heads the text inside the box, where it is seen whole, wrapped where long,
  // with or without a window manager that shows titles.
  std::string program = g_headlesstitle.empty() ? plq_title() : g_headlesstitle;
  box->setWindowTitle(QString::fromUtf8(program.c_str()));
  std::string heading = g.title == " " ? std::string() : g.title;
  if (heading.empty()) {
    box->setText(QString::fromUtf8(g.text.c_str()));
  } else {
    box->setText(QString::fromUtf8(heading.c_str()));
    box->setInformativeText(QString::fromUtf8(g.text.c_str()));
  }
  box->setTextFormat(Qt::PlainText);
  box->setIcon(qicon(b->icon));
  for (int &k : g.keys) k = 0;
  for (int i = 0; i < g.count; ++i) {
    g.labels[i] = b->labels[i] ? b->labels[i] : "";
    g.results[i] = b->results[i];
    QString text = accelerated(g.labels[i], g.keys, &g.keys[i]);
    g.buttons[i] = box->addButton(text, i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    int r = b->results[i];
    QObject::connect(g.buttons[i], &QAbstractButton::clicked, [r] { g.answer = r; });
  }
  int d = b->defbutton >= 0 && b->defbutton < g.count ? b->defbutton : 0;
  box->setDefaultButton(g.buttons[d]);
  box->setEscapeButton(g.buttons[g.count - 1]);
  // Closing the box without a button answers as its last button (the window system's cancel).
  int last = g.results[g.count - 1];
  QObject::connect(box, &QDialog::finished, [last](int) {
    if (!g.answer) g.answer = last;
  });
  auto *keys = new BoxKeys(box);
  box->installEventFilter(keys);
  for (int i = 0; i < g.count; ++i) g.buttons[i]->installEventFilter(keys);
  box->setWindowModality(Qt::WindowModal);
  box->show();
  takefocus();
  g.activations = 50;
  return 0;
}

int plq_boxrect(int i, int *left, int *top, int *right, int *bottom) {
  if (!g.box || i < -1 || i >= g.count) return -1;
  if (QLayout *l = g.box->layout()) l->activate();  // buttons at their laid-out places
  QRect r;
  if (i < 0) {
    r = g.box->frameGeometry();
  } else {
    QPushButton *b = g.buttons[i];
    r = QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
  }
  *left = r.left(), *top = r.top(), *right = r.left() + r.width(), *bottom = r.top() + r.height();
  return 0;
}

void plq_boxmove(int x, int y) {
  if (g.box) g.box->move(x, y);
}

int plq_boxpoll() {
  QApplication::processEvents();
  // A window manager may map the box after the main window had the focus again: the box asks
  // for the keyboard until it has it (a while at most, never against the user for long).
  if (g.box && g.activations > 0) {
    --g.activations;
    if (g.box->isActiveWindow())
      g.activations = 0;
    else
      takefocus();
  }
  if (!g.box) return g.answer ? g.answer : g.results[g.count > 0 ? g.count - 1 : 0];
  return g.answer;
}

void plq_boxclose() {
  if (g.box) {
    g.box->hide();
    delete g.box.data();
  }
  g.box = nullptr;
  for (auto &b : g.buttons) b = nullptr;
}

int plq_boxopened() { return g.box && g.box->isVisible(); }
const char *plq_boxlabel(int i) { return i >= 0 && i < g.count ? g.labels[i].c_str() : ""; }
const char *plq_boxtitle() { return g.title.c_str(); }
const char *plq_boxtext() { return g.text.c_str(); }
int plq_boxicon() { return g.icon; }

void plq_boxshown(std::string *window, std::string *heading, std::string *text) {
  window->clear(), heading->clear(), text->clear();
  if (!g.box) return;
  *window = g.box->windowTitle().toStdString();
  bool titled =
      !g.box->informativeText().isEmpty() || g.box->text() != QString::fromUtf8(g.text.c_str());
  *heading = titled ? g.box->text().toStdString() : std::string();
  *text = titled ? g.box->informativeText().toStdString() : g.box->text().toStdString();
}

int plq_boxactive() { return g.box && g.box->isActiveWindow() ? 1 : 0; }

int plq_boxdefault() {
  if (!g.box) return -1;
  for (int i = 0; i < g.count; ++i)
    if (g.box->defaultButton() == g.buttons[i]) return i;
  return -1;
}

void plq_boxpress(int i) {
  if (!g.box) return;
  if (i >= 0 && i < g.count) {
    g.buttons[i]->click();
    return;
  }
  int key = i == -2 ? Qt::Key_Escape : Qt::Key_Return;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(g.box.data(), &press);
}

void plq_boxkey(char letter, int alt) {
  if (!g.box) return;
  QWidget *to = QApplication::focusWidget();
  if (!to || !g.box->isAncestorOf(to))
    to = g.box->defaultButton() ? static_cast<QWidget *>(g.box->defaultButton()) : g.box.data();
  const int key = letterkey(letter);
  Qt::KeyboardModifiers mods = alt ? Qt::AltModifier : Qt::NoModifier;
  if (letter >= 'A' && letter <= 'Z') mods |= Qt::ShiftModifier;
  QKeyEvent press(QEvent::KeyPress, key, mods, QString(QChar(letter)));
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, QString(QChar(letter)));
  QApplication::sendEvent(to, &release);
}
