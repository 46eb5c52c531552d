// The yearly payment status screen over a small roster: the year box as
// 表示 reads it, the member box, the grid with its subtotals, Ctrl+P, and
// the printed list read back from its pages: 48, 49 and 50 printed rows,
// with the headings of the list shown after the boxes changed.

#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "support/report_fixture.h"

#include "dues/lists/nyukin_list_frm.h"
#include "shared/dates/dates.h"
#include "shared/report/office.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"
#include "templates/install.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <map>

namespace kr::test {
namespace {

Step printOk()
{
    return [](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); };
}

class StatusScreen : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500)"));
        // Member 1 on branches 1 and 2, 2 exempt on branch 1 (federation member), 3 on branch 2.
        registration(1, 1, {1, 1, -1, 0});
        registration(1, 2, {-1, -1, 1, 1});
        registration(2, 1, {1, 1, 1, 1}, 1);
        registration(3, 2, {1, 0, 0, 0});
        InstallReportTemplates(tdb.dir());
        cd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        SetPrinterSystem(std::make_unique<OnePrinter>());
        oldPreview_ = PreviewBeforePrint;
        oldExcelSave_ = ExcelSave;
        PreviewBeforePrint = 0;
        ExcelSave = 1;
        report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
        f = open<NyukinList_frm>();
    }
    void TearDown() override
    {
        f.reset();
        HelpKanji_frm::unload();
        SetPrinterSystem(nullptr);
        report::SetOfficeProgram(QString());
        PreviewBeforePrint = oldPreview_;
        ExcelSave = oldExcelSave_;
    }
    void registration(int no, int sibu, std::initializer_list<int> cells, int einen = 0)
    {
        exec(QStringLiteral("INSERT OR IGNORE INTO Kaiin (KaiinNo, SibuCode, Namae) VALUES (?, ?, ?)"),
             {Value(no), Value(sibu), Value(QStringLiteral("会員%1").arg(no))});
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, EinenFlag, Renmei, NyukaiBi) VALUES (?, ?, ?, 1, '2001-04-01')"),
             {Value(no), Value(sibu), Value(einen)});
        for (const auto calendar : {dues::Calendar::Association, dues::Calendar::Federation})
            SeedCalendarRow(tdb.db(), calendar, no, 2006, sibu, std::vector<std::optional<int>>(cells.begin(), cells.end()));
    }
    QStringList column(int c) const
    {
        QStringList t;
        for (int r = 1; r < f->List->rows(); ++r)
            t << f->List->textMatrix(r, c);
        return t;
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        showActive(*f);
        QWidget *w = focusedWidget();
        if (!w || w->window() != f.get())
            w = f->ebox(0);
        press(w, k, mods);
    }
    // The pages the last print saved, in page order, by their heading O1.
    std::vector<std::unique_ptr<xlsx::Workbook>> pages()
    {
        const QDir folder(QDir(tdb.dir()).filePath(QStringLiteral("Excel")));
        std::map<QString, std::unique_ptr<xlsx::Workbook>> byPage;
        for (const QString &name : folder.entryList(QDir::Files)) {
            auto wb = xlsx::Workbook::open(folder.filePath(name));
            const QString page = wb->cell("O1").text;
            byPage[page.right(3).rightJustified(3, QLatin1Char('0'))] = std::move(wb);
        }
        std::vector<std::unique_ptr<xlsx::Workbook>> out;
        for (auto &[k, wb] : byPage)
            out.push_back(std::move(wb));
        return out;
    }
    void print()
    {
        const QDir folder(QDir(tdb.dir()).filePath(QStringLiteral("Excel")));
        for (const QString &old : folder.entryList(QDir::Files))
            QFile::remove(folder.filePath(old));
        ScriptedInteraction script;
        script.then(printOk()).then(answer::ok());
        key(Qt::Key_F2);
    }

    std::unique_ptr<ScopedCurrentDir> cd_;
    std::unique_ptr<NyukinList_frm> f;
    int16_t oldPreview_ = 0, oldExcelSave_ = 0;
};

