// The consumption-rate list and its printout, driven offscreen.

#include "minutes/minutes_fixture.h"
#include "support/qstring.h"
#include "support/layout_check.h"
#include "support/report_fixture.h"

#include "minutes/budget/keihi_list_frm.h"
#include "minutes/budget/yosan_frm.h"
#include "templates/install.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/report/xlsx.h"
#include "shared/text/number_text.h"
#include "shared/ui/figure_box.h"
#include "shared/settings.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QDir>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <memory>


namespace kr::test {
namespace {

class ConsumptionList : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        savedYear_ = KaikeiYear;
        KaikeiYear = 2006;
    }
    void TearDown() override
    {
        KaikeiYear = savedYear_;
        MinutesScreens::TearDown();
    }
    // The seven figures beside the lists, as shown.
    template <class Screen>
    static QStringList figuresOf(const Screen &f)
    {
        QStringList texts;
        for (QLabel *l : {f.sYosan, f.sKeihi, f.sRitu, f.sZan, f.sBukaiKeihi, f.sBukaiRitu, f.sBukaiZan})
            texts << l->text();
        return texts;
    }
    std::unique_ptr<KeihiList_frm> open()
    {
        auto f = std::make_unique<KeihiList_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
    void budget(int nendo, int bu, int bukai, int amount)
    {
        exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES"
             " (?1, (SELECT COUNT(*) + 1 FROM Yosan WHERE Nendo = ?1), ?, ?, ?)",
             {Value(nendo), Value(bu), Value(bukai), Value(amount)});
    }
    void minutes(int code, int bu1, int bu2, int bukai1, const char *hizuke, int gaku)
    {
        exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, BuCode1, BuCode2, BukaiCode1, BukaiCode2, DelFlag)"
             " VALUES (?, ?, ?3, ?3, ?, ?, ?, 0, 0)",
             {Value(code), Value(QStringLiteral("議題%1").arg(code)), Value(hizuke), Value(bu1), Value(bu2), Value(bukai1)});
        exec("INSERT INTO GKeihi (Code, Eda, Gaku) VALUES (?, 1, ?)", {Value(code), Value(gaku)});
    }
    int16_t savedYear_ = 0;
};

TEST_F(ConsumptionList, RowsTotalsAndFormats)
{
    exec("INSERT INTO Bu (Code, Namae) VALUES (3, '広報部'), (4, '業務部')");
    budget(2006, 1, 0, 100000);   // 総務部: 125,000 spent
    budget(2006, 2, 0, 0);        // 研修部: no budget, 12,000 spent
    budget(2006, 3, 0, 100000);   // 広報部: 500 spent
    budget(2006, 4, 0, 1000);     // 業務部: half of 1,001
    budget(2006, 9, 0, 7);        // no such department: in the year's total only
    budget(2006, 0, 1, 2000);
    minutes(1, 1, 0, 1, "2006-05-01", 125000);
    minutes(2, 2, 0, 0, "2006-06-01", 12000);
    minutes(3, 3, 0, 0, "2006-07-01", 500);
    minutes(4, 4, 9, 0, "2007-03-31 17:00:00", 1001);
    minutes(5, 1, 0, 0, "2007-04-01", 99);

    auto f = open();
    EXPECT_EQ(f->ebox(0)->text(), "2006");
    EXPECT_EQ(f->sYosan->text(), "203,007");
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(f->message->text(), QStringLiteral("検索終了････････"));
    ASSERT_EQ(f->List->rows(), 5);
    const QList<QStringList> expected = {
        {"1", "総務部", "100,000", "125,000", "-25,000", "125.0"},
        {"2", "研修部", "0", "12,000", "-12,000", ""},
        {"3", "広報部", "100,000", "500", "99,500", ".5"},
        {"4", "業務部", "1,000", "501", "500", "50.1"},   // 500.5 shown rounded away from zero
    };
    for (int r = 1; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(f->List->textMatrix(r, c), expected[r - 1][c]) << r << "," << c;
    EXPECT_EQ(f->sKeihi->text(), "138,001");   // the half yen is kept: 138,000.5 shows rounded up
    EXPECT_EQ(f->sZan->text(), "63,000");
    EXPECT_EQ(f->sRitu->text(), "68.7");
    EXPECT_EQ(f->BuYosanTotal, Currency::fromInt(201000));
    EXPECT_EQ(gridColumn(*f->ListBukai, 5), QStringList{"6250.0"});
    EXPECT_EQ(f->sBukaiKeihi->text(), "125,000");

    // An empty year.
    typeOver(f->ebox(0), "2010");
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->ListBukai->rows(), 1);
    for (QLabel *l : {f->sKeihi, f->sRitu, f->sZan, f->sBukaiKeihi, f->sBukaiRitu, f->sBukaiZan})
        EXPECT_TRUE(l->text().isEmpty());

    // A year box without a four-digit year shows the refusal and keeps the
    // lists, by Enter or by F10; the box names the year listed again, which
    // F10 then lists.
    typeOver(f->ebox(0), "2006");
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    for (const char *bad : {"H18", "18"}) {
        for (int key : {Qt::Key_Return, Qt::Key_F10}) {
            ScriptedInteraction script;
            script.then(answer::ok());
            typeOver(f->ebox(0), bad);
            pressKey(key, Qt::NoModifier, f->ebox(0));
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("年度が正しくありません。")});
            EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));
            EXPECT_EQ(f->List->rows(), 5);
        }
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        EXPECT_EQ(f->List->rows(), 5);
        EXPECT_EQ(f->listedYear(), 2006);
    }
}

