// Speed of the member output screen on a generated association (run in its
// working folder, which holds KR.MDB and KR.key).
//
// Search: the screen with one branch, one age and one specialist section
// chosen; F10 is pressed in a condition box and the time runs until the grid
// is filled and drawn. Five warm runs after one cold one; the median counts.
//
// Labels: 1,000 addressees (48 sheets of 21) are laid out by the label
// writer's cells, gathered as the report procedures gather direct-print
// pages, and converted to PDF by the office kept running (started by an
// earlier report). Measured against the same conversion by an office started
// for it (as before the office was kept running) and against the bare command
// `soffice --headless --convert-to pdf` of one filled label sheet with the
// same kind of throwaway profile and the same font aliases.
// With --print the labels also go the whole way through the writer, printed
// into a PDF file (pages drawn as a printer gets them).

#include "../support/cold_office.h"
#include "members/output/kaiinjoken_frm.h"
#include "members/output/member_exports.h"
#include "members/output/queries/branch_lists.h"
#include "members/output/queries/member_search.h"
#include "members/output/queries/member_workbook.h"
#include "members/output/rules/member_csv.h"
#include "shared/lookups/members.h"
#include "shared/dbaccess.h"
#include "shared/report/address_labels.h"
#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"
#include "shared/text/sjis.h"
#include "shared/ui/flexgrid.h"
#include "templates/install.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

using namespace kr;

namespace {

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int pdfPages(const QString &path)
{
    QPdfDocument doc;
    return doc.load(path) == QPdfDocument::Error::None ? doc.pageCount() : 0;
}

void benchSearch()
{
    KaiinJoken_frm f;
    ScaleForm(f);
    f.show();
    f.init();
    // The branch with most members, age 50 on the base date, the first section.
    const int branch = Db->scalar(QStringLiteral("SELECT SibuCode FROM Kaiin GROUP BY SibuCode ORDER BY COUNT(*) DESC LIMIT 1")).toInt();
    const int section = Db->scalar(QStringLiteral("SELECT BukaiCode FROM BukaiData GROUP BY BukaiCode ORDER BY COUNT(*) DESC LIMIT 1")).toInt();
    for (int i = 0; i < f.cbox(0)->count(); ++i)
        if (f.cbox(0)->itemData(i).toInt() == branch && !f.cbox(0)->itemText(i).isEmpty())
            f.cbox(0)->setCurrentIndex(i);
    for (int i = 0; i < f.cbox(4)->count(); ++i)
        if (f.cbox(4)->itemData(i).toInt() == section && !f.cbox(4)->itemText(i).isEmpty())
            f.cbox(4)->setCurrentIndex(i);
    // The age most common among that section's members in that branch, on
    // the base date the screen proposes (today).
    const QDate today = QDate::currentDate();
    int age = 50, best = -1;
    for (int a = 20; a <= 100; ++a) {
        const int n = Db->scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin WHERE SibuCode = ? AND substr(BirthDay,1,10) > ?"
                                                " AND substr(BirthDay,1,10) <= ? AND KaiinNo IN (SELECT KaiinNo FROM BukaiData WHERE BukaiCode = ?)"),
                                 {Value(branch), Value(today.addYears(-a - 1).toString(Qt::ISODate)),
                                  Value(today.addYears(-a).toString(Qt::ISODate)), Value(section)})
                      .toInt();
        if (n > best) {
            best = n;
            age = a;
        }
    }
    f.ebox(5)->setText(QString::number(age));
    const int members = Db->scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin")).toInt();

    QList<double> runs;
    for (int run = 0; run < 6; ++run) {
        f.ebox(5)->setFocus();
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(f.ebox(5), &press);
        f.List->repaint();
        QApplication::processEvents();
        const double ms = t.nsecsElapsed() / 1e6;
        if (run > 0)
            runs.append(ms);
    }
    std::printf("search: %d members, branch %d, age %d, section %d: %d rows found (count label %s)\n", members, branch,
                age, section, f.List->rows() - 1, qPrintable(f.sNinsuu->text()));
    // Where the time goes: the statements alone.
    QList<double> sql;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        const auto in = f.searchInput();
        const auto r = output::BuildSelection(in, today);
        output::SelectMembers(*Db, in, *r.selection);
        const double select = t.nsecsElapsed() / 1e6;
        const auto rows = output::MemberRows(*Db, in);
        sql.append(t.nsecsElapsed() / 1e6);
        if (qEnvironmentVariableIsSet("KR_BENCH_DETAIL"))
            std::printf("  selection %.1f ms, rows %.1f ms\n", select, sql.back() - select);
    }
    std::printf("of which the statements (selection and rows): %.1f ms\n", median(sql));
    std::printf("search from F10 to the drawn grid, warm, median of %d: %.1f ms (goal <= 100 ms)\n", int(runs.size()),
                median(runs));

    // For comparison: no condition at all, every live member listed.
    f.ClrScreen();
    QList<double> all;
    for (int run = 0; run < 3; ++run) {
        f.ebox(5)->setFocus();
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(f.ebox(5), &press);
        f.List->repaint();
        QApplication::processEvents();
        all.append(t.nsecsElapsed() / 1e6);
    }
    std::printf("search without conditions: %d rows, median of 3: %.1f ms\n", f.List->rows() - 1, median(all));
}

