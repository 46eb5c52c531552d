// The yearly totals screen: opening with the current fiscal year, the year
// box as 表示 reads it, the grid of a year, clearing, Ctrl+P, and the
// report read back from its pages: 3, 14 and 15 rows, 個人小計 fifth, △,
// thousands, and the headings of the year shown printed on several days.

#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "support/report_fixture.h"

#include "dues/lists/syukei_frm.h"
#include "shared/report/office.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "templates/install.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace kr::test {
namespace {

// Each test gets a database with Kaihi amounts for 2006, 2005 and 2019 and report templates in the
// test folder, set as the current directory. It also gets a single printer, preview off and
// ExcelSave on, so each print leaves workbooks under Excel to read back, and the office program
// set to a path in that folder. The globals changed here are saved first and restored in TearDown.
class TotalsScreen : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // With 3000 for 2006, a full year of twelve cells is 36,000; 2005's 2500 prices the
        // earlier-year arrears.
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi) VALUES (2006, 3000), (2005, 2500), (2019, 4000)"));
        // Names for codes 4 to 20, so the thirteen-branch case has every branch named.
        for (int c = 4; c <= 20; ++c)
            exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (?, ?)"), {Value(c), Value(QStringLiteral("支部%1").arg(c))});
        InstallReportTemplates(tdb.dir());
        cd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        SetPrinterSystem(std::make_unique<OnePrinter>());
        oldPreview_ = PreviewBeforePrint;
        oldExcelSave_ = ExcelSave;
        PreviewBeforePrint = 0;
        ExcelSave = 1;
        report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
        f = open<Syukei_frm>();
    }
    void TearDown() override
    {
        // The screen goes first, before the printer system and office program it may use are
        // reset.
        f.reset();
        SetPrinterSystem(nullptr);
        report::SetOfficeProgram(QString());
        PreviewBeforePrint = oldPreview_;
        ExcelSave = oldExcelSave_;
    }
    // A member of kind 1 (individual) or 2 (corporate) on a branch with `paid`
    // and `due` cells in 2006 and `arrears` unpaid cells in 2005.
    void member(int no, int sibu, int kind, int paid, int due, int arrears = 0, int einen = 0)
    {
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, Kojin, Hojin, NyukaiBi) VALUES (?, ?, '会員', ?, ?, '2000-04-01')"),
             {Value(no), Value(sibu), Value(kind == 1 ? 1 : 0), Value(kind == 2 ? 1 : 0)});
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, EinenFlag) VALUES (?, ?, ?)"),
             {Value(no), Value(sibu), Value(einen)});
        // The first p cells are 1, the next d are -1 and the rest 0: paid 6 and due 6 give six 1s
        // then six -1s. The 2005 row holds only the arrears cells.
        for (const auto &[year, p, d] : {std::tuple{2006, paid, due}, std::tuple{2005, 0, arrears}}) {
            std::vector<std::optional<int>> cells;
            for (int i = 0; i < 12; ++i)
                cells.push_back(i < p ? 1 : i < p + d ? -1 : 0);
            SeedCalendarRow(tdb.db(), dues::Calendar::Association, no, year, sibu, cells);
        }
    }
    QStringList row(int r) const
    {
        QStringList t;
        for (int c = 0; c < f->List->cols(); ++c)
            t << f->List->textMatrix(r, c);
        return t;
    }
    // Shows the screen active and sends the key to the focused widget, falling back to the year
    // box when focus lies outside this window.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        showActive(*f);
        QWidget *w = focusedWidget();
        if (!w || w->window() != f.get())
            w = f->ebox(0);
        press(w, k, mods);
    }
    // Types over the year box and presses F10 without Enter, so the screen must read the box as
    // typed.
    void show(const QString &year)
    {
        typeOver(f->ebox(0), year);
        key(Qt::Key_F10);
    }
    // Prints and gives the saved pages, in page order (the pages are told
    // apart by the first branch name they carry, as the grid orders them).
    std::vector<std::unique_ptr<xlsx::Workbook>> print()
    {
        // Earlier prints are removed first, so only this print's files are read back.
        const QDir folder(QDir(tdb.dir()).filePath(QStringLiteral("Excel")));
        for (const QString &old : folder.entryList(QDir::Files))
            QFile::remove(folder.filePath(old));
        {
            ScriptedInteraction script;
            // Clicks OK in the print dialog, then answers the message that follows; the scope ends
            // before the files are read.
            script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); }).then(answer::ok());
            key(Qt::Key_F2);
        }
        std::vector<std::unique_ptr<xlsx::Workbook>> pages;
        for (const QString &name : folder.entryList(QDir::Files))
            pages.push_back(xlsx::Workbook::open(folder.filePath(name)));
        // The grid row where the page's run of names begins.
        const auto firstRow = [this](const xlsx::Workbook &wb) {
            QStringList names;
            // Page blocks are three rows apart from A11, at most fourteen; the run ends at the
            // first empty name cell.
            for (int k = 0; k < 14 && !wb.cell(QStringLiteral("A%1").arg(11 + 3 * k)).text.isEmpty(); ++k)
                names << wb.cell(QStringLiteral("A%1").arg(11 + 3 * k)).text;
            // Returns the first grid row whose column-1 texts match the run, or 0 when none does.
            for (int r = 1; r < f->List->rows(); ++r) {
                bool match = true;
                for (int i = 0; i < names.size() && match; ++i)
                    match = f->List->textMatrix(r + i, 1) == names[i];
                if (match)
                    return r;
            }
            return 0;
        };
        std::sort(pages.begin(), pages.end(), [&](const auto &a, const auto &b) { return firstRow(*a) < firstRow(*b); });
        return pages;
    }
    // Counts the blocks on a page by their non-empty name cells in column A.
    int blocks(const xlsx::Workbook &wb) const
    {
        int n = 0;
        for (int k = 0; k < 14; ++k)
            n += !wb.cell(QStringLiteral("A%1").arg(11 + 3 * k)).text.isEmpty();
        return n;
    }

    std::unique_ptr<ScopedCurrentDir> cd_;
    std::unique_ptr<Syukei_frm> f;
    int16_t oldPreview_ = 0, oldExcelSave_ = 0;
};

