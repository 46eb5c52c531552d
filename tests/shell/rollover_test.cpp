// The fiscal-year rollover: proposal, save, the transfer-in marks, and a
// table without a period left alone.

#include "shell_fixture.h"

#include "shell/help_kanji_frm.h"
#include "shell/nendkosin_frm.h"

#include "shared/dates/dates.h"
#include "shared/lookups/fiscal_years.h"
#include "shared/ui/boundary.h"
#include "shared/ui/progress_window.h"
#include "support/other_workstation.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace kr;
using namespace kr::shelltest;
namespace answer = kr::test::answer;

namespace {

class RolloverTest : public ShellTest {
protected:
    RolloverTest()
    {
        Database &d = tdb.db();
        d.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, EditFlag) VALUES (1, '転入 一郎', 1), (2, '会員 二郎', 0), (3, '転入 三郎', 1)"));
        KaikeiStart = QDate(2006, 4, 1);
        KaikeiEnd = QDate(2007, 3, 31);
        KaikeiYear = 2006;
        KaikeiHeiseiYear = 18;
    }
    QStringList boxes(NendKosin_frm &f)
    {
        QStringList out;
        for (int i = 0; i < 6; ++i)
            out << f.ebox(i)->text();
        return out;
    }
    int transferred() { return count(QStringLiteral("SELECT COUNT(*) FROM Kaiin WHERE EditFlag = 1")); }
    // The screen opened on the period of 2006, two members marked 転入, as
    // a case before may have moved them.
    std::unique_ptr<NendKosin_frm> openOn2006()
    {
        data().exec(QStringLiteral("UPDATE com SET stKaikei = '2006-04-01', edKaikei = '2007-03-31'"));
        data().exec(QStringLiteral("UPDATE Kaiin SET EditFlag = 1 WHERE KaiinNo IN (1, 3)"));
        KaikeiStart = QDate(2006, 4, 1);
        KaikeiEnd = QDate(2007, 3, 31);
        KaikeiYear = 2006;
        auto f = std::make_unique<NendKosin_frm>();
        f->init();
        test::showActive(*f);
        return f;
    }
    test::ScriptedInteraction script;
};

TEST_F(RolloverTest, ProposesTheNextYearAndMovesThePeriodOn)
{
    NendKosin_frm f;
    f.init();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("年度更新"));
    EXPECT_EQ(boxes(f), (QStringList{QStringLiteral("2006"), QStringLiteral("2006/04/01"), QStringLiteral("2007/03/31"),
                                     QStringLiteral("2007"), QStringLiteral("2007/4/1"), QStringLiteral("2008/3/31")}));
    test::showActive(f);
    test::pressKey(Qt::Key_F10);

    EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com WHERE Ki = 1")).toDate(), QDate(2007, 4, 1));
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT edKaikei FROM com WHERE Ki = 1")).toDate(), QDate(2008, 3, 31));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM com")), 1);
    EXPECT_EQ(KaikeiStart, QDate(2007, 4, 1));
    EXPECT_EQ(KaikeiEnd, QDate(2008, 3, 31));
    EXPECT_EQ(KaikeiYear, 2007);
    EXPECT_EQ(KaikeiHeiseiYear, 19);
    EXPECT_EQ(transferred(), 0);
    // Cleared and proposed again from the period just written.
    EXPECT_EQ(boxes(f), (QStringList{QStringLiteral("2007"), QStringLiteral("2007/04/01"), QStringLiteral("2008/03/31"),
                                     QStringLiteral("2008"), QStringLiteral("2008/4/1"), QStringLiteral("2009/3/31")}));
    EXPECT_TRUE(script.shown().isEmpty());
}

