/*
 * Reads and changes the deposit tables of a DepositKind: it lists open deposits, saves edited and
 * new rows, deletes a deposit and draws on one for a transfer. Whether a deposit is open is worked
 * out in SQL from which of HHizuke, FHizuke and orgGaku are null, following kDepositStateCases, so
 * every query shares one CASE expression for the test. Before changing a stored row, each writer
 * re-reads it inside a transaction and gives up when the stored date or amount no longer matches
 * what the caller listed. That way a change made elsewhere since the listing is not overwritten.
 */
#include "deposits.h"

#include "dues/payments/queries/payments.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"

namespace kr::dues {

namespace {

// The columns of kDepositStateCases.
struct DepositStateColumns {
    // Which DepositStateCase field says whether the named column must be set, null or either.
    Presence DepositStateCase::*presence;
    const char *column;
};
// The order here is the order of the conditions joined by AND in each WHEN.
const DepositStateColumns kDepositStateColumns[] = {
    {&DepositStateCase::refundDate, "HHizuke"},
    {&DepositStateCase::transferDate, "FHizuke"},
    {&DepositStateCase::orgGaku, "orgGaku"},
};

// Appended after a WHERE clause, so every query using it must name its deposit table D.
const QString kOpen = QStringLiteral(" AND ") + OpenDepositSql(QStringLiteral("D"));

// Column order matters: readDeposits reads the fields by position 0 to 7.
QString selectDeposits(const QString &table)
{
    // GetRosterKaiinName's reading: the trimmed name while the member has a
    // live registration, one blank otherwise.
    return QStringLiteral("SELECT D.Code, D.KaiinNo, D.SibuCode, D.NenGetu, D.Hizuke, D.Gaku, D.orgGaku,"
                          " CASE WHEN Kaiin.KaiinNo IS NOT NULL AND EXISTS (SELECT 1 FROM KaiinKaihi L"
                          " WHERE L.KaiinNo = D.KaiinNo AND (L.DelFlag = 0 OR L.DelFlag IS NULL))"
                          " THEN TRIM(COALESCE(Kaiin.Namae, '')) ELSE ' ' END"
                          " FROM ")
        + table + QStringLiteral(" AS D LEFT JOIN Kaiin ON Kaiin.KaiinNo = D.KaiinNo");
}

// Null code, member, branch, month and amount read as zero and a null date as an invalid QDate. A
// null orgGaku leaves the field at its default.
std::vector<Deposit> readDeposits(Database &db, const QString &sql, const Params &p)
{
    std::vector<Deposit> out;
    Statement st(db, sql, p);
    while (st.next()) {
        Deposit d;
        d.code = int32_t(NullToZero(st.value(0)).toInt64());
        d.kaiinNo = int32_t(NullToZero(st.value(1)).toInt64());
        d.sibuCode = int16_t(NullToZero(st.value(2)).toInt64());
        d.nenGetu = int32_t(NullToZero(st.value(3)).toInt64());
        d.hizuke = st.value(4).isNull() ? QDate() : st.value(4).toDate();
        d.gaku = NullToZero(st.value(5)).toCurrency();
        if (!st.value(6).isNull())
            d.orgGaku = st.value(6).toCurrency();
        d.namae = st.value(7).toString();
        out.push_back(std::move(d));
    }
    return out;
}

// The stored deposit is open and holds what the caller read.
bool stillOpenAsListed(Database &db, const QString &table, int32_t code, QDate date, const Currency &gaku)
{
    // False both when the code is gone and when the row is no longer open.
    Statement st(db, QStringLiteral("SELECT Hizuke, Gaku FROM ") + table + QStringLiteral(" AS D WHERE D.Code = ?") + kOpen,
                 {Value(code)});
    if (!st.next())
        return false;
    const QDate stored = st.value(0).isNull() ? QDate() : st.value(0).toDate();
    return stored == date && NullToZero(st.value(1)).toCurrency() == gaku;
}

} // namespace

// Each case with at least one set or null requirement becomes one WHEN. For example, refundDate
// Set with the others Any gives "WHEN D.HHizuke IS NOT NULL THEN n". The first case whose fields
// are all Any becomes the ELSE.
QString DepositStateSql(const QString &alias)
{
    // An empty alias gives bare column names, for use against an unaliased table.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString sql = QStringLiteral("(CASE");
    for (const DepositStateCase &c : kDepositStateCases) {
        QStringList wanted;
        for (const auto &[presence, column] : kDepositStateColumns)
            if (c.*presence != Presence::Any)
                wanted << prefix + QLatin1String(column)
                              + (c.*presence == Presence::Set ? QLatin1String(" IS NOT NULL") : QLatin1String(" IS NULL"));
        const QString state = QString::number(int(c.state));
        if (wanted.isEmpty())
            return sql + QStringLiteral(" ELSE ") + state + QStringLiteral(" END)");   // every later case is unreachable
        sql += QStringLiteral(" WHEN ") + wanted.join(QStringLiteral(" AND ")) + QStringLiteral(" THEN ") + state;
    }
    return sql + QStringLiteral(" END)");
}

QString OpenDepositSql(const QString &alias)
{
    QStringList open;
    // Several cases can map to the same state, so each open state is listed once.
    for (const DepositStateCase &c : kDepositStateCases)
        if (IsOpenDeposit(c.state) && !open.contains(QString::number(int(c.state))))
            open << QString::number(int(c.state));
    return QStringLiteral("%1 IN (%2)").arg(DepositStateSql(alias), open.join(QStringLiteral(", ")));
}

std::vector<Deposit> ListOpenDeposits(Database &db, DepositKind kind, const DepositFilter &filter)
{
    Params p;
    // Only members with a KaiinKaihi row are listed, in the filter's branch when sibuCode is
    // non-zero.
    QString roster = QStringLiteral(" AND EXISTS (SELECT 1 FROM KaiinKaihi R WHERE R.KaiinNo = D.KaiinNo");
    if (filter.sibuCode != 0) {
        roster += QStringLiteral(" AND R.SibuCode = ?");
        // Parameters are appended in the order their placeholders appear in the SQL.
        p.append(Value(int(filter.sibuCode)));
    }
    roster += QLatin1Char(')');
    QString where = QStringLiteral(" WHERE D.KaiinNo > 0") + roster;
    if (filter.kaiinNo != 0) {
        where += QStringLiteral(" AND D.KaiinNo = ?");
        p.append(Value(filter.kaiinNo));
    }
    if (filter.from) {
        where += QStringLiteral(" AND D.Hizuke >= ?");
        p.append(Value(*filter.from));
    }
    if (filter.to) {
        // The whole last day, also for a stored time of day.
        where += QStringLiteral(" AND D.Hizuke < ?");
        // For example, a filter ending 3/31 becomes Hizuke < 4/1, so 3/31 at any hour is still
        // included.
        p.append(Value(filter.to->addDays(1)));
    }
    return readDeposits(db, selectDeposits(DepositTable(kind)) + where + kOpen
                                + QStringLiteral(" ORDER BY D.KaiinNo, D.Hizuke, D.Code"),
                        p);
}

std::vector<Deposit> OpenDepositsOfMember(Database &db, DepositKind kind, int32_t kaiinNo)
{
    return readDeposits(db, selectDeposits(DepositTable(kind)) + QStringLiteral(" WHERE D.KaiinNo = ?") + kOpen
                                + QStringLiteral(" ORDER BY D.Hizuke, D.Code"),
                        {Value(kaiinNo)});
}

bool DepositRowChanged(const DepositSaveRow &r)
{
    if (r.gaku != r.listedGaku)
        return true;
    // A blank date counts as a change only when the row was listed with a date.
    if (TrimBlanks(r.date).isEmpty())
        return r.listedDate.isValid();
    const auto d = ReadDateText(r.date);
    // Date text that cannot be read counts as a change, so the save reads it and reports the bad
    // date.
    return !d || *d != r.listedDate;
}

DepositSaveResult SaveDeposits(Database &db, DepositKind kind, const std::vector<DepositSaveRow> &rows)
{
    DepositSaveResult res;
    res.codes.assign(rows.size(), 0);
    // A stored row is written only when its date or amount was changed: one
    // left as listed is not read, whatever it holds (a Null date or month);
    // its month is never written.
    const RowDatesAndMonths read = ReadRowDatesAndMonths(rows, [](const DepositSaveRow &r) {
        if (r.isNew)
            return RowReads{};
        return RowReads{DepositRowChanged(r), false};
    });
    // A bad date or month stops the save before the transaction is opened, with nothing written.
    if (read.badRow >= 0) {
        res.outcome = read.badDate ? DepositSaveResult::Outcome::BadDate : DepositSaveResult::Outcome::BadMonth;
        res.badRow = read.badRow;
        return res;
    }
    const std::vector<QDate> &dates = read.dates;
    const std::vector<int32_t> &months = read.months;
    const QString t = DepositTable(kind);
    Transaction tx(db);
    std::vector<int32_t> codes(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const DepositSaveRow &r = rows[i];
        if (r.isNew) {
            // New codes continue from the highest stored one; on an empty table MAX is null and
            // the first code is 1.
            const int32_t code =
                int32_t(NullToZero(db.scalar(QStringLiteral("SELECT MAX(Code) FROM ") + t)).toInt64()) + 1;
            db.exec(QStringLiteral("INSERT INTO ") + t
                        + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (?, ?, ?, ?, ?, ?)"),
                    {Value(code), Value(r.kaiinNo), Value(int(r.sibuCode)), Value(months[i]), Value(dates[i]),
                     Value(r.gaku)});
            codes[i] = code;
            continue;
        }
        if (!DepositRowChanged(r))
            continue;
        // Only the columns that differ from the listing are updated.
        const bool newDate = dates[i] != r.listedDate;
        const bool newGaku = r.gaku != r.listedGaku;
        if (!stillOpenAsListed(db, t, r.code, r.listedDate, r.listedGaku)) {
            res.outcome = DepositSaveResult::Outcome::Changed;
            res.badRow = int(i);
            return res;   // rolled back: nothing of the save is stored
        }
        if (newDate)
            db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET Hizuke = ? WHERE Code = ?"),
                    {Value(dates[i]), Value(r.code)});
        if (newGaku)
            db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET Gaku = ? WHERE Code = ?"),
                    {Value(r.gaku), Value(r.code)});
    }
    tx.commit();
    // On any failure the result keeps the all-zero codes assigned at the start.
    res.codes = std::move(codes);
    return res;
}

