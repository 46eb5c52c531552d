// The member output screen over a dozen members: conditions typed and chosen
// on the screen, the search and the lists, marks and the count, a refused base
// date keeping the old grid, outputs refused on the wrong layout, and every
// printed output of a marked selection read back as PDF text.

#include "fixture.h"

#include "support/report_fixture.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/output/kaiinjoken_frm.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/office.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"
#include "templates/install.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

using namespace output;

// The OK of the print dialog. The static_cast assumes the window handed in is a Prt_frm; unlike
// cancelPrint, nothing checks it.
Step printOk()
{
    return [](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); };
}

// SetUp seeds the shared fixture and installs the report templates into the temp dir, then makes
// that dir current for the test's lifetime. It also sets one printer, turns off the preview and
// keeps page copies. TearDown puts the printer system, office program and the two settings back,
// so no test leaks its setup into the next.
class MemberOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        SeedOutputFixture(tdb.db());
        InstallReportTemplates(tdb.dir());
        // Held in a unique_ptr, so the directory changes only after the templates are installed
        // and changes back when the fixture is destroyed.
        cd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        SetPrinterSystem(std::make_unique<OnePrinter>());
        // The two settings are saved before being changed, for TearDown to restore.
        oldPreview_ = PreviewBeforePrint;
        oldExcelSave_ = ExcelSave;
        PreviewBeforePrint = 0;
        // Every page leaves its copy in Excel/, read back as text afterwards;
        // printing itself is pointed at a missing LibreOffice, which the
        // report tells once per output.
        ExcelSave = 1;
        // Checked before the office program is pointed at the missing file, so it reflects the
        // machine, not that path.
        office = OfficeInstalled();
        report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
        f = std::make_unique<KaiinJoken_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
    }
    void TearDown() override
    {
        // The form is destroyed first, while the settings and printer system it was built under
        // are still in place.
        f.reset();
        HelpKanji_frm::unload();
        SetPrinterSystem(nullptr);
        report::SetOfficeProgram(QString());
        PreviewBeforePrint = oldPreview_;
        ExcelSave = oldExcelSave_;
    }

    // Starts at row 1 because row 0 is the header; a grid of only the header gives an empty list.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 1; r < f->List->rows(); ++r)
            texts.append(f->List->textMatrix(r, c));
        return texts;
    }
    // Focus comes first, as with a user, and then the choice. A text not in the list makes
    // findText return -1, which leaves the box with no current item.
    void choose(QComboBox *cb, const QString &text)
    {
        cb->setFocus();
        cb->setCurrentIndex(cb->findText(text));
    }
    // Clicks the centre of the cell in viewport coordinates, the ones visualRect returns.
    void clickCell(int row, int col)
    {
        QTableView *t = f->List->table();
        const QRect rect = t->visualRect(t->model()->index(row, col));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Runs an output with the print dialog answered OK; the text of the pages
    // it saved, blanks removed, or "" when it put nothing out.
    QString printed(const std::function<void()> &run)
    {
        // Old pages are removed first, so pagesSaved and the text read back cover this run only.
        const QString folder = QDir(tdb.dir()).filePath(QStringLiteral("Excel"));
        for (const QString &old : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(old));
        {
            // Scoped so that the dialogs end before the pages are read. The steps are OK on the
            // print dialog, then OK on the one notice about the missing office program.
            ScriptedInteraction script;
            script.then(printOk()).then(answer::ok());
            run();
        }
        // Without the office program there is no text to read, which is why every text check in
        // the tests is guarded by office.
        if (!office)
            return QString();
        // The program is reset only while the copies are converted to PDF text, then pointed back
        // at the missing file for the next output.
        report::SetOfficeProgram(QString());
        const QString text = CopiesPdfText(folder).remove(QChar(' '));
        report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
        return text;
    }
    // A key as the user presses it in the screen, wherever the focus was left
    // by a dialog.
    void key(int k)
    {
        showActive(*f);
        QWidget *w = focusedWidget();
        // After a dialog, focus may be nowhere or in another window; box 0 then takes the key
        // instead.
        if (!w || w->window() != f.get()) {
            f->ebox(0)->setFocus();
            w = f->ebox(0);
        }
        pressKey(k, Qt::NoModifier, w);
    }
    // Counts only the files directly in Excel/, the pages the last output saved.
    int pagesSaved() const { return int(QDir(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).entryList(QDir::Files).size()); }

    TempDb tdb;
    std::unique_ptr<ScopedCurrentDir> cd_;
    std::unique_ptr<KaiinJoken_frm> f;
    int16_t oldPreview_ = 0, oldExcelSave_ = 0;
    bool office = false;   // LibreOffice is here: the pages are read as PDF text
};

} // namespace