// The save shows its steps in a progress window without キャンセル: once
// begun, the rollover is not stopped halfway.
TEST_F(RolloverTest, TheSaveShowsItsStepsWithoutCancel)
{
    NendKosin_frm f;
    f.init();
    test::showActive(f);
    const int before = ui::ProgressWindow::showAfterMs();
    ui::ProgressWindow::setShowAfterMs(0);
    QString heading, step;
    bool cancel = true;
    // Runs when the save first lets the screen repaint: its window is up.
    QTimer::singleShot(0, [&] {
        if (auto *p = findTopLevel<Progress_frm>(); p && p->isVisible()) {
            heading = p->heading->text();
            step = p->message->text();
            cancel = p->Cancel != nullptr;
        }
    });
    test::pressKey(Qt::Key_F10);
    ui::ProgressWindow::setShowAfterMs(before);
    EXPECT_EQ(heading, QStringLiteral("年度更新"));
    EXPECT_EQ(step, QStringLiteral("会計期間を更新しています･････"));
    EXPECT_FALSE(cancel);
    EXPECT_EQ(findTopLevel<Progress_frm>(), nullptr);
    EXPECT_EQ(KaikeiStart, QDate(2007, 4, 1));
    EXPECT_EQ(transferred(), 0);
}

TEST_F(RolloverTest, ChangedProposalIsStoredAsTyped)
{
    NendKosin_frm f;
    f.init();
    f.ebox(4)->setText(QStringLiteral("2007/5/1"));
    f.ebox(5)->setText(QStringLiteral("2008/4/30"));
    EXPECT_TRUE(f.Register());
    EXPECT_EQ(KaikeiStart, QDate(2007, 5, 1));
    EXPECT_EQ(KaikeiEnd, QDate(2008, 4, 30));
}

// The date boxes of the other screens take "-" and "." as well as "/".
TEST_F(RolloverTest, DatesTakeEverySeparatorOfTheDateBoxes)
{
    const struct {
        const char *start, *end;
    } cases[] = {{"2007-4-1", "2008-3-31"}, {"2007.4.1", "2008.3.31"}, {"2007.04.01", "2008/03/31"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        data().exec(QStringLiteral("UPDATE com SET stKaikei = '2006-04-01', edKaikei = '2007-03-31'"));
        NendKosin_frm f;
        f.init();
        f.ebox(4)->setText(QString::fromUtf8(c.start));
        f.ebox(5)->setText(QString::fromUtf8(c.end));
        EXPECT_TRUE(f.Register());
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), QDate(2007, 4, 1));
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT edKaikei FROM com")).toDate(), QDate(2008, 3, 31));
        EXPECT_TRUE(script.shown().isEmpty());
    }
}

// A period whose end is not after its start is refused with the end box
// named; nothing is written and the typing stays.
TEST_F(RolloverTest, PeriodEndingBeforeItStartsIsRefused)
{
    const struct {
        const char *start, *end;
    } cases[] = {{"2027/04/01", "2026/3/31"}, {"2007/4/1", "2007/4/1"}, {"2008.4.1", "2007.3.31"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        NendKosin_frm f;
        f.init();
        test::showActive(f);
        f.ebox(4)->setText(QString::fromUtf8(c.start));
        f.ebox(5)->setText(QString::fromUtf8(c.end));
        script.then(answer::ok());
        const qsizetype before = script.texts().size();
        test::pressKey(Qt::Key_F10);
        EXPECT_EQ(script.texts().mid(before),
                  QStringList{QStringLiteral("新年度の期間の終わりの日付は、始まりの日付より後にしてください。")});
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), QDate(2006, 4, 1));
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT edKaikei FROM com")).toDate(), QDate(2007, 3, 31));
        EXPECT_EQ(KaikeiStart, QDate(2006, 4, 1));
        EXPECT_EQ(KaikeiYear, 2006);
        EXPECT_EQ(transferred(), 2);
        EXPECT_EQ(f.ebox(4)->text(), QString::fromUtf8(c.start));
        EXPECT_EQ(f.ebox(5)->text(), QString::fromUtf8(c.end));
        EXPECT_EQ(f.focusWidget(), f.ebox(5));
    }
}

TEST_F(RolloverTest, EmptyNewYearChangesNothingAndSaysSo)
{
    NendKosin_frm f;
    f.init();
    f.ebox(3)->clear();
    script.then(answer::ok());
    const qsizetype before = script.texts().size();
    QTest::mouseClick(f.Command(3), Qt::LeftButton);
    EXPECT_EQ(script.texts().mid(before), QStringList{QStringLiteral("新年度が入力されていません。年度更新はしませんでした。")});
    EXPECT_EQ(KaikeiStart, QDate(2006, 4, 1));
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), QDate(2006, 4, 1));
    EXPECT_EQ(transferred(), 2);
    EXPECT_EQ(f.ebox(3)->text(), QStringLiteral("2007"));   // proposed again
}

