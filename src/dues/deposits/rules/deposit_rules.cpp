/*
 * Rules for deposits that need no database: the table and calendar of a kind, a row's state from
 * the columns it holds, what a transfer leaves, the month text from the date boxes, and the
 * refund-mark cycle. StateOfDeposit walks the same case table the SQL is written from, so both
 * judge a row alike. CycleRefundMark changes a row's mark on the screen, and RefundActionOf then
 * turns that mark into what a posting writes.
 */
#include "deposit_rules.h"

#include "shared/text/convert.h"
#include "shared/text/kana.h"

namespace kr::dues {

QString DepositTable(DepositKind kind)
{
    return kind == DepositKind::Association ? QStringLiteral("KaihiAzukari") : QStringLiteral("Azukari");
}

Calendar CalendarOfDeposit(DepositKind kind)
{
    return kind == DepositKind::Association ? Calendar::Association : Calendar::Federation;
}

DepositState StateOfDeposit(bool hasTransferDate, bool hasRefundDate, bool hasOrgGaku)
{
    // Any fits either value, Set only a column that holds one, Unset only a Null. A row with both
    // a refund date and orgGaku meets Refunded first.
    const auto fits = [](Presence wanted, bool held) {
        return wanted == Presence::Any || (wanted == Presence::Set) == held;
    };
    for (const DepositStateCase &c : kDepositStateCases)
        if (fits(c.transferDate, hasTransferDate) && fits(c.refundDate, hasRefundDate) && fits(c.orgGaku, hasOrgGaku))
            return c.state;
    // Never reached while the table's last case fits every row.
    return DepositState::Open;
}

bool IsOpenDeposit(DepositState state)
{
    return state == DepositState::Open || state == DepositState::PartlyTransferred;
}

DepositUse UseOfDeposit(const Currency &gaku, const Currency &used)
{
    DepositUse u;
    // A `used` at or above `gaku` uses the deposit up and leaves the amount as it is. Using 500 of
    // 500 uses it up; using 300 of 500 gives orgGaku 500 and Gaku 200.
    if (!(used < gaku)) {
        u.usedUp = true;
        u.gaku = gaku;
        return u;
    }
    u.orgGaku = gaku;
    u.gaku = gaku - used;
    return u;
}

QString DepositYearMonthOfBoxes(const QString &year, const QString &month)
{
    const auto y = int64_t(ValDigits(year));
    const auto m = int64_t(ValDigits(month));
    return QStringLiteral("%1/%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

QString RefundMark() { return QStringLiteral("返金"); }
QString CancelMark() { return QStringLiteral("消"); }

std::optional<RefundCycleStep> CycleRefundMark(const QString &mark, const QString &shownDate,
                                               const QString &storedDate, const QString &typedDate)
{
    const bool stored = !storedDate.isEmpty();
    // The cycle is "" to 返金 with the typed date. 返金 goes to 消 with its date when it was stored,
    // else back to "". 消 goes to 返金 with the stored date, or the typed one when none was stored.
    if (mark.isEmpty())
        return RefundCycleStep{RefundMark(), typedDate, +1};
    if (mark == RefundMark()) {
        if (stored)
            return RefundCycleStep{CancelMark(), shownDate, -1};
        return RefundCycleStep{QString(), QString(), -1};
    }
    if (mark == CancelMark())
        return RefundCycleStep{RefundMark(), stored ? storedDate : typedDate, +1};
    return std::nullopt;
}

RefundAction RefundActionOf(const QString &mark, const QString &storedDate)
{
    // Only a mark that differs from the stored state acts: 返金 on an unrefunded row refunds and 消
    // on a refunded row cancels. 返金 on a row already refunded does nothing.
    if (mark == RefundMark() && storedDate.isEmpty())
        return RefundAction::Refund;
    if (mark == CancelMark() && !storedDate.isEmpty())
        return RefundAction::Cancel;
    return RefundAction::None;
}

} // namespace kr::dues
