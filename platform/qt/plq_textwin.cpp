// Qt text input dialog of the window library (see plq_textwin.h).
#include "plq_textwin.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "plq_window.h"

namespace {

// Shows one modeless text dialog at a time, with its whole state in a single global record.
// Opening it closes an earlier one, then builds the buttons and either a line edit or a multi-line
// edit, so at most one of the two edit pointers is set. Clicks, accept and reject just store a
// button code. The caller fetches that code by polling, which also lets Qt handle its pending
// events. The dialog stays up until it is closed explicitly, so its text can still be read after a
// button press.
struct PlqEditState {
  QPointer<QDialog> dlg;
  QLineEdit *line = nullptr;
  QPlainTextEdit *text = nullptr;
  QPushButton *buttons[4] = {};  // OK, Laden, Speichern, Abbruch (null when not shown)
  int pressed = 0;
  int max = 0;
  int namemode = 0;
  char (*namefix)(char) = nullptr;
  bool fixing = false;
};
PlqEditState g;

// Closing the dialog by its title bar is a cancel.
class EditDialog : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  // The base class is not called, so the dialog stays open with its text. Escape arrives here as
  // well as the title bar's close box.
  void reject() override { g.pressed = PLQ_EDIT_CANCEL; }
  void accept() override { g.pressed = PLQ_EDIT_OK; }
};

// kIds, kLabels, show in plq_editopen and g.buttons share one index; a new button needs an entry
// in each.
const int kIds[4] = {PLQ_EDIT_OK, PLQ_EDIT_LOAD, PLQ_EDIT_SAVE, PLQ_EDIT_CANCEL};
const char *const kLabels[4] = {" &OK ", "&Laden", "&Speichern", "&Abbruch"};

// Name mode: the character before the caret is made a name character.
void namefixline() {
  if (g.fixing || !g.namemode || !g.namefix) return;
  int pos = g.line->cursorPosition();
  QString t = g.line->text();
  if (pos <= 0 || pos > t.size()) return;
  QChar c = t[pos - 1];
  // A character beyond ASCII goes to namefix as '_', so its char argument is always below 128.
  char b = c.unicode() < 128 ? char(c.unicode()) : '_';
  QChar n = QChar(g.namefix(b));
  if (n == c) return;
  t[pos - 1] = n;
  g.fixing = true;
  // setText moves the caret to the end, so the old position is set again afterwards.
  g.line->setText(t);
  g.line->setCursorPosition(pos);
  g.fixing = false;
}

// The multi-line edit keeps at most max bytes.
void limittext() {
  if (g.fixing) return;
  // The limit counts UTF-8 bytes, not characters: with max 4, "aäbc" has 5 bytes and is cut to
  // "aäb".
  QByteArray b = g.text->toPlainText().toUtf8();
  if (b.size() <= g.max) return;
  // setPlainText emits textChanged, which would call this function again from within itself; the
  // flag stops that.
  g.fixing = true;
  QTextCursor c = g.text->textCursor();
  int pos = c.position();
  g.text->setPlainText(QString::fromUtf8(b.left(g.max)));
  c = g.text->textCursor();
  // The caret may have stood in the part cut off, so it is held within the shortened text.
  c.setPosition(std::min(pos, int(g.text->toPlainText().size())));
  g.text->setTextCursor(c);
  g.fixing = false;
}

}  // namespace

