// The yearly rates screen: opening on the proposed year, browsing, new and
// edited years, amounts typed with separators and 円, the forward-only move
// of the fiscal period, refusals and deletion.

#include "dues_fixture.h"

#include "dues/register/kaihi_frm.h"
#include "shared/text/typed_number.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

namespace kr::test {
namespace {

class KaihiScreen : public DuesScreenTest {
protected:
    void rates(int year, int nyukaikin, int kaihi, int renmei)
    {
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Nyukaikin, Kaihi, Renmei) VALUES (?, ?, ?, ?)"),
             {Value(year), Value(nyukaikin), Value(kaihi), Value(renmei)});
    }
    QStringList boxes(Kaihi_frm &f)
    {
        return {f.ebox(0)->text(), f.ebox(1)->text(), f.ebox(2)->text(), f.ebox(3)->text()};
    }
};

TEST_F(KaihiScreen, OpensOnTheProposedYearAndBrowses)
{
    {
        auto f = open<Kaihi_frm>();
        EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));   // empty table: the period's year
        EXPECT_TRUE(f->newRecord());
    }
    rates(2005, 10000, 3000, 500);
    rates(2006, 10000, 12500, 1000);
    auto f = open<Kaihi_frm>();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2007"));
    f->cmdLeft->click();
    EXPECT_EQ(boxes(*f), (QStringList{"2006", "10,000", "12,500", "1,000"}));
    EXPECT_FALSE(f->newRecord());
    f->cmdLeft->click();
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2005"));
    f->cmdLeft->click();   // nothing before 2005: cleared to the proposed year
    EXPECT_EQ(boxes(*f), (QStringList{"2007", "", "", ""}));
    EXPECT_TRUE(f->newRecord());
    typeOver(f->ebox(0), QString());
    f->cmdLeft->click();   // an empty year box: nothing
    EXPECT_EQ(f->ebox(0)->text(), QString());
    f->cmdRight->click();  // the oldest year
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2005"));
}

TEST_F(KaihiScreen, SavesNewAndEditedYearsWithSeparatorsAndYen)
{
    ScriptedInteraction script;
    auto f = open<Kaihi_frm>();
    typeOver(f->ebox(1), QStringLiteral("10,000"));
    typeOver(f->ebox(2), QStringLiteral("3000円"));
    typeOver(f->ebox(3), QString());
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Kaihi FROM Kaihi WHERE Nendo = 2006")).toCurrency(), Currency::fromInt(3000));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Renmei FROM Kaihi WHERE Nendo = 2006")).toCurrency(), Currency());
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2007"));   // cleared after the save

    // Typing an existing year without Enter keeps the new-record mode.
    typeOver(f->ebox(0), QStringLiteral("2006"));
    typeOver(f->ebox(2), QStringLiteral("4,000"));
    script.then(answer::ok());
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("既に存在します。"));
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("4,000"));   // the typing stays
    // Enter on the year shows it; the save then edits it.
    typeOver(f->ebox(0), QStringLiteral("2006"));
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(boxes(*f), (QStringList{"2006", "10,000", "3,000", "0"}));
    typeOver(f->ebox(2), QStringLiteral("4,500円"));
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Kaihi FROM Kaihi WHERE Nendo = 2006")).toCurrency(), Currency::fromInt(4500));

    // In update mode another year typed over the shown one is not written.
    rates(2004, 1, 1, 1);
    typeOver(f->ebox(0), QStringLiteral("2006"));
    press(f->ebox(0), Qt::Key_Return);
    typeOver(f->ebox(0), QStringLiteral("2004"));
    typeOver(f->ebox(2), QStringLiteral("9,999"));
    script.then(answer::ok());
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("データが異常です。"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Kaihi FROM Kaihi WHERE Nendo = 2004")).toCurrency(), Currency::fromInt(1));
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("9,999"));
    EXPECT_EQ(script.pending(), 0);
}

