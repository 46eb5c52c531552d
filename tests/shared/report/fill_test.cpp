// Filling a template through the report procedures and reading the workbook
// back, in memory and after it was written to disk.

#include "report_fixture.h"

#include "shared/report/report.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"
#include "shared/ui/fonts.h"
#include "support/ui_helpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace kr;
using kr::xlsx::Borders;
using kr::xlsx::CellInfo;
using kr::xlsx::Range;
using kr::xlsx::Workbook;

namespace {

// Adds nothing to ReportFolder; the tests below use its dir(), excelDir() and copies() for the
// template folder and the saved copies.
class FillTest : public kr::test::ReportFolder {};

// Every fact the setters must leave in the workbook.
void expectFilled(const Workbook &wb)
{
    // SetCell: one cell, a range (every cell), and an empty text clearing a range.
    EXPECT_EQ(wb.cell("B3").text, QStringLiteral("山田　太郎"));
    // The name must be stored as a string cell, not as a number or formula.
    EXPECT_TRUE(wb.cell("B3").isString);
    for (int row = 21; row <= 22; ++row)
        for (int col = 2; col <= 5; ++col)
            EXPECT_EQ(wb.cell(row, col).text, QStringLiteral("済")) << row << "," << col;
    // A20 holds 残り in the template, so an empty text written over A20:F20 has to empty each cell
    // of the row, not just skip it.
    for (int col = 1; col <= 6; ++col)
        EXPECT_TRUE(wb.cell(20, col).text.isEmpty()) << col;
    // Numbers and dates become values, so the template's formats and totals work.
    EXPECT_EQ(wb.cell("C7").number, 1200.0);
    EXPECT_EQ(wb.cell("C8").number, 30000.0);
    // Checking the number format as well as the serial 45383 shows the date became a dated value
    // rather than the typed text 2024/4/1.
    EXPECT_EQ(wb.cell("B5").number, 45383.0);   // 2024-04-01
    EXPECT_EQ(wb.cell("B5").numberFormat, QStringLiteral("[$-411]ggge\"年\"m\"月\"d\"日\""));
    EXPECT_EQ(wb.cell("C10").formula, QStringLiteral("SUM(C7:C9)"));
    // Only the formula survives; the template's cached result would be wrong once C7 and C8
    // change, so the reader finds no number there.
    EXPECT_FALSE(wb.cell("C10").number.has_value()) << "the stale total must be dropped";

    // Font size changes the size only; the cell keeps its font.
    EXPECT_EQ(wb.cell("B4").fontSize, 14);
    EXPECT_EQ(wb.cell("B4").fontName, QStringLiteral("ＭＳ ゴシック"));
    // B4 and C4 shared one format in the template; changing B4's size must give B4 a format of its
    // own instead of editing the shared one.
    EXPECT_EQ(wb.cell("C4").fontSize, 10) << "a cell that shared the format is unchanged";

    // Alignments and wrapping.
    EXPECT_EQ(wb.cell("B3").hAlign, QStringLiteral("center"));
    EXPECT_EQ(wb.cell("C3").hAlign, QStringLiteral("right"));
    EXPECT_EQ(wb.cell("A1").hAlign, QString()) << "1 is the general alignment";
    EXPECT_TRUE(wb.cell("B4").wrap);
    EXPECT_EQ(wb.cell("B4").vAlign, QStringLiteral("top"));
    EXPECT_FALSE(wb.cell("C4").wrap);

    // Merge: the area is merged and only the top-left text stays.
    EXPECT_TRUE(wb.merges().contains(Range::parse("A11:D11")));
    EXPECT_EQ(wb.cell("A11").text, QStringLiteral("左上"));
    // B11 was set to 消える before MergeCells, so an empty B11 shows the merge cleared every covered
    // cell except the top-left one.
    EXPECT_TRUE(wb.cell("B11").text.isEmpty());

    // BorderAround: the outer edges only, thin.
    const QString thin = QStringLiteral("thin");
    EXPECT_EQ(wb.cell("B13").borders.left, thin);
    EXPECT_EQ(wb.cell("B13").borders.top, thin);
    EXPECT_TRUE(wb.cell("B13").borders.right.isEmpty());
    // C14 is the middle of B13:D15, so an outline around the range leaves all four of its edges
    // bare.
    EXPECT_TRUE(wb.cell("C14").borders.left.isEmpty() && wb.cell("C14").borders.top.isEmpty()
                && wb.cell("C14").borders.right.isEmpty() && wb.cell("C14").borders.bottom.isEmpty());
    EXPECT_EQ(wb.cell("D15").borders.right, thin);
    EXPECT_EQ(wb.cell("D15").borders.bottom, thin);
    // C15 sits in the middle of the bottom row: it gets a bottom edge but no side edges.
    EXPECT_EQ(wb.cell("C15").borders.bottom, thin);
    // Borders: every edge and inside line.
    for (const char *a : {"E13", "F13", "E14", "F14"}) {
        const Borders b = wb.cell(QString::fromLatin1(a)).borders;
        EXPECT_TRUE(b.left == thin && b.right == thin && b.top == thin && b.bottom == thin) << a;
    }
    // Bottom edge of the range only; left edge of the range only.
    EXPECT_EQ(wb.cell("C17").borders.bottom, thin);
    EXPECT_TRUE(wb.cell("C17").borders.top.isEmpty());
    EXPECT_TRUE(wb.cell("C16").borders.bottom.isEmpty());
    EXPECT_EQ(wb.cell("B18").borders.left, thin);
    EXPECT_EQ(wb.cell("B19").borders.left, thin);
    EXPECT_TRUE(wb.cell("B19").borders.right.isEmpty());

    // Shapes: the shown one hidden, the hidden one shown.
    EXPECT_EQ(wb.shapeVisible(QStringLiteral("印影")), std::optional<bool>(false));
    EXPECT_EQ(wb.shapeVisible(QStringLiteral("注意書き")), std::optional<bool>(true));

    // The template's fixed texts are still there.
    EXPECT_EQ(wb.cell("A1").text, QStringLiteral("試験帳票"));
    EXPECT_EQ(wb.cell("A1").fontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_TRUE(wb.cell("A1").bold);
}

} // namespace

TEST_F(FillTest, EverySetterReadsBackInMemoryAndFromTheWrittenWorkbook)
{
    kr::test::ScriptedInteraction script;   // no notice may appear
    // Every later call needs an open workbook, so a failed open stops the test here.
    ASSERT_TRUE(OpenExcelTemplate(kr::test::kTestReport));
    SetCell("B3", QStringLiteral("山田　太郎"));
    SetCell("B21:E22", QStringLiteral("済"));
    SetCell("A20:F20", QString());
    SetCell("C7", "1200");
    // The thousands separator is dropped, giving the number 30000 in C8.
    SetCell("C8", "30,000");
    SetCell("B5", "2024/4/1");
    SetCellFontSize("B4", "14");
    // The alignment codes map as 3 to center, 4 to right and 1 to general, which leaves the
    // attribute unset.
    SetCellHAlign("B3", 3);
    SetCellHAlign("C3", 4);
    SetCellHAlign("A1", 1);
    SetCellWrapText("B4");
    SetCellVAlignTop("B4");
    SetCell("A11", QStringLiteral("左上"));
    SetCell("B11", QStringLiteral("消える"));
    MergeCells("A11:D11");
    // Line style 1 with weight 2 is a thin line, the same pair BorderStyleName(1, 2) turns into
    // thin.
    SetCellBorderAround("B13:D15", 1, 2);
    SetCellBorders("E13:F14", "1");
    SetCellBottomBorder("B17:D17", "1");
    SetCellLeftBorder("B18:B19", "1");
    SetShapeVisible(QStringLiteral("印影"), false);
    SetShapeVisible(QStringLiteral("注意書き"), true);

    const Workbook *wb = report::CurrentWorkbook();
    ASSERT_NE(wb, nullptr);
    {
        SCOPED_TRACE("in memory");
        expectFilled(*wb);
    }
    const QString path = QDir(dir()).filePath(QStringLiteral("filled.xlsx"));
    // Writing and reopening checks that each fact survives serialisation, not only the in-memory
    // model.
    wb->save(path);
    auto back = Workbook::open(path);
    {
        SCOPED_TRACE("written and read again");
        expectFilled(*back);
    }
    // Closing drops the current workbook, so CurrentWorkbook returns null afterwards.
    CloseExcel();
    EXPECT_EQ(report::CurrentWorkbook(), nullptr);
    EXPECT_TRUE(script.shown().isEmpty());
    // The template on disk is never changed.
    auto tpl = Workbook::open(QDir(dir()).filePath(QStringLiteral("Prt/試験帳票.xlsx")));
    EXPECT_TRUE(tpl->cell("B3").text.isEmpty());
    EXPECT_EQ(tpl->cell("A20").text, QStringLiteral("残り"));
}

// Writing a second page into the same open workbook must replace the first page's values, not add
// to them.
TEST_F(FillTest, NextPageOverwritesTheSameWorkbook)
{
    ASSERT_TRUE(OpenExcelTemplate(kr::test::kTestReport));
    SetCell("B3", QStringLiteral("一人目"));
    SetCell("C6:F8", QStringLiteral("済"));
    SetCellBorders("B13", "1");
    SetCell("B3", QStringLiteral("二人目"));
    SetCell("C6:F8", QString());
    SetCellBorders("B13", "1");   // the same change again reuses its format
    const Workbook *wb = report::CurrentWorkbook();
    EXPECT_EQ(wb->cell("B3").text, QStringLiteral("二人目"));
    EXPECT_TRUE(wb->cell("D7").text.isEmpty());
    // The cleared cell must be truly empty, not a string cell that holds no text.
    EXPECT_FALSE(wb->cell("D7").isString);
}

// A fault in what a screen asks is told once, names what is wrong, and the
// report then puts nothing out; the screen's further calls are harmless.
TEST_F(FillTest, AFaultyCallIsToldOnceAndStopsTheReport)
{
    // Each case holds a faulty call and the one notice it must cause, naming the report and the
    // faulty value.
    struct Case {
        const char *what;
        std::function<void()> call;
        QString notice;
    };
    const QList<Case> cases = {
        {"address", [] { SetCell("B0", "x"); },
         QStringLiteral("帳票「試験帳票」を作れませんでした。セル番地「B0」が正しくありません。")},
        {"shape", [] { SetShapeVisible(QStringLiteral("丸印"), false); },
         QStringLiteral("帳票「試験帳票」を作れませんでした。図形「丸印」がテンプレートにありません。")},
        {"alignment", [] { SetCellHAlign("B3", 99); },
         QStringLiteral("帳票「試験帳票」を作れませんでした。横位置の指定「99」が正しくありません。")},
        {"font size", [] { SetCellFontSize("B3", QStringLiteral("大")); },
         QStringLiteral("帳票「試験帳票」を作れませんでした。文字の大きさ「大」が正しくありません。")},
        {"line style", [] { SetCellBorderAround("B3", 1, 7); },
         QStringLiteral("帳票「試験帳票」を作れませんでした。罫線の指定（種類 1、太さ 7）が正しくありません。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        kr::test::ScriptedInteraction script;
        script.then(kr::test::answer::ok());
        // ExcelSave is on, so an empty copies() list proves the failure kept the report from
        // saving anything.
        ExcelSave = 1;
        ASSERT_TRUE(OpenExcelTemplate(kr::test::kTestReport));
        // The same faulty call runs twice; script holds a single OK answer, and texts() must show
        // exactly one notice.
        c.call();
        c.call();                       // told once
        SetCell("B3", "after");         // ignored
        // Output and close still run after the fault to show they put nothing out.
        OutputExcelReport();
        CloseExcel();
        EXPECT_EQ(script.texts(), QStringList{c.notice});
        EXPECT_TRUE(copies().isEmpty()) << "a broken report saves no copy";
    }
}

TEST_F(FillTest, MissingTemplateIsNamedAndNothingFollows)
{
    kr::test::ScriptedInteraction script;
    script.then(kr::test::answer::ok());
    ExcelSave = 1;
    EXPECT_FALSE(OpenExcelTemplate(QStringLiteral("存在しない帳票")));
    // The save path is set from the name even though the template is missing.
    EXPECT_EQ(ExcelSavePath, QDir(excelDir()).filePath(QStringLiteral("存在しない帳票")));
    // After a failed open, these calls must do nothing and show no further notice.
    SetCell("A1", "x");
    OutputExcelReport();
    CloseExcel();
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("帳票のテンプレート「%1」がありません。")
                              .arg(QDir::toNativeSeparators(QStringLiteral("Prt/存在しない帳票.xlsx")))});
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(FillTest, ATemplateThatIsNoWorkbookIsTold)
{
    // A file with the right name but no workbook inside makes the open fail at reading, not at
    // finding the file.
    QFile f(QDir(dir()).filePath(QStringLiteral("Prt/壊れた帳票.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    kr::test::ScriptedInteraction script;
    script.then(kr::test::answer::ok());
    EXPECT_FALSE(OpenExcelTemplate(QStringLiteral("壊れた帳票")));
    CloseExcel();
    ASSERT_EQ(script.texts().size(), 1);
    // Only the start and the ending of the notice are checked, because its middle holds the path.
    EXPECT_TRUE(test::ItemAt(script.texts(), 0).startsWith(QStringLiteral("帳票のテンプレート「")));
    EXPECT_TRUE(test::ItemAt(script.texts(), 0).contains(QStringLiteral("を開けません。")));
}

TEST(ReportNames, SavedCopyNameHasNoLeadingZeros)
{
    // Hour, minute and second are written without padding, so 9:05:07 gives 9-5-7.
    EXPECT_EQ(SavedCopyName(QStringLiteral("会員名簿"), QTime(9, 5, 7)), QStringLiteral("会員名簿9-5-7.xlsx"));
    EXPECT_EQ(SavedCopyName(QStringLiteral("会員名簿"), QTime(0, 0, 5)), QStringLiteral("会員名簿0-0-5.xlsx"));
    EXPECT_EQ(SavedCopyName(QStringLiteral("DM"), QTime(23, 59, 59)), QStringLiteral("DM23-59-59.xlsx"));
    // The time stamp text must be exactly fourteen digits and nothing else.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}$")).match(TimeStampText()).hasMatch());
}

TEST(ReportNames, BorderStyleCodes)
{
    EXPECT_EQ(BorderStyleName(1, 2), QStringLiteral("thin"));
    EXPECT_EQ(BorderStyleName(1, -4138), QStringLiteral("medium"));
    EXPECT_EQ(BorderStyleName(1, 4), QStringLiteral("thick"));
    EXPECT_EQ(BorderStyleName(1, 1), QStringLiteral("hair"));
    EXPECT_EQ(BorderStyleName(-4115, 2), QStringLiteral("dashed"));
    EXPECT_EQ(BorderStyleName(-4119, 2), QStringLiteral("double"));
    // A style code of -4142 gives an empty name, so no border at all.
    EXPECT_EQ(BorderStyleName(-4142, 2), QString());
    // A style code of 2 has no mapping and throws instead of falling back to a default line.
    EXPECT_THROW(BorderStyleName(2, 2), xlsx::Error);
}
