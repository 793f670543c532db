// The print layer: a QPrinter job drawn with a QPainter in device pixels (no antialiasing), the
// print dialog in the layer's own loop, and images on the clipboard.
#include "plq_print.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPolygon>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <memory>

#include "plq_window.h"

namespace {

// Members are destroyed in reverse order, so the painter goes before the printer it paints on;
// plq_printend keeps the same order.
struct Job {
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QPainter> painter;
  int pages = 0;
};
Job g_job;
PlqPrintDialogFn g_dialog = nullptr;

// Takes 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0. The top byte is ignored.
QColor colour(uint32_t rgb) {
  return QColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
}

// Something must stand before the ending: "a.PDF" counts, ".pdf" alone does not.
bool endswithpdf(const QString &s) { return s.size() > 4 && s.right(4).toLower() == ".pdf"; }

std::unique_ptr<QPrinter> pdfprinter(const QString &name) {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setOutputFileName(name);
  p->setResolution(300);
  // With no margins the drawing area is the whole sheet, about 2480 by 3508 pixels at 300 dpi.
  p->setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  p->setColorMode(QPrinter::Color);
  return p;
}

// The PDF ending is tested first, so such a name is not looked up as a printer. Null when no
// printer has the name, or when "standard" finds no default printer.
std::unique_ptr<QPrinter> byname(const char *device) {
  QString name = QString::fromUtf8(device);
  if (endswithpdf(name)) return pdfprinter(name);
  QPrinterInfo info =
      name == "standard" ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
  if (info.isNull()) return nullptr;
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// The dialog in the layer's own loop; 0 accepted with the job's choice, -2 cancelled.
int rundialog(QPrinter *p, int first, int last, int current, PlqPrintJob *job) {
  if (g_dialog) return g_dialog(first, last, current, job) == 0 ? 0 : -2;  // tests
  if (plq_offscreen()) return -2;                                          // nobody can answer
  QPrintDialog d(p, static_cast<QWidget *>(plq_mainwidget()));
  // A current page of 0 or less leaves the dialog's page range as Qt sets it up.
  if (current > 0) {
    d.setMinMax(first, last);
    d.setFromTo(current, current);
    d.setOption(QAbstractPrintDialog::PrintPageRange, true);
    d.setPrintRange(QAbstractPrintDialog::PageRange);
  }
  d.setOption(QAbstractPrintDialog::PrintSelection, true);
  bool done = false;
  int result = 0;
  QObject::connect(&d, &QDialog::finished, [&](int r) {
    done = true;
    result = r;
  });
  QTimer tick;
  tick.start(50);
  d.show();
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (result != QDialog::Accepted) return -2;
  job->copies = p->copyCount() > 0 ? p->copyCount() : 1;
  // The Selection choice gives order 2 whatever the collate setting is; order 1 needs both
  // collating and more than one copy.
  job->order = d.printRange() == QAbstractPrintDialog::Selection ? 2
               : p->collateCopies() && job->copies > 1           ? 1
                                                                 : 0;
  if (d.printRange() == QAbstractPrintDialog::PageRange)
    job->from = d.fromPage(), job->to = d.toPage();
  else if (d.printRange() == QAbstractPrintDialog::CurrentPage)
    job->from = job->to = current;
  else
    job->from = first, job->to = last;
  // Has to come after the copies were read into the job: a printer left at 3 would turn pages
  // already repeated 3 times into 9.
  p->setCopyCount(1);  // the copies are printed page by page here
  return 0;
}

}  // namespace

// A job still open is ended first. The new one is built in local variables and reaches g_job only
// after the painter has begun, so a failed or cancelled call leaves no job behind.
int plq_printopen(const char *device, int first, int last, int current, PlqPrintJob *job) {
  plq_printend();
  *job = PlqPrintJob{};
  job->from = job->to = current;
  std::unique_ptr<QPrinter> p;
  if (device && device[0]) {
    p = byname(device);
    if (!p) return -1;
  } else {
    p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (int r = rundialog(p.get(), first, last, current, job)) return r;
    // The job was reset above and Qt's dialog does not fill file, so only a routine set with
    // plq_printsetdialog can have named one. The PDF printer then replaces the one made for the
    // dialog.
    if (job->file) p = pdfprinter(QString::fromUtf8(job->file));
    job->file = nullptr;
  }
  p->setDocName("VUX Output");
  p->setCreator("VUX");
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(p.get())) return -1;
  painter->setRenderHint(QPainter::Antialiasing, false);
  job->width = p->width(), job->height = p->height();
  job->dpix = p->logicalDpiX(), job->dpiy = p->logicalDpiY();
  job->grey = p->colorMode() == QPrinter::GrayScale;
  g_job.printer = std::move(p);
  g_job.painter = std::move(painter);
  // Beginning the painter already starts the first page.
  g_job.pages = 1;
  return 0;
}