// Everything beside the lists is of the year they list: the year's whole
// budget follows a display of another year, and a refused year leaves no
// figure of the last display; the next good year lists with its own.
TEST_F(ConsumptionList, TheFiguresBesideTheListsAreOfTheYearListed)
{
    budget(2006, 1, 0, 100000);
    budget(2006, 0, 1, 7000);
    budget(2005, 1, 0, 0);   // a year of rows with no budget
    minutes(1, 1, 0, 1, "2006-05-01", 3000);
    auto f = open();
    const auto shown = [&] { return figuresOf(*f); };
    struct Step {
        const char *year;
        QStringList figures;
        int rows;   // of the department list
        const char *message;
    };
    const Step steps[] = {
        {"2006", {"107,000", "3,000", "3.0", "97,000", "3,000", "42.9", "4,000"}, 2, "検索終了････････"},
        {"2005", {"", "", "", "", "", "", ""}, 2, "検索終了････････"},
        {"2007", {"", "", "", "", "", "", ""}, 1, "検索終了････････"},
        {"2006", {"107,000", "3,000", "3.0", "97,000", "3,000", "42.9", "4,000"}, 2, "検索終了････････"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.year);
        typeOver(f->ebox(0), QString::fromUtf8(s.year));
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));   // the focus stays in the box
        EXPECT_EQ(shown(), s.figures);
        EXPECT_EQ(f->List->rows(), s.rows);
        EXPECT_EQ(f->message->text(), QString::fromUtf8(s.message));
    }
    // A row's minutes shown, then another year: they go with the lists.
    clickGridCell(f->List, 1, 1);
    EXPECT_EQ(f->ListGijiroku->rows(), 2);
    typeOver(f->ebox(0), QStringLiteral("2007"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(f->ListGijiroku->rows(), 1);

    typeOver(f->ebox(0), QStringLiteral("2006"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        typeOver(f->ebox(0), QStringLiteral("20x6"));
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        EXPECT_EQ(script.texts().size(), 1);
        // Refused, the figures stay those of the year listed, beside its lists.
        EXPECT_EQ(shown(), steps[0].figures);
        EXPECT_EQ(f->List->rows(), 2);
        EXPECT_EQ(f->message->text(), QStringLiteral("検索終了････････"));
        EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));
    }
    typeOver(f->ebox(0), QStringLiteral("2006"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(f->sYosan->text(), QStringLiteral("107,000"));
    EXPECT_EQ(f->sKeihi->text(), QStringLiteral("3,000"));
}

// Another year entered in the box (Enter) takes the lists of the year listed
// away with their figures and the minutes behind a row; the box's own year
// shows its whole budget, and F10 lists it. The year listed entered again
// keeps what it lists.
TEST_F(ConsumptionList, AnotherYearEnteredEmptiesTheListsAndTheirFiguresUntilItIsListed)
{
    budget(2006, 1, 0, 100000);
    budget(2006, 0, 1, 7000);
    budget(2005, 1, 0, 5000);
    minutes(1, 1, 0, 1, "2006-05-01", 3000);
    auto f = open();
    const auto shown = [&] { return figuresOf(*f); };
    const QStringList listed2006{"107,000", "3,000", "3.0", "97,000", "3,000", "42.9", "4,000"};
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    clickGridCell(f->List, 1, 1);
    ASSERT_EQ(f->ListGijiroku->rows(), 2);

    typeOver(f->ebox(0), QStringLiteral("2006"));
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(shown(), listed2006);
    EXPECT_EQ(f->List->rows(), 2);
    EXPECT_EQ(f->ListGijiroku->rows(), 2);
    EXPECT_EQ(f->listedYear(), 2006);

    typeOver(f->ebox(0), QStringLiteral("2005"));
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(shown(), (QStringList{"5,000", "", "", "", "", "", ""}));
    for (FlexGrid *g : {f->List, f->ListBukai, f->ListGijiroku})
        EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(f->message->text(), QString());
    EXPECT_FALSE(f->listedYear().has_value());
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2005"));

    f->Command(10)->click();   // Enter moved on to 表示
    EXPECT_EQ(shown(), (QStringList{"5,000", "", ".0", "5,000", "", "", ""}));
    EXPECT_EQ(f->List->rows(), 2);
    EXPECT_EQ(f->listedYear(), 2005);
}

// The budget register's save leaves a row of the year for every department
// and section it listed, typed or not: a department with expenses and no
// budget typed is listed with its expense over a budget of 0.
TEST_F(ConsumptionList, ABudgetSaveListsEveryDepartmentWithItsExpenses)
{
    minutes(1, 1, 0, 0, "2006-05-01", 3000);
    minutes(2, 2, 0, 0, "2006-06-01", 12000);   // 研修部: never given a budget
    {
        const QDate savedStart = KaikeiStart;
        KaikeiStart = QDate(2006, 4, 1);
        Yosan_frm budgets;
        ScaleForm(budgets);
        showActive(budgets);
        budgets.init();
        typeOver(budgets.ebox(0), "2006");
        pressKey(Qt::Key_Return, Qt::NoModifier, budgets.ebox(0));
        clickGridCell(budgets.List, 1, 2);
        typeText("100000", budgets.tBox);
        pressKey(Qt::Key_Return, Qt::NoModifier, budgets.tBox);
        press(budgets.ebox(0), Qt::Key_F10);
        KaikeiStart = savedStart;
    }
    auto f = open();
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    ASSERT_EQ(f->List->rows(), 3);
    const QList<QStringList> expected = {
        {"1", "総務部", "100,000", "3,000", "97,000", "3.0"},
        {"2", "研修部", "0", "12,000", "-12,000", ""},
    };
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(f->List->textMatrix(r, c), expected[r - 1][c]) << r << "," << c;
    EXPECT_EQ(f->sKeihi->text(), "15,000");
    EXPECT_EQ(gridColumn(*f->ListBukai, 2), (QStringList{"0", "0"}));   // the sections too, at 0
}

// Sums of the largest budgets and expenses a line can hold: every figure
// beside the lists reads back whole and fits its box, at both scales; a
// rate too long for its box says so; the screen's layout stays sound.
TEST_F(ConsumptionList, TheLargestSumsAreShownWholeInTheirBoxes)
{
    const qint64 largest = 99'999'999'999;
    exec("INSERT INTO Bu (Code, Namae) VALUES (3, '広報部'), (4, '業務部')");
    for (int bu : {1, 2, 3}) {   // three departments of the largest budget
        exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, ?, ?, 0, ?)",
             {Value(bu), Value(bu), Value::currency(Currency::fromInt(largest))});
    }
    // 広報部 spends the largest amount five times.
    for (int code = 1; code <= 5; ++code) {
        exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, BuCode1, BuCode2, BukaiCode1, BukaiCode2, DelFlag)"
             " VALUES (?, '議題', '2006-05-01', '2006-05-01', 3, 0, 0, 0, 0)",
             {Value(code)});
        exec("INSERT INTO GKeihi (Code, Eda, Gaku) VALUES (?, 1, ?)",
             {Value(code), Value::currency(Currency::fromInt(largest))});
    }
    // A section of 1 yen spending it 20,000 times: its rate is past any box.
    exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 4, 0, 1, 1)");
    exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, BuCode1, BuCode2, BukaiCode1, BukaiCode2, DelFlag)"
         " VALUES (6, '部会', '2006-05-01', '2006-05-01', 0, 0, 1, 0, 0)");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
         " INSERT INTO GKeihi (Code, Eda, Gaku) SELECT 6, i, ? FROM n",
         {Value::currency(Currency::fromInt(largest))});
    const Currency savedScale = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        auto f = open();
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        // Departments: 299,999,999,997 budgeted, 499,999,999,995 spent;
        // sections: 1 yen budgeted, 1,999,999,999,980,000 spent.
        EXPECT_EQ(figuresOf(*f), (QStringList{"299,999,999,998", "499,999,999,995", "166.7", "-199,999,999,998",
                                              "1,999,999,999,980,000", kSumPastShown, "-1,999,999,999,979,999"}));
        for (QLabel *l : {f->sYosan, f->sKeihi, f->sRitu, f->sZan, f->sBukaiKeihi, f->sBukaiRitu, f->sBukaiZan}) {
            SCOPED_TRACE(l->text().toStdString());
            EXPECT_TRUE(ui::FitsBox(*l, l->text()));
            EXPECT_LE(QFontMetricsF(l->font()).horizontalAdvance(l->text()), l->contentsRect().width());
        }
        // The widest sum there can be fits the boxes of sums too.
        for (QLabel *l : {f->sYosan, f->sKeihi, f->sZan})
            EXPECT_TRUE(ui::FitsBox(*l, QStringLiteral("-9,223,372,036,854,775,808")));
        LayoutCheck check(QStringLiteral("KeihiList_frm ") + QString::fromLatin1(scale));
        check.window(*f);
        EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
        f->close();
    }
    ScreenScale = savedScale;
}

