#pragma once
// The cells of the dunning letters of 条件別一覧表 without a database: the
// dates read from the letter boxes, era texts from the era table, the
// reminder and demand of one member of the federation arrears list, and the sheets of the
// dues payment demand (one member's unpaid fiscal years, 13 lines a sheet).
//
// Every era text goes into a cell of its own before its year cell. A date
// takes the era of its day; a fiscal year takes the era of its April 1 and
// is printed as a fiscal year (平成18年度1月 for January 2007).

#include "dues/lists/rules/minyukin_rules.h"

#include <QDate>
#include <QString>

#include <map>
#include <optional>
#include <type_traits>
#include <vector>

namespace kr::dues {

// A date of a letter as its four cells show it; every text empty when the
// boxes form no date.
struct LetterDate {
    std::optional<QDate> date;
    QString era, year, month, day;
};
// The year box is read as Enter reads it (ParseYearInput: "h18" is 2006), then
// year/month/day must form a date.
LetterDate ReadLetterDate(const QString &yearBox, const QString &monthBox, const QString &dayBox);
// First character of the weekday of the date ("金" for 2006/11/10); empty
// when there is no date.
QString WeekdayMark(const LetterDate &d);

// The letter boxes as they stand when the key is pressed.
struct LetterHeader {
    QString number;           // ebox(6), unchanged
    LetterDate issue;         // ebox(7) to ebox(9)
    LetterDate deadline;      // ebox(10) to ebox(12)
    QString weekday;          // of the deadline
};
LetterHeader ReadLetterHeader(const QString &number, const QString &issueYear, const QString &issueMonth,
                              const QString &issueDay, const QString &deadlineYear, const QString &deadlineMonth,
                              const QString &deadlineDay);

// A fiscal year as the letters print it: the era of its April 1 and the
// year within that era (2019 gives 平成, 31).
struct FiscalYearCells {
    QString era, year;
};
FiscalYearCells FiscalYearOf(int fiscalYear);
// A month of the federation list (calendar year × 100 + month) in fiscal
// form: the fiscal year's cells and the calendar month (2007/01 gives 平成, 18, 1).
struct FiscalMonthCells {
    QString era, year, month;
};
FiscalMonthCells FiscalMonthOf(int calendarYm);

// Rows grouped by a key: the groups in the order their first rows come,
// each holding its rows in the order given. One mailing per addressee,
// however far apart a re-sort puts his rows.
template <class Row, class KeyFn>
std::vector<std::vector<const Row *>> GroupedByKey(const std::vector<Row> &rows, KeyFn key)
{
    std::vector<std::vector<const Row *>> groups;
    std::map<std::decay_t<std::invoke_result_t<KeyFn, const Row &>>, size_t> at;
    for (const Row &r : rows) {
        const auto [it, added] = at.try_emplace(key(r), groups.size());
        if (added)
            groups.emplace_back();
        groups[it->second].push_back(&r);
    }
    return groups;
}

// The marked rows of each member, one group per member whatever the list's
// order: members in the order their first rows are shown, each member's rows
// in the order given. Rows without a member (subtotals) are passed over.
std::vector<std::vector<const ArrearsRow *>> RowsByMember(const std::vector<ArrearsRow> &rows);

// The reminder or demand of one member: all his marked rows of the
// federation list (one per fiscal year owed) on one letter.
struct FederationLetter {
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;       // the roster the demand is addressed from: his first row's branch
    QString name;               // as the list shows it
    FiscalMonthCells first, last;   // his earliest and latest unpaid month
    QString months;             // his unpaid months, all years together
    QString amount;             // their sum, "###,##0" as the list shows amounts
};
// One letter per member of the marked rows, in the order his first row is
// shown; rows without a member are passed over.
std::vector<FederationLetter> FederationLetters(const std::vector<ArrearsRow> &markedRows);

// Dues payment demand. A sheet holds at most 13 lines; up to 6 lines stand
// on every other sheet row from row 32, more on every row.
constexpr int kDuesDemandLinesPerSheet = 13;
constexpr int kDuesDemandFirstRow = 32;
struct DuesDemandLine {
    int sheetRow = 0;
    QString era, year;          // E, G: the fiscal year
    QString firstMonth, lastMonth;   // K, N: calendar months
    QString amount;             // R: "#,###,###", empty for 0
};
struct DuesDemandSheet {
    int32_t kaiinNo = 0;
    QString name;               // D7: the name without half-width blanks around it, then "    様"
    std::vector<DuesDemandLine> lines;
    // I45 and R45: the member's totals on the member's last sheet, empty on the others.
    QString monthTotal, amountTotal;
};
// The sheets of the marked rows: one letter per member (RowsByMember), in the
// order his first row is shown, however far apart a re-sort put his rows. His
// lines go by branch and fiscal year, as the list first shows them, whatever
// order it shows now; split into sheets of 13 lines, his totals on the last.
std::vector<DuesDemandSheet> DuesDemandSheets(const std::vector<ArrearsRow> &markedRows);

// "###": the number, empty for 0.
QString NumberOrEmpty(int64_t n);

} // namespace kr::dues
