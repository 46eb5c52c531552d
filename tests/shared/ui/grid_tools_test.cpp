// Taking a grid out: the clipboard text of the list screens' Ctrl+P and the
// workbook export, read back cell by cell.

#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"
#include "xlsx_read.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kr;

namespace {

// Builds a grid: the first list is the heading row; widths in twips.
void fill(FlexGrid &g, const QList<int> &widths, const QList<QStringList> &rows)
{
    g.setFixedCols(0);
    g.setCols(int(widths.size()));
    g.setRows(int(rows.size()));
    for (int c = 0; c < widths.size(); ++c)
        g.setColWidth(c, widths[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g.setTextMatrix(r, c, rows[r][c]);
}

QString copyAll(FlexGrid &g)
{
    SelectWholeGrid(g);
    CopyGridSelection(g);
    return QApplication::clipboard()->text();
}

} // namespace

TEST(GridCopy, ClipboardText)
{
    struct Case {
        const char *name;
        QList<int> widths;
        QList<QStringList> rows;
        QString expect;
    };
    const QString h1 = QStringLiteral("氏名"), h2 = QStringLiteral("金額");
    const Case cases[] = {
        {"hidden key column in the middle: no text and no Tab",
         {1500, 0, 1000, 2000},
         {{h1, QStringLiteral("key"), h2, QStringLiteral("備考")},
          {QStringLiteral("山田"), QStringLiteral("12"), QStringLiteral("1,200"), QStringLiteral("東")},
          {QStringLiteral("佐藤"), QStringLiteral("13"), QStringLiteral("800"), QString()}},
         QStringLiteral("氏名\t金額\t備考\r\n山田\t1,200\t東\r\n佐藤\t800\t\r\n")},
        {"hidden last column: the line ends with a Tab",
         {1500, 1000, 1},
         {{h1, h2, QStringLiteral("key")}, {QStringLiteral("山田"), QStringLiteral("5"), QStringLiteral("7")}},
         QStringLiteral("氏名\t金額\t\r\n山田\t5\t\r\n")},
        {"a column of 5 twips is still copied",
         {5, 1500},
         {{QStringLiteral("k"), h1}, {QStringLiteral("9"), QStringLiteral("山田")}},
         QStringLiteral("k\t氏名\r\n9\t山田\r\n")},
        {"heading row only", {1000, 1000}, {{h1, h2}}, QStringLiteral("氏名\t金額\r\n")},
    };
    for (const auto &c : cases) {
        FlexGrid g;
        fill(g, c.widths, c.rows);
        EXPECT_EQ(copyAll(g), c.expect) << c.name;
        // The walk leaves the last cell of the range current.
        EXPECT_EQ(g.row(), g.rows() - 1) << c.name;
        EXPECT_EQ(g.col(), g.cols() - 1) << c.name;
    }
}

// Designed key columns of one twip stay key columns at every screen scale,
// so Ctrl+P never copies member numbers or codes kept for the program.
TEST(GridCopy, KeyColumnsStayHiddenAtAnyScale)
{
    const Currency saved = ScreenScale;
    const GridColumn cols[] = {{1500, flexAlignLeftCenter, "氏名"}, {1, flexAlignLeftCenter, "key"},
                               {1000, flexAlignRightCenter, "金額"}};
    for (const char *scale : {"0.7", "1", "1.5", "2"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        FlexGrid g;
        g.setFixedCols(0);
        SetGridColumns(g, cols);
        FillGridRows(g, {{QStringLiteral("山田"), QStringLiteral("12"), QStringLiteral("1,200")}});
        EXPECT_EQ(copyAll(g), QStringLiteral("氏名\t金額\r\n山田\t1,200\r\n")) << scale;
    }
    ScreenScale = saved;
}

TEST(GridCopy, ReversedRanges)
{
    FlexGrid g;
    fill(g, {1000, 1000, 1000}, {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                 {QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")},
                                 {QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i")}});
    QApplication::clipboard()->setText(QStringLiteral("前の内容"));
    g.setRow(2);
    g.setCol(0);
    g.setRowSel(1);   // last row above the first: nothing
    g.setColSel(2);
    CopyGridSelection(g);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());

    g.setRow(1);
    g.setCol(2);
    g.setRowSel(2);
    g.setColSel(0);   // only the last column left of the first: empty lines
    EXPECT_EQ(GridClipboardText(g), QStringLiteral("\r\n\r\n"));

    g.setRow(1);
    g.setCol(1);
    g.setRowSel(2);
    g.setColSel(2);   // a part of the grid
    EXPECT_EQ(GridClipboardText(g), QStringLiteral("e\tf\r\nh\ti\r\n"));
}

// The copy puts one blank before the cells of a "番手" column, in the grid
// too; a second copy must neither add another blank nor change the text.
TEST(GridCopy, BanteColumnGetsOneBlankHoweverOftenItIsCopied)
{
    FlexGrid g;
    fill(g, {1200, 1200}, {{QStringLiteral("氏名"), QStringLiteral("1番手")},
                           {QStringLiteral("山田"), QStringLiteral("1-2")},
                           {QStringLiteral("佐藤"), QString()}});
    const QString expect = QStringLiteral("氏名\t 1番手\r\n山田\t 1-2\r\n佐藤\t \r\n");
    EXPECT_EQ(copyAll(g), expect);
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral(" 1-2"));
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral(" 1番手"));
    EXPECT_EQ(copyAll(g), expect);
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral(" 1-2"));
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral(" 1番手"));
    EXPECT_EQ(g.textMatrix(0, 0), QStringLiteral("氏名"));

    // A cell the screen writes anew is treated as new.
    g.setTextMatrix(2, 1, QStringLiteral("3"));
    EXPECT_EQ(copyAll(g), QStringLiteral("氏名\t 1番手\r\n山田\t 1-2\r\n佐藤\t 3\r\n"));
}

namespace {

class GridExport : public ::testing::Test {
protected:
    void SetUp() override { QDir(work_.path()).mkpath(QStringLiteral("Excel")); }
    // Exports with the desktop replaced by the script, into the working
    // folder's Excel folder under the title and the time.
    kr::test::XlsxSheet exportGrid(FlexGrid &g, const QString &title = QStringLiteral("未納者一覧"),
                                   const QString &c1 = QStringLiteral("支部 : 東"),
                                   const QString &c2 = QStringLiteral("年度 : 2024"))
    {
        kr::test::ScriptedInteraction script;
        kr::test::ScopedCurrentDir cwd(work_.path());
        const QString path = ExportGridToExcel(title, c1, c2, g);
        EXPECT_FALSE(path.isEmpty());
        EXPECT_EQ(script.opened(), QStringList{path});
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(work_.path()).filePath(QStringLiteral("Excel")));
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(title)) << path.toStdString();
        kr::test::XlsxSheet sheet(path);
        EXPECT_TRUE(sheet.ok());
        QFile::remove(path);
        return sheet;
    }
    QTemporaryDir work_;
    const QString today_ = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
};

} // namespace

