// Speed of reports with the office kept running.
//
// One page: the list template filled for one page, saved and converted to PDF
// by the office kept running (started beforehand, as by an earlier report);
// the median of five, against the same page converted the way it was before
// the office was kept running (an office started for the report).
//
// A long direct-print report: the template of 40 rows per page is filled for
// every page and the pages are gathered as the report procedures gather them
// in direct-print mode; the gathered workbook is converted to PDF by the
// office kept running. The same workbook is then converted by LibreOffice
// alone, as a user would from the command line: the bare conversion the
// report is measured against. With --print the whole report also goes
// through the report procedures, printing into a PDF file (pages drawn as a
// printer would get them).

#include "../support/cold_office.h"
#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/report.h"
#include "shared/report/template_builder.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"
#include "shared/ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

using namespace kr;

namespace {

constexpr int kRows = 40;

void makeTemplate(const QString &path)
{
    report::TemplateBuilder b;
    b.columnWidth("A", 5).columnWidth("B", 9).columnWidth("C", 14).columnWidth("D", 24).columnWidth("E", 10).columnWidth("F", 8);
    b.page({.paper = 9, .centerHorizontally = true});
    b.text("A1", QStringLiteral("会員一覧")).font("A1", ui::kMincho, 16, true).align("A1", "center").merge("A1:F1");
    b.numberFormat("F2", report::kEraDateFormat).align("F2", "right");
    const QStringList heads = {QStringLiteral("番号"), QStringLiteral("会員番号"), QStringLiteral("氏名"),
                               QStringLiteral("住所"), QStringLiteral("電話"), QStringLiteral("会費")};
    for (int c = 0; c < heads.size(); ++c)
        b.text(xlsx::cellName(3, c + 1), heads[c]);
    b.align("A3:F3", "center").border("A3:F3", xlsx::AllEdges);
    b.border(QStringLiteral("A4:F%1").arg(3 + kRows), xlsx::AllEdges);
    b.numberFormat(QStringLiteral("F4:F%1").arg(4 + kRows), "#,##0");
    b.text(xlsx::cellName(4 + kRows, 5), QStringLiteral("合計"));
    b.formula(xlsx::cellName(4 + kRows, 6), QStringLiteral("SUM(F4:F%1)").arg(3 + kRows));
    b.printArea(QStringLiteral("A1:F%1").arg(4 + kRows));
    b.shape(QStringLiteral("済印"), "ellipse", "E1:E2", QStringLiteral("済"), true);
    b.save(path);
}

void fillPage(int page, const std::function<void(const QString &, const QString &)> &set)
{
    set(QStringLiteral("F2"), QStringLiteral("2024/4/1"));
    for (int r = 0; r < kRows; ++r) {
        const int no = page * kRows + r + 1;
        const int row = 4 + r;
        set(QStringLiteral("A%1").arg(row), QString::number(no));
        set(QStringLiteral("B%1").arg(row), QString::number(10000 + no));
        set(QStringLiteral("C%1").arg(row), QStringLiteral("会員　%1").arg(no));
        set(QStringLiteral("D%1").arg(row), QStringLiteral("愛知県名古屋市中区三の丸%1丁目").arg(no % 9 + 1));
        set(QStringLiteral("E%1").arg(row), QStringLiteral("052-%1").arg(1000 + no));
        set(QStringLiteral("F%1").arg(row), QStringLiteral("12,000"));
    }
}

double bareConversion(const QString &book, const QString &outDir, const QString &profile)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(report::OfficeProgram(),
            {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
             QStringLiteral("--outdir"), outDir, book});
    p.waitForFinished(-1);
    return t.elapsed() / 1000.0;
}