int plq_printnewpage() {
  if (!g_job.printer || !g_job.printer->newPage()) return -1;
  ++g_job.pages;
  return 0;
}

int plq_printend() {
  if (!g_job.printer) return -1;
  // Ending the painter finishes the output, so the printer's state is checked after it. Both
  // objects are released even when this fails.
  bool ok = g_job.painter->end();
  ok = ok && g_job.printer->printerState() != QPrinter::Error;
  g_job.painter.reset();
  g_job.printer.reset();
  return ok ? 0 : -1;
}

// The count survives plq_printend and holds until the next job opens.
int plq_printpages() { return g_job.pages; }

void plq_printpolygon(const int *xy, int n, uint32_t rgb, int outline) {
  if (!g_job.painter || n < 1) return;
  QPolygon poly;
  for (int i = 0; i < n; ++i) poly << QPoint(xy[2 * i], xy[2 * i + 1]);
  QPainter &p = *g_job.painter;
  p.setBrush(colour(rgb));
  if (outline) {
    QPen pen(colour(rgb), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
  } else {
    p.setPen(Qt::NoPen);
  }
  // Winding fill keeps an area filled where the polygon runs around it twice in the same
  // direction; the odd-even rule would leave a hole there.
  p.drawPolygon(poly, Qt::WindingFill);
}

void plq_printline(int x0, int y0, int x1, int y1, uint32_t rgb, int width) {
  if (!g_job.painter) return;
  QPainter &p = *g_job.painter;
  if (width <= 1 && x0 == x1 && y0 == y1) {
    plq_printpixel(x0, y0, rgb);
    return;
  }
  // Widths below 1 are drawn as 1. The square caps lengthen the line by half its width at each
  // end: width 6 adds 3 pixels.
  p.setPen(QPen(colour(rgb), width <= 1 ? 1 : width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawLine(QPoint(x0, y0), QPoint(x1, y1));
}

void plq_printpixel(int x, int y, uint32_t rgb) {
  if (!g_job.painter) return;
  g_job.painter->fillRect(QRect(x, y, 1, 1), colour(rgb));
}

void plq_printsetdialog(PlqPrintDialogFn fn) { g_dialog = fn; }

// A QImage made over outside memory only refers to it; copy() takes the pixels over, so the caller
// may free the buffer after the call.
int plq_clipimage(const void *data, int width, int height, int stride, int mono) {
  QClipboard *cb = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
  if (!cb || width < 1 || height < 1) return -1;
  QImage img;
  if (mono) {
    img =
        QImage(static_cast<const uchar *>(data), width, height, stride, QImage::Format_Mono).copy();
    // Bit 0 is white and bit 1 black.
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  } else {
    img = QImage(static_cast<const uchar *>(data), width, height, stride, QImage::Format_RGB32)
              .copy();
  }
  if (img.isNull()) return -1;
  cb->setImage(img);
  return 0;
}

int plq_clipimageget(int *width, int *height, int *mono, int px, int py, uint32_t *pixel) {
  QClipboard *cb = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
  if (!cb) return -1;
  QImage img = cb->image();
  if (img.isNull()) return -1;
  *width = img.width(), *height = img.height();
  *mono = img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB;
  // The alpha byte is dropped. A point outside the image gives 0, the same value as a black pixel.
  if (pixel) *pixel = img.valid(px, py) ? uint32_t(img.pixel(px, py)) & 0xFFFFFFu : 0;
  return 0;
}