// The two year boxes refuse, on Enter and by the save, what the save
// refuses: an empty 年度 (an empty 新年度 turns nothing, and says so), a
// text that is no year, and a year a list cannot be asked for, from 1868 to
// the year after the working one (2006, or today's fiscal year if later).
// Each notice names its box; nothing is moved, and the proposal typed back
// then moves the period on.
TEST_F(RolloverTest, YearBoxesRefuseWhatTheSaveRefusesNamingTheirBox)
{
    const QDate today = QDate::currentDate();
    const int last = std::max(2006, today.month() >= 4 ? today.year() : today.year() - 1) + 1;
    struct Case {
        int box;
        QString typed;
        int key;
        QString notice;
    };
    const Case cases[] = {
        {0, "", Qt::Key_Return, "年度は数値で入力してください。"},
        {0, "", Qt::Key_F10, "年度は数値で入力してください。"},
        {0, "　", Qt::Key_F10, "年度は数値で入力してください。"},   // narrowed to " " as typed
        {0, "abc", Qt::Key_Return, "年度は数値で入力してください。"},
        {0, "0", Qt::Key_F10, "年度の値が小さすぎます。"},
        {0, "1800", Qt::Key_Return, "年度は1868年度からにして下さい。"},
        {0, QString::number(last + 1), Qt::Key_F10, QStringLiteral("年度は%1年度までにして下さい。").arg(last)},
        {3, "9999", Qt::Key_F10, QStringLiteral("新年度は%1年度までにして下さい。").arg(last)},
        {3, "9999", Qt::Key_Return, QStringLiteral("新年度は%1年度までにして下さい。").arg(last)},
        {3, "1800", Qt::Key_Return, "新年度は1868年度からにして下さい。"},
        {3, "abc", Qt::Key_F10, "新年度は数値で入力してください。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1: '%2' %3").arg(c.box).arg(c.typed).arg(c.key).toStdString());
        const auto opened = openOn2006();
        NendKosin_frm &f = *opened;
        test::typeOver(f.ebox(c.box), c.typed);
        const qsizetype before = script.texts().size();
        script.then(answer::ok());
        test::pressKey(c.key, Qt::NoModifier, f.ebox(c.box));
        EXPECT_EQ(script.texts().mid(before), QStringList{c.notice});
        EXPECT_EQ(f.focusWidget(), f.ebox(c.box));
        EXPECT_EQ(f.ebox(c.box)->text(), c.typed == QStringLiteral("　") ? QStringLiteral(" ") : c.typed);   // the typing stays
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), QDate(2006, 4, 1));
        EXPECT_EQ(KaikeiStart, QDate(2006, 4, 1));
        EXPECT_EQ(transferred(), 2);

        // The proposal typed back: the period moves on.
        test::showActive(f);
        test::typeOver(f.ebox(c.box), c.box == 0 ? QStringLiteral("2006") : QStringLiteral("2007"));
        test::pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(c.box));
        EXPECT_EQ(script.texts().size(), before + 1);
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), QDate(2007, 4, 1));
        EXPECT_EQ(KaikeiStart, QDate(2007, 4, 1));
    }
}

