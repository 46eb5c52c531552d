/*
 * Implements the payment queries of the payment screens over each Calendar's month table and
 * payment table. The listings build their SQL from the filter through rosterClauses and price each
 * month through a RateCache that lives for one listing. CompleteCalendars reads the roster's
 * registrations and hands them to FillYearRows, so that ListDueMonths has year rows to list.
 * SavePayments first reads and cross-checks the grid rows. Then, in one transaction, it re-checks
 * each new month with standingOfMonth before inserting it and marking its cell paid. DeletePayment
 * removes a payment and sets its month due again or not due, depending on what other payments
 * remain.
 */
#include "payments.h"

#include "calendar_fill.h"

#include "dues/register/queries/calendar.h"
#include "dues/register/queries/rates.h"
#include "dues/register/rules/roster_rules.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"

#include <QHash>
#include <QStringList>

namespace kr::dues {

namespace {

const QString kDueMark = QStringLiteral("○");
const QString kPaidMark = QStringLiteral("済");

// The roster conditions of the filter, appended with their parameters.
QString rosterClauses(const PaymentFilter &f, Params &p)
{
    QString s;
    // Each condition appends its text and parameters together, in the same order, so the ? marks
    // line up with p. The district text is bound three times, once per address line.
    if (f.kaiinNo != 0) {
        s += QStringLiteral(" AND KaiinKaihi.KaiinNo = ?");
        p.append(Value(f.kaiinNo));
    }
    if (f.sibuCode != 0) {
        s += QStringLiteral(" AND KaiinKaihi.SibuCode = ?");
        p.append(Value(int(f.sibuCode)));
    }
    if (!f.district.isEmpty()) {
        s += QStringLiteral(" AND (InStr(KaiinKaihi.Addr1, ?) > 0 OR InStr(KaiinKaihi.Addr2, ?) > 0"
                            " OR InStr(KaiinKaihi.Addr3, ?) > 0)");
        p.append(Value(f.district));
        p.append(Value(f.district));
        p.append(Value(f.district));
    }
    return s;
}

// Monthly rates by fiscal year, read once per listing.
class RateCache {
public:
    RateCache(Database &db, Calendar calendar) : db_(db), calendar_(calendar) {}
    // Each fiscal year's rate is read once. An empty result is cached as well, so a year without a
    // rate row is not read again.
    Currency of(int nendo)
    {
        auto it = rates_.find(nendo);
        if (it != rates_.end())
            return *it;
        const auto r = ReadRates(db_, nendo);
        // The association takes the kaihi rate and every other calendar the renmei rate. With no
        // rate row the rate is an empty Currency.
        const Currency c = r ? (calendar_ == Calendar::Association ? r->kaihi : r->renmei) : Currency();
        rates_.insert(nendo, c);
        return c;
    }

private:
    Database &db_;
    Calendar calendar_;
    QHash<int, Currency> rates_;
};

QString sibuNameExpr()
{
    // GetNamaeByCode's reading: the trimmed name, one blank when the code has no row.
    return QStringLiteral("CASE WHEN Sibu.Code IS NULL THEN ' ' ELSE TRIM(COALESCE(Sibu.Namae, '')) END");
}

// Where a month stands for a new payment, as the write lock sees it.
enum class MonthStanding { Due, Paid, NotDue };

// A month the member holds a live payment of is paid, whatever its cell
// says (a month marked due again after it was paid, or paid under another
// branch before a move): the payments decide, not the calendar.
MonthStanding standingOfMonth(Database &db, Calendar calendar, int32_t kaiinNo, int32_t nenGetu, int16_t sibuCode)
{
    const auto at = SplitNendoMonth(nenGetu);
    // A NenGetu that does not split, or that has month 0, is NotDue, so a save refuses it rather
    // than adding a payment for no month.
    if (!at || at->month == 0)
        return MonthStanding::NotDue;
    // A live payment under any branch makes the month Paid before the cell is looked at.
    if (MonthHoldsPayment(db, calendar, kaiinNo, nenGetu))
        return MonthStanding::Paid;
    const int index = CellIndexOfMonth(at->month);
    // The registration's own year row decides next: cell due, cell paid, or any other value as not
    // due.
    if (const auto row = ReadYearRow(db, calendar, kaiinNo, at->nendo, sibuCode)) {
        switch ((*row)[size_t(index)]) {
        case kDue: return MonthStanding::Due;
        case kPaid: return MonthStanding::Paid;
        default: return MonthStanding::NotDue;
        }
    }
    // The payment adds the missing row with the months of the window due.
    const bool inWindow = RegistrationWindow(db, kaiinNo, sibuCode).contains(CellYearMonth(at->nendo, index));
    return inWindow ? MonthStanding::Due : MonthStanding::NotDue;
}

} // namespace

QList<int16_t> LivePaymentRegistrations(Database &db, int32_t kaiinNo, bool federationOnly)
{
    QList<int16_t> out;
    // Deleted registrations (DelFlag 1) are left out, and a Null branch reads as 0. The ORDER BY
    // makes the branch list stable.
    Statement st(db,
                 QStringLiteral("SELECT SibuCode FROM KaiinKaihi WHERE KaiinNo = ? AND (DelFlag = 0 OR DelFlag IS NULL)")
                     + (federationOnly ? QStringLiteral(" AND Renmei = 1") : QString())
                     + QStringLiteral(" ORDER BY SibuCode"),
                 {Value(kaiinNo)});
    while (st.next())
        out << int16_t(NullToZero(st.value(0)).toInt64());
    return out;
}

bool MemberNumberHeld(Database &db, int32_t kaiinNo)
{
    // ?1 is bound once and used in both EXISTS, so one value serves both tables. The scalar is 1
    // or 0.
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Kaiin WHERE KaiinNo = ?1)"
                                    " OR EXISTS (SELECT 1 FROM Nyukin WHERE KaiinNo = ?1)"),
                     {Value(kaiinNo)})
               .toInt()
           != 0;
}

