// The branch list screen over the member output fixture: counts of all
// branches, one branch and one district, the roster behind a row with its
// address filter, sorting, Ctrl+P, and both reports read back.

#include "fixture.h"

#include "support/report_fixture.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/output/sibubetu_frm.h"
#include "shared/report/office.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "templates/install.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

class BranchScreen : public ::testing::Test {
protected:
    // The order matters: templates and the working directory are set up before the form is built,
    // and init runs only after the form is shown active.
    void SetUp() override
    {
        SeedOutputFixture(tdb.db());
        tdb.db().exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (3, '北ブロック')"));
        tdb.db().exec(QStringLiteral("INSERT INTO Chiku (Code, SibuCode, yubin, KuSiGun) VALUES (5, 1, '460-0001', '中区')"));
        tdb.db().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, oYubin, oAddr1, DelFlag)"
                                     " VALUES (13, 'K13', '北野', 'ｱｷﾀ', 3, '460-0003', '北市', 0)"));
        // Report templates are copied into the test folder, and the current directory stays there
        // for the test's life.
        InstallReportTemplates(tdb.dir());
        cd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        // The test printer system stands in for the real one; TearDown puts back nullptr.
        SetPrinterSystem(std::make_unique<OnePrinter>());
        oldPreview_ = PreviewBeforePrint;
        oldExcelSave_ = ExcelSave;
        // Preview is off and ExcelSave is 1, so each printed page is saved as a file in the Excel
        // folder, which pagesSaved counts.
        PreviewBeforePrint = 0;
        ExcelSave = 1;
        // Whether LibreOffice is installed is read before the office program is pointed at a path
        // that does not exist.
        office = OfficeInstalled();
        report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
        f = std::make_unique<Sibubetu_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
    }
    // The form is destroyed first, while the printer and office settings still hold the test
    // values, and then the saved globals are restored.
    void TearDown() override
    {
        f.reset();
        SetPrinterSystem(nullptr);
        report::SetOfficeProgram(QString());
        PreviewBeforePrint = oldPreview_;
        ExcelSave = oldExcelSave_;
    }
    // Starts at row 1 to skip the heading row.
    static QStringList column(FlexGrid *g, int c)
    {
        QStringList texts;
        for (int r = 1; r < g->rows(); ++r)
            texts.append(g->textMatrix(r, c));
        return texts;
    }
    QStringList counts() const
    {
        QStringList out;
        for (int r = 1; r < f->List->rows(); ++r)
            out.append(f->List->textMatrix(r, 0) + "=" + f->List->textMatrix(r, 1));
        return out;
    }
    // A real mouse click at the cell centre, so the form's click handling runs as it would for a
    // user.
    void clickCell(FlexGrid *g, int row, int col)
    {
        QTableView *t = g->table();
        const QRect rect = t->visualRect(t->model()->index(row, col));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The edit box gets focus again before each key, so a key reaches the form whatever a click
    // left focused.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        showActive(*f);
        f->ebox(0)->setFocus();
        pressKey(k, mods, f->ebox(0));
    }
    // The combo gets focus and pending events run before the index changes, the order a user's
    // choice would take.
    void chooseDistrict(const QString &name)
    {
        f->cbox(1)->setFocus();
        QCoreApplication::processEvents();
        f->cbox(1)->setCurrentIndex(f->cbox(1)->findText(name));
    }
    // Runs a report with the print dialog answered OK; the text of its pages
    // (blanks removed), "" without LibreOffice.
    QString printed(const std::function<void()> &run)
    {
        const QString folder = QDir(tdb.dir()).filePath(QStringLiteral("Excel"));
        // Saved pages from earlier runs are removed, so pagesSaved counts only this report.
        for (const QString &old : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(old));
        {
            // The script clicks OK in the print dialog and then answers one message box. Its scope
            // closes before any output is read.
            ScriptedInteraction script;
            script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); }).then(answer::ok());
            run();
        }
        if (!office)
            return QString();
        // The default office program is used only while the PDF text is read, and then reset to
        // the missing path. Removing blanks makes the checks independent of cell spacing.
        report::SetOfficeProgram(QString());
        const QString text = CopiesPdfText(folder).remove(QChar(' '));
        report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
        return text;
    }
    int pagesSaved() const { return int(QDir(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).entryList(QDir::Files).size()); }

    TempDb tdb;
    std::unique_ptr<ScopedCurrentDir> cd_;
    std::unique_ptr<Sibubetu_frm> f;
    int16_t oldPreview_ = 0, oldExcelSave_ = 0;
    bool office = false;
};

} // namespace