TEST_F(GridExport, LayoutTextCellsNumbersAndBorders)
{
    FlexGrid g;
    fill(g, {1000, 1, 1500, 5, 11, 2000},
         {{QStringLiteral("コード"), QStringLiteral("key"), QStringLiteral("金額"), QStringLiteral("x"),
           QStringLiteral("細"), QStringLiteral("日付")},
          {QStringLiteral("007"), QStringLiteral("1"), QStringLiteral("1,200"), QStringLiteral("y"),
           QStringLiteral("z"), QStringLiteral("2024/04/01")},
          {QStringLiteral("012"), QStringLiteral("2"), QStringLiteral("-5"), QString(), QString(), QString()}});
    g.setColAlignment(0, flexAlignLeftCenter);
    g.setColAlignment(2, flexAlignRightCenter);
    g.setColAlignment(5, flexAlignCenterCenter);

    const auto sheet = exportGrid(g);
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("作成日 : ") + today_);
    // Four exported columns (widths over 10 twips): the title stands in column 4 div 2 = B.
    EXPECT_EQ(sheet.text(QStringLiteral("B2")), QStringLiteral("未納者一覧"));
    EXPECT_DOUBLE_EQ(sheet.fontSize(QStringLiteral("B2")), 18);
    EXPECT_EQ(sheet.text(QStringLiteral("A4")), QStringLiteral("支部 : 東     年度 : 2024"));
    EXPECT_FALSE(sheet.has(QStringLiteral("A3")));
    EXPECT_FALSE(sheet.has(QStringLiteral("A5")));

    const QStringList head = {QStringLiteral("コード"), QStringLiteral("金額"), QStringLiteral("細"), QStringLiteral("日付")};
    const QStringList cols = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(sheet.text(cols[k] + QStringLiteral("6")), head[k]);
    EXPECT_FALSE(sheet.has(QStringLiteral("E6")));

    // Left-aligned code keeps its zeros as text; the right-aligned amount is a number.
    EXPECT_EQ(sheet.type(QStringLiteral("A7")), QStringLiteral("s"));
    EXPECT_EQ(sheet.text(QStringLiteral("A7")), QStringLiteral("007"));
    EXPECT_EQ(sheet.numberFormat(QStringLiteral("A7")), QStringLiteral("@"));
    EXPECT_EQ(sheet.type(QStringLiteral("B7")), QStringLiteral("n"));
    EXPECT_EQ(sheet.text(QStringLiteral("B7")).toDouble(), 1200);
    EXPECT_EQ(sheet.numberFormat(QStringLiteral("B7")), QStringLiteral("#,##0"));
    EXPECT_EQ(sheet.text(QStringLiteral("B8")).toDouble(), -5);
    EXPECT_EQ(sheet.text(QStringLiteral("D7")), QStringLiteral("2024/04/01"));
    EXPECT_EQ(sheet.numberFormat(QStringLiteral("D7")), QStringLiteral("@"));
    EXPECT_EQ(sheet.text(QStringLiteral("C7")), QStringLiteral("z"));   // the 11-twip column

    // Every cell of A6:D8 has its lines, empty ones included; nothing outside.
    for (int r = 6; r <= 8; ++r)
        for (const auto &c : cols)
            EXPECT_TRUE(sheet.boxed(c + QString::number(r))) << (c + QString::number(r)).toStdString();
    EXPECT_FALSE(sheet.boxed(QStringLiteral("A4")));
    EXPECT_FALSE(sheet.has(QStringLiteral("A9")));

    EXPECT_EQ(g.row(), 2);   // the export leaves the last row current
}