TEST_F(StatusScreen, ListsTheYearWithBranchSubtotals)
{
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->cbox(0)->count(), 4);
    typeOver(f->ebox(0), QStringLiteral("h18"));
    key(Qt::Key_Return);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));
    key(Qt::Key_F10);
    EXPECT_EQ(column(0), (QStringList{"名古屋支部", "名古屋支部小計", "豊橋支部", "豊橋支部", "豊橋支部小計", "総合計"}));
    EXPECT_EQ(column(1), (QStringList{"1", "", "1", "3", "", ""}));
    EXPECT_EQ(column(3), (QStringList{"3000", "3000", "未入", "3000", "3000", "6000"}));
    EXPECT_EQ(column(5), (QStringList{"未入", "0", "3000", "対象外", "3000", "3000"}));
    EXPECT_EQ(column(15), (QStringList{"1", "", "2", "2", "", ""}));
    EXPECT_EQ(column(16)[0], QStringLiteral("2001/04/01"));
    EXPECT_EQ(f->message->text(), QStringLiteral("検索終了･････"));

    // The federation list takes the exempt federation member.
    f->Renmei->setChecked(true);
    key(Qt::Key_F10);
    EXPECT_EQ(column(1), (QStringList{"1", "2", "", "1", "3", "", ""}));
    EXPECT_EQ(column(3)[0], QStringLiteral("500"));

    // One branch, one member.
    f->Kaihi->setChecked(true);
    f->cbox(0)->setCurrentIndex(2);
    typeOver(f->ebox(1), QStringLiteral("3"));
    key(Qt::Key_Return);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員3"));
    key(Qt::Key_F10);
    EXPECT_EQ(column(0), (QStringList{"豊橋支部", "豊橋支部小計", "総合計"}));

    // Ctrl+P copies every row but the hidden branch code.
    key(Qt::Key_P, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].split(QLatin1Char('\t')).size(), 17);
    EXPECT_FALSE(lines[0].contains(QStringLiteral("Sibu")));
}

TEST_F(StatusScreen, RefusedYearsAndMembersChangeNothing)
{
    typeOver(f->ebox(0), QStringLiteral("2006"));
    key(Qt::Key_F10);
    const int rows = f->List->rows();
    ASSERT_GT(rows, 1);
    // "h18" without Enter reads as 2006, as Enter would make it.
    typeOver(f->ebox(0), QStringLiteral("h18"));
    key(Qt::Key_F10);
    EXPECT_EQ(f->List->rows(), rows);
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));   // the year shown, as Enter writes it
    // Each refused naming the year; the list and its status line stay.
    const struct {
        const char *typed;
        const char *notice;
    } refused[] = {{"18", "年度が正しくありません。"}, {"h", "年度が正しくありません。"},
                   {"20x", "年度が正しくありません。"}, {"", "年度を入れて下さい。"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        typeOver(f->ebox(0), QString::fromUtf8(r.typed));
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(r.notice)});
        EXPECT_EQ(f->List->rows(), rows);
        EXPECT_EQ(f->message->text(), QStringLiteral("検索終了･････"));
    }

    typeOver(f->ebox(0), QStringLiteral("2006"));
    typeOver(f->ebox(1), QStringLiteral("1-2"));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("会員番号は不正です。")});
    }
    EXPECT_EQ(f->List->rows(), rows);

    key(Qt::Key_F1);
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_TRUE(f->ebox(0)->text().isEmpty());
}

// The member box names the member listed: a refused number goes back to
// it with his name beside it again, and the name beside the box is blank
// from the moment the box holds another number until that number is looked
// up. The next listing works.
TEST_F(StatusScreen, ARefusedMemberGoesBackToTheMemberListed)
{
    typeOver(f->ebox(0), QStringLiteral("2006"));
    typeOver(f->ebox(1), QStringLiteral("１"));
    key(Qt::Key_F10);
    const int rows = f->List->rows();
    ASSERT_GT(rows, 1);
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("1"));   // as it was read
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員1"));
    typeOver(f->ebox(1), QStringLiteral("3"));
    EXPECT_EQ(f->sNamae->text(), QString());
    press(f->ebox(1), Qt::Key_Return);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員3"));
    // A text that is no number, and a number no member holds: refused as
    // 条件別一覧表 refuses them, never a list of nobody without a word.
    for (const auto &[bad, notice] : {std::pair{"1-2", "会員番号は不正です。"}, std::pair{"あ", "会員番号は不正です。"},
                                      std::pair{"99999", "会員では有りません。"}}) {
        SCOPED_TRACE(bad);
        typeOver(f->ebox(1), QString::fromUtf8(bad));
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(notice)});
        EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("1"));
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員1"));
        EXPECT_EQ(f->List->rows(), rows);
    }
    // Refused on Enter, the same.
    typeOver(f->ebox(1), QStringLiteral("x"));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        press(f->ebox(1), Qt::Key_Return);
        EXPECT_EQ(script.texts().size(), 1);
    }
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員1"));
    // Every member listed: an emptied box stays empty on a refusal.
    typeOver(f->ebox(1), QString());
    key(Qt::Key_F10);
    EXPECT_GT(f->List->rows(), rows);
    typeOver(f->ebox(1), QStringLiteral("x"));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F10);
    }
    EXPECT_EQ(f->ebox(1)->text(), QString());
    // The next listing, of member 3, shows the name of member 3.
    typeOver(f->ebox(1), QStringLiteral("3"));
    key(Qt::Key_F10);
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("3"));
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員3"));
}

