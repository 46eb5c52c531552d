/*
 * Database-free rules for the association and federation calendars. They give the table names of
 * each calendar, map calendar months to the twelve April-first cells and turn a cell into a
 * year-month. A registration's NyukaiBi and TaikaiBi become a MembershipWindow of year × 100 +
 * month values, and WholeYearRow, MarkCells and KeepPaidMonths decide each cell by comparing its
 * CellYearMonth against that window. The rest reads typed cell codes and builds the notices and
 * status texts the calendar windows show.
 */
#include "calendar_rules.h"

#include "shared/dates/dates.h"

namespace kr::dues {

QString CalendarTable(Calendar calendar)
{
    return calendar == Calendar::Association ? QStringLiteral("NyukinData") : QStringLiteral("RenmeiData");
}

QString PaymentTable(Calendar calendar)
{
    return calendar == Calendar::Association ? QStringLiteral("Nyukin") : QStringLiteral("Renmei");
}

// Months 4 to 12 give cells 0 to 8 and months 1 to 3 give cells 9 to 11, so January is 9 and March
// 11.
int CellIndexOfMonth(int month)
{
    if (month >= 4 && month <= 12)
        return month - 4;
    if (month >= 1 && month <= 3)
        return month + 8;
    return -1;
}

// Expects an index from 0 to 11: 0 to 8 add 4 and 9 to 11 subtract 8.
int MonthOfCellIndex(int index)
{
    return index <= 8 ? index + 4 : index - 8;
}

QString CellColumn(int index)
{
    return QString::number(MonthOfCellIndex(index));
}

// Cells 0 to 8 (April to December) lie in the fiscal year itself and cells 9 to 11 in the next
// calendar year, so (2006, 11) gives 200703.
int CellYearMonth(int nendo, int index)
{
    const int month = MonthOfCellIndex(index);
    return (month >= 4 ? nendo : nendo + 1) * 100 + month;
}

int FiscalYearOf(QDate date)
{
    // 2007/03/31 gives 2006, while 2007/04/01 gives 2007.
    return date.month() <= 3 ? date.year() - 1 : date.year();
}

bool IsFourDigitYear(int year)
{
    return year >= 1000 && year <= 9999;
}

// 200704 splits into 2007 and 4, and 200700 into 2007 and month 0, the whole year. 200713 or a
// three-digit year gives nothing, and a negative value is refused before its remainder could pass.
std::optional<NendoMonth> SplitNendoMonth(int32_t nendoMonth)
{
    const int nendo = nendoMonth / 100;
    const int month = nendoMonth % 100;
    if (nendoMonth < 0 || !IsFourDigitYear(nendo) || month > 12)
        return std::nullopt;
    return NendoMonth{nendo, month};
}

// A valid date value is taken as it is and a text goes through TextToDate. Null or any other kind
// gives nothing, so WindowOf keeps its default bound for that end.
static std::optional<QDate> dateOf(const Value &v)
{
    if (v.isDate()) {
        const QDate d = v.toDate();
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    if (v.isText())
        return TextToDate(v.toString());
    return std::nullopt;
}

// Only year and month count: NyukaiBi 2006/04/15 with TaikaiBi 2008/03/01 gives the window 200604
// to 200803.
MembershipWindow WindowOf(const Value &nyukaiBi, const Value &taikaiBi)
{
    MembershipWindow w;
    if (const auto s = dateOf(nyukaiBi))
        w.startYm = s->year() * 100 + s->month();
    if (const auto e = dateOf(taikaiBi))
        w.endYm = e->year() * 100 + e->month();
    return w;
}

// For nendo 2006 and a window from 200610 on, April to September are 0 and October to March hold
// the mark.
MonthCells WholeYearRow(int nendo, const MembershipWindow &window, int16_t mark)
{
    MonthCells cells{};
    for (int i = 0; i < kCellCount; ++i)
        cells[size_t(i)] = window.contains(CellYearMonth(nendo, i)) ? mark : kNotDue;
    return cells;
}

MonthCells SingleMonthBaseRow(int nendo, const MembershipWindow &window, bool liable)
{
    return WholeYearRow(nendo, window, liable ? kDue : kNotDue);
}

// Month 0 visits all twelve cells, and a named month visits only its own cell. Under UpdateDue a
// cell not holding -1 is skipped, so paid and not-due cells stay. Only a paid mark on one named
// month ignores the window; any other mark puts 0 outside it.
void MarkCells(MonthCells &cells, const NendoMonth &at, int16_t mark, const MembershipWindow &window, MarkRule rule)
{
    for (int i = 0; i < kCellCount; ++i) {
        if (at.month != 0 && CellIndexOfMonth(at.month) != i)
            continue;
        if (rule == MarkRule::UpdateDue && cells[size_t(i)] != kDue)
            continue;
        const bool paidMonth = mark == kPaid && at.month != 0;
        cells[size_t(i)] = paidMonth || window.contains(CellYearMonth(at.nendo, i)) ? mark : kNotDue;
    }
}

// Here sets paid whatever the cell held, and Elsewhere only turns a due cell to 0. None leaves the
// cell untouched.
void KeepPaidMonths(MonthCells &cells, const MonthPayments &payments)
{
    for (int i = 0; i < kCellCount; ++i) {
        if (payments[size_t(i)] == MonthPayment::Here)
            cells[size_t(i)] = kPaid;
        else if (payments[size_t(i)] == MonthPayment::Elsewhere && cells[size_t(i)] == kDue)
            cells[size_t(i)] = kNotDue;
    }
}

NumberRule CellCodeRule()
{
    return {NumberShape::Whole, kDue, kPaid};
}

std::optional<int> ReadCellCode(const QString &text)
{
    const TypedNumber n = ReadTypedNumber(text, CellCodeRule());
    return n.ok() ? std::optional<int>(int(n.whole)) : std::nullopt;
}

QString MonthHoldsPaymentNotice(int nendo, int index, const QString &paidBranch)
{
    // The year printed is the calendar year of the cell, not the fiscal year: (2026, 9) names
    // 2027年1月.
    const int ym = CellYearMonth(nendo, index);
    // Paid under another branch, the month is settled: nothing is to be
    // refunded, only due is refused here.
    if (!paidBranch.isEmpty())
        return QStringLiteral("%1年%2月分は%3の入金で納入済みのため、未入金(-1)にはできません。対象外(0)にはできます。"
                              "保存しませんでした。")
            .arg(ym / 100)
            .arg(ym % 100)
            .arg(paidBranch);
    return QStringLiteral("%1年%2月分には入金があります。未入金・対象外にするには、先に返金で入金を取り消して下さい。"
                          "保存しませんでした。")
        .arg(ym / 100)
        .arg(ym % 100);
}

QString DeletedOwesNothingNotice(int nendo, int index, bool memberDeleted)
{
    const int ym = CellYearMonth(nendo, index);
    return QStringLiteral("%1年%2月分は、%3が削除されているため未入金(-1)にはできません。保存しませんでした。")
        .arg(ym / 100)
        .arg(ym % 100)
        .arg(memberDeleted ? QStringLiteral("会員") : QStringLiteral("登録"));
}

QString CellStatusText(int code)
{
    switch (code) {
    case kDue: return QStringLiteral("未入");
    case kPaid: return QStringLiteral("入金");
    case kNotDue: return QStringLiteral("対象外");
    default: return QString();
    }
}

} // namespace kr::dues