// The new period's start lies in the fiscal year the program will work in
// and make rows for: one before the first the office holds (its rates from
// 2004 here; "39/4/1" is 1939) or after the one after the current is
// refused, by Enter in its box as by the save, naming the box; nothing is
// moved and the transfer-in marks stay. The proposal and a year back within
// the years held are stored.
TEST_F(RolloverTest, AStartInAFiscalYearTheOfficeCannotMeanIsRefused)
{
    data().exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi) VALUES (2004, 1000), (2005, 1000)"));
    const QString before2004 = QStringLiteral("新年度の期間の始めは2004年度からにして下さい。");
    const struct Case {
        const char *start, *end;
        int key;
        QString notice;   // empty: stored
    } cases[] = {
        {"39/4/1", "2008/3/31", Qt::Key_F10, before2004},
        {"39/4/1", "2008/3/31", Qt::Key_Return, before2004},
        {"1900/4/1", "2008/3/31", Qt::Key_F10, before2004},
        {"1900/4/1", "2008/3/31", Qt::Key_Return, before2004},
        {"2004/3/31", "2008/3/31", Qt::Key_F10, before2004},
        {"2008/4/1", "2009/3/31", Qt::Key_F10, QStringLiteral("新年度の期間の始めは2007年度までにして下さい。")},
        {"2008/4/1", "2009/3/31", Qt::Key_Return, QStringLiteral("新年度の期間の始めは2007年度までにして下さい。")},
        {"2007/4/1", "2008/3/31", Qt::Key_F10, {}},   // the proposal
        {"2005/4/1", "2006/3/31", Qt::Key_F10, {}},   // a year back
        {"2004/4/1", "2005/3/31", Qt::Key_F10, {}},   // the first year held
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.start)).arg(c.key).toStdString());
        const auto opened = openOn2006();
        NendKosin_frm &f = *opened;
        test::typeOver(f.ebox(5), QString::fromUtf8(c.end));
        test::typeOver(f.ebox(4), QString::fromUtf8(c.start));
        const qsizetype before = script.texts().size();
        if (!c.notice.isEmpty())
            script.then(answer::ok());
        test::pressKey(c.key, Qt::NoModifier, f.ebox(4));
        if (c.notice.isEmpty()) {
            EXPECT_EQ(script.texts().mid(before), QStringList{});
            EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), TextToDate(QString::fromUtf8(c.start)).value_or(QDate()));
            EXPECT_EQ(data().scalar(QStringLiteral("SELECT edKaikei FROM com")).toDate(), TextToDate(QString::fromUtf8(c.end)).value_or(QDate()));
            EXPECT_EQ(KaikeiStart, TextToDate(QString::fromUtf8(c.start)).value_or(QDate()));
            EXPECT_EQ(transferred(), 0);
            continue;
        }
        EXPECT_EQ(script.texts().mid(before), QStringList{c.notice});
        EXPECT_EQ(f.focusWidget(), f.ebox(4));
        EXPECT_EQ(f.ebox(4)->text(), QString::fromUtf8(c.start));
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), QDate(2006, 4, 1));
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT edKaikei FROM com")).toDate(), QDate(2007, 3, 31));
        EXPECT_EQ(KaikeiStart, QDate(2006, 4, 1));
        EXPECT_EQ(transferred(), 2);
        // The proposal typed back: the period moves on.
        test::showActive(f);
        test::typeOver(f.ebox(5), QStringLiteral("2008/3/31"));
        test::typeOver(f.ebox(4), QStringLiteral("2007/4/1"));
        test::pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(4));
        EXPECT_EQ(script.texts().size(), before + 1);
        EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), QDate(2007, 4, 1));
        EXPECT_EQ(transferred(), 0);
    }
}