TEST_F(BranchScreen, CountsRostersFilterSortAndCopy)
{
    EXPECT_EQ(f->windowTitle().trimmed(), "支部別一覧表");
    EXPECT_EQ(f->cbox(0)->itemText(1), "中央支部");
    EXPECT_EQ(f->List->textMatrix(0, 1), "人数");
    EXPECT_EQ(f->ListMeibo->cols(), 10);
    // Column 9, the reading, is kept at width 1, so it is hidden but still available for sorting.
    EXPECT_EQ(f->ListMeibo->colWidth(9), 1);

    key(Qt::Key_F10);
    EXPECT_EQ(counts(), (QStringList{"中央支部=5", "東部支部=5", "北ブロック=1", "総合計=11"}));

    // A branch without "支部" in its name is still a branch.
    clickCell(f->List, 3, 0);
    EXPECT_EQ(column(f->ListMeibo, 2), QStringList{"13"});
    EXPECT_EQ(f->sNinsuu->text(), "1");
    // ShownRowText records which count row the roster belongs to.
    EXPECT_EQ(f->ShownRowText, "北ブロック");

    clickCell(f->List, 1, 0);
    EXPECT_EQ(column(f->ListMeibo, 2), (QStringList{"1", "2", "7", "9", "11"}));
    EXPECT_EQ(f->sNinsuu->text(), "5");

    // Sorting by reading, number, address; other columns do nothing.
    clickCell(f->ListMeibo, 1, 3);
    EXPECT_EQ(column(f->ListMeibo, 2), (QStringList{"2", "9", "11", "1", "7"}));
    clickCell(f->ListMeibo, 1, 2);
    EXPECT_EQ(column(f->ListMeibo, 2), (QStringList{"1", "2", "7", "9", "11"}));
    clickCell(f->ListMeibo, 1, 5);
    EXPECT_EQ(ItemAt(column(f->ListMeibo, 5), 0), "名古屋市");
    clickCell(f->ListMeibo, 1, 6);
    EXPECT_EQ(ItemAt(column(f->ListMeibo, 5), 0), "名古屋市");

    // The address filter searches its text as itself.
    f->ebox(0)->setText("名古屋市西");
    key(Qt::Key_F9);
    EXPECT_EQ(column(f->ListMeibo, 2), QStringList{"2"});
    f->ebox(0)->setText("%");
    key(Qt::Key_F9);
    // Only the heading is left, since % matches no address.
    EXPECT_EQ(f->ListMeibo->rows(), 1);
    EXPECT_EQ(f->sNinsuu->text(), "") << "no member, no count";

    // The total row lists the counted branches.
    clickCell(f->List, 4, 0);
    // Row 4 is the total, and its roster is the heading plus all eleven counted members.
    EXPECT_EQ(f->ListMeibo->rows(), 12);
    EXPECT_EQ(f->ShownRowText, "総合計");
    // 絞込み on the total row narrows nothing, says why, and the roster stays.
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F9);
        EXPECT_EQ(script.texts(), QStringList{"合計の行は絞り込めません。支部か地区の行を選んで下さい。"});
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_EQ(f->ListMeibo->rows(), 12);

    key(Qt::Key_P, Qt::ControlModifier);
    // The roster is copied as tab-separated lines joined by CRLF, so splitting on CRLF also yields
    // an empty piece after the last line.
    const QStringList lines = QGuiApplication::clipboard()->text().split("\r\n");
    EXPECT_TRUE(lines[0].startsWith("管理番号\t会員番号\t名　　前\t個人･法人\t事務所住所\tTel\tFax"));
    EXPECT_EQ(lines.size(), 13) << "the heading, eleven members and the end";

    // One branch, then one district of it.
    f->cbox(0)->setCurrentIndex(f->cbox(0)->findText("中央支部"));
    key(Qt::Key_F10);
    EXPECT_EQ(counts(), (QStringList{"中央支部=5", "合計=5"}));
    EXPECT_EQ(f->ListMeibo->rows(), 1) << "a new count empties the roster";
    chooseDistrict("中区");
    key(Qt::Key_F10);
    EXPECT_EQ(counts(), (QStringList{"中区=4", "合計=4"})) << "two district rows of one code count each member once";
    clickCell(f->List, 1, 0);
    EXPECT_EQ(column(f->ListMeibo, 2), (QStringList{"1", "7", "9", "11"}));

    // A district while no branch is chosen: nothing is counted.
    f->cbox(0)->setCurrentIndex(0);
    key(Qt::Key_F10);
    EXPECT_EQ(f->List->rows(), 1);

    // F1 clears both the count list and the branch choice.
    key(Qt::Key_F1);
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->cbox(0)->currentText(), "");
}

TEST_F(BranchScreen, CountAndRosterReports)
{
    key(Qt::Key_F10);
    // F2 prints the count list.
    QString text = printed([&] { key(Qt::Key_F2); });
    EXPECT_EQ(pagesSaved(), 1);
    if (office) {
        for (const char *want : {"支部別会員人数", "ﾍﾟｰｼﾞ1", "中央支部", "北ブロック", "総合計", "11"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    }

    // The total roster: each member's own branch in column A; 34 members make two pages.
    QStringList values;
    // 23 more members in branch 2 raise the total to 11 + 23 = 34.
    for (int n = 100; n < 123; ++n)
        values.append(QStringLiteral("(%1, 'K%1', '会員%1', 'ｶｲｲﾝ', 2, '440-0001', '豊橋市', 0)").arg(n));
    tdb.db().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, oYubin, oAddr1, DelFlag) VALUES ")
                  + values.join(","));
    key(Qt::Key_F10);
    EXPECT_EQ(LastItem(counts()), "総合計=34");
    clickCell(f->List, 4, 0);
    // The heading plus 34 members.
    EXPECT_EQ(f->ListMeibo->rows(), 35);
    text = printed([&] { key(Qt::Key_F3); });
    // At 33 members a page, 34 members need two saved pages.
    EXPECT_EQ(pagesSaved(), 2) << "33 members a page";
    if (office) {
        for (const char *want : {"支部別会員一覧表", "ﾍﾟｰｼﾞ2", "東部支部", "北ブロック", "山田太郎", "会員122"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("総合計"))) << "column A names each member's branch";
    }

    // After F1 nothing is listed: F2 and F3 say so and ask for no printer.
    key(Qt::Key_F1);
    {
        ScriptedInteraction script;
        // Exactly two OK answers are scripted, and none is left pending, so neither key opened a
        // print dialog.
        script.then(answer::ok()).then(answer::ok());
        key(Qt::Key_F2);
        key(Qt::Key_F3);
        EXPECT_EQ(script.texts(), (QStringList{"印刷する一覧がありません。", "印刷する一覧がありません。"}));
        EXPECT_EQ(script.pending(), 0);
    }
}

} // namespace kr::test