double medianOf(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const char *officeName()
{
    switch (report::LastOfficeRun()) {
    case report::OfficeRun::Warm: return "the office kept running";
    case report::OfficeRun::Cold: return "an office started for it";
    case report::OfficeRun::None: break;
    }
    return "no office";
}

int pdfPages(const QString &path)
{
    QPdfDocument doc;
    return doc.load(path) == QPdfDocument::Error::None ? doc.pageCount() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int pages = 100;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--print")
            print = true;
        else
            pages = std::max(1, QByteArray(argv[i]).toInt());
    }
    if (report::OfficeProgram().isEmpty()) {
        std::fprintf(stderr, "LibreOffice (soffice) is not installed\n");
        return 1;
    }
    QTemporaryDir work;
    QDir dir(work.path());
    dir.mkpath(QStringLiteral("Prt"));
    dir.mkpath(QStringLiteral("out"));
    dir.mkpath(QStringLiteral("bare"));
    const QString tpl = dir.filePath(QStringLiteral("Prt/会員一覧.xlsx"));
    makeTemplate(tpl);

    // The first report of the program starts the office (and, the first
    // time ever, makes its profile).
    {
        QTemporaryDir w;
        report::ConvertToPdf({tpl}, w.path());
    }

    // One page from fill to PDF.
    auto onePage = [&] {
        QTemporaryDir w;
        QElapsedTimer t;
        t.start();
        auto wb = xlsx::Workbook::open(tpl);
        fillPage(0, [&](const QString &a, const QString &v) { wb->setText(xlsx::Range::parse(a), v); });
        const QString book = QDir(w.path()).filePath(QStringLiteral("page.xlsx"));
        wb->save(book);
        report::ConvertToPdf({book}, w.path());
        return t.elapsed() / 1000.0;
    };
    // A smoke run of a few pages does a run of each.
    const int warmRuns = pages >= 10 ? 5 : 1;
    const int coldRuns = pages >= 10 ? 3 : 1;
    QList<double> warmPages;
    for (int run = 0; run < warmRuns; ++run)
        warmPages.append(onePage());
    const double warmPage = medianOf(warmPages);
    const char *warmOffice = officeName();

    QElapsedTimer t;
    t.start();
    auto wb = xlsx::Workbook::open(tpl);
    QList<xlsx::PageSnapshot> snaps;
    for (int p = 0; p < pages; ++p) {
        fillPage(p, [&](const QString &a, const QString &v) { wb->setText(xlsx::Range::parse(a), v); });
        snaps.append(wb->snapshot());
    }
    const double fill = t.elapsed() / 1000.0;
    t.restart();
    const QString book = dir.filePath(QStringLiteral("report.xlsx"));
    wb->saveGathered(snaps, book);
    const double gather = t.elapsed() / 1000.0;
    t.restart();
    const QStringList pdfs = report::ConvertToPdf({book}, dir.filePath(QStringLiteral("out")));
    const double convert = t.elapsed() / 1000.0;
    const double report = fill + gather + convert;
    const char *reportOffice = officeName();

    // The same, the way it was before the office was kept running.
    report::SetOfficeProgram(bench::ColdOfficeProgram(work.path()));
    QList<double> coldPages;
    for (int run = 0; run < coldRuns; ++run)
        coldPages.append(onePage());
    const double coldPage = medianOf(coldPages);
    t.restart();
    report::ConvertToPdf({book}, dir.filePath(QStringLiteral("bare")));
    const double coldConvert = t.elapsed() / 1000.0;
    const char *coldOffice = officeName();
    report::SetOfficeProgram(QString());

    QTemporaryDir bareProfile;
    bareConversion(tpl, dir.filePath(QStringLiteral("bare")), bareProfile.path());   // its own warm-up
    const double bare = bareConversion(book, dir.filePath(QStringLiteral("bare")), bareProfile.path());

    std::printf("one page from fill to PDF, %s: %.3f s (median of %d; goal <= 0.3 s)\n", warmOffice, warmPage,
                warmRuns);
    std::printf("one page from fill to PDF, %s: %.3f s (median of %d)\n", coldOffice, coldPage, coldRuns);
    std::printf("one page, warm / cold: %.2f\n", warmPage / coldPage);
    std::printf("pages: %d (%d printed pages in the PDF)\n", pages, pdfPages(pdfs.value(0)));
    std::printf("fill %.2f s, gather %.2f s, convert %.2f s by %s\n", fill, gather, convert, reportOffice);
    std::printf("report: %.2f s in all, %.1f ms per page\n", report, report * 1000 / pages);
    std::printf("the same workbook converted by %s: %.2f s\n", coldOffice, coldConvert);
    std::printf("bare LibreOffice conversion of the same workbook: %.2f s\n", bare);
    std::printf("report / bare: %.2f (goal <= 0.5)\n", report / bare);

    if (print) {
        // The same report through the report procedures, printed into a PDF file.
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        report::SetPrintToFile(printed);
        PreviewBeforePrint = 0;
        ExcelSave = 0;
        QDir::setCurrent(work.path());
        t.restart();
        OpenExcelTemplate(QStringLiteral("会員一覧"));
        for (int p = 0; p < pages; ++p) {
            fillPage(p, [](const QString &a, const QString &v) { SetCell(a, v); });
            OutputExcelReport();
        }
        CloseExcel();
        const double whole = t.elapsed() / 1000.0;
        std::printf("through the report procedures, printed: %.2f s (%d pages printed), %.1f ms per page\n", whole,
                    pdfPages(printed), whole * 1000 / pages);
    }
    return 0;
}