TEST_F(ConsumptionList, DrillDownUsesTheListedYear)
{
    budget(2006, 1, 0, 1000);
    budget(2006, 0, 2, 1000);
    budget(2007, 1, 0, 1000);
    minutes(10, 1, 0, 2, "2006-05-01", 1);
    exec("UPDATE Gijiroku SET Gidai1 = '経費' WHERE Code = 10");
    minutes(11, 2, 1, 0, "2006-06-01 10:00:00", 1);
    minutes(12, 1, 0, 0, "2007-05-01", 1);
    exec("INSERT INTO Gijiroku (Code, Gidai1, BuCode1, DelFlag) VALUES (13, '未決', 1, 0)");

    auto f = open();
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    typeOver(f->ebox(0), "2007");
    clickGridCell(f->List, 1, 1);
    EXPECT_EQ(gridColumn(*f->ListGijiroku, 0), (QStringList{"10", "11"}));
    EXPECT_EQ(f->ListGijiroku->textMatrix(1, 1), QStringLiteral("経費"));
    EXPECT_EQ(f->ListGijiroku->textMatrix(2, 2), "2006/06/01");
    clickGridCell(f->ListBukai, 1, 1);
    EXPECT_EQ(gridColumn(*f->ListGijiroku, 0), (QStringList{"10"}));
}

