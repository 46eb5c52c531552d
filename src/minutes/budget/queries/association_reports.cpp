/*
 * Reads minutes records and member counts for the association's reports. Both meeting queries
 * build SQL on the shared column list and the settlement-window clause, binding their values in
 * the order the placeholders appear. readMeetings maps each row by column position, then fetches
 * each record's attendees and agenda. HeldMeetings also gathers the names of each record's
 * classes. CountMemberMovement runs one aggregate over members and their closures for a fiscal
 * year running from April 1 to March 31.
 */
#include "association_reports.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/lookups/codes.h"
#include "shared/lookups/rates_minutes_budget.h"
#include "shared/settings.h"
#include "shared/text/convert.h"

namespace kr::budget {

namespace {

// Dates are bound as ISO day text, the form the SQL compares against the first ten characters of
// stored dates.
Value dayText(const QDate &d)
{
    return Value::text(d.toString(Qt::ISODate));
}

int16_t code16(const Value &v)
{
    // A null code reads as 0, and readMeetings adds no name for a 0 code.
    return int16_t(NullToZero(v).toInt64());
}

// Settlement dates are compared as day texts: a stored time of day does not
// move a record out of its last day.
const char *const kSettledWithin = " AND Gijiroku.Hizuke IS NOT NULL"
                                   " AND substr(Gijiroku.Hizuke, 1, 10) >= ?"
                                   " AND substr(Gijiroku.Hizuke, 1, 10) <= ?"
                                   " AND Gijiroku.Gidai1 <> ?";

// These fifteen columns are read by position in readMeetings, so their order must match the
// indexes used there.
const char *const kColumns = "SELECT Code, sHizuke, eHizuke, Jikan, Fun, Gidai1, Gidai2, Basyo, Tekiyo,"
                             " KaigiCode, BuCode1, BuCode2, BukaiCode1, BukaiCode2, IinCode FROM Gijiroku";

QStringList agendaOf(int32_t code)
{
    QStringList items;
    // Agenda items come in Eda order.
    Statement st(db(), QStringLiteral("SELECT Gian FROM GijirokuGian WHERE Code = ? ORDER BY Eda"), {Value::lng(code)});
    while (st.next())
        items << NullToStr(st.value(0));
    return items;
}

QList<MeetingRecord> readMeetings(const QString &sql, const Params &params, bool withNames)
{
    QList<MeetingRecord> out;
    Statement st(db(), sql, params);
    while (st.next()) {
        MeetingRecord m;
        m.code = int32_t(NullToZero(st.value(0)).toInt64());
        // The raw start and end texts are kept. start is set only when the column is not null and
        // TextToDate accepts it; otherwise it stays a default QDate.
        m.startText = NullToStr(st.value(1));
        m.endText = NullToStr(st.value(2));
        if (!st.value(1).isNull())
            if (const auto d = TextToDate(m.startText))
                m.start = *d;
        m.jikan = int(NullToZero(st.value(3)).toInt64());
        m.fun = int(NullToZero(st.value(4)).toInt64());
        m.gidai1 = NullToStr(st.value(5));
        m.gidai2 = NullToStr(st.value(6));
        m.basyo = NullToStr(st.value(7));
        m.tekiyo = StripLineBreaks(NullToStr(st.value(8)));
        m.kaigi = code16(st.value(9));
        m.bu1 = code16(st.value(10));
        m.bu2 = code16(st.value(11));
        m.bukai1 = code16(st.value(12));
        m.bukai2 = code16(st.value(13));
        m.iin = code16(st.value(14));
        out << m;
    }
    // Attendees, agenda and names are fetched only after every row is read, with further queries
    // for each record.
    for (MeetingRecord &m : out) {
        m.attendees = GetAttendeeText(m.code);
        m.agenda = agendaOf(m.code);
        if (!withNames)
            continue;
        // For each non-zero code, names are appended in this order with no separator added here;
        // bu and bukai can contribute two names each.
        const std::pair<int16_t, const char *> named[] = {{m.kaigi, "Kaigi"}, {m.bu1, "Bu"},       {m.bu2, "Bu"},
                                                          {m.bukai1, "Bukai"}, {m.bukai2, "Bukai"}, {m.iin, "Iin"}};
        for (const auto &[c, table] : named)
            if (c != 0)
                m.classNames += GetNamaeByCode(QString::fromLatin1(table), c);
    }
    return out;
}

} // namespace

QString MeetingRecord::timeText() const
{
    // For example, jikan 9 and fun 5 give "09:05". The field width pads but never cuts, so 100
    // shows in full.
    return QStringLiteral("%1:%2").arg(jikan, 2, 10, QLatin1Char('0')).arg(fun, 2, 10, QLatin1Char('0'));
}

QList<MeetingRecord> AffairsMeetings(const QDate &from, const QDate &to, int32_t code)
{
    // The window clause follows DelFlag directly, so its three values are bound first; the record
    // code, when asked for, follows them.
    QString sql = QLatin1String(kColumns) + QStringLiteral(" WHERE Gijiroku.DelFlag = 0") + QLatin1String(kSettledWithin);
    Params params{dayText(from), dayText(to), Value::text(QStringLiteral("経費"))};
    // A code of 0 returns every settled record in the window.
    if (code != 0) {
        sql += QStringLiteral(" AND Gijiroku.Code = ?");
        params << Value::lng(code);
    }
    sql += QStringLiteral(" ORDER BY substr(Gijiroku.Hizuke, 1, 10), Gijiroku.Jikan, Gijiroku.Fun, Gijiroku.Code");
    return readMeetings(sql, params, false);
}

QList<MeetingRecord> HeldMeetings(const QDate &from, const QDate &to, const MeetingFilter &filter)
{
    // Only records with at least one non-zero class code take part.
    QString sql = QLatin1String(kColumns)
        + QStringLiteral(" WHERE Gijiroku.DelFlag = 0"
                         " AND (KaigiCode <> 0 OR BuCode1 <> 0 OR BuCode2 <> 0 OR BukaiCode1 <> 0"
                         " OR BukaiCode2 <> 0 OR IinCode <> 0)");
    Params params;
    if (filter.kaigi != 0) {
        sql += QStringLiteral(" AND Gijiroku.KaigiCode = ?");
        params << Value::integer(int16_t(filter.kaigi));
    }
    if (filter.bu != 0) {
        // A department or section filter matches either of its two slots, so its value is bound
        // twice.
        sql += QStringLiteral(" AND (Gijiroku.BuCode1 = ? OR Gijiroku.BuCode2 = ?)");
        params << Value::integer(int16_t(filter.bu)) << Value::integer(int16_t(filter.bu));
    }
    if (filter.bukai != 0) {
        sql += QStringLiteral(" AND (Gijiroku.BukaiCode1 = ? OR Gijiroku.BukaiCode2 = ?)");
        params << Value::integer(int16_t(filter.bukai)) << Value::integer(int16_t(filter.bukai));
    }
    if (filter.iin != 0) {
        sql += QStringLiteral(" AND Gijiroku.IinCode = ?");
        params << Value::integer(int16_t(filter.iin));
    }
    // The window clause comes after the filters, so its three values are bound after theirs.
    sql += QLatin1String(kSettledWithin);
    params << dayText(from) << dayText(to) << Value::text(QStringLiteral("経費"));
    sql += QStringLiteral(" ORDER BY Gijiroku.KaigiCode, Gijiroku.BuCode1, Gijiroku.BuCode2, Gijiroku.BukaiCode1,"
                          " Gijiroku.BukaiCode2, Gijiroku.sHizuke, Gijiroku.Jikan, Gijiroku.Fun, Gijiroku.Code");
    return readMeetings(sql, params, true);
}

MemberMovement CountMemberMovement(int nendo)
{
    // The fiscal year runs from April 1 of nendo to March 31 of the following year.
    const QDate start(nendo, 4, 1);
    const QDate end(nendo + 1, 3, 31);
    // Per live member with an admission date: the admission day and the day
    // its latest closure takes effect ("0000-00-00" for a closure without a
    // date: closed on every day), and the reason of that latest closure when
    // it falls within the year.
    const QString sql = QStringLiteral(
        "WITH closed AS ("
        "  SELECT KaiinNo,"
        "         CASE WHEN SUM(CASE WHEN HaigyouBi IS NULL OR TRIM(HaigyouBi) = '' THEN 1 ELSE 0 END) > 0"
        "              THEN '0000-00-00' ELSE MAX(substr(HaigyouBi, 1, 10)) END AS Day"
        "  FROM KaiinHaigyouData GROUP BY KaiinNo),"
        " m AS ("
        "  SELECT k.KaiinNo, substr(k.NyukaiBi, 1, 10) AS Adm, COALESCE(k.EditFlag = 1, 0) AS Transfer, c.Day AS Closed"
        "  FROM Kaiin k LEFT JOIN closed c ON c.KaiinNo = k.KaiinNo"
        "  WHERE (k.DelFlag = 0 OR k.DelFlag IS NULL) AND k.NyukaiBi IS NOT NULL AND TRIM(k.NyukaiBi) <> ''),"
        " r AS ("
        "  SELECT m.*, CASE WHEN m.Adm <= ?3 AND m.Closed >= ?2 AND m.Closed <= ?3 THEN"
        "      COALESCE((SELECT h.Riyuu FROM KaiinHaigyouData h WHERE h.KaiinNo = m.KaiinNo"
        "                ORDER BY substr(h.HaigyouBi, 1, 10) DESC, h.Eda DESC LIMIT 1), '') END AS Reason"
        "  FROM m)"
        " SELECT"
        "  TOTAL(Adm <= ?1 AND (Closed IS NULL OR Closed > ?1)),"
        "  TOTAL(Adm >= ?2 AND Adm <= ?3 AND (Closed IS NULL OR Closed >= ?2) AND Transfer = 0),"
        "  TOTAL(Adm >= ?2 AND Adm <= ?3 AND (Closed IS NULL OR Closed >= ?2) AND Transfer = 1),"
        "  TOTAL(Reason IS NOT NULL AND instr(Reason, ?4) = 0 AND instr(Reason, ?5) = 0),"
        "  TOTAL(Reason IS NOT NULL AND instr(Reason, ?4) = 0 AND instr(Reason, ?5) > 0),"
        "  TOTAL(Reason IS NOT NULL AND instr(Reason, ?4) > 0),"
        "  TOTAL(Adm <= ?3 AND (Closed IS NULL OR Closed > ?3))"
        " FROM r");
    // ?1 is the day before the year, ?2 and ?3 its first and last days, and ?4 and ?5 the reason
    // words tested with instr. In order, the columns count: members on ?1; admissions in the year
    // not closed before it, without and with EditFlag 1; closures in the year whose latest reason
    // has neither word, has ?5 but not ?4, or has ?4; and members at the year's end. A
    // '0000-00-00' closure is below every day, so it counts neither as present nor as closing in
    // the year. A null reason becomes '' and falls in the first closure group.
    Statement st(db(), sql,
                 {dayText(start.addDays(-1)), dayText(start), dayText(end), Value::text(QStringLiteral("死亡")),
                  Value::text(QStringLiteral("転出"))});
    MemberMovement mv;
    if (st.next()) {
        // TOTAL yields a real, 0.0 over no rows, so each count is read as a double and truncated.
        // MemberMovement keeps its defaults only when no row comes back.
        const auto n = [&](int i) { return int(st.value(i).toDouble()); };
        mv = MemberMovement{n(0), n(1), n(2), n(3), n(4), n(5), n(6)};
    }
    return mv;
}

} // namespace kr::budget