TEST_F(TotalsScreen, ShowsTheYearPerBranchAndKind)
{
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(row(0), (QStringList{"区分", "支部名", "会員数", "永年会員", "納入決済額", "収入済額", "未収入額", "収納率",
                                   "過年度会費", "未収合計"}));
    // Branch 1 individuals: members 1 and 2 count toward 会員数 2, and member 3 toward 永年会員 1, its
    // due cells left out. That gives 24 cells × 3000 = 72,000, with 18 paid = 54,000 and 6 due =
    // 18,000. Member 1's two 2005 cells at 2500 give 5,000.
    member(1, 1, 1, 12, 0, 2);
    member(2, 1, 1, 6, 6);
    member(3, 1, 1, 0, 12, 0, 1);   // exempt
    member(4, 2, 1, 0, 12);
    member(5, 1, 2, 12, 0);
    show(QStringLiteral("h18"));   // without Enter: 2006
    ASSERT_EQ(f->List->rows(), 7);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));   // the year shown, as Enter writes it
    EXPECT_EQ(row(1), (QStringList{"個人", "名古屋支部", "2", "1", "72,000", "54,000", "18,000", "75.0", "5,000", "23,000"}));
    EXPECT_EQ(row(2), (QStringList{"個人", "豊橋支部", "1", "0", "36,000", "0", "36,000", ".0", "0", "36,000"}));
    EXPECT_EQ(row(3), (QStringList{"", "個人小計", "3", "1", "108,000", "54,000", "54,000", "50.0", "5,000", "59,000"}));
    EXPECT_EQ(row(4), (QStringList{"法人", "名古屋支部", "1", "0", "36,000", "36,000", "0", "100.0", "0", "0"}));
    EXPECT_EQ(row(5)[1], QStringLiteral("法人小計"));
    EXPECT_EQ(row(6), (QStringList{"", "総合計", "4", "1", "144,000", "90,000", "54,000", "62.5", "5,000", "59,000"}));
    EXPECT_EQ(f->message->text(), QStringLiteral("検索終了･････"));

    key(Qt::Key_P, Qt::ControlModifier);
    // Ctrl+P copies the grid, heading included, as seven CRLF-separated lines.
    EXPECT_EQ(QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 7);

    // An empty year: the total row only.
    show(QStringLiteral("1999"));
    ASSERT_EQ(f->List->rows(), 2);
    EXPECT_EQ(row(1), (QStringList{"", "総合計", "0", "0", "0", "0", "0", "", "0", "0"}));

    // Refused years, an empty box too, say why and change nothing, the
    // status line included.
    const struct {
        const char *typed;
        const char *notice;
    } refused[] = {{"18", "年度が正しくありません。"}, {"h", "年度が正しくありません。"},
                   {"x", "年度が正しくありません。"}, {"", "年度を入れて下さい。"}};
    // Each refusal is answered with OK and leaves the 1999 grid and its status line as they were.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        ScriptedInteraction script;
        script.then(answer::ok());
        show(QString::fromUtf8(r.typed));
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(r.notice)});
        EXPECT_EQ(f->List->rows(), 2);
        EXPECT_EQ(f->message->text(), QStringLiteral("検索終了･････"));
    }

    // Enter rewrites h18 as 2006; F1 then clears the grid to its heading and empties the box and
    // status line.
    typeOver(f->ebox(0), QStringLiteral("h18"));
    key(Qt::Key_Return);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));
    key(Qt::Key_F1);
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_TRUE(f->ebox(0)->text().isEmpty());
    EXPECT_TRUE(f->message->text().isEmpty());
}

