// The member ledger sheet: the cells of a stored member, through the print
// dialog and the template 会員名簿 to a PDF whose text shows them.

#include "support/report_fixture.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"
#include "members/queries/ledger.h"
#include "templates/install.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// Runs pdftotext in layout mode with "-" as the output file, so the text comes back on standard
// output. If the tool does not finish within 30 seconds or cannot start, the result is an empty
// string, and every later contains() check then fails instead of hanging.
QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds one stored member, 101, with every linked table the ledger reads. The printer system and
// print-to-file target are process-wide, so SetUp sets them and TearDown resets them.
class Ledger : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the database directory the current directory, so the relative "Excel" paths used
        // by the F9 test resolve inside it.
        cd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        InstallReportTemplates(tdb.dir());
        QDir(tdb.dir()).mkpath(QStringLiteral("Excel"));
        SetPrinterSystem(std::make_unique<OnePrinter>());
        report::SetPrintToFile(QDir(tdb.dir()).filePath(QStringLiteral("printed.pdf")));
        PreviewBeforePrint = 0;
        ExcelSave = 0;
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (3, '南支部')"));
        exec(QStringLiteral("INSERT INTO Sikaku (Code, Namae) VALUES (1, '行政書士')"));
        exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (1, '総務部会'), (2, '研修部会')"));
        exec(QStringLiteral("INSERT INTO EtcSikaku (Code, Namae) VALUES (1, '宅建')"));
        // The member is flagged both Kojin and Hojin. The tests expect 法人 on the sheet and no 個人
        // in the PDF, so Hojin takes precedence. DelFlag=1 makes him a deleted member.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Kana, Namae, Sex, SibuCode, Kojin, Hojin, NyukaiBi, TorokuBi, "
                            "yubin, Addr1, Addr2, Tel, SikakuCode, Honseki, MainNamae, MainYubin, MainAddr, DelFlag) VALUES "
                            "(101, '004101', 'ﾔﾏﾀﾞ', '山田太郎', 1, 3, 1, 1, '2006-04-01', '2006-04-10', '100-0001', '東京都', "
                            "'千代田区', '03-1111-2222', 1, '愛知県', '山田事務所', '460-0001', '名古屋市中区', 1)"));
        // Adds ten posts, each with an end date except post 2, which is left open. The tests
        // expect post 2 to show as "2006/04/01～", post 8 to be on the sheet, and post 9 to be
        // absent.
        for (int c = 1; c <= 10; ++c) {
            exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae) VALUES (?, ?)"), {Value(c), Value(QStringLiteral("役職%1").arg(c))});
            exec(QStringLiteral("INSERT INTO YakuinData (KaiinNo, YakuinCode, stKikan, edKikan) VALUES (101, ?, '2006-04-01', ?)"),
                 {Value(c), c == 2 ? Value() : Value(QStringLiteral("2008-03-31"))});
        }
        // The sections are inserted in the order 2, then 1. The expected joined text lists 総務部会
        // first, so the sheet orders them by code, not by insertion.
        exec(QStringLiteral("INSERT INTO BukaiData (KaiinNo, BukaiCode) VALUES (101, 2), (101, 1)"));
        exec(QStringLiteral("INSERT INTO EtcSikakuData (KaiinNo, EtcSikakuCode) VALUES (101, 1)"));
        // Only address slots 1 and 5 are filled, and C33 is expected to hold slot 5's address.
        exec(QStringLiteral("INSERT INTO KaiinHonsekiData (KaiinNo, Yubin1, Addr1, Yubin5, Addr5) VALUES "
                            "(101, '111-1111', '第一事務所', '555-5555', '第五事務所')"));
        // The two changes are out of date order. The tests expect one change row, the 2006-05-01
        // one in row 34, and nothing at B35.
        exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES (101, 1, '2006-05-01', '転居'), "
                            "(101, 2, '2005-01-01', '旧')"));
        exec(QStringLiteral("INSERT INTO KaiinSaihakouData (KaiinNo, Eda, HakouBi, stTeisiBi, edTeisiBi) VALUES "
                            "(101, 1, '2006-07-01', '2006-04-01', '2006-06-30')"));
    }
    // Resets the process-wide printer and print target so later tests do not inherit them.
    void TearDown() override
    {
        SetPrinterSystem(nullptr);
        report::SetPrintToFile(QString());
    }
    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }

    TempDb tdb;
    std::unique_ptr<ScopedCurrentDir> cd_;
};

// Returns the text of the last cell with that address, or an empty string when there is none. For
// that reason the B13 check cannot tell a missing cell from an empty one.
QString cellOf(const QList<members::LedgerCell> &cells, const char *address)
{
    QString found;
    for (const auto &c : cells)
        if (c.address == QLatin1String(address))
            found = c.text;   // the last write counts
    return found;
}