// An office on 2026 that holds its rates from 2015 and the calendars of
// 2026. A start typed a decade back by a slip is stored, as any year held is,
// and one save puts it back; a rate row of a year no one worked in (Nendo 18,
// 1939) lets no "39/4/1" through for 1939. Each save is followed by the next
// one the office makes.
TEST_F(RolloverTest, ASlipIsUndoneByOneSaveAndAStrayRateWidensNothing)
{
    struct Save {
        const char *year, *start, *end;
        QString notice;   // empty: stored
    };
    const QString from2015 = QStringLiteral("新年度の期間の始めは2015年度からにして下さい。");
    const struct Case {
        const char *name;
        const char *strayRates;   // "" for none
        QList<Save> saves;
    } cases[] = {
        {"a slip and back", "",
         {{"2017", "2017/4/1", "2018/3/31", {}}, {"2026", "2026/4/1", "2027/3/31", {}}}},
        {"a slip and on to the year meant", "",
         {{"2017", "2017/4/1", "2018/3/31", {}}, {"2027", "2027/4/1", "2028/3/31", {}}}},
        {"Nendo 18", "(18, 1000)",
         {{"1939", "39/4/1", "2027/3/31", from2015}, {"2027", "2027/4/1", "2028/3/31", {}}}},
        {"Nendo 1939", "(1939, 1000), (1940, 1000)",
         {{"1939", "39/4/1", "2027/3/31", from2015}, {"2015", "2015/4/1", "2016/3/31", {}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        data().exec(QStringLiteral("DELETE FROM Kaihi"));
        data().exec(QStringLiteral("DELETE FROM NyukinData"));
        for (int year = 2015; year <= 2026; ++year)
            data().exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi) VALUES (?, 6500)"), {Value::lng(year)});
        data().exec(QStringLiteral("INSERT INTO NyukinData (KaiinNo, Nendo, SibuCode) VALUES (1, 2026, 1)"));
        if (*c.strayRates)
            data().exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi) VALUES %1").arg(QString::fromUtf8(c.strayRates)));
        data().exec(QStringLiteral("UPDATE com SET stKaikei = '2026-04-01', edKaikei = '2027-03-31'"));
        KaikeiStart = QDate(2026, 4, 1);
        KaikeiEnd = QDate(2027, 3, 31);
        KaikeiYear = 2026;
        NendKosin_frm f;
        f.init();
        test::showActive(f);
        QDate stored(2026, 4, 1);
        for (const Save &save : c.saves) {
            SCOPED_TRACE(save.start);
            test::typeOver(f.ebox(3), QString::fromUtf8(save.year));
            test::typeOver(f.ebox(5), QString::fromUtf8(save.end));
            test::typeOver(f.ebox(4), QString::fromUtf8(save.start));
            const qsizetype before = script.texts().size();
            if (!save.notice.isEmpty())
                script.then(answer::ok());
            test::pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(4));
            if (save.notice.isEmpty()) {
                EXPECT_EQ(script.texts().mid(before), QStringList{});
                stored = TextToDate(QString::fromUtf8(save.start)).value_or(QDate());
            } else {
                EXPECT_EQ(script.texts().mid(before), QStringList{save.notice});
                EXPECT_EQ(f.ebox(4)->text(), QString::fromUtf8(save.start));
                test::showActive(f);
            }
            EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), stored);
            EXPECT_EQ(KaikeiStart, stored);
        }
    }
}

// Another copy of the program (another connection on the file) moved the
// period of the current fiscal year on while this one still works in it: F10
// here is refused as changed elsewhere, F1 proposes the year after the stored
// period, and F10 takes that proposal, whose start lies past the dates this
// copy's own period would let it type.
TEST_F(RolloverTest, AfterAnotherCopysRolloverTheProposalHereIsTaken)
{
    const int year = FiscalYearOf(QDate::currentDate());
    const auto period = [](int y) { return std::pair{QDate(y, 4, 1), QDate(y + 1, 3, 31)}; };
    const auto proposal = [](int y) {
        return QStringList{QString::number(y), QStringLiteral("%1/4/1").arg(y), QStringLiteral("%1/3/31").arg(y + 1)};
    };
    data().exec(QStringLiteral("UPDATE com SET stKaikei = ?, edKaikei = ?"),
                {Value(period(year).first), Value(period(year).second)});
    KaikeiStart = period(year).first;
    KaikeiEnd = period(year).second;
    KaikeiYear = int16_t(year);
    NendKosin_frm f;
    f.init();
    test::showActive(f);
    ASSERT_EQ(boxes(f).mid(3), proposal(year + 1));
    {
        test::OtherWorkstation other(tdb.path());
        EXPECT_EQ(other.ask(QStringLiteral("write UPDATE com SET stKaikei = '%1', edKaikei = '%2'")
                                .arg(period(year + 1).first.toString(Qt::ISODate), period(year + 1).second.toString(Qt::ISODate))),
                  QStringLiteral("stored"));
    }
    // The proposal made before the other copy's rollover: not done twice.
    script.then(answer::ok());
    f.ebox(4)->setFocus();
    test::pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(4));
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereNotice(QStringLiteral("期間"))});
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), period(year + 1).first);

    // F1, as the notice leaves the office to do: the year after the stored period.
    test::pressKey(Qt::Key_F1, Qt::NoModifier, f.ebox(4));
    const QStringList stored{QString::number(year), period(year + 1).first.toString(QStringLiteral("yyyy/MM/dd")),
                             period(year + 1).second.toString(QStringLiteral("yyyy/MM/dd"))};
    EXPECT_EQ(boxes(f), stored + proposal(year + 2));
    // Every box of the proposal is taken, by Enter as by the save.
    for (int i : {3, 4, 5}) {
        f.ebox(i)->setFocus();
        test::pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(i));
    }
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereNotice(QStringLiteral("期間"))});
    test::showActive(f);
    f.ebox(4)->setFocus();
    test::pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(4));
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereNotice(QStringLiteral("期間"))});
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), period(year + 2).first);
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT edKaikei FROM com")).toDate(), period(year + 2).second);
    EXPECT_EQ(KaikeiStart, period(year + 2).first);
    EXPECT_EQ(transferred(), 0);
}