TEST_F(MemberOutput, OpensWithTheMemberLayoutAndTodayAsBaseDates)
{
    EXPECT_TRUE(f->Kaiin->isChecked());
    EXPECT_TRUE(f->ChkKenNo->isChecked());
    EXPECT_FALSE(f->chkKenYes->isChecked());
    EXPECT_FALSE(f->chkUra->isChecked());
    EXPECT_EQ(f->List->rows(), 1);
    // 24 columns for the member layout. Column 19 has width 1, which makes it hidden, and the
    // Ctrl+P test checks that such columns are left out of the copy.
    EXPECT_EQ(f->List->cols(), 24);
    EXPECT_EQ(f->List->textMatrix(0, 20), "E-Mail");
    EXPECT_EQ(f->List->colWidth(19), 1);
    EXPECT_EQ(f->sNinsuu->text(), "");
    const QDate today = QDate::currentDate();
    // Boxes 10 and 11 start with today's year and month as the base date.
    EXPECT_EQ(f->ebox(10)->text(), QString::number(today.year()));
    EXPECT_EQ(f->ebox(11)->text(), QString::number(today.month()));
    EXPECT_EQ(f->cbox(0)->itemText(1), "中央支部");
    EXPECT_EQ(f->cbox(2)->count(), 3);
}

TEST_F(MemberOutput, ConditionsOnTheScreenMarksAndCount)
{
    // Branch 2 holds members 3, 4, 8, 10 and 12 in the fixture, all listed and all marked ○ at
    // first.
    choose(f->cbox(0), QStringLiteral("東部支部"));
    key(Qt::Key_F10);
    EXPECT_EQ(column(3), (QStringList{"3", "4", "8", "10", "12"}));
    EXPECT_EQ(f->sNinsuu->text(), "5");
    EXPECT_EQ(column(0), QStringList(5, QStringLiteral("○")));

    // Grid row 2 is the second member, index 1 of column(0); the first click removes his mark and
    // the second puts it back.
    clickCell(2, 0);
    EXPECT_EQ(ItemAt(column(0), 1), "");
    clickCell(2, 0);
    EXPECT_EQ(ItemAt(column(0), 1), "○");
    clickCell(2, 1);
    EXPECT_EQ(ItemAt(column(0), 1), "○") << "a click outside the mark column changes nothing";
    // Command 9 clears every mark and Command 11 sets every mark, as the two checks after them
    // show.
    f->Command(9)->click();
    EXPECT_EQ(column(0), QStringList(5, QString()));
    f->Command(11)->click();
    EXPECT_EQ(column(0), QStringList(5, QStringLiteral("○")));

    // Age 40 on 2006/5/10 together with the branch: nobody in branch 2.
    f->ebox(5)->setText("41");
    f->ebox(6)->setText("2006");
    f->ebox(7)->setText("5");
    f->ebox(8)->setText("10");
    f->Command(10)->click();
    EXPECT_EQ(column(3), QStringList{"3"}) << "born 1965/5/10: 41 that very day";

    // A bad base date: the notice, and the grid of the last search stays.
    f->ebox(8)->setText("32");
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F10);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("年齢の基準日を正しく入れて下さい。")});
    }
    EXPECT_EQ(column(3), QStringList{"3"});
    // The count of the last search stays beside its rows.
    EXPECT_EQ(f->sNinsuu->text(), "1");

    // Single numbers override the range; F1 clears all but the options.
    f->Hojo->setChecked(true);
    // F1 empties the boxes and the grid, leaving only the header row, but keeps the assistant
    // option ticked.
    key(Qt::Key_F1);
    EXPECT_EQ(f->ebox(5)->text(), "");
    EXPECT_TRUE(f->Hojo->isChecked());
    EXPECT_EQ(f->List->rows(), 1);
    // Range 1 to 3 in boxes 0 and 1, single numbers 12 and 2 in boxes 15 and 20. Only 2 and 12 are
    // listed, so the single numbers replace the range instead of adding to it.
    f->Kaiin->setChecked(true);
    f->ebox(0)->setText("1");
    f->ebox(1)->setText("3");
    f->ebox(15)->setText("12");
    f->ebox(20)->setText("2");
    key(Qt::Key_F10);
    EXPECT_EQ(column(3), (QStringList{"2", "12"}));
}

