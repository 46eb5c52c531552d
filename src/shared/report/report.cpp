/*
 * Holds one report at a time in the module-level current. OpenExcelTemplate loads Prt/<name>.xlsx,
 * the Set* calls change the workbook through fill, and each OutputExcelReport puts one page out:
 * previewed at once, or snapshotted and printed as one job by CloseExcel, with an optional timed
 * copy saved in the Excel folder. Errors never escape: fill marks the report failed, conversion or
 * printing errors mark its output broken, and each distinct notice is shown once per report. Calls
 * before OpenExcelTemplate, or after CloseExcel or AbandonExcel, do nothing.
 */
#include "report.h"

#include "office.h"
#include "pdfprint.h"
#include "saved_copies.h"
#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/excel_folder.h"
#include "shared/ui/interaction.h"
#include "xlsx.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace kr {

// Folder of Excel saves joined with the report name. SaveExcelCopy uses only its folder part.
QString ExcelSavePath;

namespace {

struct Report {
    QString name;
    QString templateShown;      // Prt\<name>.xlsx, as the office finds it
    std::unique_ptr<xlsx::Workbook> wb;
    bool failed = false;        // filling failed: nothing more is put out
    bool outputBroken = false;  // pages cannot be converted or printed in this report
    QList<xlsx::PageSnapshot> pending;   // direct-print pages waiting for CloseExcel
    QSet<QString> shown;        // each notice once per report
    QStringList copies;         // the "Excel保存" copies written
};

// Null outside an open report. CloseExcel and AbandonExcel empty it.
std::unique_ptr<Report> current;
// Not owned. When set, every saved copy's path is appended here as well.
QStringList *savedCopiesRecord = nullptr;   // RecordSavedCopies

// Notices are compared by their exact text, so a message repeated for every page is shown only on
// the first.
void notify(Report &r, const QString &message)
{
    if (r.shown.contains(message))
        return;
    r.shown.insert(message);
    AlertBox(message);
}

// A print that could not be made, told with where the "Excel保存" copies
// written meanwhile are: the office looks for them there instead.
void notifyNotPrinted(Report &r, const QString &message)
{
    if (r.copies.isEmpty()) {
        notify(r, message);
        return;
    }
    // Every copy of one report goes to the same folder, so one copy is named with its full path
    // and several by their count and the first copy's folder.
    const QString where = r.copies.size() == 1
        ? QStringLiteral("Excel保存のコピーは保存しました。\n") + QDir::toNativeSeparators(r.copies.front())
        : QStringLiteral("Excel保存のコピー（%1件）はフォルダ「%2」に保存しました。")
              .arg(r.copies.size())
              .arg(QDir::toNativeSeparators(QFileInfo(r.copies.front()).absolutePath()));
    notify(r, message + QLatin1Char('\n') + where);
}

QString relativeName(const QString &folder, const QString &file)
{
    // Example: "Prt" and "Sales.xlsx" give "Prt\Sales.xlsx" on Windows.
    return QDir::toNativeSeparators(QDir(folder).filePath(file));
}

// A workbook LibreOffice put out nothing for: the report and its template
// are named, as the office can mend or replace the template.
QString notConvertedNotice(const Report &r)
{
    return QStringLiteral("帳票「%1」を PDF に変換できませんでした。テンプレート「%2」が壊れていないか確かめて下さい。")
        .arg(r.name, r.templateShown);
}

// Runs a change of the workbook; a failure ends the filling of this report.
template <typename F> void fill(F &&change)
{
    // After the first failure every later change is skipped silently, so one broken cell address
    // gives one notice, not one per call. Only xlsx::Error is caught.
    if (!current || current->failed || !current->wb)
        return;
    try {
        change(*current->wb);
    } catch (const xlsx::Error &e) {
        current->failed = true;
        notify(*current, QStringLiteral("帳票「%1」を作れませんでした。%2").arg(current->name, e.message()));
    }
}

int lineStyleOf(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are allowed: " 1 " gives 1. Text that is not an integer throws, and fill
    // turns that into a failed report.
    int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw xlsx::Error(QStringLiteral("罫線の種類「%1」が正しくありません。").arg(text));
    return v;
}

// The temporary folder is removed when this returns; the window is modal, so the PDF lives exactly
// as long as the preview is open.
void previewPage(Report &r)
{
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw xlsx::Error(QStringLiteral("一時フォルダを作れないため、帳票を出力できません。"));
    const QString book = QDir(tmp.path()).filePath(QStringLiteral("report.xlsx"));
    r.wb->save(book);
    const QStringList pdfs = report::ConvertToPdf({book}, tmp.path());
    report::PreviewWindow window(pdfs.front(), QStringLiteral("印刷プレビュー - %1").arg(r.name));
    ui::ExecModal(window);
}

// One page put out as the print mode says.
void putOut(Report &r)
{
    // Once output broke, later pages are still filled but not put out, so a report with a failing
    // printer tells about it once.
    if (r.failed || r.outputBroken)
        return;
    // The caught errors cover saving, conversion and the preview; the page ends there, and pages
    // already previewed are unaffected.
    if (PreviewBeforePrint) {
        try {
            previewPage(r);
        } catch (const report::NotConverted &) {
            r.outputBroken = true;
            notifyNotPrinted(r, notConvertedNotice(r));
        } catch (const xlsx::Error &e) {
            r.outputBroken = true;
            notifyNotPrinted(r, e.message());
        }
    } else {
        // The page's state is copied now, because the workbook is refilled for the next page
        // before CloseExcel prints.
        r.pending.append(r.wb->snapshot());
    }
}

// Prints the pages gathered in direct mode: one workbook, one conversion, one job.
void printPending(Report &r)
{
    if (r.pending.isEmpty() || r.failed || r.outputBroken)
        return;
    try {
        // Without a printer the conversion would be for nothing.
        report::CheckPrinter(QString());
        QTemporaryDir tmp;
        if (!tmp.isValid())
            throw xlsx::Error(QStringLiteral("一時フォルダを作れないため、帳票を出力できません。"));
        QStringList books;
        if (r.wb->canGather()) {
            books.append(QDir(tmp.path()).filePath(QStringLiteral("report.xlsx")));
            r.wb->saveGathered(r.pending, books.front());
        } else {
            // One workbook per page when they cannot be gathered. The index is zero-padded to four
            // digits (page0001.xlsx, page0002.xlsx, …), so names sort in page order and the pages
            // print in order.
            for (int i = 0; i < r.pending.size(); ++i) {
                books.append(QDir(tmp.path()).filePath(QStringLiteral("page%1.xlsx").arg(i + 1, 4, 10, QChar('0'))));
                r.wb->saveGathered({r.pending[i]}, books.back());
            }
        }
        const QStringList pdfs = report::ConvertToPdf(books, tmp.path());
        report::PrintPdfFiles(pdfs, QString(), r.name);
    } catch (const report::NotConverted &) {
        r.outputBroken = true;
        notifyNotPrinted(r, notConvertedNotice(r));
    } catch (const xlsx::Error &e) {
        r.outputBroken = true;
        notifyNotPrinted(r, e.message());
    }
    // Cleared on success and failure alike, so the snapshots are never printed twice.
    r.pending.clear();
}

} // namespace

