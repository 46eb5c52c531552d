// The workbook layer: addresses, typed values, merges, the gathered workbook
// of several pages, and installing templates.

#include "report_fixture.h"

#include "shared/report/template_builder.h"
#include "shared/report/template_install.h"
#include "shared/report/xlsx.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

using namespace kr;
using kr::xlsx::Range;
using kr::xlsx::Workbook;

TEST(XlsxRange, ParsesA1Notation)
{
    struct Case { const char *text; Range want; };
    const Case good[] = {
        {"B3", {3, 2, 3, 2}},
        {"a11:d11", {11, 1, 11, 4}},
        {"$C$6:$F$55", {6, 3, 55, 6}},
        {"D4:B2", {2, 2, 4, 4}},
        {"XFD1048576", {1048576, 16384, 1048576, 16384}},
        {" AA10 ", {10, 27, 10, 27}},
    };
    for (const Case &c : good)
        EXPECT_EQ(Range::parse(QString::fromLatin1(c.text)), c.want) << c.text;
    for (const char *bad : {"", "B", "3", "B0", "A1:", "A1:B", "XFE1", "A1048577", "A1,B2", "R1C1", "Ａ１"})
        EXPECT_THROW(Range::parse(QString::fromUtf8(bad)), xlsx::Error) << bad;
    EXPECT_EQ(Range::parse("C6:F55").toString(), QStringLiteral("C6:F55"));
    EXPECT_EQ(xlsx::columnName(28), QStringLiteral("AB"));
}

