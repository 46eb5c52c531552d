#pragma once
// Dates of the screens: reading date texts and year boxes, the printed
// forms, Japanese eras, month ends, ages and fiscal months.
//
// Fiscal years (Nendo) run from April 1 to March 31 and carry the number of
// the western year they begin in. A fiscal year-month (NenGetu) is
// fiscal year × 100 + calendar month, so January to March of fiscal year 2006
// are 200601 to 200603 although they lie in 2007.

#include "shared/db/value.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kr {

// 1899/12/30, day number 0 of the workbooks' date cells: what ParseDateText
// gives for a text it does not accept. No stored date is that early, so it is
// never taken for a typed date; IsUsableDate rejects it.
inline QDate ZeroDate() { return QDate(1899, 12, 30); }

// ---- Japanese eras ------------------------------------------------------

struct Era {
    QString name;    // "平成"
    QChar initial;   // 'H'
    QDate start;     // first day of the era
};

// The era table: 明治, 大正, 昭和, 平成, 令和, oldest first. Every era text of
// the program comes from it.
const QList<Era> &Eras();

struct EraYear {
    const Era *era = nullptr;
    int year = 0;    // year within the era; 1 for its first (元年)
};

// The era of a date; nullopt for an invalid date or one before 明治.
std::optional<EraYear> EraOf(QDate date);

// The date in a Japanese-calendar pattern: "ggg" the era name (平成), "gg" its
// first character (平), "g" its initial (H), "ee" the era year in two digits,
// "e" the era year, "yyyy" the western year, "mm"/"m" and "dd"/"d" month and
// day with or without leading zero; other characters are copied. For a date
// before 明治 the era letters are left out and the era year is the western
// year. FormatEraDate(2006-04-01, "ggge年mm月dd日") is "平成18年04月01日".
QString FormatEraDate(QDate date, const QString &pattern);

// ---- What a typed date records ----------------------------------------

// What a date typed in a box records, which bounds the dates it takes
// (shared/lookups/fiscal_years.h). Every date box says it with its
// declaration.
enum class DateKind {
    Unstated,    // not said: a box the checks of every screen report
    Happening,   // what happens in the office: admissions, payments, meetings, vouchers...
    Ahead,       // what looks ahead: validity, deadlines, due dates
};

// ---- Reading date texts -------------------------------------------------
//
// Every reading of a typed date, year or month takes full-width digits,
// signs and separators ("２００６／４／１", "Ｈ１８") as their half-width
// forms: an input method left in full-width mode types them.

// A date text as the Japanese locale reads it, blanks around allowed:
//   y/m/d or y-m-d, y年m月d日, each optionally with an era before the year
//   (平成18年11月10日, H18/11/10, 元年 for year 1), optionally followed by a
//   time h:mm or h:mm:ss.
// A western year of one or two digits is completed as 1930-2029 (06 is 2006,
// 45 is 1945); three or four digits stand as written. Only existing dates
// count; a text without year, month and day is no date.
std::optional<DateTimeValue> TextToDateTime(const QString &text);
std::optional<QDate> TextToDate(const QString &text);
inline bool IsDateText(const QString &text) { return TextToDateTime(text).has_value(); }

// True for a date, or a text that reads as one, whose year is after 1900.
// Null, Empty, numbers, the empty text, no date and the zero date give false.
bool IsUsableDate(const Value &value);
// The first day IsUsableDate takes: 1901/01/01. A box whose save counts an
// earlier date as none refuses it (DateBoxSpec::earliest).
QDate FirstUsableDate();

// Reads "year/month/day" ("." counts as "/"). With DateInputMode 1 a year of
// digits alone is a Heisei year (+ 1988); any other year is read as in the
// western mode ("h18" and "平成18" are 2006; letters, a lone "h" and an
// empty year are no year in either mode). The zero date when the text is
// blank, lacks a part, is no date or lies before FirstDateOfDateText().
QDate ParseDateText(const QString &text);
// The first date ParseDateText takes: 1950/01/01.
QDate FirstDateOfDateText();
// The date the text stands for as ParseDateText reads it, whatever its year;
// nothing for a text that is no date.
std::optional<QDate> ReadDateTextAnyYear(const QString &text);

// A year box: trimmed; a leading "h"/"H" marks a Heisei year (+ 1988),
// whatever the date-input mode; otherwise the number typed (ValDigits). The
// year as decimal text: "h18" and "2006" give "2006", "" gives "0", "06" "6".
// Throws Overflow above 32767.
QString ParseYearInput(const QString &text);

// A year box held to a four-digit year: blanks around it, then the digits
// of a western year, or (where Heisei years are taken) "h"/"H" and the
// digits of a Heisei year ("h18" is 2006). Only 1000 to 9999 count: "06",
// "0999", "20061", "20O6" and "-2006" are no year ("２００６" is 2006). The budget
// screens take western years only.
enum class HeiseiYears { Taken, Refused };
std::optional<int> ReadFourDigitYear(const QString &text, HeiseiYears heisei = HeiseiYears::Taken);

// A year box that may be left empty (the yearly lists, the association
// reports): blanks alone are Empty, a four-digit year as above ("h" taken)
// is Valid, anything else Invalid.
struct YearBox {
    enum class State { Empty, Valid, Invalid };
    State state = State::Empty;
    int year = 0;   // 0 unless Valid
};
YearBox ReadYearBox(const QString &text);
// What a list says of such a box left empty: it lists no year.
QString EmptyYearBoxNotice();

// ---- Dates in three boxes -----------------------------------------------

// How the boxes of a date in year, month and day boxes are read; the date is
// always one that exists.
enum class DateBoxReading {
    // Joined as typed ("y/m/d") and read as a date text (TextToDate): a
    // year "18" is 2018, "H18" and "平成18" are 2006. A box empty or blank
    // gives no date. The member card and selection, the duty requests.
    AsTyped,
    // The year box first read as Enter rewrites it (ParseYearInput: "h18"
    // is 2006, "18" stays 18 and then reads as 2018); a blank year box, and
    // one that is not digits after an optional "h"/"H" ("abc", "h",
    // "20O6"), give no date. The dunning letters.
    YearAsEntered,
    // The same, then the year must have four digits and the month and day
    // boxes one or two digits each, nothing more (no time of day). The
    // commendation reference date.
    FourDigitYearAsEntered,
};
std::optional<QDate> DateOfBoxes(const QString &year, const QString &month, const QString &day,
                                 DateBoxReading reading = DateBoxReading::AsTyped);

// ---- Printed forms and calendar -----------------------------------------

// "日曜" … "土曜".
QString WeekdayText(QDate date);

// Printed forms of a date (2006/11/10):
//   -1, 0 "2006/11/10"   1 "2006年11月10日 (金曜)"   2 "11/10"   3 "10"
//   4 "1110"   5 era form "平成18年11月10日" (from the era table, so
//   2019/05/01 is 令和1年05月01日)
// Any other style, and an invalid date, give the empty text.
QString FormatDateJp(QDate date, int style);

// Last day of the month. Throws TypeMismatch for a month outside 1 to 12.
QDate MonthEndDate(int year, int month);

// Full years from the date of the text to today (one less while this year's
// anniversary is ahead; a February 29 counts from March 1 in other years).
// Throws TypeMismatch for a text that is no date.
int AgeFromDate(const QString &dateText, QDate today = QDate::currentDate());

// "2007/01" for 200601: the calendar year and month of a fiscal year-month.
QString NendoMonthToYm(int32_t nenGetu);

} // namespace kr