class ConsumptionPrint : public ConsumptionList {
protected:
    void SetUp() override
    {
        ConsumptionList::SetUp();
        InstallReportTemplates(tdb.dir());
        cwd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        SetPrinterSystem(std::make_unique<OnePrinter>());
        oldPreview_ = PreviewBeforePrint;
        oldExcelSave_ = ExcelSave;
        PreviewBeforePrint = 0;
        ExcelSave = 0;
        report::SetPrintToFile(QDir(tdb.dir()).filePath(QStringLiteral("printed.pdf")));
    }
    void TearDown() override
    {
        CloseExcel();
        report::SetPrintToFile(QString());
        SetPrinterSystem(nullptr);
        PreviewBeforePrint = oldPreview_;
        ExcelSave = oldExcelSave_;
        cwd_.reset();
        ConsumptionList::TearDown();
    }
    QString excelDir() const { return QDir(tdb.dir()).filePath(QStringLiteral("Excel")); }
    // The saved copy of each page, in page order (by the number the page
    // bears, not by the file's time or name).
    std::vector<std::unique_ptr<xlsx::Workbook>> pages() const
    {
        std::vector<std::unique_ptr<xlsx::Workbook>> out;
        for (const QString &name : pageFiles())
            out.push_back(xlsx::Workbook::open(QDir(excelDir()).filePath(name)));
        return out;
    }
    // The names of the saved copies in page order.
    QStringList pageFiles() const
    {
        QStringList names = QDir(excelDir()).entryList(QDir::Files);
        std::vector<std::pair<int, QString>> numbered;
        for (const QString &name : names)
            numbered.emplace_back(pageNo(*xlsx::Workbook::open(QDir(excelDir()).filePath(name))), name);
        std::sort(numbered.begin(), numbered.end());
        names.clear();
        for (const auto &n : numbered)
            names << n.second;
        return names;
    }
    static int pageNo(const xlsx::Workbook &page) { return page.cell("E1").text.section(' ', 1).toInt(); }
    void print(KeihiList_frm &f)
    {
        ScriptedInteraction script;
        script.then([](QWidget &w) {
            auto &p = static_cast<Prt_frm &>(w);
            p.chkExcel->setChecked(true);
            p.cmsOK->click();
        });
        pressKey(Qt::Key_F2, Qt::NoModifier, f.ebox(0));
    }
    // n departments (codes 11...) with budgets of the year.
    void departments(int n)
    {
        InTransaction(tdb.db(), [&] {
            for (int i = 0; i < n; ++i) {
                exec("INSERT INTO Bu (Code, Namae) VALUES (?, ?)", {Value(11 + i), Value(QStringLiteral("部%1").arg(11 + i))});
                budget(2006, 11 + i, 0, 1000 * (i + 1));
            }
        });
    }
    static QStringList column(const xlsx::Workbook &wb, char col, int from, int to)
    {
        QStringList out;
        for (int r = from; r <= to; ++r)
            out << wb.cell(QStringLiteral("%1%2").arg(QLatin1Char(col)).arg(r)).text;
        return out;
    }

private:
    std::unique_ptr<ScopedCurrentDir> cwd_;
    int16_t oldPreview_ = 0, oldExcelSave_ = 0;
};

