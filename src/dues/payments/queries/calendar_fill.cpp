/*
 * Builds the SQL for, and writes, whole fiscal-year calendar rows for a list of registrations.
 * ReadRegistrations turns a roster query into Registration values, and OwingCondition and
 * MemberOwesSql supply the WHERE condition and owes column that callers put into that query.
 * FillYearRows then inserts each missing row, or overwrites an existing one when reset is set. It
 * reads the existing keys of the year range once, and the paid months only for members that will
 * get a row. It writes every row through one bound statement inside the caller's transaction.
 */
#include "calendar_fill.h"

#include "dues/register/queries/calendar.h"
#include "shared/db/database.h"

#include <QSet>

namespace kr::dues::detail {

std::vector<Registration> ReadRegistrations(Database &db, const QString &sql, const Params &params)
{
    std::vector<Registration> regs;
    Statement st(db, sql, params);
    while (st.next()) {
        Registration r;
        // A Null member or branch reads as 0. Columns 2 and 3 (NyukaiBi, TaikaiBi) become the
        // membership window through WindowOf.
        r.kaiinNo = int32_t(st.value(0).isNull() ? 0 : st.value(0).toInt64());
        r.sibuCode = int16_t(st.value(1).isNull() ? 0 : st.value(1).toInt64());
        r.window = WindowOf(st.value(2), st.value(3));
        // The owes column is optional: a four-column query leaves owes at its default true, so
        // every registration gets the mark inside its window.
        if (st.columnCount() > 4)
            r.owes = st.value(4).toInt64() != 0;
        regs.push_back(r);
    }
    return regs;
}

QString OwingCondition(Calendar calendar)
{
    // Both conditions treat a Null flag as 0. The association excludes exempt registrations
    // (EinenFlag 1); the federation takes only Renmei 1.
    return calendar == Calendar::Association
        ? QStringLiteral("(KaiinKaihi.EinenFlag = 0 OR KaiinKaihi.EinenFlag IS NULL)"
                         " AND (KaiinKaihi.DelFlag = 0 OR KaiinKaihi.DelFlag IS NULL)")
        : QStringLiteral("KaiinKaihi.Renmei = 1 AND (KaiinKaihi.DelFlag = 0 OR KaiinKaihi.DelFlag IS NULL)");
}

QString MemberOwesSql(const QString &owes)
{
    // The member's card overrides the registration, e.g. MemberOwesSql("1") gives CASE WHEN
    // Kaiin.DelFlag = 1 THEN 0 ELSE 1 END.
    return QStringLiteral("CASE WHEN Kaiin.DelFlag = 1 THEN 0 ELSE %1 END").arg(owes);
}

namespace {

QString cellList()
{
    QString s;
    // Each cell column is quoted and led by a comma, so the list can follow the fixed KaiinNo,
    // Nendo, SibuCode columns directly.
    for (int i = 0; i < kCellCount; ++i)
        s += QStringLiteral(", \"") + CellColumn(i) + QLatin1Char('"');
    return s;
}

uint64_t keyOf(int32_t kaiinNo, int16_t sibu, int nendo)
{
    // Packs member, branch and year into one set key: 32 bits, 16 bits, 16 bits. For example,
    // member 5, branch 2, year 2023 gives (5 << 32) | (2 << 16) | 2023. The casts through unsigned
    // types keep a negative value from spreading sign bits into the other fields.
    return (uint64_t(uint32_t(kaiinNo)) << 32) | (uint64_t(uint16_t(sibu)) << 16) | uint64_t(uint16_t(nendo));
}

} // namespace

FillCounts FillYearRows(Database &db, Calendar calendar, const std::vector<Registration> &regs, int firstNendo,
                        int lastNendo, int16_t mark, bool reset, const std::function<void(int, int)> &progress)
{
    FillCounts counts;
    // With no registrations, or an inverted range such as 2024 to 2023, the function returns zero
    // counts and never touches the database.
    if (regs.empty() || firstNendo > lastNendo)
        return counts;
    const QString table = CalendarTable(calendar);
    // The rows that exist in the range, read once: one look-up per row would
    // double the work of a year with no rows.
    QSet<uint64_t> existing;
    {
        Statement st(db,
                     QStringLiteral("SELECT KaiinNo, SibuCode, Nendo FROM ") + table
                         + QStringLiteral(" WHERE Nendo >= ? AND Nendo <= ?"),
                     {Value(firstNendo), Value(lastNendo)});
        while (st.next())
            existing.insert(keyOf(int32_t(st.value(0).toInt64()), int16_t(st.value(1).toInt64()),
                                  int(st.value(2).toInt64())));
    }
    QString marks;
    for (int i = 0; i < kCellCount; ++i)
        marks += QStringLiteral(", ?");
    // The INSERT binds member, year and branch at 1 to 3 and the cells from 4. The UPDATE binds
    // the cells first and the key after. The bind loops below follow these orders.
    const QString insertSql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (KaiinNo, Nendo, SibuCode")
        + cellList() + QStringLiteral(") VALUES (?, ?, ?") + marks + QLatin1Char(')');
    QString sets;
    for (int i = 0; i < kCellCount; ++i)
        sets += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + CellColumn(i) + QStringLiteral("\" = ?");
    const QString updateSql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets
        + QStringLiteral(" WHERE KaiinNo = ? AND Nendo = ? AND SibuCode = ?");

    // A row made or reset keeps the months already paid (KeptMonths): a
    // month is paid once, and a month another branch's row holds paid (1)
    // is not asked for again. Only the members who get a row are read.
    QList<int32_t> members;
    // One year that will be written is enough to read a member, hence the break. With reset, every
    // registration's member is read.
    for (const Registration &r : regs)
        for (int nendo = firstNendo; nendo <= lastNendo; ++nendo)
            if (reset || !existing.contains(keyOf(r.kaiinNo, r.sibuCode, nendo))) {
                members.append(r.kaiinNo);
                break;
            }
    const KeptMonths kept(db, calendar, firstNendo, lastNendo, members);
    const int n = int(regs.size());
    for (int i = 0; i < n; ++i) {
        const Registration &r = regs[size_t(i)];
        // progress gets 1-based counts, so the last call is (n, n).
        if (progress)
            progress(i + 1, n);
        for (int nendo = firstNendo; nendo <= lastNendo; ++nendo) {
            const bool exists = existing.contains(keyOf(r.kaiinNo, r.sibuCode, nendo));
            if (exists && !reset)
                continue;
            // A registration that does not owe gets kNotDue even inside its window. KeepPaidMonths
            // then puts back the months already paid.
            MonthCells cells = WholeYearRow(nendo, r.window, r.owes ? mark : kNotDue);
            KeepPaidMonths(cells, kept.ofYear(r.kaiinNo, nendo, r.sibuCode));
            // An existing row is reached only with reset. It is overwritten in place and counted
            // as reset, never as created.
            if (exists) {
                Statement st(db, updateSql, Statement::BindLater{});
                for (int c = 0; c < kCellCount; ++c)
                    st.bind(c + 1, Value::integer(cells[size_t(c)]));
                st.bind(kCellCount + 1, Value(r.kaiinNo));
                st.bind(kCellCount + 2, Value(nendo));
                st.bind(kCellCount + 3, Value(int(r.sibuCode)));
                st.next();
                ++counts.reset;
            } else {
                Statement st(db, insertSql, Statement::BindLater{});
                st.bind(1, Value(r.kaiinNo));
                st.bind(2, Value(nendo));
                st.bind(3, Value(int(r.sibuCode)));
                for (int c = 0; c < kCellCount; ++c)
                    st.bind(c + 4, Value::integer(cells[size_t(c)]));
                st.next();
                // The new key is recorded, so a second registration in regs with the same member
                // and branch finds the row. It then skips it, or updates it with reset, instead of
                // inserting it twice.
                existing.insert(keyOf(r.kaiinNo, r.sibuCode, nendo));
                ++counts.created;
            }
        }
    }
    return counts;
}

} // namespace kr::dues::detail