// A report still open is closed first, which prints its pending pages. A Report is created even
// when the template is missing or unreadable, marked failed, so the following Set* and output
// calls do nothing and ReportStopped is true.
bool OpenExcelTemplate(const QString &reportName)
{
    if (current)
        CloseExcel();
    // The template is looked up relative to the working directory, not the executable's folder.
    const QString here = QDir::currentPath();
    const QString prt = QDir(here).filePath(QStringLiteral("Prt"));
    const QString file = reportName + QStringLiteral(".xlsx");
    ExcelSavePath = QDir(ExcelFolderPath()).filePath(reportName);

    current = std::make_unique<Report>();
    current->name = reportName;
    current->templateShown = relativeName(QStringLiteral("Prt"), file);
    const QString path = QDir(prt).filePath(file);
    if (!QFileInfo(path).isFile()) {
        current->failed = true;
        notify(*current, QStringLiteral("帳票のテンプレート「%1」がありません。").arg(relativeName(QStringLiteral("Prt"), file)));
        return false;
    }
    try {
        current->wb = xlsx::Workbook::open(path);
    } catch (const xlsx::Error &e) {
        current->failed = true;
        notify(*current, QStringLiteral("帳票のテンプレート「%1」を開けません。%2")
                             .arg(relativeName(QStringLiteral("Prt"), file), e.message()));
        return false;
    }
    return true;
}