TEST_F(StatusScreen, PrintsFortyEightLinesAPageWithTheHeadingsShown)
{
    // Branch 3 gets members until the list prints 48, 49 and 50 rows
    // (members + subtotal + grand total).
    exec(QStringLiteral("DELETE FROM NyukinData"));
    InTransaction(tdb.db(), [&] {
        for (int n = 1; n <= 48; ++n)
            registration(100 + n, 3, {1, -1, 0, 0});
    });
    exec(QStringLiteral("DELETE FROM NyukinData WHERE KaiinNo > 146"));
    const struct {
        int members;
        int pages;
        int lastLines;
    } cases[] = {{46, 1, 48}, {47, 2, 1}, {48, 2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.members);
        if (c.members > 46)
            registration(100 + c.members + 200, 3, {1, 1, 1, 1});
        typeOver(f->ebox(0), QStringLiteral("2006"));
        f->cbox(0)->setCurrentIndex(3);
        key(Qt::Key_F10);
        ASSERT_EQ(f->List->rows() - 1, c.members + 2);
        // The boxes change after the display: the headings stay those of the list.
        typeOver(f->ebox(0), QStringLiteral("2005"));
        f->cbox(0)->setCurrentIndex(1);
        f->Renmei->setChecked(true);
        print();
        f->Kaihi->setChecked(true);
        const auto got = pages();
        ASSERT_EQ(int(got.size()), c.pages);
        const auto &last = *got.back();
        EXPECT_EQ(last.cell("O1").text, QStringLiteral("ﾍﾟｰｼﾞ %1").arg(c.pages));
        EXPECT_EQ(last.cell("O2").text, FormatDateJp(QDate::currentDate(), 0));
        EXPECT_EQ(last.cell("C5").text, QStringLiteral("2006"));
        EXPECT_EQ(last.cell("E5").text, QStringLiteral("岡崎支部"));
        EXPECT_EQ(last.cell("H5").text, QStringLiteral("会費"));
        EXPECT_EQ(last.cell(QStringLiteral("A%1").arg(7 + c.lastLines)).text, QStringLiteral("総合計"));
        EXPECT_EQ(last.cell(QStringLiteral("D%1").arg(7 + c.lastLines)).text, QString::number(3000 * c.members));
        EXPECT_TRUE(last.cell(QStringLiteral("A%1").arg(8 + c.lastLines)).text.isEmpty());
        EXPECT_TRUE(last.cell("A55").text.isEmpty() || c.lastLines == 48);
        EXPECT_EQ(got.front()->cell("A8").text, QStringLiteral("岡崎支部"));
        EXPECT_EQ(got.front()->cell("B8").text, QStringLiteral("101"));
        EXPECT_EQ(got.front()->cell("E8").text, QStringLiteral("未入"));
        EXPECT_EQ(got.front()->cell("F8").text, QStringLiteral("対象外"));
        if (c.pages == 2) {
            EXPECT_EQ(got.front()->cell("A55").text, c.members == 47 ? QStringLiteral("岡崎支部小計") : QStringLiteral("岡崎支部"));
        }
    }
}

TEST_F(StatusScreen, PrintedPagesReadAsPdfText)
{
    report::SetOfficeProgram(QString());
    if (!OfficeInstalled())
        GTEST_SKIP() << "LibreOffice is not installed";
    report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
    typeOver(f->ebox(0), QStringLiteral("2006"));
    key(Qt::Key_F10);
    typeOver(f->ebox(0), QStringLiteral("2010"));
    print();
    report::SetOfficeProgram(QString());
    const QString text = CopiesPdfText(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).remove(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("会費入金状況一覧表")));
    EXPECT_TRUE(text.contains(QStringLiteral("2006")));
    EXPECT_FALSE(text.contains(QStringLiteral("2010")));
    EXPECT_TRUE(text.contains(QStringLiteral("名古屋支部小計")));
    EXPECT_TRUE(text.contains(QStringLiteral("総合計")));
    EXPECT_TRUE(text.contains(QStringLiteral("対象外")));
}

} // namespace
} // namespace kr::test
