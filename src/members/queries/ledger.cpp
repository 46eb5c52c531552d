/*
 * Collects one member's ledger sheet as cell addresses with texts, in the order they are written.
 * Small lambdas read the current Kaiin row as trimmed text, formatted date or number, and put
 * appends a cell. Officer posts, secondary offices and the latest entry of each member history
 * kind follow, each from its own query. A source with no row just leaves its cells out. Nothing is
 * written to the database.
 */
#include "ledger.h"

#include "histories.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/lookups/codes.h"
#include "shared/lookups/members.h"
#include "shared/text/convert.h"

namespace kr::members {

namespace {

QString dateText(const Value &v)
{
    // Unreadable or Null text gives "", and the cell is still appended, empty.
    const QString t = NullToStr(v);
    const auto d = TextToDate(t);
    return d ? d->toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString dateText(const std::optional<QDate> &d)
{
    return d ? d->toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString postal(const Value &v)
{
    // Example: " 123-4567 " gives "〒123-4567"; a blank code gives "" with no mark.
    const QString t = TrimBlanks(NullToStr(v));
    return t.isEmpty() ? QString() : QStringLiteral("〒") + t;
}

} // namespace

std::optional<QList<LedgerCell>> MemberLedgerCells(Database &db, int32_t n)
{
    if (n == 0)
        return std::nullopt;
    Recordset rs(db, QStringLiteral("SELECT * FROM Kaiin WHERE KaiinNo=?"), {Value(n)});
    if (rs.eof())
        return std::nullopt;
    QList<LedgerCell> out;
    auto put = [&out](const char *cell, const QString &text) { out.append({QString::fromLatin1(cell), text}); };
    auto text = [&rs](const char *column) { return TrimBlanks(NullToStr(rs[QString::fromLatin1(column)])); };
    auto date = [&rs](const char *column) { return dateText(rs[QString::fromLatin1(column)]); };
    auto joined = [&](const char *a, const char *b, const char *c) { return text(a) + text(b) + text(c); };
    auto number = [&rs](const char *column) { return NullToZero(rs[QString::fromLatin1(column)]).toInt64(); };

    put("B3", text("KanriNo"));
    put("B4", QString::number(number("KaiinNo")));
    put("B5", text("Kana"));
    put("B6", text("Namae"));
    // A Sex other than 1 or 2 leaves B7 out.
    if (number("Sex") == 1)
        put("B7", QStringLiteral("男"));
    else if (number("Sex") == 2)
        put("B7", QStringLiteral("女"));
    put("B8", GetNamaeByCode(QStringLiteral("Sibu"), int32_t(number("SibuCode"))));
    if (number("Kojin") == 1)
        put("B9", QStringLiteral("個人"));
    if (number("Hojin") == 1)
        put("B9", QStringLiteral("法人"));   // written after, so it replaces 個人
    put("B10", date("NyukaiBi"));
    put("D10", date("TorokuBi"));
    put("F10", date("KosinBi"));
    put("H10", date("BirthDay"));
    put("B11", postal(rs[QStringLiteral("yubin")]));
    put("C11", joined("Addr1", "Addr2", "Addr3"));
    put("B12", text("Tel"));
    put("F12", text("Fax"));
    put("B13", postal(rs[QStringLiteral("oYubin")]));
    put("C13", joined("oAddr1", "oAddr2", "oAddr3"));
    put("B14", text("oTel"));
    put("F14", text("oFax"));
    put("B15", text("Url"));
    put("E15", text("EMAIL"));
    put("H15", text("Fnet"));
    put("B16", GetNamaeByCode(QStringLiteral("Sikaku"), int32_t(number("SikakuCode"))));
    put("B17", GetEtcSikakuNames(n));
    put("B18", GetBukaiNames(n));

    // The first eight officer posts by post code, two to a row.
    static const char *const posts[8][2] = {{"B22", "C22"}, {"E22", "F22"}, {"B23", "C23"}, {"E23", "F23"},
                                             {"B24", "C24"}, {"E24", "F24"}, {"B25", "C25"}, {"E25", "F25"}};
    // Sorted by post code, so the eight cells take the lowest codes; the INNER JOIN drops posts
    // whose code has no Yakuin row.
    Statement st(db,
                 QStringLiteral("SELECT y.Namae, d.stKikan, d.edKikan FROM YakuinData d "
                                "INNER JOIN Yakuin y ON d.YakuinCode = y.Code WHERE d.KaiinNo=? ORDER BY d.YakuinCode"),
                 {Value(n)});
    for (int i = 0; i < 8 && st.next(); ++i) {
        put(posts[i][0], TrimBlanks(NullToStr(st.value(0))));
        // Example: "2020/04/01～2022/03/31"; a missing end gives "2020/04/01～".
        put(posts[i][1], dateText(st.value(1)) + QStringLiteral("～") + dateText(st.value(2)));
    }

    put("B26", postal(rs[QStringLiteral("hYubin")]));
    put("C26", text("Honseki"));
    put("C27", text("MainNamae"));
    put("B28", postal(rs[QStringLiteral("MainYubin")]));
    put("C28", text("MainAddr"));
    // The Kaiin row is closed here; no lambda reading rs runs after this.
    rs.close();

    // The secondary offices 1 to 5 in rows 29 to 33.
    Recordset office(db, QStringLiteral("SELECT * FROM KaiinHonsekiData WHERE KaiinNo=?"), {Value(n)});
    // Only the first KaiinHonsekiData row is read. k 1 lands in row 29 and k 5 in row 33, with
    // empty texts appended as well.
    if (!office.eof()) {
        for (int k = 1; k <= 5; ++k) {
            const QString row = QString::number(28 + k);
            out.append({QStringLiteral("B") + row, postal(office[QStringLiteral("Yubin%1").arg(k)])});
            out.append({QStringLiteral("C") + row, TrimBlanks(NullToStr(office[QStringLiteral("Addr%1").arg(k)]))});
        }
    }
    office.close();

    // LatestHistory chooses by the latest first date; dates.value(0) gives nothing when the list
    // is shorter.
    if (const auto h = LatestHistory(db, HistoryKind::KaiinHenkou, n)) {
        put("B34", h->reason);
        put("H34", dateText(h->dates.value(0)));
    }
    if (const auto h = LatestHistory(db, HistoryKind::KaiinTorikesi, n)) {
        put("B35", dateText(h->dates.value(0)));
        put("B36", h->reason);
    }
    if (const auto h = LatestHistory(db, HistoryKind::KaiinHaigyou, n)) {
        put("B37", dateText(h->dates.value(0)));
        put("B38", h->reason);
    }
    if (const auto h = LatestHistory(db, HistoryKind::KaiinSyobun, n)) {
        put("B39", dateText(h->dates.value(0)));
        put("C39", dateText(h->dates.value(1)));
    }
    if (const auto h = LatestHistory(db, HistoryKind::KaiinSaihakou, n)) {
        put("B40", dateText(h->dates.value(0)));
        QString period = dateText(h->dates.value(1));
        // The end of the stop is shown only when stored: "2021/01/01～2021/06/30", otherwise just
        // the start.
        if (h->dates.value(2))
            period += QStringLiteral("～") + dateText(h->dates.value(2));
        put("D41", period);
    }
    return out;
}

} // namespace kr::members