bool DeleteOpenDeposit(Database &db, DepositKind kind, int32_t code, QDate listedDate, const Currency &listedGaku)
{
    const QString t = DepositTable(kind);
    return InTransaction(db, [&] {
        if (!stillOpenAsListed(db, t, code, listedDate, listedGaku))
            return false;
        db.exec(QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE Code = ?"), {Value(code)});
        return true;
    });
}

bool UseDeposit(Database &db, DepositKind kind, int32_t code, const Currency &expectedGaku, const Currency &used,
                QDate transferDate)
{
    // A zero or negative use is refused before the database is touched.
    if (!(Currency() < used))
        return false;
    const QString t = DepositTable(kind);
    return InTransaction(db, [&] {
        const auto g = db.scalar(QStringLiteral("SELECT Gaku FROM ") + t + QStringLiteral(" AS D WHERE D.Code = ?") + kOpen,
                                 {Value(code)});
        // Null covers both a missing code and a deposit that is no longer open. The amount must
        // equal what the caller listed.
        if (g.isNull() || g.toCurrency() != expectedGaku)
            return false;
        // When UseOfDeposit reports the deposit used up, it is closed by setting FHizuke to the
        // transfer date. Otherwise the row stays open and takes the orgGaku and reduced Gaku that
        // UseOfDeposit returns.
        const DepositUse u = UseOfDeposit(expectedGaku, used);
        if (u.usedUp)
            db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET FHizuke = ? WHERE Code = ?"),
                    {Value(transferDate), Value(code)});
        else
            db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET orgGaku = ?, Gaku = ? WHERE Code = ?"),
                    {Value(*u.orgGaku), Value(u.gaku), Value(code)});
        return true;
    });
}

} // namespace kr::dues
