// File dialog and folder browser of the Qt layer (see plq_filedlg.h).
#include "plq_filedlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "plq_window.h"

namespace {

// The dialog that the modal loop runs (one at a time; null when none is open).
QFileDialog *g_open = nullptr;

QString qs(const char *s) { return QString::fromUtf8(s ? s : ""); }
std::string bytes(const QString &s) { return s.toUtf8().toStdString(); }

// The filter as Qt takes it: named by the caller's text ("*.gbr", "*.ddb", "*.*"), matching
// with its patterns, where "*.*" matches every name (the pattern's meaning on the suite's first
// platform) and ";" separates the patterns of a list.
QString namefilter(const char *filter) {
  QString name = qs(filter);
  if (name.isEmpty()) name = "*.*";
  QString patterns = name == "*.*" ? QString("*") : name;
  patterns.replace(';', ' ');
  return name + " (" + patterns + ")";
}

// The kind of a file in the dialog's list is the filter text of its extension ("*.gbr"), not
// the desktop's name for another program's files of that extension; folders keep theirs.
class KindNames : public QFileIconProvider {
 public:
  QString type(const QFileInfo &info) const override {
    if (info.isDir()) return QFileIconProvider::type(info);
    QString ext = info.suffix();
    return ext.isEmpty() ? QString("Datei") : "*." + ext;
  }
};

QFileDialog *makedialog(const char *title) {
  static KindNames kinds;  // lives as long as the dialogs that use it
  auto *d = new QFileDialog(static_cast<QWidget *>(plq_mainwidget()), qs(title));
  d->setOption(QFileDialog::DontUseNativeDialog, true);
  d->setIconProvider(&kinds);
  d->setAttribute(Qt::WA_DeleteOnClose, false);
  d->setWindowModality(Qt::ApplicationModal);
  return d;
}

// Runs the dialog in the layer's own loop until it ends: every pass handles the pending events
// (waking at least every 50 ms through the timer) and calls the idle routine. 1 accepted, 0 not.
int runloop(QFileDialog *d, int (*idle)()) {
  bool done = false;
  int result = 0;
  QObject::connect(d, &QDialog::finished, [&](int r) {
    done = true;
    result = r;
  });
  QTimer tick;
  tick.start(50);
  g_open = d;
  d->show();
  while (!done) {
    if (idle) idle();
    if (done) break;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  g_open = nullptr;
  d->hide();
  return result == QDialog::Accepted ? 1 : 0;
}

QLineEdit *namefield() {
  if (!g_open) return nullptr;
  auto *e = g_open->findChild<QLineEdit *>("fileNameEdit");
  return e ? e : g_open->findChild<QLineEdit *>();
}

// Removes the selection of the file list: the typed name counts only while no row is selected
// (the list selects rows of its own while folders load).
void clearrows() {
  for (QAbstractItemView *v : g_open->findChildren<QAbstractItemView *>())
    if (v->selectionModel()) v->selectionModel()->clearSelection();
}

void sendkey(QWidget *w, int key, const QString &text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &release);
}

}  // namespace

int plq_filedialog(const PlqFileReq &req, std::string *out) {
  if (!qApp || g_open) return -1;
  QFileDialog *d = makedialog(req.title);
  d->setFileMode(QFileDialog::AnyFile);
  d->setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d->setOption(QFileDialog::DontConfirmOverwrite, true);
  d->setOption(QFileDialog::HideNameFilterDetails, true);
  d->setNameFilter(namefilter(req.filter));
  if (req.view == 1) d->setViewMode(QFileDialog::List);
  if (req.view == 2) d->setViewMode(QFileDialog::Detail);
  QString start = qs(req.start);
  QString dir = req.dir && *req.dir ? qs(req.dir) : QDir::currentPath();
  int slash = start.lastIndexOf('/');
  if (slash >= 0) {
    dir = slash == 0 ? QString("/") : start.left(slash);
    start = start.mid(slash + 1);
  }
  d->setDirectory(dir);
  // The start name goes into the name field only: a selected row of the file list would take
  // precedence over what is typed there later.
  if (!start.isEmpty())
    if (auto *e = d->findChild<QLineEdit *>("fileNameEdit")) e->setText(start);
  int ok = runloop(d, req.idle);
  QStringList files = d->selectedFiles();
  delete d;
  if (!ok || files.isEmpty()) return 0;
  *out = bytes(files.first());
  return 1;
}

int plq_dirdialog(const char *title, const char *start, int (*idle)(), std::string *out) {
  if (!qApp || g_open) return -1;
  QFileDialog *d = makedialog(title);
  d->setFileMode(QFileDialog::Directory);
  d->setOption(QFileDialog::ShowDirsOnly, true);
  d->setDirectory(start && *start ? qs(start) : QDir::currentPath());
  int ok = runloop(d, idle);
  QStringList files = d->selectedFiles();
  delete d;
  if (!ok || files.isEmpty()) return 0;
  *out = bytes(files.first());
  return 1;
}

int plq_filedlgopen() { return g_open ? 1 : 0; }

std::string plq_filedlgtitle() { return g_open ? bytes(g_open->windowTitle()) : std::string(); }

int plq_filedlgrect(int *left, int *top, int *right, int *bottom) {
  if (!g_open) return -1;
  QRect r = g_open->frameGeometry();
  *left = r.left(), *top = r.top(), *right = r.left() + r.width(), *bottom = r.top() + r.height();
  return 0;
}

std::string plq_filedlgdir() {
  return g_open ? bytes(g_open->directory().absolutePath()) : std::string();
}

std::string plq_filedlgname() {
  QLineEdit *e = namefield();
  return e ? bytes(e->text()) : std::string();
}

int plq_filedlgtype(const char *text) {
  QLineEdit *e = namefield();
  if (!e) return -1;
  e->setFocus();
  clearrows();
  e->selectAll();
  sendkey(e, Qt::Key_Backspace, QString());
  for (QChar c : qs(text)) sendkey(e, c.unicode() < 128 ? c.toUpper().unicode() : 0, QString(c));
  return 0;
}

int plq_filedlgkey(int which) {
  QLineEdit *e = namefield();
  if (!e) return -1;
  if (which == 0) {
    // Return presses the default button, which takes the typed name while no row of the list
    // is selected.
    QString typed = e->text();
    clearrows();
    if (e->text() != typed) e->setText(typed);
    sendkey(e, Qt::Key_Return, "\r");
  } else {
    sendkey(e, Qt::Key_Escape, QString(QChar(27)));
  }
  return 0;
}
