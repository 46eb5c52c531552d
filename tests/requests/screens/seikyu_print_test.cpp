// The printed booklet list: 57 rows a page, every row the grid lists in its
// order (a booklet without a hand-out date too), the opening date in F2.

#include "requests_fixture.h"
#include "support/report_fixture.h"

#include "requests/seikyu_list_frm.h"
#include "templates/install.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"

#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace kr::test {
namespace {

// Returns a step for the print dialog that clears chkExcel and presses OK, so only the PDF path
// runs. The cast assumes that the window the script reaches at that point is a Prt_frm.
Step okWithoutCopy()
{
    return [](QWidget &w) {
        auto &f = static_cast<Prt_frm &>(w);
        f.chkExcel->setChecked(false);
        f.cmsOK->click();
    };
}

// Previews n pages, keeping each page's text.
void previewPages(ScriptedInteraction &script, int n, QStringList &pages)
{
    // Each queued step expects a preview of exactly one page, so n must equal the number of pages
    // the form prints. The lambda captures pages by reference, so the list must outlive the
    // script's run. Pages are appended in the order the previews appear.
    for (int i = 0; i < n; ++i)
        script.then([&pages](QWidget &w) {
            auto &preview = static_cast<report::PreviewWindow &>(w);
            EXPECT_EQ(preview.pageCount(), 1);
            pages << PdfText(preview.pdfPath());
            preview.closeButton()->click();
        });
}

// Gives every test a template folder, a current directory set to the test database folder, forced
// previews, a single printer and output redirected to printed.pdf. The destructor undoes the
// print-to-file and printer settings and puts the saved preview mode back.
class SeikyuPrint : public RequestsTest {
protected:
    SeikyuPrint()
    {
        InstallReportTemplates(tdb.dir());
        cwd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        // Saved before being overwritten, so the destructor can restore the value the other tests
        // expect.
        savedPreview_ = PreviewBeforePrint;
        // Each page is previewed: the test reads its PDF and closes it.
        PreviewBeforePrint = -1;
        ExcelSave = 0;
        SetPrinterSystem(std::make_unique<OnePrinter>());
        report::SetPrintToFile(printed());
    }
    ~SeikyuPrint() override
    {
        report::SetPrintToFile(QString());
        SetPrinterSystem(nullptr);
        PreviewBeforePrint = savedPreview_;
    }
    QString printed() const { return QDir(tdb.dir()).filePath(QStringLiteral("printed.pdf")); }
    // n booklets of member 10 + i % 3, one a day from 2024-01-01; the first without a date.
    void booklets(int n)
    {
        InTransaction(tdb.db(), [&] {
            for (int i = 0; i < n; ++i) {
                const QString date = QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate);
                exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, SeikyuNo, EdSeikyuNo, Hizuke)"
                                    " VALUES (?, 0, ?, ?, ?, ?, ?)"),
                     {Value(i + 1), Value(10 + i % 3), Value(1000 + i), Value(QStringLiteral("P-%1").arg(i * 50 + 1, 4, 10, QChar('0'))),
                      Value(QStringLiteral("P-%1").arg(i * 50 + 50, 4, 10, QChar('0'))),
                      i == 0 ? Value::null() : Value(date)});
            }
        });
    }
    // Sets the opening date to 2023-12-31, then loads the grid with F10. The form is returned
    // owned, so it stays alive while the caller presses keys on it.
    std::unique_ptr<SeikyuList_frm> listed()
    {
        auto f = std::make_unique<SeikyuList_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        f->setOpeningDate(QDate(2023, 12, 31));
        press(f->ebox(0), Qt::Key_F10);
        return f;
    }

private:
    std::unique_ptr<ScopedCurrentDir> cwd_;
    int16_t savedPreview_ = 0;
};