// A condition refused goes back to the one listed, so that the boxes never
// name other conditions than the members shown; a good condition then lists.
TEST_F(MemberOutput, ARefusedConditionGoesBackToTheOneListed)
{
    choose(f->cbox(0), QStringLiteral("東部支部"));
    f->ebox(5)->setText("41");
    f->ebox(6)->setText("2006");
    f->ebox(7)->setText("5");
    f->ebox(8)->setText("10");
    key(Qt::Key_F10);
    ASSERT_EQ(column(3), QStringList{"3"});
    // The texts of boxes 0 to 20, compared before and after each refusal.
    const auto boxes = [&] {
        QStringList out;
        for (int i = 0; i <= 20; ++i)
            out << f->ebox(i)->text();
        return out;
    };
    const QStringList listed = boxes();
    const struct {
        const char *what;
        QList<std::pair<int, const char *>> typed;
    } refused[] = {
        {"age base date", {{8, "32"}}},
        {"age", {{5, "4x"}}},
        {"number from", {{0, "1a"}}},
        {"single number", {{17, "１２b"}}},
        {"years base date", {{10, "2999"}}},
        {"entry date", {{2, "2999"}}},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        for (const auto &[box, text] : r.typed)
            f->ebox(box)->setText(QString::fromUtf8(text));
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F10);
        EXPECT_EQ(script.pending(), 0);
        // Only the first box of each case is checked to be back at its listed text.
        EXPECT_EQ(boxes()[r.typed.first().first], listed[r.typed.first().first]);
        EXPECT_EQ(column(3), QStringList{"3"});
        // The boxes not refused keep what was typed; put them back for the next row.
        for (const auto &[box, text] : r.typed)
            f->ebox(box)->setText(listed[box]);
    }
    // With the age cleared, branch 2 alone lists all five of its members again.
    f->ebox(5)->clear();
    key(Qt::Key_F10);
    EXPECT_EQ(column(3), (QStringList{"3", "4", "8", "10", "12"}));
}

// The officer and the committee lists read none of the conditions: a bad
// entry date, base date or number left in them stops neither, by the key nor
// by the button; the search, once neither is ticked, refuses them again.
TEST_F(MemberOutput, TheOfficerAndCommitteeListsLeaveTheConditionsUnread)
{
    // Entry date 1966/13/1 has month 13, the age base date 2006/2/30 does not exist, and number
    // "1a" is not a number. All three are left in place for both lists.
    f->ebox(2)->setText("1966");
    f->ebox(3)->setText("13");
    f->ebox(4)->setText("1");
    f->ebox(5)->setText("41");
    f->ebox(6)->setText("2006");
    f->ebox(7)->setText("2");
    f->ebox(8)->setText("30");
    f->ebox(0)->setText("1a");
    const struct {
        QCheckBox *list;
        Layout layout;
        QStringList numbers;
    } lists[] = {
        {f->chkYakuin, Layout::Officer, {"1", "1", "2"}},
        {f->chkBukai, Layout::Committee, {"1", "4", "5"}},
    };
    for (const auto &l : lists) {
        for (const bool byButton : {false, true}) {
            SCOPED_TRACE(l.list->text().toStdString() + (byButton ? " button" : " key"));
            f->chkYakuin->setChecked(false);
            f->chkBukai->setChecked(false);
            l.list->setChecked(true);
            // Emptied to the header row so the rows checked come from this run.
            f->List->setRows(1);
            // No steps are queued, so an empty texts list means no notice appeared.
            ScriptedInteraction quiet;
            if (byButton)
                f->Command(10)->click();
            else
                key(Qt::Key_F10);
            EXPECT_EQ(quiet.texts(), QStringList{});
            EXPECT_EQ(f->layout(), l.layout);
            EXPECT_EQ(column(3), l.numbers);
            EXPECT_EQ(f->ebox(3)->text(), "13");
        }
    }
    f->chkYakuin->setChecked(false);
    f->chkBukai->setChecked(false);
    ScriptedInteraction script;
    script.then(answer::ok());
    // With neither list ticked, the bad entry date is refused again. The layout and rows of the
    // committee list stay.
    key(Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{kBadAdmissionDate});
    EXPECT_EQ(f->layout(), Layout::Committee);
    EXPECT_EQ(column(3), (QStringList{"1", "4", "5"}));
}