int plq_editopen(const PlqEdit *e, const char *text) {
  if (!qApp) return -1;
  plq_editclose();
  auto *dlg = new EditDialog(static_cast<QWidget *>(plq_mainwidget()));
  g.dlg = dlg;
  g.pressed = 0;
  g.max = e->max;
  g.namemode = e->multi == 0 && e->namemode;
  g.namefix = e->namefix;
  g.line = nullptr;
  g.text = nullptr;
  dlg->setWindowTitle(QString::fromUtf8(e->title ? e->title : ""));
  auto *lay = new QVBoxLayout(dlg);
  auto *row = new QHBoxLayout;
  // Single-line shows OK and Abbruch, multi-line all four, read-only OK and Speichern.
  bool show[4] = {true, e->multi == 1, e->multi != 0, e->multi != 2};
  for (int i = 0; i < 4; ++i) {
    g.buttons[i] = nullptr;
    if (!show[i]) continue;
    auto *b = new QPushButton(QString::fromUtf8(kLabels[i]), dlg);
    int id = kIds[i];
    QObject::connect(b, &QPushButton::clicked, [id] { g.pressed = id; });
    // Without auto-default, Enter goes to OK even while another button has the focus.
    b->setAutoDefault(false);
    if (i == 0) b->setDefault(true);
    row->addWidget(b);
    g.buttons[i] = b;
  }
  row->addStretch();
  lay->addLayout(row);
  QString t = QString::fromUtf8(text ? text : "");
  if (e->multi) {
    // The edit works with bare LF; plq_edittext turns it back into CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    g.text = new QPlainTextEdit(dlg);
    g.text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    g.text->setLineWrapMode(QPlainTextEdit::NoWrap);
    g.text->setReadOnly(e->multi == 2);
    g.text->setPlainText(t);
    if (e->multi != 2) g.text->selectAll();
    QObject::connect(g.text, &QPlainTextEdit::textChanged, [] { limittext(); });
    lay->addWidget(g.text);
    dlg->resize(e->w > 0 ? e->w : 500, e->h > 0 ? e->h : 400);
  } else {
    g.line = new QLineEdit(dlg);
    g.line->setMaxLength(e->max > 0 ? e->max : 0);
    g.line->setText(t);
    g.line->selectAll();
    QObject::connect(g.line, &QLineEdit::textEdited, [](const QString &) { namefixline(); });
    lay->addWidget(g.line);
    dlg->resize(e->w > 0 ? e->w : 320, e->h > 0 ? e->h : dlg->sizeHint().height());
  }
  dlg->move(e->x, e->y);
  dlg->setModal(false);
  dlg->show();
  if (g.line) g.line->setFocus();
  if (g.text) g.text->setFocus();
  return 0;
}

// Events run first, so a click still waiting in the queue is returned by this same call. Reading
// clears the code, and of two presses between polls the later one counts.
int plq_editpoll() {
  QApplication::processEvents();
  int b = g.pressed;
  g.pressed = 0;
  return b;
}

// Gives an empty string once the dialog is closed, so fetch the text before plq_editclose.
std::string plq_edittext() {
  if (g.line) return g.line->text().toUtf8().toStdString();
  if (g.text) {
    // Line ends are handed out as CR LF, as the default came in.
    QString t = g.text->toPlainText();
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toUtf8().toStdString();
  }
  return std::string();
}

void plq_editsettext(const char *text) {
  QString t = QString::fromUtf8(text ? text : "");
  // setText does not emit textEdited, so name mode leaves this text as given. The multi-line edit
  // below does emit textChanged and is cut to the limit.
  if (g.line) g.line->setText(t);
  if (g.text) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    g.text->setPlainText(t);
  }
}

void plq_editgeometry(int *x, int *y, int *w, int *h) {
  QRect r = g.dlg ? g.dlg->geometry() : QRect();
  *x = r.x(), *y = r.y(), *w = r.width(), *h = r.height();
}

void plq_editclose() {
  if (g.dlg) {
    g.dlg->hide();
    // The dialog owns the edits and buttons, so their plain pointers die with it and are cleared
    // below.
    delete g.dlg.data();
  }
  g.dlg = nullptr;
  g.line = nullptr;
  g.text = nullptr;
  for (auto &b : g.buttons) b = nullptr;
}

int plq_editopened() { return g.dlg && g.dlg->isVisible(); }

void plq_editpress(int button) {
  for (int i = 0; i < 4; ++i)
    if (kIds[i] == button && g.buttons[i]) g.buttons[i]->click();
}

void plq_edittype(const char *text) {
  QWidget *w = g.line ? static_cast<QWidget *>(g.line) : static_cast<QWidget *>(g.text);
  if (!w) return;
  QString t = QString::fromUtf8(text ? text : "");
  for (QChar c : t) {
    // For ASCII letters the Qt key code is the upper-case character: 'a' is sent as key 65 with
    // the text "a". A line feed becomes the Return key without text.
    int key = c == QChar(10) ? int(Qt::Key_Return) : int(c.toUpper().unicode());
    QString s = c == '\n' ? QString() : QString(c);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, s);
    QApplication::sendEvent(w, &press);
    QKeyEvent rel(QEvent::KeyRelease, key, Qt::NoModifier, s);
    QApplication::sendEvent(w, &rel);
  }
}