TEST_F(GridExport, EdgeLayouts)
{
    {   // heading only: row 6 alone, bordered; empty conditions still give five blanks
        FlexGrid g;
        fill(g, {1000, 1000}, {{QStringLiteral("氏名"), QStringLiteral("金額")}});
        const auto sheet = exportGrid(g, QStringLiteral("一覧"), QString(), QString());
        EXPECT_EQ(sheet.text(QStringLiteral("A4")), QStringLiteral("     "));
        EXPECT_EQ(sheet.text(QStringLiteral("A2")), QStringLiteral("一覧"));   // 2 div 2 = A
        EXPECT_TRUE(sheet.boxed(QStringLiteral("A6")));
        EXPECT_TRUE(sheet.boxed(QStringLiteral("B6")));
        EXPECT_FALSE(sheet.has(QStringLiteral("A7")));
    }
    {   // one exported column: n div 2 is 0, no title
        FlexGrid g;
        fill(g, {1000, 0}, {{QStringLiteral("氏名"), QStringLiteral("k")}, {QStringLiteral("山田"), QStringLiteral("1")}});
        const auto sheet = exportGrid(g);
        EXPECT_FALSE(sheet.has(QStringLiteral("A2")));
        EXPECT_EQ(sheet.text(QStringLiteral("A7")), QStringLiteral("山田"));
        EXPECT_FALSE(sheet.has(QStringLiteral("B6")));
    }
    {   // no exported column: the heading lines only, no borders
        FlexGrid g;
        fill(g, {0, 10}, {{QStringLiteral("k"), QStringLiteral("x")}, {QStringLiteral("1"), QStringLiteral("2")}});
        const auto sheet = exportGrid(g);
        EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("作成日 : ") + today_);
        EXPECT_EQ(sheet.cellCount(), 2);
        EXPECT_FALSE(sheet.boxed(QStringLiteral("A6")));
    }
    {   // no rows at all: an empty sheet
        FlexGrid g;
        g.setRows(0);
        const auto sheet = exportGrid(g);
        EXPECT_EQ(sheet.cellCount(), 0);
    }
}

// The file stays where the office finds it: when no program opens it, or a
// second export comes within the same second, the notice names it; without
// the Excel folder nothing is written and that is said.
TEST_F(GridExport, TheWorkbookIsKeptInTheExcelFolderAndNamedWhenNothingOpensIt)
{
    FlexGrid g;
    fill(g, {1000}, {{QStringLiteral("氏名")}, {QStringLiteral("山田")}});
    kr::test::ScopedCurrentDir cwd(work_.path());
    {
        kr::test::ScriptedInteraction script;
        script.setOpensDocuments(false);
        script.then(kr::test::answer::ok());
        const QString path = ExportGridToExcel(QStringLiteral("年間データ"), QString(), QString(), g);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(path));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(test::ItemAt(script.texts(), 0).startsWith(QStringLiteral("Excelファイルを保存しましたが、開くプログラムがありません。")));
        EXPECT_TRUE(test::ItemAt(script.texts(), 0).contains(QDir::toNativeSeparators(path)));
        // The same title again at once: a second file beside the first.
        kr::test::ScriptedInteraction again;
        const QString second = ExportGridToExcel(QStringLiteral("年間データ"), QString(), QString(), g);
        EXPECT_NE(second, path);
        EXPECT_TRUE(QFileInfo::exists(path) && QFileInfo::exists(second));
    }
    {
        QDir(work_.path()).rmdir(QStringLiteral("Excel"));
        QDir(QDir(work_.path()).filePath(QStringLiteral("Excel"))).removeRecursively();
        kr::test::ScriptedInteraction script;
        script.then(kr::test::answer::ok());
        EXPECT_TRUE(ExportGridToExcel(QStringLiteral("年間データ"), QString(), QString(), g).isEmpty());
        EXPECT_EQ(script.texts(),
                  QStringList{QStringLiteral("Excel保存のフォルダ「Excel」がありません。Excelファイルは作れませんでした。")});
        EXPECT_TRUE(script.opened().isEmpty());
    }
}
