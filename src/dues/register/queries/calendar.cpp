#include "calendar.h"

#include "shared/db/database.h"
#include "shared/text/convert.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace kr::dues {

namespace {

struct RosterFacts {
    bool found = false;
    Value nyukaiBi, taikaiBi;
    bool live = false;
    bool exempt = false;
    bool federation = false;
    bool memberDeleted = false;   // the member deleted on the card (Kaiin.DelFlag 1); read where a mark needs it
};

// The roster columns read from `first` on.
RosterFacts rosterFrom(const Statement &st, int first)
{
    RosterFacts f;
    f.found = true;
    f.nyukaiBi = st.value(first);
    f.taikaiBi = st.value(first + 1);
    f.live = NullToZero(st.value(first + 2)).toInt64() == 0;
    f.exempt = NullToZero(st.value(first + 3)).toInt64() == 1;
    f.federation = NullToZero(st.value(first + 4)).toInt64() == 1;
    return f;
}

RosterFacts readRoster(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    Statement st(db,
                 QStringLiteral("SELECT NyukaiBi, TaikaiBi, DelFlag, EinenFlag, Renmei FROM KaiinKaihi "
                                "WHERE KaiinNo = ? AND SibuCode = ? LIMIT 1"),
                 {Value(kaiinNo), Value(int(sibuCode))});
    return st.next() ? rosterFrom(st, 0) : RosterFacts{};
}

// A deleted registration owes nothing, and neither does a member deleted on
// the card: both deletions ended what was due, and no later write of the
// calendar (a payment deleted, a year made) asks for a month again.
bool owesNothing(const RosterFacts &f)
{
    return (f.found && !f.live) || f.memberDeleted;
}

bool owes(const RosterFacts &f, Calendar calendar)
{
    if (!f.found || owesNothing(f))
        return false;
    return calendar == Calendar::Association ? !f.exempt : f.federation;
}

bool memberDeleted(Database &db, int32_t kaiinNo)
{
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Kaiin WHERE KaiinNo = ? AND DelFlag = 1)"),
                     {Value(kaiinNo)})
               .toInt64()
        != 0;
}

// The registration with the deletion of its member.
RosterFacts readMarkedRegistration(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    RosterFacts f = readRoster(db, kaiinNo, sibuCode);
    f.memberDeleted = memberDeleted(db, kaiinNo);
    return f;
}

QString rowSql(Calendar calendar)
{
    return QStringLiteral("SELECT * FROM ") + CalendarTable(calendar)
        + QStringLiteral(" WHERE KaiinNo = ? AND Nendo = ? AND SibuCode = ?");
}

MonthCells cellsOf(const Recordset &rs)
{
    MonthCells cells{};
    for (int i = 0; i < kCellCount; ++i)
        cells[size_t(i)] = int16_t(NullToZero(rs.field(kFirstCellField + i)).toInt64());
    return cells;
}

void setCells(Recordset &rs, const MonthCells &cells)
{
    for (int i = 0; i < kCellCount; ++i)
        rs.setField(rs.fieldName(kFirstCellField + i), Value::integer(cells[size_t(i)]));
}

// The current row takes the cells, written only where they differ from before.
void updateCells(Recordset &rs, const MonthCells &before, const MonthCells &cells)
{
    if (cells == before)
        return;
    rs.edit();
    setCells(rs, cells);
    rs.update();
}

void addRow(Recordset &rs, int32_t kaiinNo, int nendo, int16_t sibuCode, const MonthCells &cells)
{
    rs.addNew();
    rs.setField(QStringLiteral("KaiinNo"), Value::lng(kaiinNo));
    rs.setField(QStringLiteral("Nendo"), Value::lng(nendo));
    rs.setField(QStringLiteral("SibuCode"), Value::integer(sibuCode));
    setCells(rs, cells);
    rs.update();
}

Params key(int32_t kaiinNo, int nendo, int16_t sibuCode)
{
    return {Value(kaiinNo), Value(nendo), Value(int(sibuCode))};
}

// A due month that `cells` makes not due (against `before`) stays paid (1)
// where the member holds its payment under the row's branch: a month is
// never made not due over its payment. `paid` is read only for such a month.
void keepPaymentsOfReleasedMonths(MonthCells &cells, const MonthCells &before,
                                  const std::function<MonthPayments()> &paid)
{
    std::optional<MonthPayments> payments;
    for (int i = 0; i < kCellCount; ++i) {
        if (before[size_t(i)] != kDue || cells[size_t(i)] != kNotDue)
            continue;
        if (!payments)
            payments = paid();
        if ((*payments)[size_t(i)] == MonthPayment::Here)
            cells[size_t(i)] = kPaid;
    }
}

