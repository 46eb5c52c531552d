/*
 * Turns the letter boxes and the marked rows of the arrears lists into the texts that the letter
 * cells show. Dates go through DateOfBoxes and EraOf, so boxes that form no date, or a date with
 * no era, give an empty LetterDate. Fiscal years take the era of their April 1. FederationLetters
 * and DuesDemandSheets both group the marked rows per member through RowsByMember; the first folds
 * each member's rows into one letter, the second splits them into sheets of 13 lines with the
 * totals on the last sheet.
 */
#include "letter_rules.h"

#include "shared/dates/dates.h"
#include "shared/text/number_text.h"

#include <algorithm>
#include <utility>

namespace kr::dues {

namespace {

// Only half-width blanks are cut; unlike QString::trimmed, this keeps full-width blanks and other
// whitespace around the name.
QString halfBlanksTrimmed(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

} // namespace

LetterDate ReadLetterDate(const QString &yearBox, const QString &monthBox, const QString &dayBox)
{
    LetterDate d;
    if (yearBox.trimmed().isEmpty())
        return d;   // ParseYearInput reads a blank box as year 0
    const auto date = DateOfBoxes(yearBox, monthBox.trimmed(), dayBox.trimmed(), DateBoxReading::YearAsEntered);
    if (!date)
        return d;
    // A valid date with no era in the table still gives an empty LetterDate, so every one of its
    // cells stays blank.
    const auto era = EraOf(*date);
    if (!era || !era->era)
        return d;
    d.date = *date;
    d.era = era->era->name;
    d.year = QString::number(era->year);
    d.month = QString::number(date->month());
    d.day = QString::number(date->day());
    return d;
}

QString WeekdayMark(const LetterDate &d)
{
    return d.date ? WeekdayText(*d.date).left(1) : QString();
}

LetterHeader ReadLetterHeader(const QString &number, const QString &issueYear, const QString &issueMonth,
                              const QString &issueDay, const QString &deadlineYear, const QString &deadlineMonth,
                              const QString &deadlineDay)
{
    LetterHeader h;
    h.number = number;
    h.issue = ReadLetterDate(issueYear, issueMonth, issueDay);
    h.deadline = ReadLetterDate(deadlineYear, deadlineMonth, deadlineDay);
    // Only the deadline gets a weekday mark; it stays empty when the deadline boxes form no date.
    h.weekday = WeekdayMark(h.deadline);
    return h;
}

FiscalYearCells FiscalYearOf(int fiscalYear)
{
    const auto era = EraOf(QDate(fiscalYear, 4, 1));
    // Without an era, the era cell stays empty and the year cell shows the Western fiscal year,
    // for example "2019".
    if (!era || !era->era)
        return {QString(), QString::number(fiscalYear)};
    return {era->era->name, QString::number(era->year)};
}

FiscalMonthCells FiscalMonthOf(int calendarYm)
{
    // A month of 0 or less gives three empty texts.
    if (calendarYm <= 0)
        return {};
    // The month cell is the calendar month (ym % 100), while the era and year cells are those of
    // the fiscal year that FiscalYearOfYm finds.
    const FiscalYearCells fy = FiscalYearOf(FiscalYearOfYm(calendarYm));
    return {fy.era, fy.year, QString::number(calendarYm % 100)};
}

std::vector<std::vector<const ArrearsRow *>> RowsByMember(const std::vector<ArrearsRow> &rows)
{
    auto groups = GroupedByKey(rows, [](const ArrearsRow &r) { return r.kaiinNo; });
    // Each group holds at least one row, so front() is valid; groups keyed by member 0 (subtotal
    // rows) are dropped.
    std::erase_if(groups, [](const std::vector<const ArrearsRow *> &g) { return g.front()->kaiinNo == 0; });
    return groups;
}

std::vector<FederationLetter> FederationLetters(const std::vector<ArrearsRow> &markedRows)
{
    std::vector<FederationLetter> letters;
    for (const auto &rows : RowsByMember(markedRows)) {
        const ArrearsRow &head = *rows.front();
        // Rows covering 200604–200703 and 200704–200803 give first 200604 and last 200803, with
        // months and amounts summed over all of them.
        int firstYm = head.firstYm, lastYm = head.lastYm;
        int64_t months = 0;
        Currency amount;
        for (const ArrearsRow *r : rows) {
            firstYm = std::min(firstYm, r->firstYm);
            lastYm = std::max(lastYm, r->lastYm);
            months += r->tukiSuu;
            amount += r->gaku;
        }
        FederationLetter l;
        l.kaiinNo = head.kaiinNo;
        // The branch is taken from the member's first row in the given order, not from the lowest
        // branch code.
        l.sibuCode = head.sibuCode;
        l.name = head.namae;
        l.first = FiscalMonthOf(firstYm);
        l.last = FiscalMonthOf(lastYm);
        l.months = QString::number(months);
        l.amount = FormatYen(amount, HalfYen::ToEven);
        letters.push_back(std::move(l));
    }
    return letters;
}

QString NumberOrEmpty(int64_t n)
{
    return n == 0 ? QString() : QString::number(n);
}

std::vector<DuesDemandSheet> DuesDemandSheets(const std::vector<ArrearsRow> &markedRows)
{
    std::vector<DuesDemandSheet> sheets;
    // Each group is copied and the copy is sorted; stable_sort keeps the given order among rows
    // with the same branch and fiscal year.
    for (std::vector<const ArrearsRow *> run : RowsByMember(markedRows)) {
        // The letter reads the same whichever column the list was sorted by.
        std::stable_sort(run.begin(), run.end(), [](const ArrearsRow *a, const ArrearsRow *b) {
            return std::pair(a->sibuCode, a->nendo) < std::pair(b->sibuCode, b->nendo);
        });
        const ArrearsRow &head = *run.front();
        // The month and amount sums run across all of a member's sheets, which is why they are
        // written only after the loop, to his last sheet.
        int64_t months = 0;
        Currency amount;
        // 15 lines give one sheet of 13 and one of 2.
        for (size_t s = 0; s < run.size(); s += kDuesDemandLinesPerSheet) {
            DuesDemandSheet sheet;
            sheet.kaiinNo = head.kaiinNo;
            sheet.name = halfBlanksTrimmed(head.namae) + QStringLiteral("    様");
            const size_t n = std::min(run.size() - s, size_t(kDuesDemandLinesPerSheet));
            for (size_t k = 0; k < n; ++k) {
                const ArrearsRow &r = *run[s + k];
                DuesDemandLine line;
                // n counts the lines of this sheet. Six or fewer go on rows 32, 34, … 42; seven to
                // thirteen go on consecutive rows 32 to 44.
                line.sheetRow = kDuesDemandFirstRow + (n > 6 ? int(k) : 2 * int(k));
                const FiscalYearCells fy = FiscalYearOf(r.nendo);
                line.era = fy.era;
                line.year = fy.year;
                // A month of 0 or less leaves its cell empty.
                line.firstMonth = r.firstYm > 0 ? QString::number(r.firstYm % 100) : QString();
                line.lastMonth = r.lastYm > 0 ? QString::number(r.lastYm % 100) : QString();
                line.amount = FormatYen(r.gaku, HalfYen::ToEven, ZeroShows::Blank);
                sheet.lines.push_back(line);
                months += r.tukiSuu;
                amount += r.gaku;
            }
            sheets.push_back(std::move(sheet));
        }
        // The group is never empty, so sheets.back() is this member's last sheet; zero months and
        // a zero amount show blank.
        sheets.back().monthTotal = NumberOrEmpty(months);
        sheets.back().amountTotal = FormatYen(amount, HalfYen::ToEven, ZeroShows::Blank);
    }
    return sheets;
}

} // namespace kr::dues
