/*
 * Turns deposits into dues payments: it lists the due months shown beside a member's open
 * deposits, narrows the open deposits listed, fills the work table of checked deposits and posts a
 * plan. ListTransferMonths runs one query per member, with one due column per month cell, and
 * reads each fiscal year's rate only once. PostTransfer needs a plan whose outcome is Ready. It
 * runs SavePayments and then UseDeposit for each deposit used, all inside one Transaction. Any
 * refusal returns before the commit, so nothing of the posting is kept.
 */
#include "hurikae.h"

#include "dues/payments/queries/payments.h"
#include "dues/register/queries/calendar.h"
#include "dues/register/queries/rates.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"

#include <map>
#include <set>

namespace kr::dues {

std::vector<DueMonth> ListTransferMonths(Database &db, DepositKind kind, const std::vector<int32_t> &members,
                                         bool aprilOnly)
{
    const Calendar calendar = CalendarOfDeposit(kind);
    const bool federation = kind == DepositKind::Federation;
    std::map<int, Currency> rates;
    // Reads each fiscal year's rates once per call and keeps them in `rates`. A year for which
    // ReadRates finds nothing is cached as a default Currency, which the loop below treats as no
    // rate.
    auto rateOf = [&](int nendo) {
        auto it = rates.find(nendo);
        if (it == rates.end()) {
            const auto r = ReadRates(db, nendo);
            Currency c;
            if (r)
                c = federation ? r->renmei : r->kaihi;
            it = rates.emplace(nendo, c).first;
        }
        return it->second;
    };
    // Whether each month is due by the rule of the dues code, in the query;
    // the rows of a deleted registration owe nothing.
    const int last = aprilOnly ? 1 : kCellCount;
    QString due;
    for (int i = 0; i < last; ++i)
        due += QStringLiteral(", ") + DueMonthSql(calendar, QStringLiteral("C"), i);
    // Columns are 0 Nendo, 1 SibuCode, then from 2 on the due flag of each cell in order. The
    // federation condition keeps members with any Renmei 1 registration.
    const QString sql = QStringLiteral("SELECT C.Nendo, C.SibuCode") + due + QStringLiteral(" FROM ")
        + CalendarTable(calendar) + QStringLiteral(" AS C WHERE C.KaiinNo = ? AND ")
        + RowNotDeletedSql(QStringLiteral("C"))
        + (federation ? QStringLiteral(" AND EXISTS (SELECT 1 FROM KaiinKaihi R WHERE R.KaiinNo = C.KaiinNo"
                                       " AND R.Renmei = 1)")
                      : QString())
        + QStringLiteral(" ORDER BY C.Nendo, C.SibuCode");
    std::vector<DueMonth> out;
    // The same SQL runs once per member, so the output follows the order of `members`; a member
    // given twice gives their months twice.
    for (const int32_t no : members) {
        Statement st(db, sql, {Value(no)});
        while (st.next()) {
            const int nendo = int(NullToZero(st.value(0)).toInt64());
            const Currency rate = rateOf(nendo);
            // A rate of 0 or less drops the whole calendar row, whatever its cells say.
            if (rate <= Currency())
                continue;
            const auto sibu = int16_t(NullToZero(st.value(1)).toInt64());
            for (int i = 0; i < last; ++i) {
                // A flag of 0 means the month is not due. CellYearMonth is split by /100 and %100,
                // so 200705 gives year 2007, month 5.
                if (st.value(2 + i).toInt64() == 0)
                    continue;
                const int ym = CellYearMonth(nendo, i);
                out.push_back({no, nendo, sibu, ym / 100, ym % 100, rate});
            }
        }
    }
    return out;
}

std::vector<Deposit> ListTransferDeposits(Database &db, DepositKind kind, const DepositFilter &filter, bool withZero)
{
    // Filtering is done in memory after ListOpenDeposits, so that list's order is kept.
    auto all = ListOpenDeposits(db, kind, filter);
    if (withZero)
        return all;
    std::vector<Deposit> out;
    for (auto &d : all)
        if (d.gaku != Currency())
            out.push_back(std::move(d));
    return out;
}

void FillTransferWorkTable(Database &db, const std::vector<TransferDeposit> &deposits)
{
    // A few rows of the connection's own table: no write lock on the shared
    // file is taken, so another workstation's save does not hold "←" up.
    db.exec(QStringLiteral("DELETE FROM TempAzukari"));
    // `seen` keeps a deposit checked on two rows from being inserted twice; unchecked deposits are
    // left out.
    std::set<int32_t> seen;
    for (const auto &d : deposits)
        if (d.checked && seen.insert(d.code).second)
            db.exec(QStringLiteral("INSERT INTO TempAzukari (KaiinNo, Gaku) VALUES (?, ?)"),
                    {Value(d.kaiinNo), Value(d.gaku)});
}

TransferPostResult PostTransfer(Database &db, DepositKind kind, const TransferPlan &plan)
{
    TransferPostResult res;
    // A plan that is not Ready is an error, not an outcome: the throw comes before any transaction
    // opens.
    if (plan.outcome != TransferPlan::Outcome::Ready)
        throw DbError(dberr::General, QStringLiteral("refused transfer plan"));
    const Calendar calendar = CalendarOfDeposit(kind);
    Transaction tx(db);
    std::vector<PaymentSaveRow> rows;
    rows.reserve(plan.payments.size());
    for (const auto &p : plan.payments) {
        PaymentSaveRow s;
        s.isNew = true;
        s.kaiinNo = p.kaiinNo;
        s.sibuCode = p.sibuCode;
        // Each planned payment becomes a new row of the payment save, its date written unpadded as
        // year/month/day, e.g. 2007/4/1.
        s.yearMonth = YearMonthOfNenGetu(p.nenGetu);
        s.date = QStringLiteral("%1/%2/%3").arg(p.date.year()).arg(p.date.month()).arg(p.date.day());
        s.gaku = p.gaku;
        rows.push_back(s);
    }
    const PaymentSaveResult saved = SavePayments(db, calendar, rows);
    // saved.badRow indexes `rows`, which were built one per plan payment in the same order, so it
    // maps back to that plan payment's screen row.
    if (saved.outcome == PaymentSaveResult::Outcome::AlreadyPaid
        || saved.outcome == PaymentSaveResult::Outcome::NotDue) {
        res.outcome = saved.outcome == PaymentSaveResult::Outcome::AlreadyPaid
            ? TransferPostResult::Outcome::AlreadyPaid
            : TransferPostResult::Outcome::NotDue;
        res.row = plan.payments[size_t(saved.badRow)].row;
        res.kaiinNo = saved.kaiinNo;
        res.nenGetu = saved.nenGetu;
        return res;   // rolled back: no payment, no deposit touched
    }
    // Any other outcome, or fewer payments added than planned, throws, and the transaction is
    // never committed.
    if (saved.outcome != PaymentSaveResult::Outcome::Saved || saved.added != int(rows.size()))
        throw DbError(dberr::General, QStringLiteral("transfer payments not stored"));
    // Deposits are touched only after every payment is stored. The first deposit no longer open
    // with its planned amount stops the posting and returns its row.
    for (const auto &u : plan.uses) {
        if (!UseDeposit(db, kind, u.code, u.gaku, u.used, plan.transferDate)) {
            res.outcome = TransferPostResult::Outcome::DepositChanged;
            res.row = u.row;
            return res;   // rolled back with the payments
        }
    }
    // Commits only when every payment and every deposit use succeeded; codes then hold one new
    // payment Code per planned payment.
    tx.commit();
    res.codes = saved.codes;
    return res;
}

} // namespace kr::dues
