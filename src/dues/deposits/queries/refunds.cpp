/*
 * Lists payment or deposit rows for the refund screen and posts its refund and cancel marks.
 * ListRefundRows builds one query and collects its parameters in the order their placeholders
 * stand in the SQL. PostRefunds works in one Transaction. It first reads and compares every row
 * with an action, then writes refunds before cancels, and keeps the month in the member's dues
 * calendar in step. Every refusal returns before the commit, so nothing of the posting is stored.
 */
#include "refunds.h"

#include "deposits.h"

#include "dues/register/queries/calendar.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"

namespace kr::dues {

namespace {

// A LIKE pattern that finds the text anywhere, its wildcards taken as themselves.
QString containsPattern(const QString &text)
{
    // Puts a backslash before each %, _ and backslash, to match ESCAPE '\\' in the query: "10%"
    // becomes "%10\%%".
    QString s;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            s += QLatin1Char('\\');
        s += c;
    }
    return QLatin1Char('%') + s + QLatin1Char('%');
}

QString dateText(const Value &v)
{
    // A Null date gives "" (no date or not refunded); any other date is shown as yyyy/MM/dd.
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
}

Calendar calendarOf(RefundSource source)
{
    // Renmei and both deposit sources give the federation calendar. PostRefunds calls this only
    // where marksMonth holds, which is never for a deposit.
    return source == RefundSource::Nyukin ? Calendar::Association : Calendar::Federation;
}

void markMonth(Database &db, RefundSource source, int32_t kaiinNo, int32_t nenGetu, int16_t mark, int16_t sibu)
{
    // Nyukin marks the association calendar and every other source the federation one; it is only
    // reached for payments.
    if (source == RefundSource::Nyukin)
        SetNyukinMonth(db, kaiinNo, nenGetu, mark, sibu);
    else
        SetRenmeiMonth(db, kaiinNo, nenGetu, mark, sibu);
}

} // namespace

QString RefundTable(RefundSource source)
{
    switch (source) {
    case RefundSource::Nyukin: return QStringLiteral("Nyukin");
    case RefundSource::Renmei: return QStringLiteral("Renmei");
    case RefundSource::KaihiAzukari: return QStringLiteral("KaihiAzukari");
    case RefundSource::Azukari: return QStringLiteral("Azukari");
    }
    // Reached only for a value outside the enum, and gives an empty table name.
    return {};
}

bool IsDepositSource(RefundSource source)
{
    return source == RefundSource::KaihiAzukari || source == RefundSource::Azukari;
}

