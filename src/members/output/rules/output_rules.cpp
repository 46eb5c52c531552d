#include "output_rules.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/typed_number.h"

#include <QRegularExpression>

#include <cmath>

namespace kr::output {

namespace {

QString iso(QDate d) { return d.toString(Qt::ISODate); }

// The number of a box as the search reads it: its digits, "." and "-".
// Typed full-width, the same number.
Value numberParam(const QString &text)
{
    const double v = ValDigits(NarrowNumberText(text));
    if (v == std::floor(v) && std::abs(v) < 2147483648.0)
        return Value::lng(int32_t(v));
    return Value::dbl(v);
}

// A part of the admission date as typed (its year, month or day of at most
// `max`): whether it is one, an empty box being none.
bool readablePart(const QString &text, int max)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString t = TrimAroundNumber(NarrowNumberText(text));
    return digits.match(t).hasMatch() && t.toInt() >= 1 && t.toInt() <= max;
}

// Whether the parts given of the admission date can be those of a day: each
// a number of its kind, a whole date a day of the calendar, a month and day
// a day of some year, and no year and day without the month between them.
bool admissionDateReadable(const SearchInput &in, bool y, bool m, bool d)
{
    if ((y && !readablePart(in.admYear, 9999)) || (m && !readablePart(in.admMonth, 12))
        || (d && !readablePart(in.admDay, 31)))
        return false;
    if (y && d)
        return m && DateOfBoxes(in.admYear, in.admMonth, in.admDay).has_value();
    if (m && d)
        return QDate(2000, ValDigits(NarrowNumberText(in.admMonth)), ValDigits(NarrowNumberText(in.admDay))).isValid();
    return true;
}

// Dates are kept as ISO text; the first ten characters are the day.
const QString kBirthDay = QStringLiteral("substr(Kaiin.BirthDay,1,10)");
const QString kAdmittedDay = QStringLiteral("substr(Kaiin.NyukaiBi,1,10)");

} // namespace

YearWindow ExactYearsWindow(QDate base, int n)
{
    // Exactly n on the base date: the n-th anniversary is on or before it and
    // the (n+1)-th after it. A 29 February moves to the 28th in common years,
    // so a birthday of 29 February counts from 1 March there.
    return {base.addYears(-(n + 1)), base.addYears(-n)};
}

SelectionResult BuildSelection(const SearchInput &in, QDate today)
{
    Selection s;
    auto add = [&](const QString &fragment, const Params &p) {
        s.where += fragment;
        s.params += p;
    };

    if (in.branchGiven)
        add(QStringLiteral(" AND Kaiin.SibuCode=?"), {Value::lng(in.branch)});
    if (in.sexItem > 0)
        add(QStringLiteral(" AND Kaiin.Sex=?"), {Value::lng(in.sexItem - 1)});

    // Single numbers replace the range.
    QStringList singles;
    Params singleParams;
    for (const QString &t : in.singleNumbers)
        if (HasText(t)) {
            singles.append(QStringLiteral("Kaiin.KaiinNo=?"));
            singleParams.append(numberParam(t));
        }
    if (!singles.isEmpty()) {
        add(QStringLiteral(" AND (") + singles.join(QStringLiteral(" OR ")) + QLatin1Char(')'), singleParams);
    } else {
        if (ValDigits(in.numberFrom) != 0)
            add(QStringLiteral(" AND Kaiin.KaiinNo>=?"), {numberParam(in.numberFrom)});
        if (ValDigits(in.numberTo) != 0)
            add(QStringLiteral(" AND Kaiin.KaiinNo<=?"), {numberParam(in.numberTo)});
    }

    // Admission date: any of year, month, day; what is given must be of a
    // day, else it is refused rather than listing as if nothing were typed.
    const bool y = HasText(in.admYear), m = HasText(in.admMonth), d = HasText(in.admDay);
    if (!admissionDateReadable(in, y, m, d))
        return {std::nullopt, kBadAdmissionDate};
    const QString yearOf = QStringLiteral("CAST(substr(Kaiin.NyukaiBi,1,4) AS INTEGER)=?");
    const QString monthOf = QStringLiteral("CAST(substr(Kaiin.NyukaiBi,6,2) AS INTEGER)=?");
    const QString dayOf = QStringLiteral("CAST(substr(Kaiin.NyukaiBi,9,2) AS INTEGER)=?");
    if (y && m && d) {
        if (auto date = DateOfBoxes(in.admYear, in.admMonth, in.admDay))
            add(QStringLiteral(" AND ") + kAdmittedDay + QStringLiteral("=?"), {Value::text(iso(*date))});
    } else if (y && m) {
        add(QStringLiteral(" AND ") + yearOf + QStringLiteral(" AND ") + monthOf,
            {numberParam(in.admYear), numberParam(in.admMonth)});
    } else if (y && !d) {
        add(QStringLiteral(" AND ") + yearOf, {numberParam(in.admYear)});
    } else if (m && d) {
        add(QStringLiteral(" AND ") + monthOf + QStringLiteral(" AND ") + dayOf,
            {numberParam(in.admMonth), numberParam(in.admDay)});
    } else if (m) {
        add(QStringLiteral(" AND ") + monthOf, {numberParam(in.admMonth)});
    } else if (d && !y) {
        add(QStringLiteral(" AND ") + dayOf, {numberParam(in.admDay)});
    }

    // Age and years of membership: exactly N full years on the base date.
    auto years = [&](const QString &n, const QString &by, const QString &bm, const QString &bd,
                     const QString &column) -> bool {
        const double v = ValDigits(NarrowNumberText(n));
        if (v == 0)
            return true;
        const auto base = DateOfBoxes(by, bm, bd);
        if (!base)
            return false;
        const YearWindow w = ExactYearsWindow(*base, int(v));
        add(QStringLiteral(" AND ") + column + QStringLiteral(">? AND ") + column + QStringLiteral("<=?"),
            {Value::text(iso(w.after)), Value::text(iso(w.upTo))});
        return true;
    };
    if (!years(in.age, in.ageYear, in.ageMonth, in.ageDay, kBirthDay))
        return {std::nullopt, kBadAgeDate};
    if (!years(in.years, in.yearsYear, in.yearsMonth, in.yearsDay, kAdmittedDay))
        return {std::nullopt, kBadYearsDate};

    s.postDate = DateOfBoxes(in.yearsYear, in.yearsMonth, in.yearsDay).value_or(today);
    return {s, QString()};
}

