/*
 * Prints PDF files by drawing each page as a 300 dpi image onto a QPrinter. When SetPrintToFile
 * has set a path, it writes a PDF file there instead. Each page's size and orientation set the
 * printer's page layout before that page is drawn. PreviewWindow shows one PDF and prints it
 * through PrintPdfFiles on the default printer.
 */
#include "pdfprint.h"

#include "printers.h"
#include "shared/ui/dialogs.h"
#include "xlsx.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace kr::report {

namespace {

// When not empty, printing goes to this PDF file and CheckPrinter checks no printer.
QString &printToFile()
{
    static QString path;
    return path;
}

// Pages are drawn as images at this resolution: sharp for text on paper, and
// one A4 page is some 35 MB while it is drawn.
constexpr int kPrintDpi = 300;

QPageLayout layoutOf(const QSizeF &points)
{
    // A landscape sheet of 842 × 595 points becomes a 595 × 842 portrait size, fuzzily matched to
    // a standard size, with Landscape orientation. Zero margins let the image fill the whole
    // sheet.
    const bool landscape = points.width() > points.height();
    const QSizeF portrait = landscape ? points.transposed() : points;
    return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Points the printer at the named one (empty: the default printer); throws
// xlsx::Error naming why it cannot print there.
void setUpPrinter(QPrinter &printer, const QString &printerName)
{
    const QString name = printerName.isEmpty() ? CurrentPrinterSystem().defaultPrinter() : printerName;
    // With no printer name, the message tells apart having no printers at all from having no
    // default printer.
    if (name.isEmpty()) {
        if (CurrentPrinterSystem().printers().isEmpty())
            throw xlsx::Error(QStringLiteral("プリンタがインストールされていないため、印刷できません。"));
        throw xlsx::Error(QStringLiteral("通常使うプリンタが決まっていないため、印刷できません。印刷ダイアログでプリンタを選んでください。"));
    }
    printer.setPrinterName(name);
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
        throw xlsx::Error(QStringLiteral("プリンタ「%1」が見つからないため、印刷できません。").arg(name));
}

} // namespace

void CheckPrinter(const QString &printerName)
{
    // The file target needs no printer, so there is nothing to check.
    if (!printToFile().isEmpty())
        return;
    QPrinter printer;
    setUpPrinter(printer, printerName);
}

void SetPrintToFile(const QString &pdfPath) { printToFile() = pdfPath; }

void PrintPdfFiles(const QStringList &pdfs, const QString &printerName, const QString &jobName)
{
    // Every file is loaded and checked before the printer is set up. An unreadable or page-less
    // file therefore fails before any page reaches the printer.
    std::vector<std::unique_ptr<QPdfDocument>> docs;
    for (const QString &path : pdfs) {
        auto doc = std::make_unique<QPdfDocument>();
        if (doc->load(path) != QPdfDocument::Error::None || doc->pageCount() <= 0)
            throw xlsx::Error(QStringLiteral("印刷するページを読めませんでした。"));
        docs.push_back(std::move(doc));
    }

    QPrinter printer(QPrinter::HighResolution);
    if (!printToFile().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToFile());
    } else {
        setUpPrinter(printer, printerName);
    }
    printer.setDocName(jobName);
    printer.setFullPage(true);
    // The first page's layout must be in place before painter.begin. Later pages change it only
    // just before newPage.
    printer.setPageLayout(layoutOf(docs.front()->pagePointSize(0)));

    QPainter painter;
    if (!painter.begin(&printer))
        throw xlsx::Error(QStringLiteral("プリンタ「%1」で印刷を始められませんでした。").arg(printer.printerName()));
    bool first = true;
    for (const auto &doc : docs) {
        for (int i = 0; i < doc->pageCount(); ++i) {
            const QSizeF points = doc->pagePointSize(i);
            // The layout is changed before newPage so that the new sheet takes this page's size;
            // the first page already has it.
            if (!first) {
                printer.setPageLayout(layoutOf(points));
                printer.newPage();
            }
            first = false;
            const QRect target = printer.pageLayout().fullRectPixels(printer.resolution());
            // An A4 page of 595 × 842 points becomes 595 × 300 / 72 by 842 × 300 / 72, about 2479
            // × 3508 pixels. It is then scaled into the full page rectangle at the printer's own
            // resolution.
            const QSize pixels = (points * kPrintDpi / 72.0).toSize();
            QImage image = doc->render(i, pixels);
            if (image.isNull()) {
                // The painter is ended before throwing, so the job begun on the printer is closed.
                painter.end();
                throw xlsx::Error(QStringLiteral("印刷するページを描けませんでした。"));
            }
            painter.drawImage(QRectF(target), image);
        }
    }
    // A failing end or a printer left in its error state both count as a failed print.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw xlsx::Error(QStringLiteral("プリンタ「%1」で印刷できませんでした。").arg(printer.printerName()));
}

PreviewWindow::PreviewWindow(const QString &pdfPath, const QString &title, QWidget *parent)
    : QDialog(parent), pdfPath_(pdfPath)
{
    setWindowTitle(title);
    doc_ = new QPdfDocument(this);
    doc_->load(pdfPath);
    view_ = new QPdfView(this);
    view_->setDocument(doc_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitInView);
    view_->setBackgroundRole(QPalette::Dark);

    printButton_ = new QPushButton(QStringLiteral("印刷(&P)"), this);
    closeButton_ = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(printButton_);
    buttons->addWidget(closeButton_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    closeButton_->setDefault(true);

    connect(printButton_, &QPushButton::clicked, this, &PreviewWindow::print);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);

    // A page shown whole on the screen.
    QSize size(800, 1000);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // On a 1920 × 1040 work area this gives min(1440, 780) = 780 wide and 936 high, about a
        // page's shape.
        size = QSize(std::min(avail.width() * 3 / 4, avail.height() * 3 / 4), avail.height() * 9 / 10);
    }
    resize(size);
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::pageCount() const { return doc_->pageCount(); }

void PreviewWindow::print()
{
    // The window title becomes the job name. On success printed_ is set and the dialog is
    // accepted; on an error the message is shown and the window stays open.
    try {
        PrintPdfFiles({pdfPath_}, QString(), windowTitle());
        printed_ = true;
        accept();
    } catch (const xlsx::Error &e) {
        AlertBox(e.message());
    }
}

} // namespace kr::report