TEST_F(MemberOutput, DistrictListFollowsTheBranch)
{
    choose(f->cbox(0), QStringLiteral("中央支部"));
    f->cbox(1)->setFocus();
    QStringList items;
    for (int i = 0; i < f->cbox(1)->count(); ++i)
        items.append(f->cbox(1)->itemText(i));
    // An empty item, then branch 1's three districts in this order.
    EXPECT_EQ(items, (QStringList{"", "中区", "西%区", "西'_区"}));
    f->cbox(1)->setCurrentIndex(items.indexOf("西'_区"));
    f->Command(10)->click();
    // Only member 2 is in district 西'_区, so the quote and underscore are matched as themselves.
    EXPECT_EQ(column(3), QStringList{"2"});
    f->cbox(0)->setFocus();
    f->ebox(0)->setFocus();
    EXPECT_EQ(f->cbox(1)->count(), 0) << "leaving the branch empties the districts";
}

TEST_F(MemberOutput, AssistantOfficerAndCommitteeListsAndTheLayoutsOutputsNeed)
{
    f->Hojo->setChecked(true);
    key(Qt::Key_F10);
    EXPECT_EQ(f->layout(), Layout::Assistant);
    EXPECT_EQ(f->List->cols(), 22);
    // Assistant codes are shown split before their last two digits: 905 gives 9-05 and 1805 gives
    // 18-05. 3101 and 3102 appear as 31-01 and 31-02, with 31-02 first. 1806 (DelFlag 2) and 1807
    // (abolished) are absent.
    EXPECT_EQ(column(2), (QStringList{"9-05", "18-05", "31-02", "31-01"}));
    EXPECT_EQ(f->sNinsuu->text(), "4");
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F4);   // member cards on an assistant list
        EXPECT_EQ(script.texts(), QStringList{kNeedsMemberLayout});
    }

    f->chkYakuin->setChecked(true);
    f->chkBukai->setChecked(true);
    key(Qt::Key_F10);
    EXPECT_EQ(f->layout(), Layout::Officer) << "the officer list wins";
    EXPECT_EQ(column(3), (QStringList{"1", "1", "2"}));
    {
        ScriptedInteraction script;
        script.then(answer::ok()).then(answer::ok());
        // Both assistant outputs, by button and by key, are refused with the same notice.
        f->Command(5)->click();   // assistant cards on the officer list
        key(Qt::Key_F6);
        EXPECT_EQ(script.texts(), (QStringList{kNeedsAssistantLayout, kNeedsAssistantLayout}));
    }
    f->chkYakuin->setChecked(false);
    key(Qt::Key_F10);
    EXPECT_EQ(f->layout(), Layout::Committee);
    EXPECT_EQ(column(3), (QStringList{"1", "4", "5"}));

    // Nothing marked: a notice instead of an empty sheet.
    f->Command(9)->click();
    {
        ScriptedInteraction script;
        script.then(answer::ok()).then(answer::ok()).then(answer::ok());
        key(Qt::Key_F2);
        key(Qt::Key_F7);
        f->cmdDM->click();
        EXPECT_EQ(script.texts(), QStringList(3, report::kNothingToPrint));
    }
    EXPECT_EQ(pagesSaved(), 0);
}

