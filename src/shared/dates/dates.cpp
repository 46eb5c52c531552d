/*
 * Converts dates to and from the text of the screens. The era table feeds both era formatting and
 * the era branch of the free-text reader. The other readers (the slash reader with its Heisei
 * mode, year boxes, three-box dates) first put their input into "y/m/d" text and pass it to
 * TextToDate, so one parser decides which dates exist. ReadDateTextAnyYear's result depends on the
 * shared DateInputMode setting. The printed styles, month ends, ages and fiscal months are plain
 * conversions on QDate.
 */
#include "shared/dates/dates.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/typed_number.h"

#include <QRegularExpression>

#include <cmath>

namespace kr {

// ---- Japanese eras ------------------------------------------------------

const QList<Era> &Eras()
{
    // 明治 starts on 1868-09-08 as in ICU and .NET (the proclamation's date
    // of the old calendar); the later eras on the day of their accession.
    static const QList<Era> eras = {
        {QStringLiteral("明治"), u'M', QDate(1868, 9, 8)},
        {QStringLiteral("大正"), u'T', QDate(1912, 7, 30)},
        {QStringLiteral("昭和"), u'S', QDate(1926, 12, 25)},
        {QStringLiteral("平成"), u'H', QDate(1989, 1, 8)},
        {QStringLiteral("令和"), u'R', QDate(2019, 5, 1)},
    };
    return eras;
}

std::optional<EraYear> EraOf(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    const QList<Era> &eras = Eras();
    // Walks the table newest first, so the first era whose start is not after the date is its era.
    // For 2006-04-01, 令和 starts later, 平成 (1989-01-08) does not, giving year 2006 - 1989 + 1 = 18.
    for (qsizetype i = eras.size() - 1; i >= 0; --i) {
        if (date >= eras[i].start)
            return EraYear{&eras[i], date.year() - eras[i].start.year() + 1};
    }
    // Only dates before 1868-09-08 reach here.
    return std::nullopt;
}

QString FormatEraDate(QDate date, const QString &pattern)
{
    if (!date.isValid())
        return QString();
    const auto era = EraOf(date);
    const int eraYear = era ? era->year : date.year();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString out;
    // Consumes the pattern in runs of one repeated character, using at most what the letter takes
    // and looping on the rest. So "mmm" for April gives "04" then "4", that is "044".
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        qsizetype used = run;
        if (c == u'g') {
            used = qMin<qsizetype>(run, 3);
            if (era)
                out += used == 3 ? era->era->name : used == 2 ? era->era->name.left(1) : QString(era->era->initial);
        } else if (c == u'e') {
            used = qMin<qsizetype>(run, 2);
            out += used == 2 ? two(eraYear) : QString::number(eraYear);
        } else if (c == u'y' && run >= 4) {
            used = 4;
            out += QString::number(date.year());
        } else if (c == u'm') {
            used = qMin<qsizetype>(run, 2);
            out += used == 2 ? two(date.month()) : QString::number(date.month());
        } else if (c == u'd') {
            used = qMin<qsizetype>(run, 2);
            out += used == 2 ? two(date.day()) : QString::number(date.day());
        } else {
            out += pattern.mid(i, run);
        }
        i += used;
    }
    return out;
}

// ---- Reading date texts -------------------------------------------------