// A text typed into a cell becomes what a spreadsheet makes of it.
TEST(XlsxWorkbook, TextsBecomeNumbersDatesOrStrings)
{
    report::TemplateBuilder b;
    b.numberFormat("B1", "@");
    b.numberFormat("C1", "0.0");
    Workbook &wb = b.workbook();
    struct Case {
        const char *text;
        bool isString;
        double number;
        const char *format;   // number format afterwards in a General cell
    };
    const Case cases[] = {
        {"1200", false, 1200, "General"},
        {"-3.5", false, -3.5, "General"},
        {"12,000", false, 12000, "#,##0"},
        {"1,234.5", false, 1234.5, "#,##0.00"},
        {"007", false, 7, "General"},
        {"2024/4/1", false, 45383, "yyyy/m/d"},
        {"2024-04-01 12:00", false, 45383.5, "yyyy/m/d h:mm"},
        {"2024/2/30", true, 0, "General"},
        {"12,00", true, 0, "General"},
        {"1-2", true, 0, "General"},
        {"123-4567", true, 0, "General"},
        {" 12", true, 0, "General"},
        {"1234567890123456", true, 0, "General"},   // more digits than a number keeps
        {"令和6年4月1日", true, 0, "General"},
        {"山田\n太郎", true, 0, "General"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        report::TemplateBuilder fresh;
        Workbook &w = fresh.workbook();
        w.setText(Range::parse("A1"), text);
        const xlsx::CellInfo got = w.cell("A1");
        EXPECT_EQ(got.isString, c.isString) << c.text;
        if (c.isString)
            EXPECT_EQ(got.text, text) << c.text;
        else
            EXPECT_EQ(got.number, c.number) << c.text;
        EXPECT_EQ(got.numberFormat, QString::fromUtf8(c.format)) << c.text;
    }
    // A cell formatted as text keeps digits as typed; a formatted number cell keeps its format.
    wb.setText(Range::parse("B1"), QStringLiteral("0012"));
    EXPECT_TRUE(wb.cell("B1").isString);
    EXPECT_EQ(wb.cell("B1").text, QStringLiteral("0012"));
    wb.setText(Range::parse("C1"), QStringLiteral("1,200"));
    EXPECT_EQ(wb.cell("C1").number, 1200.0);
    EXPECT_EQ(wb.cell("C1").numberFormat, QStringLiteral("0.0"));
}

TEST(XlsxWorkbook, MergeTakesInTheMergedAreasItOverlaps)
{
    report::TemplateBuilder b;
    Workbook &wb = b.workbook();
    wb.merge(Range::parse("B2:C2"));
    wb.merge(Range::parse("E5:F6"));
    wb.merge(Range::parse("C2:E5"));   // touches both
    EXPECT_EQ(wb.merges(), QList<Range>{Range::parse("B2:F6")});
    wb.merge(Range::parse("H1"));      // a single cell is no merged area
    EXPECT_EQ(wb.merges().size(), 1);
}

TEST(XlsxWorkbook, FormatChangesAreSharedNotDuplicated)
{
    report::TemplateBuilder b;
    Workbook &wb = b.workbook();
    wb.setFontSize(Range::parse("A1:J100"), 14);
    const int after = wb.styles().xfCount();
    wb.setFontSize(Range::parse("A1:J100"), 14);
    wb.setFontSize(Range::parse("K1"), 14);
    EXPECT_EQ(wb.styles().xfCount(), after);
}

// Pages put out in direct mode become one workbook: each page a copy of the
// sheet as it was filled then, with its own print area.
TEST(XlsxWorkbook, GatheredPagesKeepTheirOwnContent)
{
    QTemporaryDir dir;
    const QString tpl = QDir(dir.path()).filePath(QStringLiteral("t.xlsx"));
    kr::test::MakeTestTemplate(tpl);
    auto wb = Workbook::open(tpl);
    ASSERT_TRUE(wb->canGather());
    QList<xlsx::PageSnapshot> pages;
    for (int p = 1; p <= 3; ++p) {
        wb->setText(Range::parse("B3"), QStringLiteral("会員%1").arg(p));
        wb->setShapeVisible(QStringLiteral("印影"), p != 2);
        pages.append(wb->snapshot());
    }
    const QString out = QDir(dir.path()).filePath(QStringLiteral("all.xlsx"));
    wb->saveGathered(pages, out);

    const QStringList names = {QStringLiteral("Sheet1"), QStringLiteral("Sheet1 (2)"), QStringLiteral("Sheet1 (3)")};
    for (int p = 0; p < 3; ++p) {
        auto page = Workbook::open(out, names[p]);
        EXPECT_EQ(page->cell("B3").text, QStringLiteral("会員%1").arg(p + 1));
        EXPECT_EQ(page->cell("A1").text, QStringLiteral("試験帳票"));
        EXPECT_EQ(page->shapeVisible(QStringLiteral("印影")), std::optional<bool>(p != 1));
        EXPECT_TRUE(page->merges().contains(Range::parse("A1:F1")));
    }
    // Each copy has its print area.
    auto all = Workbook::open(out);
    int printAreas = 0;
    for (pugi::xml_node n : all->workbookRoot().child("definedNames").children("definedName"))
        if (QString::fromUtf8(n.attribute("name").value()) == QLatin1String("_xlnm.Print_Area"))
            ++printAreas;
    EXPECT_EQ(printAreas, 3);
}

// A header or footer that counts all pages (&N) would count every output
// together: such a workbook is put out one file per page instead.
TEST(XlsxWorkbook, PageCountInFooterPreventsGathering)
{
    report::TemplateBuilder plain;
    plain.footer("&P");
    EXPECT_TRUE(plain.workbook().canGather());
    report::TemplateBuilder counted;
    counted.footer("&P / &N");
    EXPECT_FALSE(counted.workbook().canGather());
}

TEST(TemplateInstall, AddsUpdatesAndKeepsEditedTemplates)
{
    QTemporaryDir dir;
    const QString prt = QDir(dir.path()).filePath(QStringLiteral("Prt"));
    auto read = [&](const QString &name) {
        QFile f(QDir(prt).filePath(name + QStringLiteral(".xlsx")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(QDir(prt).filePath(name + QStringLiteral(".xlsx")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };

    // First run: the folder is made and every template put there.
    auto r1 = report::InstallTemplates(prt, {{QStringLiteral("会員名簿"), "v1"}, {QStringLiteral("DM"), "v1"}});
    EXPECT_EQ(r1.installed, (QStringList{QStringLiteral("会員名簿"), QStringLiteral("DM")}));
    EXPECT_EQ(read(QStringLiteral("会員名簿")), "v1");

    // The office edits one; a template of the same name that the program did not put there is found too.
    write(QStringLiteral("DM"), "edited");
    write(QStringLiteral("封筒大"), "their own");

    // A new program version: unedited templates follow, edited ones stay.
    auto r2 = report::InstallTemplates(prt, {{QStringLiteral("会員名簿"), "v2"}, {QStringLiteral("DM"), "v2"},
                                             {QStringLiteral("封筒大"), "v2"}, {QStringLiteral("DM2"), "v2"}});
    EXPECT_EQ(r2.installed, (QStringList{QStringLiteral("会員名簿"), QStringLiteral("DM2")}));
    EXPECT_EQ(r2.kept, (QStringList{QStringLiteral("DM"), QStringLiteral("封筒大")}));
    EXPECT_EQ(read(QStringLiteral("会員名簿")), "v2");
    EXPECT_EQ(read(QStringLiteral("DM")), "edited");
    EXPECT_EQ(read(QStringLiteral("封筒大")), "their own");

    // Unchanged program: nothing to do.
    auto r3 = report::InstallTemplates(prt, {{QStringLiteral("会員名簿"), "v2"}, {QStringLiteral("DM"), "v2"}});
    EXPECT_TRUE(r3.installed.isEmpty());
    EXPECT_EQ(r3.kept, QStringList{QStringLiteral("DM")});

    // A removed template is installed again.
    QFile::remove(QDir(prt).filePath(QStringLiteral("会員名簿.xlsx")));
    auto r4 = report::InstallTemplates(prt, {{QStringLiteral("会員名簿"), "v2"}});
    EXPECT_EQ(r4.installed, QStringList{QStringLiteral("会員名簿")});
}
