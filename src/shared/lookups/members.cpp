/*
 * Looks up single facts about members, roster registrations, assistants and non-members. Each
 * function binds the number, reads only the first row the engine delivers, and turns no row or
 * Null into the fixed answers the header lists. Most reads go through the shared helpers
 * FirstValue, NumberOrZero and TextOrEmpty. The address and multi-row reads step a Statement on
 * db() themselves. Nothing is kept between calls. CityPartOfAddress is pure text work that
 * GetRosterCityPart applies to the roster's Addr1.
 */
#include "shared/lookups/members.h"

#include "shared/dates/dates.h"
#include "shared/lookups/query.h"
#include "shared/settings.h"
#include "shared/text/convert.h"

#include <cmath>
#include <limits>

namespace kr {

using lookup::FirstValue;
using lookup::NumberOrZero;
using lookup::TextOrEmpty;

namespace {

// The no-match answer of the three blank-returning lookups. GetRosterKaiinName compares
// GetKaiinName's result against it, so a name read as exactly one blank counts as no member there.
const QString kBlank = QStringLiteral(" ");

// A member number typed or shown as text, as the query parameter: the
// ValDigits number as a whole number. A number beyond the Long range can name
// no member; it is bound as it stands and simply matches nothing.
Value memberNoParam(const QString &text)
{
    // The ValDigits number is rounded with the current rounding mode, which is half to even by
    // default, so 2.5 gives 2 and 12.7 gives 13.
    const double n = std::nearbyint(ValDigits(text));
    // A value inside the Long range binds as a Long, so "00123" binds Long 123. Anything larger,
    // such as 3e9, binds as a Double that no KaiinNo equals.
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
        return Value::lng(int32_t(n));
    return Value::dbl(n);
}

// Names of the joined code table in code order, joined with "・". While the
// text is still empty a name replaces it, so an empty first name leaves no
// separator; every later name, an empty one too, follows a "・".
QString joinedNames(const QString &sql, int32_t kaiinNo)
{
    // The query's column 1 is the name. Column 0 is selected only so the ORDER BY column is in the
    // row.
    QString out;
    Statement st(db(), sql, {Value::lng(kaiinNo)});
    while (st.next()) {
        const QString name = NullToStr(st.value(1));
        // Rows named "", "A", "", "B" give "A・・B": the leading empty name leaves the text empty,
        // so "A" replaces it, while the later empty name still adds its "・".
        out = out.isEmpty() ? name : out + QStringLiteral("・") + name;
    }
    return out;
}

// Character position (from 1) of the first occurrence, 0 when absent.
int pos(const QString &s, QChar c)
{
    // indexOf gives -1 when the character is absent, so the +1 yields 0, and a found character
    // gets a 1-based position that the mid and left calls below rely on.
    return int(s.indexOf(c)) + 1;
}

} // namespace

// ---- names and readings ------------------------------------------------

QString GetKaiinName(int32_t kaiinNo)
{
    // A row whose Namae is Null gives NullToStr's text, not the blank, so only a missing row reads
    // as kBlank.
    const auto v = FirstValue(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)});
    return v ? NullToStr(*v) : kBlank;
}

bool IsRegisteredMember(Database &db, int32_t kaiinNo)
{
    // The query selects a constant, so scalar is Null only when there is no row, whatever the
    // member's Namae holds.
    return !db.scalar(QStringLiteral("SELECT 1 FROM Kaiin WHERE KaiinNo = ? LIMIT 1"), {Value::lng(kaiinNo)}).isNull();
}

QString GetRosterKaiinName(int32_t kaiinNo)
{
    const QString name = GetKaiinName(kaiinNo);
    // With no Kaiin row the roster is not queried at all.
    if (name == kBlank)
        return kBlank;
    // Any registration counts, under any branch. DelFlag Null is treated like 0, meaning live.
    const auto live = FirstValue(QStringLiteral("SELECT 1 FROM KaiinKaihi WHERE KaiinNo = ?"
                                                " AND (DelFlag = 0 OR DelFlag IS NULL) LIMIT 1"),
                                 {Value::lng(kaiinNo)});
    return live ? name : kBlank;
}

QString GetKaiinKana(const QString &kaiinNoText)
{
    // The text number goes through memberNoParam, so a text without digits binds 0.
    return TextOrEmpty(QStringLiteral("SELECT Kana FROM Kaiin WHERE KaiinNo = ?"), {memberNoParam(kaiinNoText)});
}