// The cells of a year row after a mark: an existing row is marked; a missing
// one is made for the whole year, or for one month from the registration's
// base row and then marked.
// A missing row keeps the months the member paid (`paid`); on an existing
// row a due month the mark makes not due stays paid where the member holds
// its payment under the row's branch (`paid` read only then).
// A row of a registration or member that owes nothing (owesNothing) takes a
// due mark as not due: its months stay as the deletion left them.
MonthCells markedRow(const std::optional<MonthCells> &existing, const NendoMonth &at, int16_t mark,
                     const RosterFacts &roster, const MembershipWindow &window, Calendar calendar, MarkRule rule,
                     const std::function<MonthPayments()> &paid)
{
    if (mark == kDue && owesNothing(roster))
        mark = kNotDue;
    if (!existing && at.month == 0) {
        MonthCells cells = WholeYearRow(at.nendo, window, mark);
        KeepPaidMonths(cells, paid());
        return cells;
    }
    MonthCells cells = existing ? *existing : SingleMonthBaseRow(at.nendo, window, owes(roster, calendar));
    if (!existing)
        KeepPaidMonths(cells, paid());
    const MonthCells before = cells;
    MarkCells(cells, at, mark, window, rule);
    keepPaymentsOfReleasedMonths(cells, before, paid);
    return cells;
}

NendoMonth checkedMark(int32_t nendoMonth, int16_t mark)
{
    const auto at = SplitNendoMonth(nendoMonth);
    if (!at || mark < kDue || mark > kPaid)
        throw DbError(dberr::TypeMismatch, QStringLiteral("型が一致しません。"));
    return *at;
}

QString cellList()
{
    QStringList c;
    for (int i = 0; i < kCellCount; ++i)
        c << QLatin1Char('"') + CellColumn(i) + QLatin1Char('"');
    return c.join(QStringLiteral(", "));
}

QString jsonArray(const QList<int64_t> &values)
{
    QJsonArray a;
    for (int64_t v : values)
        a.append(qint64(v));
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The members deleted on the card (Kaiin.DelFlag 1) among those named (a JSON array).
QSet<int64_t> deletedMembersAmong(Database &db, const QString &members)
{
    QSet<int64_t> out;
    Statement st(db,
                 QStringLiteral("SELECT KaiinNo FROM Kaiin WHERE DelFlag = 1 AND KaiinNo IN (SELECT value FROM json_each(?))"),
                 {Value::text(members)});
    while (st.next())
        out.insert(st.value(0).toInt64());
    return out;
}

// Up to this many members, one look-up each of their calendar rows reads
// fewer pages than reading the years' rows whole and keeping the members
// named.
constexpr qsizetype kMemberLookUps = 500;

// The members named, each once and in order.
QList<int64_t> distinctMembers(const QList<int32_t> &members)
{
    QList<int64_t> named(members.begin(), members.end());
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    return named;
}

// The same, each given an empty entry in `byMember` so that one without
// rows is known as read.
template <typename Map>
QList<int64_t> nameMembers(const QList<int32_t> &members, Map &byMember)
{
    const QList<int64_t> named = distinctMembers(members);
    for (const int64_t k : named)
        byMember.insert(int32_t(k), {});
    return named;
}

// The twelve cells of a row written by its rowid (cellsAndRowid).
QString updateByRowidSql(Calendar calendar)
{
    QString set;
    for (int i = 0; i < kCellCount; ++i)
        set += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + CellColumn(i) + QStringLiteral("\" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(CalendarTable(calendar), set);
}

Params cellsAndRowid(const MonthCells &cells, int64_t rowid)
{
    Params p;
    for (int16_t c : cells)
        p.append(Value::integer(c));
    p.append(Value(rowid));
    return p;
}

// Every existing year row of the registration: a due month for which
// `release` holds (calendar year × 100 + month) becomes 0, or paid (1) when
// the member holds a live payment of it under this branch: a month is never
// made not due over its payment.
void releaseDueMonths(Database &db, Calendar calendar, int32_t kaiinNo, int16_t sibuCode,
                      const std::function<bool(int yearMonth)> &release)
{
    InTransaction(db, [&] {
        Recordset rs(db,
                     QStringLiteral("SELECT * FROM ") + CalendarTable(calendar)
                         + QStringLiteral(" WHERE KaiinNo = ? AND SibuCode = ?"),
                     {Value(kaiinNo), Value(int(sibuCode))});
        std::optional<PaidMonths> paid;   // every year of the member, read when a month is released
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const int nendo = int(NullToZero(rs[QStringLiteral("Nendo")]).toInt64());
            MonthCells cells = cellsOf(rs);
            const MonthCells before = cells;
            for (int i = 0; i < kCellCount; ++i)
                if (cells[size_t(i)] == kDue && release(CellYearMonth(nendo, i)))
                    cells[size_t(i)] = kNotDue;
            keepPaymentsOfReleasedMonths(cells, before, [&] {
                if (!paid)
                    paid.emplace(db, calendar, 1000, 9999, QList<int32_t>{kaiinNo});
                return paid->ofYear(kaiinNo, nendo, sibuCode);
            });
            updateCells(rs, before, cells);
        }
    });
}

// A live payment of the month of cell `index` of calendar row `row`, and
// the further condition on the payment (livepay).
QString livePaymentSql(Calendar calendar, const QString &row, int index, const QString &also = {})
{
    return QStringLiteral("SELECT 1 FROM %1 AS livepay WHERE livepay.KaiinNo = %2.KaiinNo"
                          " AND livepay.NenGetu = %2.Nendo * 100 + %3 AND livepay.HHizuke IS NULL%4")
        .arg(PaymentTable(calendar), row)
        .arg(MonthOfCellIndex(index))
        .arg(also);
}

QString cellSql(const QString &row, int index)
{
    return QStringLiteral("%1.\"%2\"").arg(row, CellColumn(index));
}

} // namespace