void SetCell(const QString &address, const QString &text)
{
    // A malformed address makes Range::parse throw inside fill, which ends the filling like any
    // other workbook error.
    fill([&](xlsx::Workbook &wb) { wb.setText(xlsx::Range::parse(address), text); });
}

void SetCellFontSize(const QString &address, const QString &size)
{
    fill([&](xlsx::Workbook &wb) {
        bool ok = false;
        // Example: "10.5" gives 10.5 points; "" or "large" throws and stops the report.
        double points = size.trimmed().toDouble(&ok);
        if (!ok)
            throw xlsx::Error(QStringLiteral("文字の大きさ「%1」が正しくありません。").arg(size));
        wb.setFontSize(xlsx::Range::parse(address), points);
    });
}

void SetRowHeight(int first, int last, double points)
{
    fill([&](xlsx::Workbook &wb) { wb.setRowHeight(first, last, points); });
}

void SetCellHAlign(const QString &address, int code)
{
    fill([&](xlsx::Workbook &wb) { wb.setHAlign(xlsx::Range::parse(address), code); });
}

void SetCellWrapText(const QString &address)
{
    fill([&](xlsx::Workbook &wb) { wb.setWrapText(xlsx::Range::parse(address), true); });
}

void SetCellVAlignTop(const QString &address)
{
    fill([&](xlsx::Workbook &wb) { wb.setVAlign(xlsx::Range::parse(address), QStringLiteral("top")); });
}

void MergeCells(const QString &address)
{
    fill([&](xlsx::Workbook &wb) { wb.merge(xlsx::Range::parse(address)); });
}

void SetCellBorderAround(const QString &address, int lineStyle, int weight)
{
    fill([&](xlsx::Workbook &wb) {
        // Here style and weight come as numbers, whereas the three functions below take the style
        // as text and always use weight 2, which gives "thin" for style 1.
        wb.setBorder(xlsx::Range::parse(address), xlsx::EdgeLeft | xlsx::EdgeRight | xlsx::EdgeTop | xlsx::EdgeBottom,
                     BorderStyleName(lineStyle, weight));
    });
}

void SetCellBorders(const QString &address, const QString &lineStyle)
{
    fill([&](xlsx::Workbook &wb) {
        wb.setBorder(xlsx::Range::parse(address), xlsx::AllEdges, BorderStyleName(lineStyleOf(lineStyle), 2));
    });
}

void SetCellBottomBorder(const QString &address, const QString &lineStyle)
{
    fill([&](xlsx::Workbook &wb) {
        wb.setBorder(xlsx::Range::parse(address), xlsx::EdgeBottom, BorderStyleName(lineStyleOf(lineStyle), 2));
    });
}

void SetCellLeftBorder(const QString &address, const QString &lineStyle)
{
    fill([&](xlsx::Workbook &wb) {
        wb.setBorder(xlsx::Range::parse(address), xlsx::EdgeLeft, BorderStyleName(lineStyleOf(lineStyle), 2));
    });
}

void SetShapeVisible(const QString &shapeName, bool visible)
{
    fill([&](xlsx::Workbook &wb) {
        // A shape missing from the template counts as a failed report, not as a skipped change.
        if (!wb.setShapeVisible(shapeName, visible))
            throw xlsx::Error(QStringLiteral("図形「%1」がテンプレートにありません。").arg(shapeName));
    });
}

bool ReportStopped()
{
    // True also when the template never opened (no workbook), so a caller can stop its page loop
    // early.
    return !current || current->failed || current->outputBroken || !current->wb;
}

