/*
 * Reads what the dues screens type: dates from three boxes or from one slash text, and yen
 * amounts. It also splits a postal address over two lines and builds the deletion questions that
 * name the dues no longer billed. The date readers narrow full-width digits first, so full-width
 * and half-width typing give the same date. Any reader that cannot read its text returns an empty
 * optional.
 */
#include "roster_rules.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/text/typed_number.h"

#include <QStringList>

namespace kr::dues {

// Accepts ASCII digits only and is false for an empty text, so a blank month or day box makes a
// typed date Invalid.
static bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

DateBoxes ReadDateBoxes(const QString &year, const QString &month, const QString &day)
{
    // Typed full-width, the same date.
    const QString y = TrimAroundNumber(NarrowNumberText(year)), m = TrimAroundNumber(NarrowNumberText(month)),
                  d = TrimAroundNumber(NarrowNumberText(day));
    // All three boxes empty (the year may be "0") is Empty. Anything else is Invalid unless it
    // makes a real date.
    if ((y.isEmpty() || y == QLatin1String("0")) && m.isEmpty() && d.isEmpty())
        return {};
    DateBoxes r;
    r.state = DateBoxes::State::Invalid;
    const auto yy = ReadFourDigitYear(y);
    // Month and day may have at most two digits. Their range is left to QDate, so 2006/2/30 is
    // Invalid rather than rolled into March.
    if (!yy || !allDigits(m) || !allDigits(d) || m.size() > 2 || d.size() > 2)
        return r;
    const QDate date(*yy, m.toInt(), d.toInt());
    if (!date.isValid())
        return r;
    r.state = DateBoxes::State::Valid;
    r.date = date;
    return r;
}

std::optional<QDate> ReadDateText(const QString &text)
{
    // Needs exactly two slashes: "2006/4/1" reaches ReadDateBoxes as "2006", "4" and "1".
    const QStringList parts = NarrowNumberText(text).trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    return ReadDateBoxes(parts[0], parts[1], parts[2]).validDate();
}

QDate OneMonthLater(QDate date)
{
    return date.addMonths(1);   // Qt keeps the day, or the month's last day when it has fewer
}

std::optional<AddressLines> SplitAddress(const QString &ken, const QString &kuSiGun, const QString &machi,
                                         bool bySearch)
{
    // For example, by Enter: a prefecture of 4 characters, a city of 10 and a town of 8 make 22,
    // over 18. Prefecture and city make 14, under 18, so the town goes to the second line.
    constexpr int kLine = 18;
    if ((ken + kuSiGun + machi).size() <= kLine)
        return AddressLines{ken + kuSiGun + machi, QString(), false};
    const qsizetype kc = (ken + kuSiGun).size();
    if (bySearch ? kc <= kLine : kc < kLine)
        return AddressLines{ken + kuSiGun, machi, true};
    if (bySearch || ken.size() < kLine)
        return AddressLines{ken, kuSiGun + machi, true};
    return std::nullopt;
}

std::optional<Currency> ReadYenAmount(const QString &text)
{
    // Commas, full-width commas, 円 and both yen signs are removed wherever they stand, so "1,000円"
    // reads as 1000. A text left empty is zero yen, and more than eight digits is refused.
    QString t = TrimBlanks(text);
    t.remove(QLatin1Char(','));
    t.remove(QChar(0xFF0C));   // full-width comma
    t.remove(QChar(0x5186));   // 円
    t.remove(QChar(0xFFE5));   // full-width yen sign
    t.remove(QChar(0x00A5));
    t = TrimBlanks(t);
    if (t.isEmpty())
        return Currency();
    if (!allDigits(t) || t.size() > 8)
        return std::nullopt;
    return Currency::fromInt(t.toLongLong());
}

namespace {

// "会員会費57か月分370,500円と連盟会費36か月分36,000円": each calendar with a month.
QString forgivenText(const ForgivenDues &d)
{
    QStringList parts;
    // A calendar without months adds no part, so a deletion that forgives only federation months
    // is written without と.
    const auto part = [&](const char *calendar, int months, Currency amount) {
        if (months > 0)
            parts << QStringLiteral("%1%2か月分%3円")
                         .arg(QString::fromUtf8(calendar), CountText(months), FormatYen(amount, HalfYen::ToEven));
    };
    part("会員会費", d.duesMonths, d.dues);
    part("連盟会費", d.federationMonths, d.federation);
    return parts.join(QStringLiteral("と"));
}

const QString kNoLongerBilled = QStringLiteral("は請求しなくなります。削除してよろしいですか？");

} // namespace

QString RegistrationDeletionQuestion(const QString &registration, const ForgivenDues &dues)
{
    return registration + QStringLiteral("の登録を削除します。") + forgivenText(dues) + kNoLongerBilled;
}

// Each branch is written as its name, の and its forgiven text, and the branches are joined by 、.
QString MemberDeletionQuestion(const QString &member, const QList<ForgivenDues> &dues)
{
    QStringList branches;
    for (const ForgivenDues &d : dues)
        branches << d.branch + QStringLiteral("の") + forgivenText(d);
    return member + QStringLiteral("を削除します。") + branches.join(QStringLiteral("、")) + kNoLongerBilled;
}

} // namespace kr::dues