// The look-ups sit in CASE: the engine evaluates both sides of an AND or OR
// that gives a value, and would look up every cell.
QString DueMonthSql(Calendar calendar, const QString &row, int index)
{
    return QStringLiteral("(CASE WHEN %1 IS -1 THEN NOT EXISTS (%2) ELSE 0 END)")
        .arg(cellSql(row, index), livePaymentSql(calendar, row, index));
}

QString PaidMonthSql(Calendar calendar, const QString &row, int index)
{
    const QString here = QStringLiteral(" AND livepay.SibuCode IS %1.SibuCode").arg(row);
    return QStringLiteral("(CASE WHEN %1 IS 1 THEN 1 ELSE EXISTS (%2) END)")
        .arg(cellSql(row, index), livePaymentSql(calendar, row, index, here));
}

QString MonthCodeSql(Calendar calendar, const QString &row, int index)
{
    // One look-up tells both: the least of "stored under another branch" over
    // the month's live payments is 0 with one under this row's branch, 1 with
    // only others, Null with none.
    const QString cell = cellSql(row, index);
    return QStringLiteral("(CASE WHEN %1 IS 1 THEN 1 ELSE (SELECT CASE MIN(livepay.SibuCode IS NOT %2.SibuCode)"
                          " WHEN 0 THEN 1 WHEN 1 THEN CASE WHEN %1 IS -1 THEN 0 ELSE %1 END ELSE %1 END"
                          " FROM %3 AS livepay WHERE livepay.KaiinNo = %2.KaiinNo"
                          " AND livepay.NenGetu = %2.Nendo * 100 + %4 AND livepay.HHizuke IS NULL) END)")
        .arg(cell, row, PaymentTable(calendar))
        .arg(MonthOfCellIndex(index));
}

QString PaidBitsSql(Calendar calendar, const QString &row, bool dueOnly, bool hereOnly)
{
    QStringList undecided;
    for (int i = 0; i < kCellCount; ++i)
        undecided << (dueOnly ? QStringLiteral("%1 IS -1") : QStringLiteral("%1 IS NOT 1")).arg(cellSql(row, i));
    // Month index i (April 0, March 11: (NenGetu month + 8) % 12) counts in
    // bits 4i to 4i + 3. A plain sum over the index range: a set of months
    // (SUM DISTINCT, GROUP BY) would cost a sort per row.
    const QString here = hereOnly ? QStringLiteral(" AND livepay.SibuCode IS %1.SibuCode").arg(row) : QString();
    return QStringLiteral("(CASE WHEN %1 THEN (SELECT COALESCE(SUM(1 << (4 * ((livepay.NenGetu % 100 + 8) % 12))), 0)"
                          " FROM %2 AS livepay WHERE livepay.KaiinNo = %3.KaiinNo"
                          " AND livepay.NenGetu BETWEEN %3.Nendo * 100 + 1 AND %3.Nendo * 100 + 12"
                          " AND livepay.HHizuke IS NULL%4) ELSE 0 END)")
        .arg(undecided.join(QStringLiteral(" OR ")), PaymentTable(calendar), row, here);
}

namespace {

// Whether `bits` (PaidBitsSql) counts a live payment of month `index`.
QString paidBitSql(const QString &bits, int index)
{
    return QStringLiteral("((%1 >> %2) & 15)").arg(bits).arg(4 * index);
}

} // namespace

QString DueMonthOfBitsSql(const QString &row, int index, const QString &bits)
{
    return QStringLiteral("(%1 IS -1 AND %2 = 0)").arg(cellSql(row, index), paidBitSql(bits, index));
}

QString PaidMonthOfBitsSql(const QString &row, int index, const QString &hereBits)
{
    return QStringLiteral("(%1 IS 1 OR %2 <> 0)").arg(cellSql(row, index), paidBitSql(hereBits, index));
}

QString RowNotDeletedSql(const QString &row)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM KaiinKaihi AS delreg WHERE delreg.KaiinNo = %1.KaiinNo"
                          " AND delreg.SibuCode = %1.SibuCode AND delreg.DelFlag = 1)")
        .arg(row);
}

QString CellYearMonthSql(const QString &row, int index)
{
    const int month = MonthOfCellIndex(index);
    return QStringLiteral("(%1.Nendo + %2) * 100 + %3").arg(row).arg(month < 4 ? 1 : 0).arg(month);
}