TEST_F(MemberOutput, MemberCardsEnvelopesLabelsAndTheListToPdf)
{
    // Numbers 1 to 9 less deleted member 5 and closed member 6. The grid groups them by branch: 1,
    // 2, 7 and 9 of branch 1, then 3, 4 and 8 of branch 2.
    f->ebox(0)->setText("1");
    f->ebox(1)->setText("9");
    key(Qt::Key_F10);
    EXPECT_EQ(column(3), (QStringList{"1", "2", "7", "9", "3", "4", "8"}));

    QString text = printed([&] { key(Qt::Key_F4); });
    EXPECT_EQ(column(3), (QStringList{"1", "2", "3", "4", "7", "8", "9"})) << "cards sort the grid by number";
    EXPECT_EQ(f->List->textMatrix(0, 3), "会員番号");
    EXPECT_EQ(f->List->rows(), 8);
    EXPECT_EQ(pagesSaved(), 2) << "seven cards: six, then one";
    if (office) {
        // 昭和41年 is 1966 for member 1's birth, 平成18年 is 2006 for his first registration, and member
        // 9's 2019-05-01 prints as 令和1年.
        for (const char *want : {"会員番号第1号", "山田太郎", "昭和41年5月10日生", "平成18年4月1日交付", "名古屋市中区栄1-1山田ビル2F",
                                 "山田事務所", "本店住所1", "平成生", "平成2年2月28日生", "令和1年5月1日交付"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("愛知県名古屋市中区"))) << "県名なし leaves the prefecture out";
    }

    text = printed([&] { key(Qt::Key_F2); });
    // Member 7 has PrtFlag 1 and gets no envelope, leaving six of the seven marked members.
    EXPECT_EQ(pagesSaved(), 6) << "seven envelopes less the suppressed member";
    if (office) {
        EXPECT_TRUE(text.contains(QStringLiteral("〒460-0001"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("山田太郎様")));
        EXPECT_TRUE(text.contains(QStringLiteral("静岡県浜松市"))) << "mail to the home address";
        EXPECT_FALSE(text.contains(QStringLiteral("事務所市")));
        EXPECT_FALSE(text.contains(QStringLiteral("抑止者")));
    }

    // Label output starting at position 20: six labels, as for the envelopes, two on the first
    // sheet and four on a second.
    f->dmNo->setText("20");
    text = printed([&] { f->cmdDM->click(); });
    EXPECT_EQ(pagesSaved(), 2) << "positions 20 and 21, then four on a second sheet";
    if (office) {
        EXPECT_TRUE(text.contains(QStringLiteral("鈴木花子様"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("抑止者")));
    }

    text = printed([&] { key(Qt::Key_F7); });
    EXPECT_EQ(pagesSaved(), 1);
    if (office) {
        for (const char *want : {"会員条件別一覧表", "ﾍﾟｰｼﾞ1", "1～9", "中央支部", "佐藤一郎", "1995/04/01", "豊橋市駅前3-3"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    }
}

TEST_F(MemberOutput, AssistantCardsAndBacksToPdf)
{
    f->Hojo->setChecked(true);
    // Ticking chkKenYes unticks ChkKenNo, and a second click leaves it ticked, so the two act as a
    // pair.
    f->chkKenYes->click();
    EXPECT_FALSE(f->ChkKenNo->isChecked());
    f->chkKenYes->click();
    EXPECT_TRUE(f->chkKenYes->isChecked()) << "a click on the ticked box keeps it ticked";
    key(Qt::Key_F10);

    // F5: the individual cards, then the corporate ones, each with its dialog.
    QString text;
    {
        const QString folder = QDir(tdb.dir()).filePath(QStringLiteral("Excel"));
        ScriptedInteraction script;
        // F5 opens two print dialogs, one each for the individual and the corporate cards, each
        // followed by a notice.
        script.then(printOk()).then(answer::ok()).then(printOk()).then(answer::ok());
        key(Qt::Key_F5);
        EXPECT_EQ(pagesSaved(), 2) << "one sheet of four individual cards and one corporate card";
        if (office) {
            report::SetOfficeProgram(QString());
            text = CopiesPdfText(folder).remove(QChar(' '));
        }
    }
    if (office) {
        // 45年7月7日生 is assistant 905's 1970-07-07. 平成29年05月01日 is the later of his two setup dates,
        // and 平成7年01月01日 is assistant 3101's birth.
        for (const char *want : {"補第9-05号", "補助一号", "45年7月7日生", "愛知県名古屋市東区補1-1", "山田事務所", "本店住所1",
                                 "平成29年05月01日", "法人補助", "平成7年01月01日", "法人12号", "補助者証（法人）"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
        report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
    }

    text = printed([&] { key(Qt::Key_F6); });
    EXPECT_EQ(pagesSaved(), 1) << "four cards need one back page";
    if (office)
        EXPECT_TRUE(text.contains(QStringLiteral("注意事項")));
}

TEST_F(MemberOutput, EnterAndUpFollowTheConditionsAndCtrlPCopiesTheVisibleColumns)
{
    // Enter on box 12 skips the remaining boxes and lands on the branch box; Up on box 0 goes back
    // to cbox(4).
    f->ebox(12)->setFocus();
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(12));
    EXPECT_EQ(focusedWidget(), f->cbox(0)) << "past the single numbers and the label position";
    f->ebox(0)->setFocus();
    pressKey(Qt::Key_Up, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(focusedWidget(), f->cbox(4));
    f->ebox(2)->setFocus();
    // Six digits in the year box are cut to four, 2006, on leaving it.
    f->ebox(2)->setText(QStringLiteral("200601"));
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(2));
    EXPECT_EQ(f->ebox(2)->text(), "2006") << "cut to its length on leaving";
    EXPECT_EQ(focusedWidget(), f->ebox(3));

    f->ebox(2)->clear();
    f->ebox(0)->setText("1");
    f->ebox(1)->setText("2");
    key(Qt::Key_F10);
    // Header plus members 1 and 2.
    ASSERT_EQ(f->List->rows(), 3);
    f->ebox(0)->setFocus();
    QApplication::clipboard()->clear();
    pressKey(Qt::Key_P, Qt::ControlModifier);
    // Lines are split on CRLF, with empty ones dropped; three lines are the header and two
    // members.
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ﾁｪｯｸ\t支　部\t管理番号"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Fax\tE-Mail\tURL"))) << "the hidden columns are left out";
    EXPECT_FALSE(lines[0].contains(QStringLiteral("ad1")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("○\t中央支部\tK1\t1\t山田太郎"))) << lines[1].toStdString();
}

// A member number condition gives one answer whether Enter, the F10 key or
// the 表示(F10) button asks it: a text that is no number is refused by all
// three with the listing's notice, and the number then typed is taken; a
// number typed full-width is taken by all.
TEST_F(MemberOutput, MemberNumberConditionsAnswerAlikeByEnterTheKeyAndTheButton)
{
    enum Way { Enter, F10Key, Button };
    const struct {
        const char *typed;
        const char *notice;   // else taken
    } cases[] = {{"10a", "会員番号は不正です。"}, {"１", nullptr}};
    // Box 0 is the number range start and box 13 a second number box; both are run through every
    // case and every way.
    for (const int box : {0, 13}) {
        for (const auto &c : cases) {
            for (const Way way : {Enter, F10Key, Button}) {
                SCOPED_TRACE(QStringLiteral("ebox(%1) %2 way %3").arg(box).arg(QString::fromUtf8(c.typed)).arg(int(way)).toStdString());
                // Cleared first so no earlier case's text or grid carries over.
                f->ClrScreen();
                QLineEdit *b = f->ebox(box);
                const auto act = [&] {
                    switch (way) {
                    case Enter: pressKey(Qt::Key_Return, Qt::NoModifier, b); break;
                    case F10Key: pressKey(Qt::Key_F10, Qt::NoModifier, b); break;
                    case Button: f->Command(10)->click(); break;
                    }
                };
                typeOver(b, QString::fromUtf8(c.typed));
                ScriptedInteraction script;
                if (c.notice)
                    script.then(answer::ok());
                act();
                EXPECT_EQ(script.pending(), 0);
                EXPECT_EQ(script.texts(), c.notice ? QStringList{QString::fromUtf8(c.notice)} : QStringList());
                if (c.notice) {
                    // After a refusal, focus stays on the box and the grid keeps only its header.
                    EXPECT_EQ(f->focusWidget(), b);
                    EXPECT_EQ(f->List->rows(), 1);
                    // The number then typed is taken.
                    typeOver(b, QStringLiteral("1"));
                    act();
                    EXPECT_EQ(script.texts().size(), 1);
                }
                // Enter only moves on and leaves the box showing "1"; the key and the button list
                // members.
                if (way == Enter)
                    EXPECT_EQ(b->text(), QStringLiteral("1"));
                else
                    EXPECT_GT(f->List->rows(), 1);
            }
        }
    }
}

} // namespace kr::test