// Amounts of a million and more, up to the largest the boxes take, stored:
// shown whole with their commas; a save changing only 会費 stores it and
// leaves the others as stored; typed with commas, each is stored and shown
// again as typed.
TEST_F(KaihiScreen, AmountsOfAMillionAndMoreAreShownWholeAndSavedAround)
{
    ScriptedInteraction script;
    rates(2005, 1'000'000, 12'345'678, 99'999'999);
    auto f = open<Kaihi_frm>();
    typeOver(f->ebox(0), QStringLiteral("2005"));
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(boxes(*f), (QStringList{"2005", "1,000,000", "12,345,678", "99,999,999"}));
    for (int i = 1; i <= 3; ++i) {
        QStyleOptionFrame opt;
        opt.initFrom(f->ebox(i));
        const QRect text = f->ebox(i)->style()->subElementRect(QStyle::SE_LineEditContents, &opt, f->ebox(i));
        EXPECT_LE(f->ebox(i)->fontMetrics().horizontalAdvance(f->ebox(i)->text()), text.width() - 4) << i;
    }
    typeOver(f->ebox(2), QStringLiteral("12,345,679"));
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'/').toStdString();
    const auto stored = [&](const char *column) {
        return scalar(QStringLiteral("SELECT %1 FROM Kaihi WHERE Nendo = 2005").arg(QLatin1String(column))).toCurrency();
    };
    EXPECT_EQ(stored("Nyukaikin"), Currency::fromInt(1'000'000));
    EXPECT_EQ(stored("Kaihi"), Currency::fromInt(12'345'679));
    EXPECT_EQ(stored("Renmei"), Currency::fromInt(99'999'999));

    // Typed as the boxes show them, into a year of its own, and shown again.
    typeOver(f->ebox(0), QStringLiteral("2006"));
    typeOver(f->ebox(1), QStringLiteral("99,999,999"));
    typeOver(f->ebox(2), QStringLiteral("1,000,000"));
    typeOver(f->ebox(3), QStringLiteral("12345678"));
    press(f->ebox(3), Qt::Key_F10);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'/').toStdString();
    typeOver(f->ebox(0), QStringLiteral("2006"));
    press(f->ebox(0), Qt::Key_Return);
    EXPECT_EQ(boxes(*f), (QStringList{"2006", "99,999,999", "1,000,000", "12,345,678"}));

    // More than eight digits is no amount the rates hold: refused, kept.
    script.then(answer::ok());
    typeOver(f->ebox(1), QStringLiteral("100000000"));
    press(f->ebox(1), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("入会金は0以上の整数の金額で入力してください。")});
    EXPECT_EQ(f->ebox(1)->text(), QStringLiteral("100000000"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Nyukaikin FROM Kaihi WHERE Nendo = 2006")).toCurrency(),
              Currency::fromInt(99'999'999));
}

TEST_F(KaihiScreen, RefusesYearsAndAmountsThatAreNotNumbers)
{
    ScriptedInteraction script;
    auto f = open<Kaihi_frm>();
    const QString digits400 = QStringLiteral("1234567890").repeated(40);
    const QString yearNotice = QStringLiteral("年度は西暦4桁で入力してください。");
    const QString amountNotice = QStringLiteral("会費は0以上の整数の金額で入力してください。");
    struct Case { QString year, amount, notice; };
    const Case cases[] = {
        {"06", "100", yearNotice},
        {"20O6", "100", yearNotice},
        {"abc", "100", yearNotice},
        {"-5", "100", yearNotice},
        {"2006.5", "100", yearNotice},
        {digits400, "100", yearNotice},   // too many digits: the box's own notice, no overflow
        {"2006", "12a", amountNotice},
        {"2006", "12x00", amountNotice},
        {"2006", "-5", amountNotice},
        {"2006", "2.5", amountNotice},
        {"2006", "１２ab", amountNotice},
    };
    for (const Case &c : cases) {
        typeOver(f->ebox(0), c.year);
        typeOver(f->ebox(2), c.amount);
        script.then(answer::ok());
        press(f->ebox(2), Qt::Key_F10);
        EXPECT_EQ(LastItem(script.texts()), c.notice) << c.year.left(8).toStdString() << " " << c.amount.left(8).toStdString();
        EXPECT_EQ(f->ebox(0)->text(), c.year);
        EXPECT_EQ(f->ebox(2)->text(), NarrowNumberText(c.amount));   // kept, narrowed
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaihi")), 0);
    // Enter on the year box refuses the same texts with the same notice.
    for (const QString &year : {QStringLiteral("abc"), digits400}) {
        typeOver(f->ebox(0), year);
        script.then(answer::ok());
        press(f->ebox(0), Qt::Key_Return);
        EXPECT_EQ(LastItem(script.texts()), yearNotice);
        EXPECT_EQ(f->ebox(0)->text(), year);
    }
    // An empty year box saves nothing and says nothing.
    typeOver(f->ebox(0), QString());
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaihi")), 0);
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(KaihiScreen, ReadsFullWidthYearsAndAmountsAsTheNumbersTheyShow)
{
    rates(2001, 0, 0, 0);   // the office holds the years from 2001
    ScriptedInteraction script;
    auto f = open<Kaihi_frm>();
    struct Case { QString year, amount; int nendo, kaihi; };
    const Case cases[] = {
        {"２００５", "１２３", 2005, 123},
        // More full-width digits than half the box's eight bytes: kept whole.
        {"２００３", "１０００００", 2003, 100000},
        {"２００２", "１２０００", 2002, 12000},
        {"2006", "¥1,000", 2006, 1000},
        {" 2007 ", "1,500円", 2007, 1500},
        {"2004", "012", 2004, 12},
    };
    for (const Case &c : cases) {
        typeOver(f->ebox(0), c.year);
        typeOver(f->ebox(2), c.amount);
        press(f->ebox(2), Qt::Key_F10);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Kaihi FROM Kaihi WHERE Nendo = ?"), {Value(c.nendo)}).toCurrency(),
                  Currency::fromInt(c.kaihi))
                << c.year.toStdString();
    }
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'/').toStdString();
}