PaidMonths::PaidMonths(Database &db, Calendar calendar, int firstNendo, int lastNendo, const QList<int32_t> &members)
    : db_(db), calendar_(calendar), firstNenGetu_(firstNendo * 100 + 1), lastNenGetu_(lastNendo * 100 + 12)
{
    if (members.isEmpty())
        return;
    const QList<int64_t> named = nameMembers(members, byMember_);
    // One range of the by-member index for each member, in their order,
    // however many are named: for a whole association's year creation that
    // is still quicker than a pass over the payments. No index holds them by
    // month: one would cost every payment written, and the space of the
    // file, more than the year's creation once a year gains by it.
    Statement st(db,
                 QStringLiteral("SELECT p.KaiinNo, p.NenGetu, p.SibuCode FROM json_each(?) AS m CROSS JOIN ")
                     + PaymentTable(calendar)
                     + QStringLiteral(" AS p WHERE p.KaiinNo = m.value AND p.NenGetu BETWEEN ? AND ?"
                                      " AND p.HHizuke IS NULL AND p.NenGetu % 100 BETWEEN 1 AND 12"),
                 {Value::text(jsonArray(named)), Value(firstNenGetu_), Value(lastNenGetu_)});
    while (st.next()) {
        const auto it = byMember_.find(int32_t(NullToZero(st.value(0)).toInt64()));
        if (it != byMember_.end())
            it->append({int32_t(NullToZero(st.value(1)).toInt64()), int16_t(NullToZero(st.value(2)).toInt64())});
    }
}

const QList<PaidMonths::Payment> &PaidMonths::of(int32_t kaiinNo) const
{
    auto it = byMember_.find(kaiinNo);
    if (it != byMember_.end())
        return *it;
    QList<Payment> payments;
    Statement st(db_,
                 QStringLiteral("SELECT NenGetu, SibuCode FROM ") + PaymentTable(calendar_)
                     + QStringLiteral(" WHERE KaiinNo = ? AND NenGetu BETWEEN ? AND ? AND HHizuke IS NULL"
                                      " AND NenGetu % 100 BETWEEN 1 AND 12"),
                 {Value(kaiinNo), Value(firstNenGetu_), Value(lastNenGetu_)});
    while (st.next())
        payments.append({int32_t(NullToZero(st.value(0)).toInt64()), int16_t(NullToZero(st.value(1)).toInt64())});
    return *byMember_.insert(kaiinNo, payments);
}

bool PaidMonths::paid(int32_t kaiinNo, int32_t nenGetu) const
{
    const QList<Payment> &payments = of(kaiinNo);
    return std::any_of(payments.begin(), payments.end(), [&](const Payment &p) { return p.nenGetu == nenGetu; });
}

QList<int16_t> PaidMonths::branchesOf(int32_t kaiinNo, int32_t nenGetu) const
{
    QList<int16_t> branches;
    for (const Payment &p : of(kaiinNo))
        if (p.nenGetu == nenGetu && !branches.contains(p.sibuCode))
            branches.append(p.sibuCode);
    std::sort(branches.begin(), branches.end());
    return branches;
}

MonthPayments PaidMonths::ofYear(int32_t kaiinNo, int nendo, int16_t sibuCode) const
{
    MonthPayments out{};
    for (const Payment &p : of(kaiinNo)) {
        if (p.nenGetu / 100 != nendo)
            continue;
        MonthPayment &m = out[size_t(CellIndexOfMonth(p.nenGetu % 100))];
        if (p.sibuCode == sibuCode)
            m = MonthPayment::Here;
        else if (m == MonthPayment::None)
            m = MonthPayment::Elsewhere;
    }
    return out;
}

namespace {

// The members' year rows of the fiscal years holding a 1 somewhere, by member.
QString handPaidRowsSql(Calendar calendar, bool few)
{
    QStringList anyPaid;
    for (int i = 0; i < kCellCount; ++i)
        anyPaid << QStringLiteral("r.\"%1\" = 1").arg(CellColumn(i));
    return QStringLiteral("SELECT r.KaiinNo, r.Nendo, r.SibuCode, %1 FROM %2 AS r WHERE %3 r.Nendo BETWEEN ? AND ?"
                          " AND r.SibuCode IS NOT NULL AND (%4)")
        .arg(cellList(), CalendarTable(calendar),
             few ? QStringLiteral("r.KaiinNo IN (SELECT value FROM json_each(?)) AND") : QString(),
             anyPaid.join(QStringLiteral(" OR ")));
}

} // namespace