void OutputExcelReport()
{
    if (!current || current->failed)
        return;
    // With Excel saving on, SaveExcelCopy puts the page out too, so each page is still previewed
    // or queued and also saved.
    if (ExcelSave == 1) {
        SaveExcelCopy();
        return;
    }
    putOut(*current);
}

void SaveExcelCopy()
{
    if (!current || current->failed)
        return;
    Report &r = *current;
    // Taken before putOut because a preview may stay open long; the copy's name reflects when the
    // page was made.
    const QTime pageTime = QTime::currentTime();   // the copy bears the time of this page
    // A broken output only skips this step; the copy is still saved.
    putOut(r);

    const QString folder = QFileInfo(ExcelSavePath).absolutePath();
    // Checked for every page, but the notice appears once per report.
    if (!QFileInfo(folder).isDir()) {
        notify(r, QStringLiteral("Excel保存のフォルダ「Excel」がありません。コピーは保存されませんでした。"));
        return;
    }
    // An earlier copy of the same name is kept: this one gets a number.
    const QString path = FreeWorkbookPath(folder, r.name, pageTime);
    try {
        // The workbook still holds this page's content, since putOut only reads it.
        r.wb->save(path);
        r.copies.append(path);
        if (savedCopiesRecord)
            savedCopiesRecord->append(path);
    } catch (const xlsx::Error &) {
        notify(r, QStringLiteral("Excel保存のコピー「%1」を保存できませんでした。").arg(QFileInfo(path).fileName()));
    }
}

void CloseExcel()
{
    if (!current)
        return;
    // current is emptied before printing, so anything run during the print, such as a notice box,
    // sees no open report.
    std::unique_ptr<Report> r = std::move(current);
    printPending(*r);
    // The workbook is freed before pending events are handled.
    r.reset();
    QCoreApplication::processEvents();
}

// Pending direct-print pages are discarded unprinted, and no notice is shown.
void AbandonExcel() { current.reset(); }

// Fourteen digits, year down to second, with no separators.
QString TimeStampText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")); }

QString SavedCopyName(const QString &reportName, const QTime &time) { return TimedWorkbookName(reportName, time); }

QString BorderStyleName(int lineStyle, int weight)
{
    // -4138 and 4 pick the heavier dash variants below.
    const bool heavy = weight == -4138 || weight == 4;   // medium or thick
    switch (lineStyle) {
    // -4142 means no border: an empty style name.
    case -4142: return QString();
    case 1:
        // Style 1 maps each of the four weights to its own name. Any other weight breaks out and
        // throws, so (1, 3) is an error while (1, -4138) gives "medium".
        switch (weight) {
        case 1: return QStringLiteral("hair");
        case 2: return QStringLiteral("thin");
        case -4138: return QStringLiteral("medium");
        case 4: return QStringLiteral("thick");
        }
        break;
    case -4115: return heavy ? QStringLiteral("mediumDashed") : QStringLiteral("dashed");
    // A dotted line at weight 1 is drawn as "hair".
    case -4118: return weight == 1 ? QStringLiteral("hair") : QStringLiteral("dotted");
    case 4: return heavy ? QStringLiteral("mediumDashDot") : QStringLiteral("dashDot");
    case 5: return heavy ? QStringLiteral("mediumDashDotDot") : QStringLiteral("dashDotDot");
    case -4119: return QStringLiteral("double");
    case 13: return QStringLiteral("slantDashDot");
    }
    // Reached for unknown styles and unknown weights of style 1. Every caller in this file calls
    // it inside fill, which turns the throw into a failed report.
    throw xlsx::Error(QStringLiteral("罫線の指定（種類 %1、太さ %2）が正しくありません。").arg(lineStyle).arg(weight));
}

// Null when no report is open or its template failed to load.
const xlsx::Workbook *report::CurrentWorkbook() { return current ? current->wb.get() : nullptr; }

// Passing nullptr stops the recording. The list must outlive the recording.
void report::RecordSavedCopies(QStringList *list) { savedCopiesRecord = list; }

} // namespace kr