std::vector<RefundRow> ListRefundRows(Database &db, RefundSource source, const RefundFilter &filter)
{
    Params p;
    // The roster test accepts the row's own registration, or any registration of the member when
    // the row's SibuCode is 0 or Null. The branch and district filters are added inside this same
    // EXISTS, so they test that registration.
    QString roster = QStringLiteral(" AND EXISTS (SELECT 1 FROM KaiinKaihi R WHERE R.KaiinNo = T.KaiinNo"
                                    " AND (R.SibuCode = T.SibuCode OR COALESCE(T.SibuCode, 0) = 0)");
    if (source == RefundSource::Renmei)
        roster += QStringLiteral(" AND R.Renmei = 1");
    if (filter.sibuCode != 0) {
        roster += QStringLiteral(" AND R.SibuCode = ?");
        p.append(Value(int(filter.sibuCode)));
    }
    if (!filter.district.isEmpty()) {
        roster += QStringLiteral(" AND (R.Addr1 LIKE ? ESCAPE '\\' OR R.Addr2 LIKE ? ESCAPE '\\'"
                                 " OR R.Addr3 LIKE ? ESCAPE '\\')");
        const Value pat(containsPattern(filter.district));
        p << pat << pat << pat;
    }
    roster += QLatin1Char(')');
    QString where = QStringLiteral(" WHERE T.KaiinNo > 0");
    if (filter.kaiinNo != 0) {
        where += QStringLiteral(" AND T.KaiinNo = ?");
        // The member test stands before the roster in the SQL, so its parameter goes first: member
        // 12 with branch 3 binds 12, then 3.
        p.prepend(Value(filter.kaiinNo));   // stands before the roster's parameters
    }
    where += roster;
    // The date conditions follow the roster's in the SQL, so their parameters are collected apart
    // and appended last.
    Params tail;
    if (filter.from) {
        where += QStringLiteral(" AND T.Hizuke >= ?");
        tail.append(Value(*filter.from));
    }
    if (filter.to) {
        where += QStringLiteral(" AND T.Hizuke < ?");
        // The upper bound is the day after `to`, exclusive, so all of `to` counts: to 2007/3/31
        // gives Hizuke < 2007/4/1.
        tail.append(Value(filter.to->addDays(1)));
    }
    // Deposits used up by a transfer (FHizuke set) are left out; partly used ones stay listed.
    if (IsDepositSource(source))
        where += QStringLiteral(" AND T.FHizuke IS NULL");
    p << tail;
    // The inner join drops rows without a Kaiin row. The branch name is " " only when no Sibu row
    // matches the code.
    const QString sql =
        QStringLiteral("SELECT T.Code, T.KaiinNo, T.SibuCode, Kaiin.Namae, T.NenGetu, T.Hizuke, T.Gaku, T.HHizuke,"
                       " CASE WHEN Sibu.Code IS NULL THEN ' ' ELSE TRIM(COALESCE(Sibu.Namae, '')) END FROM ")
        + RefundTable(source)
        + QStringLiteral(" AS T INNER JOIN Kaiin ON Kaiin.KaiinNo = T.KaiinNo LEFT JOIN Sibu ON Sibu.Code = T.SibuCode")
        + where + QStringLiteral(" ORDER BY T.SibuCode, T.KaiinNo, T.NenGetu, T.Hizuke, T.Code");
    std::vector<RefundRow> rows;
    Statement st(db, sql, p);
    while (st.next()) {
        RefundRow r;
        r.code = int32_t(NullToZero(st.value(0)).toInt64());
        r.kaiinNo = int32_t(NullToZero(st.value(1)).toInt64());
        r.sibuCode = int16_t(NullToZero(st.value(2)).toInt64());
        r.namae = NullToStr(st.value(3));
        r.nenGetu = int32_t(NullToZero(st.value(4)).toInt64());
        r.hizuke = dateText(st.value(5));
        r.gaku = NullToZero(st.value(6)).toCurrency();
        r.refundDate = dateText(st.value(7));
        r.sibuName = st.value(8).toString();
        rows.push_back(std::move(r));
    }
    return rows;
}