// ---- mailing addresses -------------------------------------------------

MailAddress GetKaiinMailAddress(int32_t kaiinNo)
{
    // Starts with lack NotRegistered and empty texts, which is exactly the answer for a missing
    // member.
    MailAddress a;
    Statement st(db(), QStringLiteral("SELECT Namae, SendFlag, yubin, Addr1, Addr2, Addr3,"
                                      " oYubin, oAddr1, oAddr2, oAddr3 FROM Kaiin WHERE KaiinNo = ?"),
                 {Value::lng(kaiinNo)});
    if (!st.next())
        return a;
    a.lack = AddressLack::None;
    a.name = NullToStr(st.value(0));
    // Only SendFlag 1 picks columns 2 to 5 (yubin and Addr1 to 3). Null, 0, 2 or any other value
    // picks the office columns 6 to 9.
    const bool home = NullToZero(st.value(1)).toInt64() == 1;
    const int first = home ? 2 : 6;
    a.yubin = NullToStr(st.value(first));
    a.addr1 = NullToStr(st.value(first + 1));
    a.addr2 = NullToStr(st.value(first + 2));
    a.addr3 = NullToStr(st.value(first + 3));
    return a;
}

MailAddress GetRosterMailAddress(int32_t kaiinNo, int16_t sibuCode)
{
    MailAddress a;
    // The LEFT JOIN keeps the member's row even without a registration under that branch. This
    // lets the join's KaiinNo (column 5) separate that case from an unknown member, which gives no
    // row at all.
    Statement st(db(), QStringLiteral("SELECT Kaiin.Namae, KaiinKaihi.Yubin, KaiinKaihi.Addr1, KaiinKaihi.Addr2,"
                                      " KaiinKaihi.Addr3, KaiinKaihi.KaiinNo"
                                      " FROM Kaiin LEFT JOIN KaiinKaihi"
                                      " ON KaiinKaihi.KaiinNo = Kaiin.KaiinNo AND KaiinKaihi.SibuCode = ?"
                                      " WHERE Kaiin.KaiinNo = ?"),
                 {Value::integer(sibuCode), Value::lng(kaiinNo)});
    if (!st.next())
        return a;
    // A Null joined key means no registration under the branch. The name is left empty here too,
    // although the member exists.
    if (st.value(5).isNull()) {
        a.lack = AddressLack::NoRosterBranch;
        return a;
    }
    a.lack = AddressLack::None;
    a.name = NullToStr(st.value(0));
    a.yubin = NullToStr(st.value(1));
    a.addr1 = NullToStr(st.value(2));
    a.addr2 = NullToStr(st.value(3));
    a.addr3 = NullToStr(st.value(4));
    return a;
}

MailAddress GetKaiinGaiAddress(int32_t code)
{
    // Selects no delete flag, so deleted non-members are found as well.
    MailAddress a;
    Statement st(db(), QStringLiteral("SELECT Namae, yubin, Addr1, Addr2, Addr3, Katagaki FROM KaiinGai WHERE Code = ?"),
                 {Value::lng(code)});
    if (!st.next())
        return a;
    a.lack = AddressLack::None;
    a.name = NullToStr(st.value(0));
    a.yubin = NullToStr(st.value(1));
    a.addr1 = NullToStr(st.value(2));
    a.addr2 = NullToStr(st.value(3));
    a.addr3 = NullToStr(st.value(4));
    a.katagaki = NullToStr(st.value(5));
    return a;
}

QString GetRosterCityPart(int32_t kaiinNo)
{
    // Takes the first registration in engine order, under any branch and whatever its DelFlag. A
    // Null Addr1 goes on as NullToStr's text.
    const auto addr = FirstValue(QStringLiteral("SELECT Addr1 FROM KaiinKaihi WHERE KaiinNo = ?"), {Value::lng(kaiinNo)});
    if (!addr)
        return kBlank;
    return CityPartOfAddress(NullToStr(*addr));
}