KeptMonths::KeptMonths(Database &db, Calendar calendar, int firstNendo, int lastNendo, const QList<int32_t> &members)
    : db_(db), calendar_(calendar), firstNendo_(firstNendo), lastNendo_(lastNendo),
      paid_(db, calendar, firstNendo, lastNendo, members)
{
    if (members.isEmpty())
        return;
    const QList<int64_t> named = nameMembers(members, byMember_);
    // A few members: by their key; many: the years' rows by the Nendo index.
    const bool few = named.size() <= kMemberLookUps;
    Params p;
    if (few)
        p << Value::text(jsonArray(named));
    p << Value(firstNendo) << Value(lastNendo);
    readRows(handPaidRowsSql(calendar, few), p);
}

void KeptMonths::readRows(const QString &sql, const Params &params) const
{
    Statement st(db_, sql, params);
    while (st.next()) {
        const auto it = byMember_.find(int32_t(NullToZero(st.value(0)).toInt64()));
        if (it == byMember_.end())
            continue;
        PaidRow r;
        r.nendo = int(NullToZero(st.value(1)).toInt64());
        r.sibuCode = int16_t(NullToZero(st.value(2)).toInt64());
        for (int i = 0; i < kCellCount; ++i)
            r.cells[size_t(i)] = int16_t(NullToZero(st.value(3 + i)).toInt64());
        it->append(r);
    }
}

const QList<KeptMonths::PaidRow> &KeptMonths::rowsOf(int32_t kaiinNo) const
{
    if (!byMember_.contains(kaiinNo)) {
        byMember_.insert(kaiinNo, {});
        readRows(handPaidRowsSql(calendar_, true),
                 {Value::text(jsonArray({kaiinNo})), Value(firstNendo_), Value(lastNendo_)});
    }
    return *byMember_.constFind(kaiinNo);
}

MonthPayments KeptMonths::ofYear(int32_t kaiinNo, int nendo, int16_t sibuCode) const
{
    MonthPayments out = paid_.ofYear(kaiinNo, nendo, sibuCode);
    for (const PaidRow &r : rowsOf(kaiinNo)) {
        if (r.nendo != nendo || r.sibuCode == sibuCode)
            continue;
        for (int i = 0; i < kCellCount; ++i)
            if (out[size_t(i)] == MonthPayment::None && r.cells[size_t(i)] == kPaid)
                out[size_t(i)] = MonthPayment::Elsewhere;
    }
    return out;
}

bool MonthHoldsPayment(Database &db, Calendar calendar, int32_t kaiinNo, int32_t nenGetu)
{
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + PaymentTable(calendar)
                         + QStringLiteral(" WHERE KaiinNo = ? AND NenGetu = ? AND HHizuke IS NULL)"),
                     {Value(kaiinNo), Value(nenGetu)})
               .toInt64()
        != 0;
}

QString GetNyukaiBi(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    return NullToStr(readRoster(db, kaiinNo, sibuCode).nyukaiBi);
}

QString GetTaikaiBi(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    return NullToStr(readRoster(db, kaiinNo, sibuCode).taikaiBi);
}

MembershipWindow RegistrationWindow(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    const RosterFacts f = readRoster(db, kaiinNo, sibuCode);
    return WindowOf(f.nyukaiBi, f.taikaiBi);
}

bool RegistrationOwes(Database &db, Calendar calendar, int32_t kaiinNo, int16_t sibuCode)
{
    return owes(readRoster(db, kaiinNo, sibuCode), calendar);
}

void MarkCalendar(Database &db, Calendar calendar, MarkRule rule, int32_t kaiinNo, int32_t nendoMonth, int16_t mark,
                  int16_t sibuCode)
{
    const NendoMonth at = checkedMark(nendoMonth, mark);
    InTransaction(db, [&] {
        const RosterFacts roster = readMarkedRegistration(db, kaiinNo, sibuCode);
        const MembershipWindow window = WindowOf(roster.nyukaiBi, roster.taikaiBi);
        Recordset rs(db, rowSql(calendar), key(kaiinNo, at.nendo, sibuCode));
        const auto paid = [&] { return KeptMonths(db, calendar, at.nendo, at.nendo, {kaiinNo}).ofYear(kaiinNo, at.nendo, sibuCode); };
        if (rs.eof()) {
            addRow(rs, kaiinNo, at.nendo, sibuCode, markedRow(std::nullopt, at, mark, roster, window, calendar, rule, paid));
            return;
        }
        const MonthCells before = cellsOf(rs);
        updateCells(rs, before, markedRow(before, at, mark, roster, window, calendar, rule, paid));
    });
}