// The exports and the branch lists over every live member: the CSV lines of
// the unconditioned search, the workbook (TempKaiin and both sheets), the
// counts of all branches and the rosters of the largest branch and the total.
void benchExports()
{
    KaiinJoken_frm f;
    ScaleForm(f);
    f.init();
    f.DispJoken();
    QElapsedTimer t;
    t.start();
    const auto lines = output::MemberCsvRows(f.rows(), false, [](const QString &no) { return GetKaiinKana(no); });
    const auto bad = output::UnwritableFields(lines);
    const QByteArray bytes = ToCp932(output::CsvText(lines));   // what the file holds
    std::printf("CSV of %d marked rows (%d bytes, %d unwritable fields): %.1f ms\n", int(lines.size() - 1),
                int(bytes.size()), int(bad.size()), t.nsecsElapsed() / 1e6);

    QTemporaryDir dir;
    t.restart();
    const int members = output::FillTempKaiin(*Db);
    const double fill = t.nsecsElapsed() / 1e6;
    t.restart();
    const QString error = output::WriteMemberWorkbook(*Db, QDir(dir.path()).filePath(QStringLiteral("w.xlsx")), QDate::currentDate());
    std::printf("workbook of %d members: TempKaiin %.1f ms, two sheets written %.1f ms%s\n", members, fill,
                t.nsecsElapsed() / 1e6, error.isEmpty() ? "" : " (failed)");

    t.restart();
    const auto counts = output::CountAllBranches(*Db);
    const double count = t.nsecsElapsed() / 1e6;
    const output::CountRow *largest = &counts.first();
    for (const auto &r : counts)
        if (r.kind == output::CountKind::Branch && r.count > largest->count)
            largest = &r;
    t.restart();
    const auto branch = output::RosterOf(*Db, *largest, counts);
    const double one = t.nsecsElapsed() / 1e6;
    t.restart();
    const auto total = output::RosterOf(*Db, counts.last(), counts);
    std::printf("branch counts (%d rows, total %lld): %.1f ms; roster of %d: %.1f ms; total roster of %d: %.1f ms\n",
                int(counts.size()), (long long)counts.last().count, count, int(branch.size()), one, int(total.size()),
                t.nsecsElapsed() / 1e6);
}

double bareConversion(const QString &book, const QString &outDir)
{
    QTemporaryDir profile;
    QFile conf(QDir(profile.path()).filePath(QStringLiteral("fonts.conf")));
    conf.open(QIODevice::WriteOnly);
    conf.write(report::FontAliasConfig());
    conf.close();
    auto run = [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), conf.fileName());
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(report::OfficeProgram(),
                {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                 QStringLiteral("--outdir"), outDir, book});
        p.waitForFinished(-1);
        return t.elapsed() / 1000.0;
    };
    run();   // the first start makes the profile, as the program's first conversion does
    return run();
}

QList<report::Addressee> addressees(int n)
{
    QList<report::Addressee> list;
    Statement st(*Db, QStringLiteral("SELECT oYubin, oAddr1, oAddr2, oAddr3, Namae FROM Kaiin ORDER BY KaiinNo LIMIT ?"),
                 {Value(n)});
    while (st.next())
        list.append({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString(),
                     st.value(4).toString()});
    while (list.size() < n)
        list.append(list.value(list.size() % std::max<qsizetype>(1, list.size())));
    return list;
}