QString CityPartOfAddress(const QString &addr1)
{
    QString s = addr1;
    const QChar ken(u'県'), shi(u'市'), ku(u'区'), gun(u'郡');

    // Prefecture: dropped only when no city, ward or county mark stands before "県".
    int k = pos(s, ken), c = pos(s, shi), w = pos(s, ku), g = pos(s, gun);
    // True only for a mark that exists and stands to the left of "県".
    auto before = [k](int p) { return p > 0 && p < k; };
    // "愛知県名古屋市中区栄": 県 is at 3, 市 at 7 and 区 at 9, with none before 県, so s becomes "名古屋市中区栄".
    // mid(k) drops everything through 県.
    if (k > 0 && !before(c) && !before(w) && !before(g))
        s = s.mid(k);

    // City: a "市" after the county mark is part of a town name.
    c = pos(s, shi), w = pos(s, ku), g = pos(s, gun);
    // A "市" after "郡", as in "桑名郡X市町", is treated as absent.
    if (g > 0 && c > g)
        c = 0;
    // "豊橋市駅前大通" has 市 at 3 and no ward or county mark, so the answer is "豊橋市".
    if (c > 0 && w == 0 && g == 0)
        return s.left(c);
    // A city followed by a ward keeps only the text after "市": "名古屋市中区栄" becomes "中区栄", and the
    // ward test below then gives "中区".
    if (c > 0)
        s = s.mid(c);

    // Ward or county.
    w = pos(s, ku), g = pos(s, gun);
    if (w > 0 && g == 0)
        return s.left(w);
    // A county wins even when a ward mark also remains: "桑名郡木曽岬町" gives "桑名郡".
    if (g > 0)
        return s.left(g);
    // With no mark left the remaining text is returned whole, so an empty Addr1 gives "".
    return s;
}

// ---- lists of names ----------------------------------------------------

QString GetEtcSikakuNames(int32_t kaiinNo)
{
    // Only qualifications with a matching EtcSikaku code appear, because of the INNER JOIN.
    return joinedNames(QStringLiteral("SELECT EtcSikakuData.EtcSikakuCode, EtcSikaku.Namae"
                                      " FROM EtcSikakuData INNER JOIN EtcSikaku ON EtcSikakuData.EtcSikakuCode = EtcSikaku.Code"
                                      " WHERE EtcSikakuData.KaiinNo = ? ORDER BY EtcSikakuData.EtcSikakuCode"),
                       kaiinNo);
}

QString GetBukaiNames(int32_t kaiinNo)
{
    return joinedNames(QStringLiteral("SELECT BukaiData.BukaiCode, Bukai.Namae"
                                      " FROM BukaiData INNER JOIN Bukai ON BukaiData.BukaiCode = Bukai.Code"
                                      " WHERE BukaiData.KaiinNo = ? ORDER BY BukaiData.BukaiCode"),
                       kaiinNo);
}

// ---- codes and flags ---------------------------------------------------