void MarkCalendarMany(Database &db, Calendar calendar, MarkRule rule, int16_t sibuCode, const QList<MonthMark> &marks,
                      const std::function<void(int index)> &afterEach)
{
    QList<NendoMonth> at;
    at.reserve(marks.size());
    QSet<int64_t> memberSet, yearSet;
    for (const MonthMark &m : marks) {
        at.append(checkedMark(m.nendoMonth, m.mark));
        memberSet.insert(m.kaiinNo);
        yearSet.insert(at.last().nendo);
    }
    if (marks.isEmpty())
        return;
    const QString members = jsonArray(QList<int64_t>(memberSet.begin(), memberSet.end()));
    const QString years = jsonArray(QList<int64_t>(yearSet.begin(), yearSet.end()));
    const QString table = CalendarTable(calendar);
    const QString cells = cellList();
    struct Row {
        int64_t rowid = 0;   // 0: new
        MonthCells loaded{};
        MonthCells cells{};
    };
    using RowKey = QPair<int64_t, int>;   // KaiinNo, Nendo
    InTransaction(db, [&] {
        QHash<int64_t, RosterFacts> roster;
        {
            Statement st(db,
                         QStringLiteral("SELECT KaiinNo, NyukaiBi, TaikaiBi, DelFlag, EinenFlag, Renmei FROM KaiinKaihi"
                                        " WHERE SibuCode = ? AND KaiinNo IN (SELECT value FROM json_each(?))"),
                         {Value(int(sibuCode)), Value::text(members)});
            while (st.next())
                roster.insert(st.value(0).toInt64(), rosterFrom(st, 1));
        }
        const QSet<int64_t> deletedMembers = deletedMembersAmong(db, members);
        QHash<RowKey, Row> rows;
        QList<RowKey> order;   // new rows, in the order they were made
        {
            Statement st(db,
                         QStringLiteral("SELECT rowid, KaiinNo, Nendo, %1 FROM %2 WHERE SibuCode = ?"
                                        " AND KaiinNo IN (SELECT value FROM json_each(?))"
                                        " AND Nendo IN (SELECT value FROM json_each(?))")
                             .arg(cells, table),
                         {Value(int(sibuCode)), Value::text(members), Value::text(years)});
            while (st.next()) {
                Row r;
                r.rowid = st.value(0).toInt64();
                for (int i = 0; i < kCellCount; ++i)
                    r.loaded[size_t(i)] = int16_t(NullToZero(st.value(3 + i)).toInt64());
                r.cells = r.loaded;
                rows.insert(RowKey(st.value(1).toInt64(), int(st.value(2).toInt64())), r);
            }
        }
        // The payments and paid rows of the members and years, read once when a row is to be made.
        std::optional<KeptMonths> kept;
        for (int i = 0; i < marks.size(); ++i) {
            const MonthMark &m = marks.at(i);
            RosterFacts facts = roster.value(m.kaiinNo);
            facts.memberDeleted = deletedMembers.contains(m.kaiinNo);
            const MembershipWindow window = WindowOf(facts.nyukaiBi, facts.taikaiBi);
            const RowKey k(m.kaiinNo, at.at(i).nendo);
            const auto paid = [&] {
                if (!kept) {
                    const auto [first, last] = std::minmax_element(yearSet.cbegin(), yearSet.cend());
                    QList<int32_t> members;
                    for (const MonthMark &each : marks)
                        members.append(each.kaiinNo);
                    kept.emplace(db, calendar, int(*first), int(*last), members);
                }
                return kept->ofYear(m.kaiinNo, at.at(i).nendo, sibuCode);
            };
            auto it = rows.find(k);
            if (it == rows.end()) {
                Row r;
                r.cells = markedRow(std::nullopt, at.at(i), m.mark, facts, window, calendar, rule, paid);
                rows.insert(k, r);
                order.append(k);
            } else {
                it->cells = markedRow(it->cells, at.at(i), m.mark, facts, window, calendar, rule, paid);
            }
            if (afterEach)
                afterEach(i);
        }
        const QString update = updateByRowidSql(calendar);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (it->rowid != 0 && it->cells != it->loaded)
                db.exec(update, cellsAndRowid(it->cells, it->rowid));
        const QString insert = QStringLiteral("INSERT INTO %1 (KaiinNo, Nendo, SibuCode, %2) VALUES (?, ?, ?%3)")
                                   .arg(table, cells, QStringLiteral(", ?").repeated(kCellCount));
        for (const RowKey &k : order) {
            const Row &r = rows[k];
            Params p{Value::lng(int32_t(k.first)), Value::lng(k.second), Value::integer(sibuCode)};
            for (int16_t c : r.cells)
                p.append(Value::integer(c));
            db.exec(insert, p);
        }
    });
}

void SetNyukinMonth(Database &db, int32_t kaiinNo, int32_t nendoMonth, int16_t mark, int16_t sibuCode)
{
    MarkCalendar(db, Calendar::Association, MarkRule::Set, kaiinNo, nendoMonth, mark, sibuCode);
}

void UpdateDueNyukinMonths(Database &db, int32_t kaiinNo, int32_t nendoMonth, int16_t mark, int16_t sibuCode)
{
    MarkCalendar(db, Calendar::Association, MarkRule::UpdateDue, kaiinNo, nendoMonth, mark, sibuCode);
}

void SetRenmeiMonth(Database &db, int32_t kaiinNo, int32_t nendoMonth, int16_t mark, int16_t sibuCode)
{
    MarkCalendar(db, Calendar::Federation, MarkRule::Set, kaiinNo, nendoMonth, mark, sibuCode);
}