// Another workstation, a process of its own, holds the file (its write
// under way): F1 says that the file is in use, as the saves do, and the boxes
// keep what they showed, typing included; F10 meanwhile is refused for the
// lock, nothing moved. Once the lock is given up, F1 shows the stored period
// and its proposal.
TEST_F(RolloverTest, F1UnderAnotherWorkstationsLockSaysSoAndKeepsTheBoxes)
{
    const QStringList proposal2006{QStringLiteral("2006"), QStringLiteral("2006/04/01"), QStringLiteral("2007/03/31"),
                                   QStringLiteral("2007"), QStringLiteral("2007/4/1"),   QStringLiteral("2008/3/31")};
    const QStringList proposal2007{QStringLiteral("2006"), QStringLiteral("2007/04/01"), QStringLiteral("2008/03/31"),
                                   QStringLiteral("2008"), QStringLiteral("2008/4/1"),   QStringLiteral("2009/3/31")};
    struct Case {
        const char *what;
        const char *typed;       // over the new period's start; nullptr: the proposal left as shown
        const char *elsewhere;   // written under the lock; committed when it is given up (nullptr: rolled back)
        QStringList afterwards;  // F1 once the lock is given up
    };
    const Case cases[] = {
        {"the proposal shown", nullptr, nullptr, proposal2006},
        {"the new period typed over", "2007/5/1", nullptr, proposal2006},
        {"the period moved under the lock", nullptr,
         "UPDATE com SET stKaikei = '2007-04-01', edKaikei = '2008-03-31'", proposal2007},
    };
    // F1 or F10 where the screen has its focus once active again (after a
    // notice, as the desktop gives it back).
    const auto pressOn = [](NendKosin_frm &f, int key) {
        test::showActive(f);
        QWidget *w = f.focusWidget();
        ASSERT_TRUE(w && f.isAncestorOf(w)) << "the screen has no focus widget";
        test::pressKey(key, Qt::NoModifier, w);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto f = openOn2006();
        ASSERT_EQ(boxes(*f), proposal2006);
        if (c.typed)
            test::typeOver(f->ebox(4), QString::fromUtf8(c.typed));
        const QStringList shown = boxes(*f);
        data().setBusyTimeout(20);
        test::OtherWorkstation other(tdb.path());
        ASSERT_EQ(other.ask(QStringLiteral("exec BEGIN EXCLUSIVE")), QStringLiteral("ok"));
        if (c.elsewhere)
            ASSERT_EQ(other.ask(QStringLiteral("exec ") + QString::fromUtf8(c.elsewhere)), QStringLiteral("ok"));
        const qsizetype before = script.texts().size();
        script.then(answer::ok()).then(answer::ok());
        pressOn(*f, Qt::Key_F1);
        EXPECT_EQ(boxes(*f), shown);
        pressOn(*f, Qt::Key_F10);
        EXPECT_EQ(script.texts().mid(before), QStringList(2, ui::LockedNotice()));
        EXPECT_EQ(boxes(*f), shown);
        ASSERT_EQ(other.ask(c.elsewhere ? QStringLiteral("exec COMMIT") : QStringLiteral("exec ROLLBACK")),
                  QStringLiteral("ok"));
        EXPECT_EQ(KaikeiStart, QDate(2006, 4, 1));
        EXPECT_EQ(transferred(), 2);

        pressOn(*f, Qt::Key_F1);
        EXPECT_EQ(script.texts().size(), before + 2) << "no notice once the lock is given up";
        EXPECT_EQ(boxes(*f), c.afterwards);
        data().setBusyTimeout(Database::kBusyTimeoutMs);
    }
}