TEST_F(Ledger, TheCellsOfAStoredMember)
{
    // The result is tested for truth before use. It is false both for a member number that is not
    // stored (999) and for 0.
    const auto cells = members::MemberLedgerCells(tdb.db(), 101);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cellOf(*cells, "B9"), QStringLiteral("法人"));
    EXPECT_EQ(cellOf(*cells, "B7"), QStringLiteral("男"));
    EXPECT_EQ(cellOf(*cells, "B8"), QStringLiteral("南支部"));
    EXPECT_EQ(cellOf(*cells, "C11"), QStringLiteral("東京都千代田区"));
    EXPECT_EQ(cellOf(*cells, "B11"), QStringLiteral("〒100-0001"));
    EXPECT_EQ(cellOf(*cells, "B13"), QString());
    EXPECT_EQ(cellOf(*cells, "B18"), QStringLiteral("総務部会・研修部会"));
    EXPECT_EQ(cellOf(*cells, "E22"), QStringLiteral("役職2"));
    EXPECT_EQ(cellOf(*cells, "F22"), QStringLiteral("2006/04/01～"));
    EXPECT_EQ(cellOf(*cells, "E25"), QStringLiteral("役職8"));
    EXPECT_FALSE(std::any_of(cells->begin(), cells->end(), [](const auto &c) { return c.text == QStringLiteral("役職9"); }));
    EXPECT_EQ(cellOf(*cells, "C33"), QStringLiteral("第五事務所"));
    EXPECT_EQ(cellOf(*cells, "B34"), QStringLiteral("転居"));
    EXPECT_EQ(cellOf(*cells, "H34"), QStringLiteral("2006/05/01"));
    EXPECT_EQ(cellOf(*cells, "D41"), QStringLiteral("2006/04/01～2006/06/30"));
    EXPECT_FALSE(std::any_of(cells->begin(), cells->end(), [](const auto &c) { return c.address == QStringLiteral("B35"); }));
    EXPECT_FALSE(members::MemberLedgerCells(tdb.db(), 999));
    EXPECT_FALSE(members::MemberLedgerCells(tdb.db(), 0));
}

TEST_F(Ledger, F9PrintsTheSheetThroughTheTemplateToAPdf)
{
    // The PDF step needs an office program for the conversion, so without one the test is skipped
    // rather than failed.
    if (report::OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF path is not tested here";
    // Answers each dialog the form opens with the next queued action, in order.
    ScriptedInteraction script;
    Kaiin_frm f;
    ScaleForm(f);
    showActive(f);
    f.init();
    // The member is deleted: printed, as Enter shows him, in the view of
    // deleted members.
    f.delKaiin->setChecked(true);
    // Cancel in the print dialog: nothing is opened.
    script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmdCancel->click(); });
    f.ebox(1)->setText(QStringLiteral("101"));
    f.ebox(1)->setFocus(Qt::OtherFocusReason);
    // The first F9 meets the queued Cancel, so the Excel folder must stay empty.
    pressKey(Qt::Key_F9, Qt::NoModifier, f.ebox(1));
    EXPECT_TRUE(QDir(QStringLiteral("Excel")).entryList(QDir::Files).isEmpty());
    // The second F9 ticks the Excel option and confirms. This must leave exactly one copy, which
    // is then converted to a PDF in the database directory.
    script.then([](QWidget &w) {
        auto &d = static_cast<Prt_frm &>(w);
        d.chkExcel->setChecked(true);
        d.cmsOK->click();
    });
    f.ebox(1)->setFocus(Qt::OtherFocusReason);
    pressKey(Qt::Key_F9, Qt::NoModifier, f.ebox(1));
    const QStringList copies = QDir(QStringLiteral("Excel")).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    const QStringList pdfs = report::ConvertToPdf({QDir(QStringLiteral("Excel")).absoluteFilePath(copies[0])}, tdb.dir());
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = PdfText(pdfs[0]);
    // "2006/04/01～2008/03/31" comes from the posts that have an end date, and "2006/07/01" is the
    // reissue date.
    for (const char *expected : {"会員台帳", "004101", "山田太郎", "法人", "南支部", "〒100-0001", "東京都千代田区", "行政書士",
                                 "宅建", "総務部会・研修部会", "役職1", "役職8", "2006/04/01～2008/03/31", "第五事務所",
                                 "転居", "2006/05/01", "2006/07/01", "2006/04/01～2006/06/30", "名古屋市中区"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("役職9")));
    EXPECT_FALSE(text.contains(QStringLiteral("個人")));
}

} // namespace
} // namespace kr::test