void UpdateDueRenmeiMonths(Database &db, int32_t kaiinNo, int32_t nendoMonth, int16_t mark, int16_t sibuCode)
{
    MarkCalendar(db, Calendar::Federation, MarkRule::UpdateDue, kaiinNo, nendoMonth, mark, sibuCode);
}

void ApplyWindowToDueMonths(Database &db, Calendar calendar, int32_t kaiinNo, int16_t sibuCode)
{
    InTransaction(db, [&] {
        const MembershipWindow window = RegistrationWindow(db, kaiinNo, sibuCode);
        releaseDueMonths(db, calendar, kaiinNo, sibuCode, [&](int ym) { return !window.contains(ym); });
    });
}

void ReleaseDueMonths(Database &db, Calendar calendar, int32_t kaiinNo, int16_t sibuCode)
{
    releaseDueMonths(db, calendar, kaiinNo, sibuCode, [](int) { return true; });
}

void KeepPaidMonthsOfRegistration(Database &db, Calendar calendar, int32_t kaiinNo, int16_t sibuCode, int fromNendo)
{
    InTransaction(db, [&] {
        Recordset rs(db,
                     QStringLiteral("SELECT * FROM ") + CalendarTable(calendar)
                         + QStringLiteral(" WHERE KaiinNo = ? AND Nendo >= ? AND SibuCode = ?"),
                     key(kaiinNo, fromNendo, sibuCode));
        if (rs.eof())
            return;
        const KeptMonths kept(db, calendar, fromNendo, 9999, {kaiinNo});
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const int nendo = int(NullToZero(rs[QStringLiteral("Nendo")]).toInt64());
            MonthCells cells = cellsOf(rs);
            const MonthCells before = cells;
            KeepPaidMonths(cells, kept.ofYear(kaiinNo, nendo, sibuCode));
            updateCells(rs, before, cells);
        }
    });
}

void KeepPaidMonthsOfRowsAfter(Database &db, Calendar calendar, int64_t lastRowid)
{
    const QString table = CalendarTable(calendar);
    struct Row {
        int64_t rowid = 0;
        int32_t kaiinNo = 0;
        int nendo = 0;
        int16_t sibuCode = 0;
        MonthCells cells{};
    };
    InTransaction(db, [&] {
        QList<Row> rows;
        QList<int32_t> members;
        int first = 9999, last = 1000;
        {
            Statement st(db, QStringLiteral("SELECT rowid, KaiinNo, Nendo, SibuCode, %1 FROM %2 WHERE rowid > ?")
                                 .arg(cellList(), table),
                         {Value(lastRowid)});
            while (st.next()) {
                Row r;
                r.rowid = st.value(0).toInt64();
                r.kaiinNo = int32_t(NullToZero(st.value(1)).toInt64());
                r.nendo = int(NullToZero(st.value(2)).toInt64());
                r.sibuCode = int16_t(NullToZero(st.value(3)).toInt64());
                for (int i = 0; i < kCellCount; ++i)
                    r.cells[size_t(i)] = int16_t(NullToZero(st.value(4 + i)).toInt64());
                if (!IsFourDigitYear(r.nendo))
                    continue;
                first = std::min(first, r.nendo);
                last = std::max(last, r.nendo);
                members.append(r.kaiinNo);
                rows.append(r);
            }
        }
        if (rows.isEmpty())
            return;
        const PaidMonths paid(db, calendar, first, last, members);
        // The registrations deleted here, and the members: a row copied in
        // for them asks for no month (their deletion ended what was due).
        const QString list = jsonArray(distinctMembers(members));
        QSet<QPair<int64_t, int64_t>> deletedRegistrations;
        {
            Statement st(db,
                         QStringLiteral("SELECT KaiinNo, SibuCode FROM KaiinKaihi WHERE COALESCE(DelFlag, 0) <> 0"
                                        " AND KaiinNo IN (SELECT value FROM json_each(?))"),
                         {Value::text(list)});
            while (st.next())
                deletedRegistrations.insert({st.value(0).toInt64(), NullToZero(st.value(1)).toInt64()});
        }
        const QSet<int64_t> deletedMembers = deletedMembersAmong(db, list);
        const QString update = updateByRowidSql(calendar);
        for (const Row &r : rows) {
            MonthCells cells = r.cells;
            if (deletedMembers.contains(r.kaiinNo) || deletedRegistrations.contains({int64_t(r.kaiinNo), int64_t(r.sibuCode)}))
                std::replace(cells.begin(), cells.end(), kDue, kNotDue);
            KeepPaidMonths(cells, paid.ofYear(r.kaiinNo, r.nendo, r.sibuCode));
            if (cells != r.cells)
                db.exec(update, cellsAndRowid(cells, r.rowid));
        }
    });
}

std::optional<MonthCells> ReadYearRow(Database &db, Calendar calendar, int32_t kaiinNo, int nendo, int16_t sibuCode)
{
    Recordset rs(db, rowSql(calendar), key(kaiinNo, nendo, sibuCode));
    if (rs.eof())
        return std::nullopt;
    return cellsOf(rs);
}