TEST_F(TotalsScreen, ReportBlocksAndPages)
{
    f->today = [] { return QDate(2006, 11, 10); };
    // Corporate branches only: n branch rows, 法人小計 and 総合計.
    const struct {
        int branches;
        std::vector<int> blocksPerPage;
    } cases[] = {{1, {3}}, {12, {14}}, {13, {14, 1}}};
    // Kept across cases so member numbers stay unique after the deletes.
    int next = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.branches);
        exec(QStringLiteral("DELETE FROM Kaiin"));
        exec(QStringLiteral("DELETE FROM KaiinKaihi"));
        exec(QStringLiteral("DELETE FROM NyukinData"));
        InTransaction(tdb.db(), [&] {
            for (int b = 1; b <= c.branches; ++b)
                member(next++, b, 2, 10, 2, 1);
        });
        show(QStringLiteral("2006"));
        // Rows are the branches plus 法人小計 and 総合計; fourteen blocks fit a page, so thirteen
        // branches spill one block onto a second page.
        ASSERT_EQ(f->List->rows() - 1, c.branches + 2);
        const auto pages = print();
        ASSERT_EQ(pages.size(), c.blocksPerPage.size());
        for (size_t p = 0; p < pages.size(); ++p)
            EXPECT_EQ(blocks(*pages[p]), c.blocksPerPage[p]);
        const auto &first = *pages.front();
        EXPECT_EQ(first.cell("A11").text, QStringLiteral("名古屋支部"));
        EXPECT_EQ(first.cell("B11").text, QStringLiteral("1"));
        EXPECT_EQ(first.cell("C11").text, QStringLiteral("36.0"));
        EXPECT_EQ(first.cell("D11").text, QStringLiteral("30.0"));
        EXPECT_EQ(first.cell("E11").text, QStringLiteral("6.0"));
        EXPECT_EQ(first.cell("F11").text, QStringLiteral("83.3"));
        EXPECT_EQ(first.cell("G11").text, QStringLiteral("2.5"));
        EXPECT_EQ(first.cell("H11").text, QStringLiteral("8.5"));
        // With no exempt member the mark above the first block, and the row between it and its
        // name, stay empty.
        EXPECT_TRUE(first.cell("B9").text.isEmpty());
        EXPECT_TRUE(first.cell("A10").text.isEmpty());
        const auto &last = *pages.back();
        // Block n (counting from 1) has its name in A(8+3n), so the last block carries 総合計.
        EXPECT_EQ(last.cell(QStringLiteral("A%1").arg(8 + 3 * c.blocksPerPage.back())).text, QStringLiteral("総合計"));
        EXPECT_EQ(last.cell("A1").text, QStringLiteral("平成18年11月10日"));
    }
}

