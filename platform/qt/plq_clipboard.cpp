// The desktop clipboard of the window system, registered with the platform layer's clipboard
// (plt_clipboard.h) when the application object is made. Records travel under their MIME type;
// "text/plain" is the clipboard's text.
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>
#include <cstring>

#include "plq_window.h"
#include "plt_clipboard.h"

namespace {

int clipopen() { return QApplication::instance() ? 0 : -1; }

void clipclose() {}

int clipput(const char *mime, const void *data, size_t size) {
  QClipboard *cb = QApplication::clipboard();
  if (!cb) return -1;
  auto *md = new QMimeData;
  QByteArray bytes(static_cast<const char *>(data), qsizetype(size));
  if (std::strcmp(mime, "text/plain") == 0)
    md->setText(QString::fromUtf8(bytes));
  else
    md->setData(QString::fromLatin1(mime), bytes);
  cb->setMimeData(md);
  return 0;
}

long clipget(const char *mime, void *buf, size_t cap) {
  QClipboard *cb = QApplication::clipboard();
  if (!cb) return -1;
  const QMimeData *md = cb->mimeData();
  if (!md) return 0;
  QByteArray bytes;
  if (std::strcmp(mime, "text/plain") == 0) {
    if (!md->hasText()) return 0;
    bytes = md->text().toUtf8();
  } else {
    if (!md->hasFormat(QString::fromLatin1(mime))) return 0;
    bytes = md->data(QString::fromLatin1(mime));
  }
  if (buf && cap > 0) std::memcpy(buf, bytes.constData(), std::min(cap, size_t(bytes.size())));
  return long(bytes.size());
}

}  // namespace

void plq_registerclipboard() {
  static const PltClipboardOps ops = {clipopen, clipclose, clipput, clipget};
  plt_clipregister(&ops);
}