void benchLabels(int count, bool print)
{
    if (report::OfficeProgram().isEmpty()) {
        std::printf("labels: LibreOffice (soffice) is not installed\n");
        return;
    }
    QTemporaryDir work;
    QDir dir(work.path());
    InstallReportTemplates(work.path());
    dir.mkpath(QStringLiteral("out"));
    dir.mkpath(QStringLiteral("bare"));
    dir.mkpath(QStringLiteral("Excel"));
    const QString tpl = dir.filePath(QStringLiteral("Prt/DM.xlsx"));
    const QList<report::Addressee> list = addressees(count);
    {
        QTemporaryDir w;
        report::ConvertToPdf({tpl}, w.path());   // an earlier report: the office is started
    }

    QElapsedTimer t;
    t.start();
    auto wb = xlsx::Workbook::open(tpl);
    QList<xlsx::PageSnapshot> pages;
    auto clear = [&] { wb->setText(xlsx::Range::parse(report::kLabelArea), QString()); };
    clear();
    int position = 1;
    QString firstSheet;
    for (const report::Addressee &a : list) {
        const QStringList lines = report::AddressBlockLines(a);
        for (int line = 0; line < 6; ++line)
            wb->setText(xlsx::Range::parse(report::LabelCell(position, line)), lines[line]);
        if (++position > report::kLabelsPerSheet) {
            pages.append(wb->snapshot());
            if (firstSheet.isEmpty()) {
                firstSheet = dir.filePath(QStringLiteral("sheet.xlsx"));
                wb->save(firstSheet);
            }
            clear();
            position = 1;
        }
    }
    if (position != 1)
        pages.append(wb->snapshot());
    const QString book = dir.filePath(QStringLiteral("labels.xlsx"));
    wb->saveGathered(pages, book);
    const double fill = t.elapsed() / 1000.0;
    t.restart();
    const QStringList pdfs = report::ConvertToPdf({book}, dir.filePath(QStringLiteral("out")));
    const double convert = t.elapsed() / 1000.0;
    const bool warm = report::LastOfficeRun() == report::OfficeRun::Warm;
    report::SetOfficeProgram(bench::ColdOfficeProgram(work.path()));
    t.restart();
    report::ConvertToPdf({book}, dir.filePath(QStringLiteral("bare")));
    const double cold = t.elapsed() / 1000.0;
    report::SetOfficeProgram(QString());
    const double bare = bareConversion(firstSheet, dir.filePath(QStringLiteral("bare")));

    std::printf("labels: %d addressees, %d sheets, %d pages in the PDF\n", count, int(pages.size()), pdfPages(pdfs.value(0)));
    std::printf("labels to PDF: fill and gather %.2f s, LibreOffice %.2f s (%s), in all %.2f s\n", fill, convert,
                warm ? "the office kept running" : "an office started for it", fill + convert);
    std::printf("the same labels converted by an office started for them: LibreOffice %.2f s, in all %.2f s\n", cold,
                fill + cold);
    std::printf("bare soffice --convert-to pdf of one filled label sheet: %.2f s\n", bare);
    std::printf("labels / bare: %.2f (goal <= 3)\n", (fill + convert) / bare);

    if (print) {
        const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
        report::SetPrintToFile(printed);
        PreviewBeforePrint = 0;
        ExcelSave = 0;
        const QString here = QDir::currentPath();
        QDir::setCurrent(work.path());
        t.restart();
        report::PrintAddressLabels(list, 1);
        const double whole = t.elapsed() / 1000.0;
        QDir::setCurrent(here);
        std::printf("through the label writer, printed into a PDF file: %.2f s (%d pages)\n", whole, pdfPages(printed));
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int labels = 1000;
    bool print = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--labels" && i + 1 < argc)
            labels = QByteArray(argv[++i]).toInt();
        else if (QByteArray(argv[i]) == "--print")
            print = true;
    }
    if (!QFile::exists(QStringLiteral("KR.MDB"))) {
        std::fprintf(stderr, "run in a working folder made by kr_generate\n");
        return 1;
    }
    if (!OpenDb())
        return 1;
    benchSearch();
    benchExports();
    if (labels > 0)
        benchLabels(labels, print);
    CloseDb();
    return 0;
}
