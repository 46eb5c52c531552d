/*
 * Checks the deposit rules as plain functions with no database or screen. It covers the fiscal
 * month code and its calendar text, the text built from the deposit date boxes, and the state a
 * deposit takes from its dates and remaining original amount. It also covers what a partial or
 * full use leaves behind, and the refund mark cycle with its running count and the posting action
 * each mark asks for. Inputs go in tables where they allow it, and each input is echoed into the
 * failure message.
 */
#include "dues/deposits/rules/deposit_rules.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

TEST(DepositRules, NenGetuAndItsCalendarText)
{
    // Each case pairs a calendar text with its code. January to March carry the year before, so
    // 2007/01 becomes 200601 and 2008/02 becomes 200702, while 2007/04 stays 200704. The reverse
    // call must give the same text back.
    struct Case {
        const char *text;
        int32_t nenGetu;
    } cases[] = {{"2007/01", 200601}, {"2007/03", 200603}, {"2007/04", 200704}, {"2008/02", 200702}, {"2006/12", 200612}};
    for (const auto &c : cases) {
        EXPECT_EQ(NenGetuOfYearMonth(QString::fromUtf8(c.text)), c.nenGetu) << c.text;
        EXPECT_EQ(YearMonthOfNenGetu(c.nenGetu), QString::fromUtf8(c.text)) << c.nenGetu;
    }
    // Refused texts are a two-digit year, months 13 and 00, an empty text and a dash separator;
    // each gives a false result.
    for (const char *bad : {"07/01", "2007/13", "2007/00", "", "2007-01"})
        EXPECT_FALSE(NenGetuOfYearMonth(QString::fromUtf8(bad))) << bad;
    // The month column of a row added from the deposit date boxes.
    EXPECT_EQ(DepositYearMonthOfBoxes(QStringLiteral("2007"), QStringLiteral("1")), QStringLiteral("2007/01"));
    EXPECT_EQ(DepositYearMonthOfBoxes(QStringLiteral("2006"), QStringLiteral("12")), QStringLiteral("2006/12"));
    // Empty boxes still give the fixed-width shape, with zeros for both year and month.
    EXPECT_EQ(DepositYearMonthOfBoxes(QString(), QString()), QStringLiteral("0000/00"));
}

TEST(DepositRules, StatesAndTransfers)
{
    // Every combination of the three flags is listed. A refund date decides first, then a transfer
    // date. Only with neither does a remaining original amount make the deposit partly
    // transferred.
    const struct {
        bool transferDate, refundDate, orgGaku;
        DepositState state;
    } states[] = {
        {false, false, false, DepositState::Open},
        {false, false, true, DepositState::PartlyTransferred},
        {true, false, false, DepositState::Transferred},
        {true, false, true, DepositState::Transferred},
        {false, true, false, DepositState::Refunded},
        {false, true, true, DepositState::Refunded},
        {true, true, false, DepositState::Refunded},   // a refund date wins over a transfer date
        {true, true, true, DepositState::Refunded},
    };
    for (const auto &c : states)
        EXPECT_EQ(StateOfDeposit(c.transferDate, c.refundDate, c.orgGaku), c.state)
            << c.transferDate << c.refundDate << c.orgGaku;
    // Partly transferred money still counts as open; refunded and fully transferred money does
    // not.
    EXPECT_TRUE(IsOpenDeposit(DepositState::PartlyTransferred));
    EXPECT_FALSE(IsOpenDeposit(DepositState::Refunded));
    EXPECT_FALSE(IsOpenDeposit(DepositState::Transferred));

    // 10,000 reduced to 4,000, then 1,000, then used up: the amounts stay.
    auto u = UseOfDeposit(Currency::fromInt(10000), Currency::fromInt(6000));
    EXPECT_FALSE(u.usedUp);
    EXPECT_EQ(u.gaku, Currency::fromInt(4000));
    EXPECT_EQ(u.orgGaku, Currency::fromInt(10000));
    u = UseOfDeposit(Currency::fromInt(4000), Currency::fromInt(3000));
    EXPECT_EQ(u.gaku, Currency::fromInt(1000));
    EXPECT_EQ(u.orgGaku, Currency::fromInt(4000));
    // Drawing exactly the whole 1,000 marks the deposit used up. It keeps gaku at 1,000 and leaves
    // orgGaku empty, whereas the partial draws above record the amount held before the draw.
    u = UseOfDeposit(Currency::fromInt(1000), Currency::fromInt(1000));
    EXPECT_TRUE(u.usedUp);
    EXPECT_EQ(u.gaku, Currency::fromInt(1000));
    EXPECT_FALSE(u.orgGaku);
}

TEST(DepositRules, RefundMarkCycleAndTotals)
{
    const QString typed = QStringLiteral("2007/5/1"), stored = QStringLiteral("2007/03/31");
    struct Case {
        QString mark, shown, stored;
        QString markAfter, shownAfter;
        int delta;
    } cases[] = {
        {"", "", "", "返金", typed, +1},
        {"", "", stored, "返金", typed, +1},
        {"返金", stored, stored, "消", stored, -1},
        {"返金", typed, "", "", "", -1},
        {"消", stored, stored, "返金", stored, +1},
        {"消", stored, "", "返金", typed, +1},
    };
    for (const auto &c : cases) {
        // A row marked 返金 goes to 消 only when a refund is stored, otherwise straight back to
        // empty. An empty row shows the typed date. A 消 row gets the stored date back when there
        // is one, else the typed date.
        const auto step = CycleRefundMark(c.mark, c.shown, c.stored, typed);
        ASSERT_TRUE(step) << c.mark.toStdString();
        EXPECT_EQ(step->mark, c.markAfter) << c.mark.toStdString() << " " << c.stored.toStdString();
        EXPECT_EQ(step->shownDate, c.shownAfter);
        EXPECT_EQ(step->countDelta, c.delta);
    }
    // A mark outside the cycle gives no step at all.
    EXPECT_FALSE(CycleRefundMark(QStringLiteral("○"), QString(), QString(), typed));

    // Totals over a run of clicks: a fresh row cycles empty → 返金 → empty, a
    // refunded one 返金 → 消 → 返金.
    int count = 1;   // the refunded row counts when listed
    QString fresh, refunded = RefundMark(), freshShown, refundedShown = stored;
    // Four clicks: the fresh row is back to empty after every even click and the stored one back
    // to 返金, so each click's count is checked against the marks themselves.
    for (int click = 0; click < 4; ++click) {
        auto a = *CycleRefundMark(fresh, freshShown, QString(), typed);
        fresh = a.mark;
        freshShown = a.shownDate;
        count += a.countDelta;
        auto b = *CycleRefundMark(refunded, refundedShown, stored, typed);
        refunded = b.mark;
        refundedShown = b.shownDate;
        count += b.countDelta;
        // The count is always the number of rows marked 返金.
        EXPECT_EQ(count, int(fresh == RefundMark()) + int(refunded == RefundMark())) << click;
    }
    EXPECT_EQ(fresh, QString());
    EXPECT_EQ(refunded, RefundMark());

    // The posting writes only what changes the stored state.
    EXPECT_EQ(RefundActionOf(RefundMark(), QString()), RefundAction::Refund);
    EXPECT_EQ(RefundActionOf(RefundMark(), stored), RefundAction::None);
    EXPECT_EQ(RefundActionOf(CancelMark(), stored), RefundAction::Cancel);
    EXPECT_EQ(RefundActionOf(CancelMark(), QString()), RefundAction::None);
    EXPECT_EQ(RefundActionOf(QString(), stored), RefundAction::None);
}