Value GetKaiinSibuCode(int32_t kaiinNo)
{
    // Kaiin.SibuCode as stored; Null and no row both give Integer 0.
    return NumberOrZero(QStringLiteral("SELECT SibuCode FROM Kaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)});
}

Value GetRosterSibuCode(int32_t kaiinNo)
{
    // Uses the first registration the engine delivers when the member has several branches.
    return NumberOrZero(QStringLiteral("SELECT SibuCode FROM KaiinKaihi WHERE KaiinNo = ?"), {Value::lng(kaiinNo)});
}

Value GetSendFlag(const QString &kaiinNoText)
{
    return NumberOrZero(QStringLiteral("SELECT SendFlag FROM Kaiin WHERE KaiinNo = ?"), {memberNoParam(kaiinNoText)});
}

Value GetKojinFlag(int32_t kaiinNo)
{
    return NumberOrZero(QStringLiteral("SELECT Kojin FROM Kaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)});
}

Value GetHojinFlag(int32_t kaiinNo)
{
    return NumberOrZero(QStringLiteral("SELECT Hojin FROM Kaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)});
}

Value GetPrtFlag(const QString &kaiinNoText)
{
    return NumberOrZero(QStringLiteral("SELECT PrtFlag FROM Kaiin WHERE KaiinNo = ?"), {memberNoParam(kaiinNoText)});
}

Value GetRosterDelFlag(int32_t kaiinNo)
{
    // A Null DelFlag and a missing registration both read as 0, the same as a live registration.
    return NumberOrZero(QStringLiteral("SELECT DelFlag FROM KaiinKaihi WHERE KaiinNo = ?"), {Value::lng(kaiinNo)});
}

// ---- dated history -----------------------------------------------------
// Dates are stored as ISO text, so a descending order by the date column is
// chronological; Null sorts after every date in descending order, so the
// latest dated row comes first.

static QString hojoSechiBi(int32_t hojoCode, int eda)
{
    // Eda is bound as a 16-bit Integer; the answer is the SechiBi text of that branch row, or "".
    return TextOrEmpty(QStringLiteral("SELECT SechiBi FROM HojoSechiData WHERE Code = ? AND Eda = ?"),
                       {Value::lng(hojoCode), Value::integer(int16_t(eda))});
}

QString GetHojoSechiBi1(int32_t hojoCode) { return hojoSechiBi(hojoCode, 1); }
QString GetHojoSechiBi2(int32_t hojoCode) { return hojoSechiBi(hojoCode, 2); }

QString GetLastHojoHenkouBi(int32_t hojoCode)
{
    // The descending order puts the latest dated row first, and TextOrEmpty keeps only that row.
    return TextOrEmpty(QStringLiteral("SELECT HenkouBi FROM HojoHenkouData WHERE Code = ? ORDER BY HenkouBi DESC"),
                       {Value::lng(hojoCode)});
}

QString GetHojoKosinBi(int32_t hojoCode)
{
    return TextOrEmpty(QStringLiteral("SELECT KosinBi FROM HojoKosinData WHERE Code = ? AND Eda = 1"), {Value::lng(hojoCode)});
}

QString GetLastKaiinHenkou(const QString &kaiinNoText)
{
    // Same latest-first rule as the assistant change date, keyed by the text member number.
    return TextOrEmpty(QStringLiteral("SELECT HenkouBi FROM KaiinHenkouData WHERE KaiinNo = ? ORDER BY HenkouBi DESC"),
                       {memberNoParam(kaiinNoText)});
}

bool HasKaiinHaigyou(const QString &kaiinNoText)
{
    // MAX without GROUP BY always yields one row, Null when the member has no dated row, so the
    // answer rests on the text being non-empty.
    const auto v = FirstValue(QStringLiteral("SELECT MAX(HaigyouBi) AS MaxHaigyouBi FROM KaiinHaigyouData WHERE KaiinNo = ?"),
                              {memberNoParam(kaiinNoText)});
    return v && !NullToStr(*v).isEmpty();
}

// ---- posts and sections ------------------------------------------------

namespace {

// A date value is used as it is and text is parsed with TextToDateTime. Any other value, Null
// included, gives nullopt.
std::optional<QDateTime> asDateTime(const Value &v)
{
    if (v.isDate())
        return v.toDateTime();
    if (v.isText())
        if (const auto d = TextToDateTime(v.toString()))
            return d->toDateTime();
    return std::nullopt;
}

} // namespace

bool IsInOffice(const QString &kind, int32_t kaiinNo, int16_t code, const QDate &onDate)
{
    if (kind == QLatin1String("Yakuin")) {
        // Terms are compared at 00:00 of onDate, so a start stored with a later time on that same
        // day does not yet count.
        const QDateTime on(onDate, QTime(0, 0));
        Statement st(db(), QStringLiteral("SELECT stKikan, edKikan FROM YakuinData"
                                          " WHERE KaiinNo = ? AND YakuinCode = ? ORDER BY edKikan DESC"),
                     {Value::lng(kaiinNo), Value::integer(code)});
        // Every branch either returns true or moves to the next row, so the answer is whether any
        // term matches. The order only decides which row answers first.
        while (st.next()) {
            const Value start = st.value(0), end = st.value(1);
            const auto from = asDateTime(start);
            // A start that IsUsableDate refuses, or that does not read as a date, makes the post
            // held on any date.
            if (!IsUsableDate(start) || !from)
                return true;
            const auto to = asDateTime(end);
            if (!IsUsableDate(end) || !to) {
                // An open term is held from its start on; otherwise the next row is tried.
                if (on >= *from)
                    return true;
                continue;
            }
            // Both ends are inclusive. For a term from 2023/04/01 to 2024/03/31 00:00, onDate
            // 2024/03/31 is inside.
            if (*from <= on && on <= *to)
                return true;
        }
        return false;
    }
    if (kind == QLatin1String("Bukai"))
        return FirstValue(QStringLiteral("SELECT BukaiCode FROM BukaiData WHERE KaiinNo = ? AND BukaiCode = ?"),
                          {Value::lng(kaiinNo), Value::integer(code)})
            .has_value();
    // The comparison is case-sensitive, so "yakuin" lands here and gives false.
    return false;
}

} // namespace kr
