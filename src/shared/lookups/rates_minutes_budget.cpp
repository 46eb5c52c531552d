/*
 * Reads dues rates, minutes titles and attendees, and budgets, and counts marked grid rows of one
 * member. A year-month text is turned into a fiscal year by strictInt, which raises the runtime's
 * type-mismatch and overflow errors. The rate lookups then read Kaihi by that year. Attendee text
 * joins members from GijirokuKaiin, widened by toFullWidth and given their posts, with other
 * attendees from GijirokuSyuseki.
 */
#include "shared/lookups/rates_minutes_budget.h"

#include "shared/dates/dates.h"
#include "shared/lookups/query.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/grid_interface.h"

namespace kr {

using lookup::NumberOrZero;

namespace {

// A whole number as the runtime's integer conversion reads a year or month
// part: blanks around, an optional sign, ASCII digits; anything else is a
// type mismatch.
int16_t strictInt(const QString &text)
{
    const QString t = TrimBlanks(text);
    // Skips one leading sign. A text that is empty or only a sign raises a type mismatch.
    int i = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (i >= t.size())
        RaiseConversionError(dberr::TypeMismatch);
    int value = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            RaiseConversionError(dberr::TypeMismatch);
        value = value * 10 + (c.unicode() - '0');
        // Accumulation stops past 32768, so the int cannot overflow. 32768 is still allowed so
        // that "-32768" passes, while "32768" fails at the check after the loop.
        if (value > 32768)
            RaiseConversionError(dberr::Overflow);
    }
    if (t.startsWith(QLatin1Char('-')))
        value = -value;
    if (value > 32767)
        RaiseConversionError(dberr::Overflow);
    return int16_t(value);
}

// Fiscal year of a "yyyy/mm" or "yyyymm" text: months 1 to 3 (and anything
// outside 4 to 12) count to the year before.
int16_t nendoOfYearMonth(const QString &yearMonth)
{
    // "2024/03" and "202403" both read year 2024 and month 3, which gives fiscal year 2023.
    int16_t year = strictInt(yearMonth.left(4));
    const int16_t month = strictInt(yearMonth.right(2));
    if (month < 4 || month > 12)
        year = int16_t(year - 1);
    return year;
}

Value rateOf(const char *field, int16_t nendo)
{
    // The field is written into the SQL text, so it must be a column name; here only "Kaihi" and
    // "Renmei" are passed.
    return NumberOrZero(QStringLiteral("SELECT %1 FROM Kaihi WHERE Nendo = ?").arg(QLatin1String(field)),
                        {Value::integer(nendo)});
}

// Every half-width character in its full-width form: ASCII letters, digits
// and signs, the blank (U+3000), and half-width katakana with their voicing
// marks joined to the kana before them.
QString toFullWidth(const QString &s)
{
    QString out;
    out.reserve(s.size());
    auto halfKana = [](QChar c) { return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F; };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u == u' ') {
            out += QChar(0x3000);
        } else if (u >= 0x21 && u <= 0x7E) {
            // The offset 0xFEE0 maps '!' (0x21) to U+FF01 and 'A' to U+FF21.
            out += QChar(char16_t(u + 0xFEE0));
        } else if (halfKana(s[i])) {
            qsizetype j = i;
            while (j < s.size() && halfKana(s[j]))
                ++j;
            // NFKC on the whole run lets a kana followed by a half-width voicing mark compose into
            // one character: ｶﾞ gives ガ.
            QString run = s.mid(i, j - i).normalized(QString::NormalizationForm_KC);
            // A voicing mark with nothing to join stays a mark of its own.
            run.replace(QChar(0x3099), QChar(0x309B));
            run.replace(QChar(0x309A), QChar(0x309C));
            out += run;
            // Sets i to the run's last index so the loop's ++i resumes after the run.
            i = j - 1;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

// ---- monthly dues rates ------------------------------------------------

Value GetKaihiOfMonth(const QString &yearMonth)
{
    return rateOf("Kaihi", nendoOfYearMonth(yearMonth));
}

Value GetRenmeiOfMonth(const QString &yearMonth)
{
    return rateOf("Renmei", nendoOfYearMonth(yearMonth));
}

Value GetKaihiOfNendo(int16_t nendo)
{
    return rateOf("Kaihi", nendo);
}

Value GetRenmeiOfNendo(int16_t nendo)
{
    return rateOf("Renmei", nendo);
}

// ---- minutes -----------------------------------------------------------

QString GetGijirokuTitle(int32_t code, QString &nendoText)
{
    Statement st(db(), QStringLiteral("SELECT Gidai1, Hizuke FROM Gijiroku WHERE Code = ? AND DelFlag = 0"),
                 {Value::lng(code)});
    // Cleared first, so no row or an unreadable Hizuke leaves nendoText empty.
    nendoText.clear();
    if (!st.next())
        return QString();
    const QString title = NullToStr(st.value(0));
    // A settled date of 2024/02/10 gives "2023" and 2024/04/01 gives "2024". DelFlag Null rows are
    // never found, since the query compares DelFlag = 0.
    if (const auto settled = TextToDate(NullToStr(st.value(1))))
        nendoText = QString::number(settled->month() <= 3 ? settled->year() - 1 : settled->year());
    return title;
}

QString GetYakuinKaiinRole(int32_t kaiinNo)
{
    return lookup::TextOrEmpty(QStringLiteral("SELECT Yakusyoku FROM YakuinKaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)});
}

QString GetAttendeeText(int32_t code)
{
    QString text;
    {
        // Members in the order they were entered on the minutes screen.
        Statement st(db(), QStringLiteral("SELECT GijirokuKaiin.KaiinNo, Kaiin.Namae"
                                          " FROM GijirokuKaiin INNER JOIN Kaiin ON GijirokuKaiin.KaiinNo = Kaiin.KaiinNo"
                                          " WHERE GijirokuKaiin.Kubun = 1 AND GijirokuKaiin.Code = ?"
                                          " ORDER BY GijirokuKaiin.Eda"),
                     {Value::lng(code)});
        while (st.next()) {
            // The post comes from the member's first YakuinKaiin row, or is empty when there is
            // none.
            const QString post = GetYakuinKaiinRole(int32_t(NullToZero(st.value(0)).toInt64()));
            const QString name = toFullWidth(NullToStr(st.value(1)));
            // The cut is made after widening, so a half-width blank also ends the family name: "山田
            // 太郎" gives "山田" plus the post. A name starting with a blank is kept whole.
            const qsizetype gap = name.indexOf(QChar(0x3000));
            const QString entry = TrimBlanks(gap >= 1 ? name.left(gap) : name) + post;
            text = text.isEmpty() ? entry : text + QStringLiteral("・") + entry;
        }
    }
    Statement st(db(), QStringLiteral("SELECT KaiinNo, Namae FROM GijirokuSyuseki"
                                      " WHERE Kubun = 1 AND Code = ? ORDER BY Yaku, Eda"),
                 {Value::lng(code)});
    while (st.next()) {
        const QString entry = NullToStr(st.value(1));
        // Other attendees follow with "、" after the members' "・" list; with no members the first
        // of them starts the text.
        text = text.isEmpty() ? entry : text + QStringLiteral("、") + entry;
    }
    return text;
}

// ---- budgets -----------------------------------------------------------

Value GetYosanByBu(int16_t nendo, int16_t buCode)
{
    // The same rule applies to both budget lookups: no row or a Null Yosan gives Integer 0.
    return NumberOrZero(QStringLiteral("SELECT Yosan FROM Yosan WHERE BuCode = ? AND Nendo = ?"),
                        {Value::integer(buCode), Value::integer(nendo)});
}

Value GetYosanByBukai(int16_t nendo, int16_t bukaiCode)
{
    return NumberOrZero(QStringLiteral("SELECT Yosan FROM Yosan WHERE BukaiCode = ? AND Nendo = ?"),
                        {Value::integer(bukaiCode), Value::integer(nendo)});
}

// ---- grid count --------------------------------------------------------

int CountMarkedGridRows(const GridLike &grid, int32_t kaiinNo, int fromRow, int toRow)
{
    const Currency member = Currency::fromInt(kaiinNo);
    int count = 0;
    for (int row = fromRow; row <= toRow; ++row) {
        // Column 3 must hold a number. Any cell that Currency::parse refuses raises a type
        // mismatch, even after rows were counted.
        const auto no = Currency::parse(grid.textMatrix(row, 3));
        if (!no)
            RaiseConversionError(dberr::TypeMismatch);
        // Counting stops at the first row of another member, so only the member's contiguous rows
        // from fromRow count. With fromRow greater than toRow the answer is 0.
        if (*no != member)
            break;
        if (!grid.textMatrix(row, 0).isEmpty())
            ++count;
    }
    return count;
}

} // namespace kr