RefundPostResult PostRefunds(Database &db, RefundSource source, const std::vector<RefundPostRow> &rows,
                             QDate refundDate)
{
    const QString t = RefundTable(source);
    const bool deposit = IsDepositSource(source);
    RefundPostResult res;
    res.written.assign(rows.size(), false);
    struct Target {
        int32_t kaiinNo = 0, nenGetu = 0;
        int16_t sibu = 0;
    };
    std::vector<Target> targets(rows.size());
    // All reads and writes share this transaction; each early return leaves it uncommitted.
    Transaction tx(db);
    // Every row is compared with what was listed before anything is written.
    for (size_t i = 0; i < rows.size(); ++i) {
        const RefundPostRow &r = rows[i];
        // Rows without an action or a stored Code are neither compared nor written, and their
        // written flag stays false.
        if (r.action == RefundAction::None || r.code <= 0)
            continue;
        const bool refund = r.action == RefundAction::Refund;
        // Columns are 0 KaiinNo, 1 SibuCode, 2 NenGetu, 3 HHizuke, 4 not transferred, 5 Gaku and 6
        // open. For payments, columns 4 and 6 are fixed at 1, so only deposits are tested by them.
        Statement st(db,
                     QStringLiteral("SELECT KaiinNo, SibuCode, NenGetu, HHizuke, ")
                         + (deposit ? QStringLiteral("FHizuke IS NULL, Gaku, ") + OpenDepositSql(QString())
                                    : QStringLiteral("1, Gaku, 1"))
                         + QStringLiteral(" FROM ") + t
                         + QStringLiteral(" WHERE Code = ?"),
                     {Value(r.code)});
        // A row deleted since it was listed refuses the posting with refusedGone.
        if (!st.next()) {
            res.refused = int(i);
            res.refusedGone = true;
            return res;
        }
        const Value refunded = st.value(3);
        // A refund needs the row still unrefunded, and a deposit also open with the listed amount.
        // A cancel needs the row refunded on the listed date when one is given, and a deposit also
        // not transferred.
        bool asListed = false;
        if (refund)
            // A deposit only while open with the listed amount.
            asListed = refunded.isNull()
                && (!deposit || (st.value(6).toInt64() != 0 && NullToZero(st.value(5)).toCurrency() == r.gaku));
        else
            // The refund of a deposit that a transfer has used is not cancelled.
            asListed = !refunded.isNull() && (!r.listedRefund.isValid() || refunded.toDate() == r.listedRefund)
                && (!deposit || st.value(4).toInt64() != 0);
        if (!asListed) {
            res.refused = int(i);
            return res;
        }
        // Keeps what the write pass needs; only rows with an action get an entry here.
        targets[i] = {int32_t(NullToZero(st.value(0)).toInt64()), int32_t(NullToZero(st.value(2)).toInt64()),
                      int16_t(NullToZero(st.value(1)).toInt64())};
    }
    // The refunds of the posting first: a month it frees may take back the
    // payment a cancel of the same posting makes live again.
    for (const RefundAction pass : {RefundAction::Refund, RefundAction::Cancel}) {
        // Runs twice over the rows, refunds on the first pass and cancels on the second, each in
        // row order.
        for (size_t i = 0; i < rows.size(); ++i) {
            const RefundPostRow &r = rows[i];
            if (r.action != pass || r.code <= 0)
                continue;
            const bool refund = pass == RefundAction::Refund;
            const Target &g = targets[i];
            const auto month = SplitNendoMonth(g.nenGetu);
            // Only a payment whose NenGetu has a month part (month not 0) touches the calendar;
            // deposits only get HHizuke written.
            const bool marksMonth = !deposit && month && month->month != 0;
            // A month is paid once: a refund is not cancelled while the
            // member holds another live payment of its month.
            if (!refund && marksMonth && MonthHoldsPayment(db, calendarOf(source), g.kaiinNo, g.nenGetu)) {
                // written is cleared because the earlier writes of this posting roll back with the
                // transaction.
                res.written.assign(rows.size(), false);
                res.refused = int(i);
                res.refusedPaid = true;
                res.kaiinNo = g.kaiinNo;
                res.nenGetu = g.nenGetu;
                return res;   // rolled back: nothing of the posting is stored
            }
            // A refund stores refundDate, a cancel stores Null.
            db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET HHizuke = ? WHERE Code = ?"),
                    {refund ? Value(refundDate) : Value(), Value(r.code)});
            res.written[i] = true;
            if (!marksMonth)
                continue;
            if (refund) {
                // Counts the unrefunded payments left of the same member, branch and month, with
                // the row just written already refunded. With two payments of the month, refunding
                // one leaves 1, so the month is left as it was.
                const auto left = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t
                                                + QStringLiteral(" WHERE KaiinNo = ? AND SibuCode = ? AND NenGetu = ?"
                                                                 " AND HHizuke IS NULL"),
                                            {Value(g.kaiinNo), Value(int(g.sibu)), Value(g.nenGetu)});
                if (left.toInt64() == 0)
                    markMonth(db, source, g.kaiinNo, g.nenGetu, kNotDue, g.sibu);
            } else {
                // A cancelled refund marks its month paid again under the row's branch. The check
                // above has already refused a month that still holds another live payment.
                markMonth(db, source, g.kaiinNo, g.nenGetu, kPaid, g.sibu);
            }
        }
    }
    tx.commit();
    return res;
}

} // namespace kr::dues