MonthsWrite WriteChangedMonths(Database &db, Calendar calendar, int32_t kaiinNo, int nendo, int16_t sibuCode,
                               const MonthCells &shown, const MonthCells &cells)
{
    return InTransaction(db, [&] {
        MonthsWrite w;
        Recordset rs(db, rowSql(calendar), key(kaiinNo, nendo, sibuCode));
        if (rs.eof()) {
            w.outcome = MonthsWrite::Outcome::Gone;
            return w;
        }
        QList<int> months;
        for (int i = 0; i < kCellCount; ++i)
            if (cells[size_t(i)] != shown[size_t(i)])
                months.append(i);
        // A Null cell was shown as 0 (not due): a mark filled into it elsewhere counts.
        w.stored = cellsOf(rs);
        if (months.isEmpty()) {
            w.outcome = MonthsWrite::Outcome::Unchanged;
            return w;
        }
        for (int i : months) {
            if (w.stored[size_t(i)] != shown[size_t(i)]) {
                w.outcome = MonthsWrite::Outcome::ChangedElsewhere;
                w.month = i;
                return w;
            }
        }
        // Checked under the write lock, so that a payment stored meanwhile
        // counts: a month paid is never billed again, nor made not due in the
        // row of the branch its payment was stored under. In another
        // branch's row the rule counts it not due already: 0 there only
        // says so, -1 would ask for it twice.
        const PaidMonths paid(db, calendar, nendo, nendo, {kaiinNo});
        for (int i : months) {
            if (cells[size_t(i)] == kPaid)
                continue;
            const QList<int16_t> under = paid.branchesOf(kaiinNo, nendo * 100 + MonthOfCellIndex(i));
            if (under.contains(sibuCode) || (!under.isEmpty() && cells[size_t(i)] == kDue)) {
                w.outcome = under.contains(sibuCode) ? MonthsWrite::Outcome::HoldsPayment
                                                     : MonthsWrite::Outcome::PaidElsewhere;
                w.month = i;
                w.paidUnder = under.contains(sibuCode) ? sibuCode : under.first();
                return w;
            }
        }
        // A month of a deleted registration, or of a member deleted on the
        // card, is not made due again: the deletion ended it.
        if (std::any_of(months.begin(), months.end(), [&](int i) { return cells[size_t(i)] == kDue; })) {
            const RosterFacts roster = readMarkedRegistration(db, kaiinNo, sibuCode);
            if (owesNothing(roster)) {
                w.outcome = MonthsWrite::Outcome::OwesNothing;
                w.month = *std::find_if(months.begin(), months.end(), [&](int i) { return cells[size_t(i)] == kDue; });
                w.memberDeleted = roster.memberDeleted;
                return w;
            }
        }
        rs.edit();
        for (int i : months)
            rs.setField(rs.fieldName(kFirstCellField + i), Value::integer(cells[size_t(i)]));
        rs.update();
        rs.close();
        w.stored = ReadYearRow(db, calendar, kaiinNo, nendo, sibuCode).value_or(w.stored);
        return w;
    });
}

void CloseBranchCalendar(Database &db, Calendar calendar, int32_t kaiinNo, int16_t oldSibuCode, QDate changeDate)
{
    const int year = FiscalYearOf(changeDate);
    const int changeIndex = CellIndexOfMonth(changeDate.month());
    InTransaction(db, [&] {
        Recordset rs(db,
                     QStringLiteral("SELECT * FROM ") + CalendarTable(calendar)
                         + QStringLiteral(" WHERE KaiinNo = ? AND Nendo >= ? AND SibuCode = ?"),
                     key(kaiinNo, year, oldSibuCode));
        bool changeYearRow = false;
        int lastNendo = year;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const int nendo = int(NullToZero(rs[QStringLiteral("Nendo")]).toInt64());
            changeYearRow = changeYearRow || nendo == year;
            lastNendo = std::max(lastNendo, nendo);
        }
        if (!changeYearRow) {
            if (RegistrationOwes(db, calendar, kaiinNo, oldSibuCode))
                MarkCalendar(db, calendar, MarkRule::UpdateDue, kaiinNo, year * 100, kDue, oldSibuCode);
        }
        const PaidMonths paid(db, calendar, year, lastNendo, {kaiinNo});
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const int nendo = int(NullToZero(rs[QStringLiteral("Nendo")]).toInt64());
            const MonthPayments payments = paid.ofYear(kaiinNo, nendo, oldSibuCode);
            MonthCells cells = cellsOf(rs);
            const MonthCells before = cells;
            for (int i = nendo == year ? changeIndex + 1 : 0; i < kCellCount; ++i)
                cells[size_t(i)] = cells[size_t(i)] == kPaid || payments[size_t(i)] == MonthPayment::Here ? kPaid : kNotDue;
            updateCells(rs, before, cells);
        }
    });
}

} // namespace kr::dues