// Four individual branches, then 個人小計 as the fifth block ending page 1, even with room for more.
// Page 2 holds 法人, 法人小計 and 総合計.
TEST_F(TotalsScreen, IndividualSubtotalEndsItsPageAndExemptMembersAreMarked)
{
    f->today = [] { return QDate(2006, 11, 10); };
    for (int b = 1; b <= 4; ++b)
        member(b, b, 1, 12, 0);
    member(10, 1, 1, 0, 0, 0, 1);
    member(11, 1, 1, 0, 0, 0, 1);
    member(12, 1, 1, 0, 0, 0, 1);
    member(20, 1, 2, 12, 0);
    show(QStringLiteral("2006"));
    ASSERT_EQ(f->List->textMatrix(5, 1), QStringLiteral("個人小計"));
    const auto pages = print();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(blocks(*pages[0]), 5);
    // A block's △ count sits in column B two rows above its name: B9 pairs with A11 (branch 1's
    // three exempt members), and B21 with A23, the subtotal.
    EXPECT_EQ(pages[0]->cell("B9").text, QStringLiteral("△3"));
    EXPECT_TRUE(pages[0]->cell("B12").text.isEmpty());
    EXPECT_EQ(pages[0]->cell("A23").text, QStringLiteral("個人小計"));
    EXPECT_EQ(pages[0]->cell("B21").text, QStringLiteral("△3"));
    EXPECT_EQ(pages[1]->cell("A11").text, QStringLiteral("名古屋支部"));
    EXPECT_EQ(blocks(*pages[1]), 3);
}

// Retyping the box after 表示 must not change the print. A 2008-02-29 print of 2006 dates a1
// 2007-02-28.
TEST_F(TotalsScreen, HeadingsAreThoseOfTheYearShown)
{
    member(1, 1, 1, 12, 0);
    const struct {
        const char *year;
        QDate today;
        const char *a1, *a3, *c54;
    } cases[] = {
        {"2006", QDate(2007, 1, 15), "平成19年01月15日", "平成18年度　会費納入状況現在", "　　※　過年度会費　（平成13年度～平成17年度）"},
        {"2019", QDate(2020, 2, 29), "令和2年02月29日", "平成31年度　会費納入状況現在", "　　※　過年度会費　（平成26年度～平成30年度）"},
        {"2006", QDate(2008, 2, 29), "平成19年02月28日", "平成18年度　会費納入状況現在", "　　※　過年度会費　（平成13年度～平成17年度）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a1);
        f->today = [d = c.today] { return d; };
        show(QString::fromUtf8(c.year));
        typeOver(f->ebox(0), QStringLiteral("2010"));   // changed after 表示: not printed
        const auto pages = print();
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages[0]->cell("A1").text, QString::fromUtf8(c.a1));
        EXPECT_EQ(pages[0]->cell("A3").text, QString::fromUtf8(c.a3));
        EXPECT_EQ(pages[0]->cell("C54").text, QString::fromUtf8(c.c54));
        EXPECT_EQ(pages[0]->cell("C56").text,
                  QStringLiteral("　　※　会員数は%1月%2日現在").arg(c.today.month()).arg(c.today.day()));
    }
}

TEST_F(TotalsScreen, NothingPrintedWithoutRowsOrOk)
{
    ScriptedInteraction script;
    script.then(answer::ok());
    key(Qt::Key_F2);   // the grid holds its heading only: said before any print dialog
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("印刷する一覧がありません。")});
    // No scripted answer is left, so no print dialog consumed one, and no workbook was saved.
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(QDir(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).entryList(QDir::Files).isEmpty());
}

// Skipped without an office program. The office program is cleared only to detect it and to read
// the PDF text; printing runs with the test folder's path, as in the other tests.
TEST_F(TotalsScreen, PrintedPagesReadAsPdfText)
{
    report::SetOfficeProgram(QString());
    if (!OfficeInstalled())
        GTEST_SKIP() << "LibreOffice is not installed";
    report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
    f->today = [] { return QDate(2006, 11, 10); };
    member(1, 1, 1, 12, 0, 0, 0);
    member(2, 1, 1, 0, 0, 0, 1);
    show(QStringLiteral("2006"));
    print();
    report::SetOfficeProgram(QString());
    // Spaces are stripped so texts split across cells still match.
    const QString text = CopiesPdfText(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).remove(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("平成18年度")));
    EXPECT_TRUE(text.contains(QStringLiteral("△1")));
    EXPECT_TRUE(text.contains(QStringLiteral("36.0")));
    EXPECT_TRUE(text.contains(QStringLiteral("100.0")));
    EXPECT_TRUE(text.contains(QStringLiteral("平成13年度～平成17年度")));
}

} // namespace
} // namespace kr::test