TEST_F(KaihiScreen, TheFiscalPeriodMovesOnlyForward)
{
    ScriptedInteraction script;
    auto f = open<Kaihi_frm>();
    auto save = [&](const char *year) {
        typeOver(f->ebox(0), QString::fromUtf8(year));
        typeOver(f->ebox(2), QStringLiteral("1000"));
        press(f->ebox(2), Qt::Key_F10);
    };
    auto period = [&] { return scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(); };
    rates(2001, 0, 0, 0);   // the office holds the years from 2001
    save("2005");   // an earlier year: the rates only
    EXPECT_EQ(period(), QDate(2006, 4, 1));
    EXPECT_EQ(KaikeiYear, 2006);
    save("2007");   // the next year: the period moves with the settings
    EXPECT_EQ(period(), QDate(2007, 4, 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT edKaikei FROM com")).toDate(), QDate(2008, 3, 31));
    EXPECT_EQ(KaikeiStart, QDate(2007, 4, 1));
    EXPECT_EQ(KaikeiYear, 2007);
    EXPECT_EQ(KaikeiHeiseiYear, 19);
    // Rates are made up to the year after the current period only: a jump
    // past it is refused on the year, and nothing is stored or moved.
    script.then(answer::ok());
    save("2010");
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("年度は2008年度までにして下さい。"));
    EXPECT_EQ(period(), QDate(2007, 4, 1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaihi WHERE Nendo = 2010")), 0);
    // Nor are the rates of a year before the first the office holds.
    script.then(answer::ok());
    save("2000");
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("年度は2001年度からにして下さい。"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaihi WHERE Nendo = 2000")), 0);
    save("2008");
    EXPECT_EQ(period(), QDate(2008, 4, 1));
    EXPECT_EQ(KaikeiYear, 2008);
    EXPECT_TRUE(script.messageBoxes().isEmpty());
}

TEST_F(KaihiScreen, DeletesAfterTheQuestion)
{
    rates(2006, 1, 2, 3);
    ScriptedInteraction script;
    auto f = open<Kaihi_frm>();
    // No row: said, and no question.
    typeOver(f->ebox(0), QStringLiteral("2008"));
    script.then(answer::ok());
    press(f->ebox(0), Qt::Key_F2);
    EXPECT_TRUE(script.messageBoxes().isEmpty());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("登録されていません。")});
    script.thenMsgBox(ui::MsgCancel);
    typeOver(f->ebox(0), QStringLiteral("2006"));
    press(f->ebox(0), Qt::Key_F2);
    ASSERT_EQ(script.messageBoxes().size(), 1);
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).text, QStringLiteral("コード : 2006を削除してよろしいですか？"));
    EXPECT_EQ(script.pending(), 0);
    EXPECT_EQ(ItemAt(script.messageBoxes(), 0).title, QStringLiteral("削除"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaihi")), 1);
    script.thenMsgBox(ui::MsgOk);
    typeOver(f->ebox(0), QStringLiteral("2006"));
    press(f->ebox(0), Qt::Key_F2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaihi")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT stKaikei FROM com")).toDate(), QDate(2006, 4, 1));
}

TEST_F(KaihiScreen, ALockThatDoesNotClearKeepsTheTyping)
{
    ScriptedInteraction script;
    auto f = open<Kaihi_frm>();
    auto other = tdb.openAnother();
    other->begin();
    tdb.db().setBusyTimeout(20);
    typeOver(f->ebox(2), QStringLiteral("3,000"));
    script.then(answer::ok());
    press(f->ebox(2), Qt::Key_F10);
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("他の端末が使用中のため保存できませんでした。"));
    EXPECT_EQ(f->ebox(2)->text(), QStringLiteral("3,000"));
    other->rollback();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kaihi")), 0);
}

} // namespace
} // namespace kr::test