std::optional<DateTimeValue> TextToDateTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        "^[ \\x{3000}]*"
        "(?:(明治|大正|昭和|平成|令和|[MTSHRmtshr])[ \\x{3000}]*)?"   // 1 era
        "([0-9]{1,4}|元)[ \\x{3000}]*"                              // 2 year
        "([/\\-年])[ \\x{3000}]*"                                   // 3
        "([0-9]{1,2})[ \\x{3000}]*"                                 // 4 month
        "([/\\-月])[ \\x{3000}]*"                                   // 5
        "([0-9]{1,2})[ \\x{3000}]*(日)?"                            // 6 day, 7
        "(?:[ \\x{3000}]+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?"   // 8 9 10 time
        "[ \\x{3000}]*$"));
    // Typed full-width ("２００６／４／１"), the same date.
    const QRegularExpressionMatch m = re.match(NarrowNumberText(text));
    // The whole text must match, and full-width input has already been narrowed, so "２００６／４／１"
    // reads like "2006/4/1".
    if (!m.hasMatch())
        return std::nullopt;

    // 年 goes with 月 (and an optional 日); "/" and "-" with each other.
    const bool kanji = m.captured(3) == u"年";
    // Mixed separators are no date. "2006/4月1" fails here, and so does "2006/4/1日", since 日 only
    // follows the 年/月 form.
    if (kanji != (m.captured(5) == u"月") || (!kanji && !m.captured(7).isEmpty()))
        return std::nullopt;

    const QString eraText = m.captured(1);
    const QString yearText = m.captured(2);
    int year = 0;
    if (!eraText.isEmpty()) {
        const Era *era = nullptr;
        // Full names must match exactly. A single letter matches any era initial without regard to
        // case, so "h18/4/1" is 平成 and 1989 + 18 - 1 = 2006.
        for (const Era &e : Eras())
            if (e.name == eraText || (eraText.size() == 1 && eraText[0].toUpper() == e.initial))
                era = &e;
        const int eraYear = yearText == u"元" ? 1 : yearText.toInt();
        // "H0/1/1" and an unknown era text both end here.
        if (!era || eraYear < 1)
            return std::nullopt;
        year = era->start.year() + eraYear - 1;
    } else {
        if (yearText == u"元")
            return std::nullopt;
        year = yearText.toInt();
        // Only one- or two-digit years are completed: "29" becomes 2029 and "30" becomes 1930.
        // "006" stays year 6.
        if (yearText.size() <= 2)
            year += year < 30 ? 2000 : 1900;
    }

    const QDate date(year, m.captured(4).toInt(), m.captured(6).toInt());
    // QDate rejects days that do not exist, such as 2006/2/30 or 2007/2/29.
    if (!date.isValid())
        return std::nullopt;
    // Without a time part the time stays a null QTime. With one, seconds default to 0 and "25:00"
    // is refused.
    QTime time;
    if (!m.captured(8).isEmpty()) {
        time = QTime(m.captured(8).toInt(), m.captured(9).toInt(),
                     m.captured(10).isEmpty() ? 0 : m.captured(10).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return DateTimeValue{date, time};
}

std::optional<QDate> TextToDate(const QString &text)
{
    if (const auto dt = TextToDateTime(text))
        return dt->date;
    return std::nullopt;
}

bool IsUsableDate(const Value &value)
{
    QDate d;
    if (value.isDate())
        d = value.toDate();
    else if (value.isText())
        d = TextToDate(value.toString()).value_or(QDate());
    // The zero date (1899/12/30) and any other 1900 date fall below 1901/01/01 and give false.
    return d.isValid() && d >= FirstUsableDate();
}

QDate FirstUsableDate()
{
    return QDate(1901, 1, 1);
}

namespace {

bool isDigitsOnly(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A year box as a date reader takes it: digits, after an "h"/"H" for a
// Heisei year; anything else (letters, a lone "h", a sign, a fraction) is
// no year, although Enter would rewrite it as one.
bool isYearOfDigits(const QString &trimmed)
{
    return isDigitsOnly(trimmed.startsWith(u'h', Qt::CaseInsensitive) ? trimmed.mid(1) : trimmed);
}

} // namespace

std::optional<QDate> ReadDateTextAnyYear(const QString &text)
{
    if (TrimBlanks(text).isEmpty())
        return std::nullopt;
    // Only the first two slashes split the parts; anything after them stays in the day.
    // "2006/4/1/5" is joined back unchanged and TextToDate refuses it.
    const QString s = DotToSlash(NarrowNumberText(text));
    const qsizetype first = s.indexOf(u'/');
    if (first < 0)
        return std::nullopt;
    const qsizetype second = s.indexOf(u'/', first + 1);
    if (second < 0)
        return std::nullopt;
    QString year = s.left(first);
    const QString month = s.mid(first + 1, second - first - 1);
    const QString day = s.mid(second + 1);
    // In the Heisei mode a year of digits alone is a Heisei year. Any other
    // year is read as the western mode reads it ("h18", "平成18"), so that
    // letters, a lone "h" or nothing at all are no year in either mode,
    // never Heisei 0.
    if (DateInputMode == 1 && isDigitsOnly(TrimBlanks(year)))
        year = NumToStr(Value(ValDigits(year) + 1988));
    return TextToDate(year + u'/' + month + u'/' + day);
}

QDate FirstDateOfDateText()
{
    return QDate(1950, 1, 1);
}

QDate ParseDateText(const QString &text)
{
    const auto date = ReadDateTextAnyYear(text);
    // A valid date before 1950 is treated like no date, and both give the zero date.
    if (!date || *date < FirstDateOfDateText())
        return ZeroDate();
    return *date;
}

QString ParseYearInput(const QString &text)
{
    const QString t = TrimAroundNumber(NarrowNumberText(text));
    double year = 0;
    // An empty or trimmed-away box reaches the else branch and gives "0".
    if (t.startsWith(u'h') || t.startsWith(u'H'))
        year = ValDigits(t.mid(1)) + 1988;
    else
        year = ValDigits(t);
    // A 16-bit year, halves to the even neighbour as the runtime rounded.
    const double rounded = std::nearbyint(year);
    if (rounded > 32767 || rounded < -32768)
        RaiseConversionError(dberr::Overflow);
    return NumToStr(Value::integer(int16_t(rounded)));
}

std::optional<int> ReadFourDigitYear(const QString &text, HeiseiYears heisei)
{
    QString t = TrimAroundNumber(NarrowNumberText(text));
    int add = 0;
    // With Heisei years refused, "h18" keeps its "h" and fails the digit check below.
    if (heisei == HeiseiYears::Taken && t.startsWith(u'h', Qt::CaseInsensitive)) {
        t = t.mid(1);
        add = 1988;
    }
    // Length and digit checks reject "20061" and "-2006". The range check below then rejects "06"
    // (6) and "0999" (999).
    if (t.isEmpty() || t.size() > 4)
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int year = t.toInt() + add;
    if (year < 1000 || year > 9999)
        return std::nullopt;
    return year;
}

QString EmptyYearBoxNotice()
{
    return QStringLiteral("年度を入れて下さい。");
}

YearBox ReadYearBox(const QString &text)
{
    // Blanks alone give the default YearBox: Empty with year 0.
    if (TrimBlanks(text).isEmpty())
        return {};
    // Uses the default, so an "h"/"H" Heisei year is taken here.
    if (const auto year = ReadFourDigitYear(text))
        return {YearBox::State::Valid, *year};
    return {YearBox::State::Invalid, 0};
}

std::optional<QDate> DateOfBoxes(const QString &year, const QString &month, const QString &day, DateBoxReading reading)
{
    // If any of the three boxes is without text, there is no date, whatever the reading.
    if (!HasText(year) || !HasText(month) || !HasText(day))
        return std::nullopt;
    QString y = TrimAroundNumber(NarrowNumberText(year));
    // AsTyped skips the year rewrite, so "18" reaches TextToDate as a two-digit year (2018). The
    // other readings first turn "h18" into "2006".
    if (reading != DateBoxReading::AsTyped) {
        // Checked before ParseYearInput, which would otherwise still turn text such as "abc" or a
        // lone "h" into a number.
        if (!isYearOfDigits(y))
            return std::nullopt;
        try {
            y = ParseYearInput(year);
        } catch (const DbError &) {
            // An Overflow from ParseYearInput (a year above 32767) means no date rather than an
            // error for the caller.
            return std::nullopt;   // beyond what a year box holds
        }
    }
    const QString m = TrimAroundNumber(NarrowNumberText(month)), d = TrimAroundNumber(NarrowNumberText(day));
    if (reading == DateBoxReading::FourDigitYearAsEntered) {
        // The first pattern needs exactly four digits with no leading zero, so "0999" and "18"
        // fail. The second allows "4" or "04" but not "004" or trailing time text.
        static const QRegularExpression fourDigits(QStringLiteral("^[1-9][0-9]{3}$"));
        static const QRegularExpression oneOrTwo(QStringLiteral("^[0-9]{1,2}$"));
        if (!fourDigits.match(y).hasMatch() || !oneOrTwo.match(m).hasMatch() || !oneOrTwo.match(d).hasMatch())
            return std::nullopt;
    }
    // The joined text goes through the full reader, so "2006/2/30" still gives no date.
    return TextToDate(y + u'/' + m + u'/' + d);
}

// ---- Printed forms and calendar -----------------------------------------

QString WeekdayText(QDate date)
{
    static const char16_t *const names[] = {u"日曜", u"月曜", u"火曜", u"水曜", u"木曜", u"金曜", u"土曜"};
    if (!date.isValid())
        return QString();
    // QDate numbers Monday 1 to Sunday 7. Taking it modulo 7 turns Sunday into index 0, 日曜.
    return QString::fromUtf16(names[date.dayOfWeek() % 7]);
}

QString FormatDateJp(QDate date, int style)
{
    if (!date.isValid())
        return QString();
    // Styles -1 and 0 give the same text.
    switch (style) {
    case -1:
    case 0:
        return FormatEraDate(date, QStringLiteral("yyyy/mm/dd"));
    case 1:
        return FormatEraDate(date, QStringLiteral("yyyy年mm月dd日 (")) + WeekdayText(date) + u')';
    case 2:
        return FormatEraDate(date, QStringLiteral("mm/dd"));
    case 3:
        return FormatEraDate(date, QStringLiteral("dd"));
    case 4:
        return FormatEraDate(date, QStringLiteral("mmdd"));
    case 5:
        // A single "e" means the era year has no leading zero: 平成18, and 令和1 for 2019/05/01.
        return FormatEraDate(date, QStringLiteral("ggge年mm月dd日"));
    default:
        return QString();
    }
}

QDate MonthEndDate(int year, int month)
{
    if (month < 1 || month > 12)
        RaiseConversionError(dberr::TypeMismatch);
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int last = days[month - 1];
    // Gregorian leap rule: 2000 gets 29 days, 1900 and 2100 keep 28.
    if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
        last = 29;
    return QDate(year, month, last);
}

int AgeFromDate(const QString &dateText, QDate today)
{
    const auto born = TextToDate(dateText);
    if (!born)
        RaiseConversionError(dberr::TypeMismatch);
    QDate anniversary(today.year(), born->month(), born->day());
    // For someone born on February 29, in a common year the birthday counts from March 1, so on
    // February 28 they are still a year younger.
    if (!anniversary.isValid())   // February 29 in a common year
        anniversary = QDate(today.year(), 3, 1);
    int age = today.year() - born->year();
    // Born 1990-05-10, on 2006-04-01: 2006 - 1990 = 16, and since the anniversary is still ahead
    // the age is 15.
    if (today < anniversary)
        --age;
    return age;
}

QString NendoMonthToYm(int32_t nenGetu)
{
    const QString s = QString::number(nenGetu);
    // Reads the first four and the last two digits as fiscal year and month. 200601 has month 1 <
    // 4, so it lies in the next calendar year: "2007/01".
    const int fiscalYear = s.left(4).toInt();
    const int month = s.right(2).toInt();
    const int year = month < 4 ? fiscalYear + 1 : fiscalYear;
    return QStringLiteral("%1/%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace kr