// Without a period there is nothing to move, and the transfer-in marks stay.
TEST_F(RolloverTest, NoPeriodChangesNothing)
{
    data().exec(QStringLiteral("DELETE FROM com"));
    NendKosin_frm f;
    f.init();
    EXPECT_EQ(boxes(f), QStringList(6, QString()));
    f.ebox(3)->setText(QStringLiteral("2007"));
    f.ebox(4)->setText(QStringLiteral("2007/4/1"));
    f.ebox(5)->setText(QStringLiteral("2008/3/31"));
    EXPECT_TRUE(f.Register());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM com")), 0);
    EXPECT_EQ(transferred(), 2);
    EXPECT_EQ(KaikeiStart, QDate(2006, 4, 1));
}

TEST_F(RolloverTest, NewPeriodThatIsNoDateIsRefused)
{
    NendKosin_frm f;
    f.init();
    f.ebox(5)->setText(QStringLiteral("2008/2/30"));
    script.then(answer::ok());
    EXPECT_FALSE(f.Register());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("新年度の期間の終わりの日付が正しくありません。")});
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT edKaikei FROM com")).toDate(), QDate(2007, 3, 31));
    EXPECT_EQ(transferred(), 2);
    EXPECT_EQ(f.ebox(5)->text(), QStringLiteral("2008/2/30"));
}

TEST_F(RolloverTest, ShowsTheYearOfTheRunningProgram)
{
    // Another workstation moved the stored period on; this one still works in 2006.
    data().exec(QStringLiteral("UPDATE com SET stKaikei = '2007-04-01', edKaikei = '2008-03-31'"));
    NendKosin_frm f;
    f.init();
    EXPECT_EQ(f.ebox(0)->text(), QStringLiteral("2006"));
    EXPECT_EQ(f.ebox(1)->text(), QStringLiteral("2007/04/01"));
    EXPECT_EQ(f.ebox(3)->text(), QStringLiteral("2008"));
}

TEST_F(RolloverTest, F1ClearsTheTypingAndProposesAgain)
{
    NendKosin_frm f;
    f.init();
    test::showActive(f);
    f.ebox(3)->setText(QStringLiteral("2010"));
    f.ebox(4)->setText(QStringLiteral("2010/4/1"));
    f.ebox(4)->setFocus();
    test::pressKey(Qt::Key_F1, Qt::NoModifier, f.ebox(4));
    EXPECT_EQ(boxes(f), (QStringList{QStringLiteral("2006"), QStringLiteral("2006/04/01"), QStringLiteral("2007/03/31"),
                                     QStringLiteral("2007"), QStringLiteral("2007/4/1"), QStringLiteral("2008/3/31")}));
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT stKaikei FROM com WHERE Ki = 1")).toDate(), QDate(2006, 4, 1));
}

TEST_F(RolloverTest, EscClosesAndBringsTheMenuBack)
{
    main_menu *m = logIn(kLoginPw);
    ASSERT_NE(m, nullptr);
    m->SSTab->setCurrentIndex(5);
    QTest::mouseClick(m->button(5, 3), Qt::LeftButton);
    auto *f = findTopLevel<NendKosin_frm>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(m->isMinimized());
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("2007"));
    HelpKanji_frm::instance();   // the search dialog, loaded meanwhile
    test::showActive(*f);
    test::pressKey(Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(HelpKanji_frm::loaded(), nullptr);
    EXPECT_FALSE(m->isMinimized());
    EXPECT_EQ(transferred(), 2);
}

} // namespace