TEST_F(ConsumptionPrint, PagesOfFortyThreeLinesAndSubtotals)
{
    departments(45);
    budget(2006, 0, 1, 500);
    auto f = open();
    f->PrintDate = QDate(2006, 10, 2);
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    print(*f);
    auto p = pages();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0]->cell("E1").text, "ﾍﾟｰｼﾞ 1");
    EXPECT_EQ(p[0]->cell("E2").text, "2006/10/02");
    EXPECT_EQ(p[0]->cell("A3").text, "平成18年度");
    EXPECT_EQ(p[0]->cell("A6").text, "部11");
    EXPECT_EQ(p[0]->cell("C6").text, "1,000");
    EXPECT_EQ(p[0]->cell("A48").text, "部53");
    EXPECT_EQ(p[1]->cell("E1").text, "ﾍﾟｰｼﾞ 2");
    // Page 2 starts at row 6; nothing of page 1 is left below.
    EXPECT_EQ(column(*p[1], 'A', 6, 11), (QStringList{"部54", "部55", "小計", "", "小計", ""}));
    EXPECT_EQ(p[1]->cell("C8").text, "1,035,000");
    EXPECT_EQ(column(*p[1], 'B', 6, 10), (QStringList{"", "", "", "税務部会", ""}));
    EXPECT_EQ(p[1]->cell("A10").text, "小計");
    EXPECT_EQ(p[1]->cell("C10").text, "500");
    for (char c : {'A', 'B', 'C', 'D', 'E', 'F'})
        EXPECT_EQ(column(*p[1], c, 11, 48).join(""), "") << c;
}

