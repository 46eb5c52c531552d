#include "letter_rules.h"

#include "shared/dates/dates.h"
#include "shared/text/number_text.h"

#include <algorithm>
#include <iterator>

namespace kr::dues {

namespace {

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
    h.weekday = WeekdayMark(h.deadline);
    return h;
}

FiscalYearCells FiscalYearOf(int fiscalYear)
{
    const auto era = EraOf(QDate(fiscalYear, 4, 1));
    if (!era || !era->era)
        return {QString(), QString::number(fiscalYear)};
    return {era->era->name, QString::number(era->year)};
}

FiscalMonthCells FiscalMonthOf(int calendarYm)
{
    if (calendarYm <= 0)
        return {};
    const FiscalYearCells fy = FiscalYearOf(FiscalYearOfYm(calendarYm));
    return {fy.era, fy.year, QString::number(calendarYm % 100)};
}

std::vector<FederationLetter> FederationLetters(const std::vector<ArrearsRow> &markedRows)
{
    std::vector<ArrearsRow> members;
    std::copy_if(markedRows.begin(), markedRows.end(), std::back_inserter(members),
                 [](const ArrearsRow &r) { return r.kaiinNo != 0; });
    std::vector<FederationLetter> letters;
    for (const auto &rows : GroupedByKey(members, [](const ArrearsRow &r) { return r.kaiinNo; })) {
        const ArrearsRow &head = *rows.front();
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
    size_t i = 0;
    while (i < markedRows.size()) {
        const ArrearsRow &head = markedRows[i];
        if (head.kaiinNo == 0) {
            ++i;
            continue;
        }
        // The member's run: rows without a member pass over, another member ends it.
        std::vector<const ArrearsRow *> run;
        for (; i < markedRows.size(); ++i) {
            if (markedRows[i].kaiinNo == 0)
                continue;
            if (markedRows[i].kaiinNo != head.kaiinNo)
                break;
            run.push_back(&markedRows[i]);
        }
        int64_t months = 0;
        Currency amount;
        for (size_t s = 0; s < run.size(); s += kDuesDemandLinesPerSheet) {
            DuesDemandSheet sheet;
            sheet.kaiinNo = head.kaiinNo;
            sheet.name = halfBlanksTrimmed(head.namae) + QStringLiteral("    様");
            const size_t n = std::min(run.size() - s, size_t(kDuesDemandLinesPerSheet));
            for (size_t k = 0; k < n; ++k) {
                const ArrearsRow &r = *run[s + k];
                DuesDemandLine line;
                line.sheetRow = kDuesDemandFirstRow + (n > 6 ? int(k) : 2 * int(k));
                const FiscalYearCells fy = FiscalYearOf(r.nendo);
                line.era = fy.era;
                line.year = fy.year;
                line.firstMonth = r.firstYm > 0 ? QString::number(r.firstYm % 100) : QString();
                line.lastMonth = r.lastYm > 0 ? QString::number(r.lastYm % 100) : QString();
                line.amount = FormatYen(r.gaku, HalfYen::ToEven, ZeroShows::Blank);
                sheet.lines.push_back(line);
                months += r.tukiSuu;
                amount += r.gaku;
            }
            sheets.push_back(std::move(sheet));
        }
        sheets.back().monthTotal = NumberOrEmpty(months);
        sheets.back().amountTotal = FormatYen(amount, HalfYen::ToEven, ZeroShows::Blank);
    }
    return sheets;
}

} // namespace kr::dues