TEST_F(SeikyuPrint, FiftySevenRowsAPage)
{
    if (report::OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF path is not tested here";
    booklets(114);
    // 57 rows fill exactly one page, 58 spill one row onto a second page, and 114 fill two pages.
    for (int rows : {57, 58, 114}) {
        SCOPED_TRACE(rows);
        // Removed on each pass so that a file left by the previous row count can't satisfy this
        // pass.
        QFile::remove(printed());
        // Flags every booklet with Code above rows. The grid then holds rows booklets, as the
        // assertion below expects: one grid row more than the booklet count.
        exec(QStringLiteral("UPDATE SeikyuNo SET Flag = CASE WHEN Code > ? THEN 1 ELSE 0 END"), {Value(rows)});
        ScriptedInteraction script;
        script.then(okWithoutCopy());
        QStringList pages;
        // Ceiling division for 57 rows a page: 57 gives 1, 58 gives 2, 114 gives 2.
        previewPages(script, (rows + 56) / 57, pages);
        auto f = listed();
        ASSERT_EQ(f->List->rows(), rows + 1);
        press(f->ebox(0), Qt::Key_F2);
        ASSERT_EQ(pages.size(), (rows + 56) / 57);
        EXPECT_EQ(script.pending(), 0);
        for (int p = 0; p < pages.size(); ++p) {
            EXPECT_TRUE(pages[p].contains(u8("ﾍﾟｰｼﾞ ") + QString::number(p + 1))) << pages[p].toStdString();
            EXPECT_TRUE(pages[p].contains(QStringLiteral("2023/12/31")));
            EXPECT_TRUE(pages[p].contains(u8("職務請求用紙一覧表")));
        }
        // The booklet without a date is printed first, with an empty date cell.
        EXPECT_TRUE(pages[0].contains(QStringLiteral("P-0001")));
        // The undated booklet P-0001 comes before the second booklet, whose date is 2024/01/02 (i
        // = 1).
        EXPECT_LT(pages[0].indexOf(QStringLiteral("P-0001")), pages[0].indexOf(QStringLiteral("2024/01/02")));
        // The last listed booklet is Code rows. For rows = 58 that is P-2851, which is (57*50)+1.
        const QString last = QStringLiteral("P-%1").arg((rows - 1) * 50 + 1, 4, 10, QChar('0'));
        EXPECT_TRUE(pages.last().contains(last)) << last.toStdString();
        if (rows == 58) {
            // Code 57 starts at (56*50)+1 = 2801, the 57th and last row of page one.
            EXPECT_FALSE(pages[1].contains(QStringLiteral("P-2801")));   // row 57 stays on page 1
            EXPECT_TRUE(pages[0].contains(QStringLiteral("P-2801")));
        }
    }
}

TEST_F(SeikyuPrint, ThePrintFollowsASort)
{
    if (report::OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF path is not tested here";
    booklets(6);
    ScriptedInteraction script;
    script.then(okWithoutCopy());
    QStringList pages;
    previewPages(script, 1, pages);
    auto f = listed();
    QTableView *t = f->List->table();
    // Clicks the KaiinNo cell of model row 0. The assertion below checks that the first listed row
    // is then member 10.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                      t->visualRect(t->model()->index(0, SeikyuList_frm::ColKaiinNo)).center());
    ASSERT_EQ(f->List->textMatrix(1, SeikyuList_frm::ColKaiinNo), QStringLiteral("10"));
    press(f->ebox(0), Qt::Key_F2);
    ASSERT_EQ(pages.size(), 1);
    // Member 10's booklets (1 and 4) come first, then 11's (2 and 5).
    const QString &p = pages[0];
    // The six booklets belong to members 10, 11, 12, 10, 11, 12. P-0151 (member 10, Code 4)
    // precedes P-0051 (member 11, Code 2). P-0051 precedes P-0201 because both are member 11's and
    // keep their order by code.
    EXPECT_LT(p.indexOf(QStringLiteral("P-0151")), p.indexOf(QStringLiteral("P-0051")));
    EXPECT_LT(p.indexOf(QStringLiteral("P-0051")), p.indexOf(QStringLiteral("P-0201")));
    // The booklet rows store no names, so the name printed here comes from the member data.
    EXPECT_TRUE(p.contains(u8("山田太郎")));
}

// No office program is needed here, because neither path reaches a PDF.
TEST_F(SeikyuPrint, CancelOrAnEmptyGridPrintsNothing)
{
    // The cancel step is queued first because the first F2 shows the print dialog. The ok step is
    // added later, for the message after F1.
    ScriptedInteraction script;
    script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmdCancel->click(); });
    booklets(3);
    auto f = listed();
    press(f->ebox(0), Qt::Key_F2);
    // The emptied grid: said before any print dialog.
    script.then(answer::ok());
    press(f->ebox(0), Qt::Key_F1);
    press(f->ebox(0), Qt::Key_F2);
    EXPECT_FALSE(QFile::exists(printed()));
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("印刷する一覧がありません。"));
    // Two windows in all: the print dialog, cancelled, and the message, with no print dialog for
    // the empty grid.
    EXPECT_EQ(script.shown().size(), 2);
}

} // namespace
} // namespace kr::test