QStringList BranchDistricts(Database &db, int16_t sibuCode)
{
    QStringList out;
    // GROUP BY gives each district once. Null is excluded in the query, and an empty text is
    // dropped after reading.
    Statement st(db,
                 QStringLiteral("SELECT KuSiGun FROM Chiku WHERE SibuCode = ? AND KuSiGun IS NOT NULL"
                                " GROUP BY KuSiGun ORDER BY KuSiGun"),
                 {Value(int(sibuCode))});
    while (st.next()) {
        const QString t = NullToStr(st.value(0));
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

Currency MonthlyRate(Database &db, Calendar calendar, const QString &yearMonth)
{
    // A year month that does not convert gives 0. Otherwise NenGetu / 100 is its fiscal year, e.g.
    // 202301 gives 2023.
    const auto ng = NenGetuOfYearMonth(yearMonth);
    if (!ng)
        return {};
    // A fresh RateCache serves this one month, so no rate is kept between calls.
    return RateCache(db, calendar).of(*ng / 100);
}

std::vector<PaymentRow> ListDueMonths(Database &db, Calendar calendar, const PaymentFilter &filter,
                                      const CollectionPeriod &period, const QString &paymentDate,
                                      DueListingOptions options)
{
    // Whether each month of the period is due, by the rule of the dues code
    // and in the query: a month holding a live payment (any branch) is not,
    // whatever its cell. The paid months of a calendar row are read once
    // (PaidBitsSql, MATERIALIZED), for a row with a due cell in the period.
    // ?1 and ?2 are the period's first and last month.
    const int months = options.aprilOnly ? 1 : kCellCount;
    // With aprilOnly only cell 0 of each row is tested and listed; otherwise all kCellCount cells
    // are.
    const QString c = QStringLiteral("C");
    QString cells, due;
    QStringList inPeriod;
    for (int i = 0; i < kCellCount; ++i)
        cells += QStringLiteral(", C.\"%1\"").arg(CellColumn(i));
    for (int i = 0; i < months; ++i) {
        // A month outside the period gives 0 and is skipped when rows are built. Inside the
        // period, DueMonthOfBitsSql decides from the cell and the paid bits.
        due += QStringLiteral(", (CASE WHEN %1 BETWEEN ?1 AND ?2 THEN %2 ELSE 0 END)")
                   .arg(CellYearMonthSql(c, i), DueMonthOfBitsSql(c, i, QStringLiteral("C.PaidBits")));
        // PaidBits is computed only for a row that has a cell of -1 inside the period. Every other
        // row takes 0 and skips the payment look-up.
        inPeriod << QStringLiteral("(C.\"%1\" IS -1 AND %2 BETWEEN ?1 AND ?2)")
                        .arg(CellColumn(i), CellYearMonthSql(c, i));
    }
    // The four period values take ?1 to ?4. The filter's plain ? marks that rosterClauses appends
    // come after them in p.
    Params p{Value(period.startYm), Value(period.endYm), Value(period.firstNendo), Value(period.lastNendo)};
    const QString sql = QStringLiteral("WITH listed AS MATERIALIZED (SELECT KaiinKaihi.KaiinNo AS KaiinNo,"
                                       " KaiinKaihi.SibuCode AS SibuCode, Kaiin.Namae AS Namae, ")
        + sibuNameExpr() + QStringLiteral(" AS SibuName, C.Nendo AS Nendo") + cells
        + QStringLiteral(", CASE WHEN ") + inPeriod.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN ")
        + PaidBitsSql(calendar, c, true) + QStringLiteral(" ELSE 0 END AS PaidBits")
        + QStringLiteral(" FROM (KaiinKaihi INNER JOIN Kaiin ON KaiinKaihi.KaiinNo = Kaiin.KaiinNo)")
        + QStringLiteral(" INNER JOIN ") + CalendarTable(calendar)
        + QStringLiteral(" AS C ON C.SibuCode = KaiinKaihi.SibuCode AND C.KaiinNo = KaiinKaihi.KaiinNo")
        + QStringLiteral(" LEFT JOIN Sibu ON Sibu.Code = KaiinKaihi.SibuCode")
        + QStringLiteral(" WHERE C.Nendo >= ?3 AND C.Nendo <= ?4")
        + QStringLiteral(" AND (KaiinKaihi.DelFlag = 0 OR KaiinKaihi.DelFlag IS NULL)") + rosterClauses(filter, p)
        + QStringLiteral(") SELECT C.KaiinNo, C.SibuCode, C.Namae, C.SibuName, C.Nendo") + due
        + QStringLiteral(" FROM listed AS C ORDER BY C.KaiinNo, C.Nendo, C.SibuCode");
    // One RateCache for the whole listing: each fiscal year's rate is read at most once, however
    // many rows share it.
    RateCache rates(db, calendar);
    std::vector<PaymentRow> rows;
    Statement st(db, sql, p);
    while (st.next()) {
        const int nendo = int(NullToZero(st.value(4)).toInt64());
        for (int i = 0; i < months; ++i) {
            const int ym = CellYearMonth(nendo, i);
            // Column 5 + i is cell i's due flag. 0 means not due or outside the period, and gives
            // no grid row.
            if (st.value(5 + i).toInt64() == 0)
                continue;
            PaymentRow r;
            r.mark = kDueMark;
            // The month is padded to two digits, so 202305 shows as 2023/05.
            r.yearMonth = QStringLiteral("%1/%2").arg(ym / 100).arg(ym % 100, 2, 10, QLatin1Char('0'));
            r.date = paymentDate;
            r.kaiinNo = int32_t(NullToZero(st.value(0)).toInt64());
            r.sibuCode = int16_t(NullToZero(st.value(1)).toInt64());
            r.namae = NullToStr(st.value(2));
            r.sibuName = st.value(3).toString();
            r.gaku = rates.of(nendo);
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

std::vector<PaymentRow> ListPayments(Database &db, Calendar calendar, const PaymentFilter &filter,
                                     const PaymentRange &range, bool calendarOrder)
{
    const QString t = PaymentTable(calendar);
    Params p;
    // Only unrefunded payments are listed: a set HHizuke leaves a row out. On each side, a date
    // bound takes the place of a NenGetu bound.
    QString where = QStringLiteral(" WHERE P.HHizuke IS NULL");
    if (range.from) {
        where += QStringLiteral(" AND P.Hizuke >= ?");
        p.append(Value(*range.from));
    } else if (range.nenGetuFrom) {
        where += QStringLiteral(" AND P.NenGetu >= ?");
        p.append(Value(*range.nenGetuFrom));
    }
    if (range.to) {
        // The whole last day, also for a stored time of day.
        where += QStringLiteral(" AND P.Hizuke < ?");
        // For example, to = 2024-03-31 binds 2024-04-01 with <, so a payment stored at 2024-03-31
        // 15:00 still matches.
        p.append(Value(range.to->addDays(1)));
    } else if (range.nenGetuTo) {
        where += QStringLiteral(" AND P.NenGetu <= ?");
        p.append(Value(*range.nenGetuTo));
    }
    if (filter.kaiinNo != 0) {
        where += QStringLiteral(" AND P.KaiinNo = ?");
        p.append(Value(filter.kaiinNo));
    }
    if (filter.sibuCode != 0) {
        where += QStringLiteral(" AND P.SibuCode = ?");
        p.append(Value(int(filter.sibuCode)));
    }
    if (!filter.district.isEmpty()) {
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM KaiinKaihi WHERE KaiinKaihi.KaiinNo = P.KaiinNo"
                                " AND (InStr(KaiinKaihi.Addr1, ?) > 0 OR InStr(KaiinKaihi.Addr2, ?) > 0"
                                " OR InStr(KaiinKaihi.Addr3, ?) > 0))");
        p << Value(filter.district) << Value(filter.district) << Value(filter.district);
    }
    // The calendar month of a NenGetu: January to March lie in the next year.
    const QString order = calendarOrder
        ? QStringLiteral(" ORDER BY P.SibuCode, P.KaiinNo,"
                         " CASE WHEN P.NenGetu % 100 <= 3 THEN P.NenGetu + 100 ELSE P.NenGetu END, P.Code")
        : QStringLiteral(" ORDER BY P.SibuCode, P.KaiinNo, P.Code");
    // With calendarOrder, NenGetu 202301 (January) sorts as 202401, after 202312, so a member's
    // months run April to March.
    const QString sql = QStringLiteral("SELECT P.Code, P.SibuCode, P.KaiinNo, Kaiin.Namae, P.NenGetu, P.Hizuke, P.Gaku, ")
        + sibuNameExpr() + QStringLiteral(" FROM (") + t
        + QStringLiteral(" AS P LEFT JOIN Kaiin ON P.KaiinNo = Kaiin.KaiinNo) LEFT JOIN Sibu ON Sibu.Code = P.SibuCode")
        + where + order;
    std::vector<PaymentRow> rows;
    Statement st(db, sql, p);
    while (st.next()) {
        PaymentRow r;
        r.mark = kPaidMark;
        r.code = int32_t(NullToZero(st.value(0)).toInt64());
        r.sibuCode = int16_t(NullToZero(st.value(1)).toInt64());
        r.kaiinNo = int32_t(NullToZero(st.value(2)).toInt64());
        // A payment whose member has no card shows one blank, like the branch name of a code with
        // no Sibu row.
        r.namae = st.value(3).isNull() ? QStringLiteral(" ") : NullToStr(st.value(3));
        r.yearMonth = YearMonthOfNenGetu(int32_t(NullToZero(st.value(4)).toInt64()));
        r.date = NullToStr(st.value(5));
        r.gaku = NullToZero(st.value(6)).toCurrency();
        r.sibuName = st.value(7).toString();
        rows.push_back(std::move(r));
    }
    return rows;
}

int CompleteCalendars(Database &db, Calendar calendar, const PaymentFilter &filter, int firstNendo, int lastNendo,
                      const std::function<void(int, int)> &progress, CompletionScope scope)
{
    Params p;
    // every takes all live registrations; otherwise only those that OwingCondition accepts.
    const bool every = scope == CompletionScope::EveryLiveRegistration;
    // The association owes unless exempt (EinenFlag 1), and the federation only with Renmei 1.
    // MemberOwesSql then forces 0 for a member deleted on the card.
    const QString owes = calendar == Calendar::Association
        ? QStringLiteral("CASE WHEN KaiinKaihi.EinenFlag = 1 THEN 0 ELSE 1 END")
        : QStringLiteral("CASE WHEN KaiinKaihi.Renmei = 1 THEN 1 ELSE 0 END");
    const QString sql = QStringLiteral("SELECT KaiinKaihi.KaiinNo, KaiinKaihi.SibuCode, KaiinKaihi.NyukaiBi, KaiinKaihi.TaikaiBi, ")
        + detail::MemberOwesSql(owes) + QStringLiteral(" FROM KaiinKaihi INNER JOIN Kaiin ON KaiinKaihi.KaiinNo = Kaiin.KaiinNo WHERE ")
        + (every ? QStringLiteral("(KaiinKaihi.DelFlag = 0 OR KaiinKaihi.DelFlag IS NULL)") : detail::OwingCondition(calendar))
        + rosterClauses(filter, p)
        + QStringLiteral(" ORDER BY Kaiin.KaiinNo, KaiinKaihi.SibuCode");
    // The registrations are read inside the transaction. With reset false, existing rows stay as
    // they are, and only the count of rows created is returned.
    return InTransaction(db, [&] {
        const auto regs = detail::ReadRegistrations(db, sql, p);
        return detail::FillYearRows(db, calendar, regs, firstNendo, lastNendo, kDue, false, progress).created;
    });
}

PaymentSaveResult SavePayments(Database &db, Calendar calendar, const std::vector<PaymentSaveRow> &rows)
{
    PaymentSaveResult res;
    // Every code starts at 0, so a refused save still returns one code per row.
    res.codes.assign(rows.size(), 0);
    // A stored row is only marked again when it is still as listed: what it
    // holds is compared, never refused.
    const RowDatesAndMonths read = ReadRowDatesAndMonths(rows, [](const PaymentSaveRow &r) {
        // A new row must read both its date and its month. A stored row needs neither, so its
        // unreadable text becomes an invalid date or month 0 instead of a refusal.
        return r.isNew ? RowReads{} : RowReads{false, false};
    });
    if (read.badRow >= 0) {
        res.outcome = read.badDate ? PaymentSaveResult::Outcome::BadDate : PaymentSaveResult::Outcome::BadMonth;
        res.badRow = read.badRow;
        return res;
    }
    const std::vector<QDate> &dates = read.dates;
    const std::vector<int32_t> &months = read.months;
    // One member's month ticked twice (under two registrations) would be
    // paid twice: the save names both rows before anything is read.
    {
        // The key is member and month only, not branch, so the same month under two branches
        // collides. For example, rows 2 and 5 of member 10 for 202304 give otherRow 2 and badRow
        // 5.
        QHash<QPair<int32_t, int32_t>, int> first;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].isNew)
                continue;
            const QPair<int32_t, int32_t> month(rows[i].kaiinNo, months[i]);
            if (const auto it = first.constFind(month); it != first.cend()) {
                res.outcome = PaymentSaveResult::Outcome::SameMonthTwice;
                res.otherRow = *it;
                res.badRow = int(i);
                res.kaiinNo = rows[i].kaiinNo;
                res.nenGetu = months[i];
                return res;
            }
            first.insert(month, int(i));
        }
    }
    const QString t = PaymentTable(calendar);
    Transaction tx(db);
    // done holds the counts of a save that goes through. A refusal returns res, which carries only
    // the refusal, so partial counts are never returned.
    PaymentSaveResult done;
    done.codes.assign(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const PaymentSaveRow &r = rows[i];
        if (r.isNew) {
            // Checked here, under the write lock and after the rows before it
            // were added: the month is still due only if nobody paid it since
            // the listing (nor this save twice).
            const MonthStanding standing = standingOfMonth(db, calendar, r.kaiinNo, months[i], r.sibuCode);
            if (standing != MonthStanding::Due) {
                res.outcome = standing == MonthStanding::Paid ? PaymentSaveResult::Outcome::AlreadyPaid
                                                              : PaymentSaveResult::Outcome::NotDue;
                res.badRow = int(i);
                res.kaiinNo = r.kaiinNo;
                res.nenGetu = months[i];
                return res;   // rolled back: nothing of the save is stored
            }
            // Code is the table's largest plus 1, read after this save's earlier inserts, so each
            // new row gets the next number. An empty table gives 1 through NullToZero.
            const int32_t code =
                int32_t(NullToZero(db.scalar(QStringLiteral("SELECT MAX(Code) FROM ") + t)).toInt64()) + 1;
            db.exec(QStringLiteral("INSERT INTO ") + t
                        + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (?, ?, ?, ?, ?, ?)"),
                    {Value(code), Value(r.kaiinNo), Value(int(r.sibuCode)), Value(months[i]), Value(dates[i]),
                     Value(r.gaku)});
            // Marking the row's own branch cell paid, together with the live payment just
            // inserted, makes a later row of the same month standing Paid.
            MarkCalendar(db, calendar, MarkRule::Set, r.kaiinNo, months[i], kPaid, r.sibuCode);
            done.codes[i] = code;
            ++done.added;
            continue;
        }
        if (months[i] == 0) {   // no month to mark again
            ++done.withoutMonth;
            continue;
        }
        Recordset rs(db, QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE Code = ?"), {Value(r.code)});
        // Any difference refuses the re-mark: a missing row, a refund date, or one field not as
        // the grid shows it. For example, a Gaku edited since the listing makes the row skipped.
        const bool unchanged = !rs.eof() && rs[QStringLiteral("HHizuke")].isNull()
            && NullToZero(rs[QStringLiteral("KaiinNo")]).toInt64() == r.kaiinNo
            && NullToZero(rs[QStringLiteral("SibuCode")]).toInt64() == r.sibuCode
            && NullToZero(rs[QStringLiteral("NenGetu")]).toInt64() == months[i]
            && rs[QStringLiteral("Hizuke")].toDate() == dates[i]
            && NullToZero(rs[QStringLiteral("Gaku")]).toCurrency() == r.gaku;
        if (!unchanged) {
            ++done.skipped;
            continue;
        }
        // Only the calendar cell is written for a "済" row; the stored payment row itself is never
        // rewritten.
        MarkCalendar(db, calendar, MarkRule::Set, r.kaiinNo, months[i], kPaid, r.sibuCode);
        ++done.remarked;
    }
    tx.commit();
    return done;
}

bool DeletePayment(Database &db, Calendar calendar, int32_t code)
{
    const QString t = PaymentTable(calendar);
    return InTransaction(db, [&] {
        int32_t kaiinNo = 0, nenGetu = 0;
        int16_t sibu = 0;
        {
            // Only an unrefunded row is read, so a refunded or missing code returns false before
            // anything is deleted.
            Statement st(db,
                         QStringLiteral("SELECT KaiinNo, SibuCode, NenGetu FROM ") + t
                             + QStringLiteral(" WHERE Code = ? AND HHizuke IS NULL"),
                         {Value(code)});
            if (!st.next())
                return false;
            kaiinNo = int32_t(NullToZero(st.value(0)).toInt64());
            sibu = int16_t(NullToZero(st.value(1)).toInt64());
            nenGetu = int32_t(NullToZero(st.value(2)).toInt64());
        }
        // After the delete, the count looks for other unrefunded payments of the same member,
        // branch and month.
        db.exec(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE Code = ?"), {Value(code)});
        // While left is above 0, the cell stays as it is. A NenGetu that does not split leaves the
        // calendar untouched.
        const auto left = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t
                                        + QStringLiteral(" WHERE KaiinNo = ? AND SibuCode = ? AND NenGetu = ?"
                                                         " AND HHizuke IS NULL"),
                                    {Value(kaiinNo), Value(int(sibu)), Value(nenGetu)});
        // Due again, unless the member still holds a payment of the month
        // under another branch: then it is not due here.
        if (left.toInt64() == 0 && SplitNendoMonth(nenGetu))
            MarkCalendar(db, calendar, MarkRule::Set, kaiinNo, nenGetu,
                         MonthHoldsPayment(db, calendar, kaiinNo, nenGetu) ? kNotDue : kDue, sibu);
        return true;
    });
}

} // namespace kr::dues