TEST_F(ConsumptionPrint, SubtotalAfterAFullPageAndASectionOnlyList)
{
    departments(43);
    auto f = open();
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    print(*f);
    auto p = pages();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0]->cell("A48").text, "部53");
    EXPECT_EQ(p[1]->cell("A6").text, "小計");
    EXPECT_EQ(p[1]->cell("A7").text, "");   // no section list: no section subtotal
    EXPECT_EQ(p[1]->cell("A49").text, "");

    for (const QString &name : QDir(excelDir()).entryList(QDir::Files))
        QFile::remove(QDir(excelDir()).filePath(name));
    exec("DELETE FROM Yosan");
    budget(2019, 0, 2, 300);
    typeOver(f->ebox(0), "2019");
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    print(*f);
    p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]->cell("A3").text, "平成31年度");
    EXPECT_EQ(column(*p[0], 'B', 6, 7), (QStringList{"登記部会", ""}));
    EXPECT_EQ(column(*p[0], 'A', 6, 8), (QStringList{"", "小計", ""}));
    EXPECT_EQ(p[0]->cell("C6").text, "300");

    // Neither list has rows: said before any print dialog, nothing printed.
    for (const QString &name : QDir(excelDir()).entryList(QDir::Files))
        QFile::remove(QDir(excelDir()).filePath(name));
    typeOver(f->ebox(0), "2020");
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F2, Qt::NoModifier, f->ebox(0));
        EXPECT_EQ(script.texts(), QStringList{"印刷する一覧がありません。"});
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_TRUE(QDir(excelDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(ConsumptionPrint, PdfOfATwoPageList)
{
    if (report::OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF path is not tested here";
    departments(50);
    auto f = open();
    f->PrintDate = QDate(2020, 5, 1);
    typeOver(f->ebox(0), "2006");
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    print(*f);
    QStringList books;
    const QString out = QDir(tdb.dir()).filePath(QStringLiteral("pdf"));
    QDir().mkpath(out);
    const QStringList files = pageFiles();
    for (int i = 0; i < files.size(); ++i) {
        books << QDir(out).filePath(QStringLiteral("page%1.xlsx").arg(i + 1));
        QFile::copy(QDir(excelDir()).filePath(files[i]), books.last());
    }
    QString text;
    for (const QString &pdf : report::ConvertToPdf(books, out)) {
        QProcess pt;
        pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        pt.waitForFinished(30000);
        text += QString::fromUtf8(pt.readAllStandardOutput());
    }
    for (const char *s : {"経費消化率一覧表", "ﾍﾟｰｼﾞ 1", "ﾍﾟｰｼﾞ 2", "2020/05/01", "平成18年度", "部11", "部60", "小計", "1,275,000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

} // namespace
} // namespace kr::test