QString AssistantNumberText(int32_t code)
{
    return QStringLiteral("%1-%2").arg(code / 100).arg(code % 100, 2, 10, QLatin1Char('0'));
}

QString KojinHojinText(const Value &kojin, const Value &hojin)
{
    if (NullToZero(kojin).toInt() == 1)
        return QStringLiteral("個人");
    if (NullToZero(hojin).toInt() == 1)
        return QStringLiteral("法人");
    return QString();
}

QString UrlColumnText(const QString &url)
{
    if (url.contains(QStringLiteral("携帯")) || url.startsWith(QStringLiteral("090")))
        return QString();
    return url;
}

QString UsableDateText(const Value &v)
{
    if (!IsUsableDate(v))
        return QString();
    if (v.isDate())
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    const auto d = TextToDate(NullToStr(v));
    return d ? d->toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

namespace {
std::optional<QDate> dateOfValue(const Value &v)
{
    if (v.isNull() || v.isEmpty())
        return std::nullopt;
    if (v.isDate())
        return v.toDate();
    return TextToDate(NullToStr(v));
}
QString slashed(QDate d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }
} // namespace

QString CommitteeValidUntil(const Value &kosinBi, const QString &registered, const Value &lastChange)
{
    if (auto k = dateOfValue(kosinBi))
        return slashed(*k);
    const auto t = TextToDate(registered);
    if (auto h = dateOfValue(lastChange)) {
        QDate from = *h;
        if (t && *t > from)
            from = *t;
        return slashed(from.addYears(5));
    }
    if (t)
        return slashed(t->addYears(5));
    return QString();
}

QString CardAddress(const QString &address, const QString &firstLine, bool withoutPrefecture)
{
    if (!withoutPrefecture)
        return address;
    const int p = firstLine.indexOf(QStringLiteral("県"));
    if (p < 0)
        return address;
    const int q = address.indexOf(QStringLiteral("県"));
    return q < 0 ? address : address.mid(q + 1);
}

QString EraFormText(const QString &dateText)
{
    const auto d = TextToDate(dateText);
    return d ? FormatEraDate(*d, QStringLiteral("ggge年mm月dd日")) : QString();
}

QString MemberCardDateLine(const QString &dateText, const QString &ending)
{
    const auto d = TextToDate(dateText);
    if (!d)
        return QString();
    const auto era = EraOf(*d);
    if (!era)
        return QString();
    auto pad = [](int n) { return n >= 10 ? QString::number(n) : QStringLiteral(" ") + QString::number(n); };
    return era->era->name + QLatin1Char(' ') + pad(era->year) + QStringLiteral(" 年  ") + pad(d->month())
        + QStringLiteral(" 月  ") + pad(d->day()) + ending;
}

QString BirthLineText(const QString &dateText)
{
    const auto d = TextToDate(dateText);
    if (!d)
        return QString();
    const auto era = EraOf(*d);
    if (!era)
        return QString();
    return QStringLiteral("%1年%2月%3日生").arg(era->year).arg(d->month()).arg(d->day());
}

QString EraNameOf(const QString &dateText)
{
    const auto d = TextToDate(dateText);
    if (!d)
        return QString();
    const auto era = EraOf(*d);
    return era ? era->era->name : QString();
}

QString MemberNumberPart(const QString &cell)
{
    const int p = cell.indexOf(QLatin1Char('('));
    return p < 0 ? cell : cell.left(p);
}

QString MemberNamePart(const QString &cell)
{
    const int p = cell.indexOf(QLatin1Char('('));
    if (p < 0)
        return QString();
    const int q = cell.indexOf(QLatin1Char(')'), p + 1);
    return q < 0 ? cell.mid(p + 1) : cell.mid(p + 1, q - p - 1);
}

QString NumberRangeText(const QString &from, const QString &to)
{
    const bool f = !from.isEmpty(), t = !to.isEmpty();
    if (f && t)
        return from + QStringLiteral("～") + to;
    if (f)
        return from + QStringLiteral("～");
    if (t)
        return QString(9, QLatin1Char(' ')) + QStringLiteral("～") + to;
    return QString();
}

QString AdmissionText(const QString &y, const QString &m, const QString &d)
{
    const QString text = y + QLatin1Char('/') + m + QLatin1Char('/') + d;
    return IsDateText(text) ? text : QString();
}

} // namespace kr::output
