/*
 * Runs the reads and writes of the booklet table SeikyuNo, with every value bound as a parameter.
 * Every list query selects kColumns first; readBooklet reads them by position, and readAll then
 * reads the member name and branch columns a query appends after them. Form number searches
 * compare through the SQL function FormNumber, registered on the connection before each query that
 * may use it. Writes run inside InTransaction. The edit and tick-off paths first compare the
 * stored row with what the screen showed, then write only the changed columns, and nothing when a
 * compared column differs.
 */
#include "booklet_queries.h"

#include "requests/rules/form_numbers.h"

#include "shared/dates/dates.h"
#include "shared/db/sql_functions.h"
#include "shared/lookups/codes.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"

#include <memory>

namespace kr::requests {

namespace {

// A Null argument gives Null, so a range comparison on it is not true and that booklet drops out
// of a form search. Any other text becomes its number through FormNumber.
Value formNumberOfArgument(const QList<Value> &arguments)
{
    const Value &text = arguments.at(0);
    return text.isNull() ? Value() : Value::dbl(FormNumber(text.toString()));
}

// Zero-padded year-month-day, so text comparison with a stored date's first ten characters orders
// as the dates do.
QString isoDay(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Null and empty values read as 0; any other value is converted from int64 to int32_t.
int32_t toInt32(const Value &v) { return v.isNull() || v.isEmpty() ? 0 : int32_t(v.toInt64()); }

// The columns every list reads, in this order.
const QString kColumns = QStringLiteral(
    "s.Code, s.Eda, s.KaiinNo, s.Hizuke, s.Dno, s.SeikyuNo, s.EdSeikyuNo, s.Flag, s.CHizuke");

// Reads kColumns positions 0 to 8. ticked is true only for a Flag of exactly 1, while flag keeps
// the raw value for ShownCheck.
Booklet readBooklet(const Statement &st)
{
    Booklet b;
    b.code = toInt32(st.value(0));
    b.eda = int16_t(toInt32(st.value(1)));
    b.kaiinNo = toInt32(st.value(2));
    b.hizuke = st.value(3);
    b.dno = st.value(4);
    b.seikyuNo = NullToStr(st.value(5));
    b.edSeikyuNo = NullToStr(st.value(6));
    b.flag = st.value(7);
    b.ticked = !b.flag.isNull() && b.flag.toInt64() == 1;
    b.chizuke = st.value(8);
    return b;
}

// extra counts the groups a query appended after kColumns. At 0 there are none; at 1 there is the
// member name at 9. At 2 there are also the branch code at 10 and the branch table's code and name
// at 11 and 12. When the left join finds no branch row, 11 is Null and sibuName becomes one blank.
QList<Booklet> readAll(Database &db, const QString &sql, const Params &params, int extra)
{
    QList<Booklet> out;
    Statement st(db, sql, params);
    while (st.next()) {
        Booklet b = readBooklet(st);
        if (extra >= 1)
            b.namae = NullToStr(st.value(9));
        if (extra >= 2) {
            b.sibuCode = toInt32(st.value(10));
            b.sibuName = st.value(11).isNull() ? QStringLiteral(" ") : NullToStr(st.value(12));
        }
        out.append(b);
    }
    return out;
}

// Keeps a booklet whose form range covers n. With n 1250, a booklet from 1200 to 1299 passes and
// one from 1300 up does not. n is bound twice, once for each placeholder.
void addFormCondition(QString &sql, Params &params, const std::optional<double> &n)
{
    if (!n)
        return;
    sql += QStringLiteral(" AND FormNumber(s.SeikyuNo) <= ? AND FormNumber(s.EdSeikyuNo) >= ?");
    params << Value::dbl(*n) << Value::dbl(*n);
}

// The text of a box, never cut (the screen refuses one longer than its
// column naming the box).
Value textValue(Database &db, const QString &column, const QString &text)
{
    return WholeFieldValue(db.columnType(QStringLiteral("SeikyuNo"), column), BlankToSpace(text));
}

// SELECT 1 yields Null when no row matches, hence false.
bool rowExists(Database &db, int32_t code, int eda)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM SeikyuNo WHERE Code = ? AND Eda = ?"),
                      {Value::lng(code), Value::integer(int16_t(eda))})
                .isNull();
}

// A registration without a date stores Null.
void insertRow(Database &db, const Registration &reg, int32_t code, int eda, const BookletEntry &e)
{
    db.exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, SeikyuNo, EdSeikyuNo, Hizuke)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Value::lng(code), Value::integer(int16_t(eda)), Value::lng(reg.kaiinNo), Value::lng(e.dno),
             textValue(db, QStringLiteral("SeikyuNo"), e.seikyuNo),
             textValue(db, QStringLiteral("EdSeikyuNo"), e.edSeikyuNo),
             reg.hizuke ? Value::date(*reg.hizuke) : Value::null()});
}

void updateRow(Database &db, const Registration &reg, int eda, const BookletEntry &e)
{
    Params p{Value::lng(reg.kaiinNo), Value::lng(e.dno), textValue(db, QStringLiteral("SeikyuNo"), e.seikyuNo),
             textValue(db, QStringLiteral("EdSeikyuNo"), e.edSeikyuNo)};
    // Hizuke joins the SET only when a date was given, so otherwise the stored date stays.
    // Parameters are appended in placeholder order.
    QString sql = QStringLiteral("UPDATE SeikyuNo SET KaiinNo = ?, Dno = ?, SeikyuNo = ?, EdSeikyuNo = ?");
    if (reg.hizuke) {
        sql += QStringLiteral(", Hizuke = ?");
        p << Value::date(*reg.hizuke);
    }
    sql += QStringLiteral(" WHERE Code = ? AND Eda = ?");
    p << Value::lng(reg.code) << Value::integer(int16_t(eda));
    db.exec(sql, p);
}

// The rows of a shown registration, read under the write lock so that
// nothing can change between the comparison and the write: every column to
// write is compared with what was shown before any is written.
SaveResult saveShownRows(Database &db, const Registration &reg, const ShownRegistration &shown)
{
    // A second booklet the register did not show, an empty shown row, refuses the save before
    // anything is read.
    const int count = reg.second ? 2 : 1;
    if (reg.second && shown.rows[1].empty())
        return {SaveStatus::RowsMissing, reg.code};
    // Both recordsets stay open through the second loop, so the rows compared are the rows edited.
    std::array<std::unique_ptr<Recordset>, 2> rows;
    std::array<QStringList, 2> writes;
    for (int eda = 0; eda < count; ++eda) {
        rows[eda] = std::make_unique<Recordset>(db, QStringLiteral("SELECT * FROM SeikyuNo WHERE Code = ? AND Eda = ?"),
                                                Params{Value::lng(reg.code), Value::integer(int16_t(eda))});
        QStringList columns{QStringLiteral("KaiinNo"), QStringLiteral("Dno"), QStringLiteral("SeikyuNo"),
                            QStringLiteral("EdSeikyuNo")};
        if (reg.hizuke)   // no date typed: the stored one stays
            columns.append(QStringLiteral("Hizuke"));
        // Column names match ignoring case; a column the user left alone is not written.
        for (const QString &c : columns)
            if (shown.changed[eda].contains(c, Qt::CaseInsensitive))
                writes[eda].append(c);
        // Returns the row and column of the first stored value that differs from the shown one.
        if (const auto column = ColumnChangedElsewhere(*rows[eda], shown.rows[eda], writes[eda]))
            return {SaveStatus::ChangedElsewhere, reg.code, int16_t(eda), *column};
    }
    for (int eda = 0; eda < count; ++eda) {
        const BookletEntry &e = eda == 0 ? reg.first : *reg.second;
        const QHash<QString, Value> values{
            {QStringLiteral("KaiinNo"), Value::lng(reg.kaiinNo)},
            {QStringLiteral("Dno"), Value::lng(e.dno)},
            {QStringLiteral("SeikyuNo"), textValue(db, QStringLiteral("SeikyuNo"), e.seikyuNo)},
            {QStringLiteral("EdSeikyuNo"), textValue(db, QStringLiteral("EdSeikyuNo"), e.edSeikyuNo)},
            {QStringLiteral("Hizuke"), reg.hizuke ? Value::date(*reg.hizuke) : Value::null()},
        };
        Recordset &rs = *rows[eda];
        rs.edit();
        for (const QString &c : writes[eda])
            rs.setField(c, values.value(c));
        rs.update();
    }
    return {SaveStatus::Saved, reg.code};
}

} // namespace

void EnsureFormNumberFunction(Database &db)
{
    // One text argument of up to 255 characters.
    EnsureSqlFunction(db, "FormNumber", {{ftype::Text, 255}}, formNumberOfArgument);
}

QString BookletDateText(const Value &date)
{
    // Anything that is not a date, Null included, goes through NullToStr.
    if (date.isDate())
        return FormatDateJp(date.toDate(), 0);
    return NullToStr(date);
}

QList<Booklet> MemberBooklets(Database &db, int32_t kaiinNo)
{
    return readAll(db,
                   QStringLiteral("SELECT ") + kColumns
                       + QStringLiteral(" FROM SeikyuNo s WHERE s.KaiinNo = ? ORDER BY s.Hizuke, s.Dno, s.SeikyuNo"),
                   {Value::lng(kaiinNo)}, 0);
}

QList<Booklet> SearchBooklets(Database &db, const BookletSearch &search)
{
    // Registered before the query is built, since addFormCondition may call FormNumber.
    EnsureFormNumberFunction(db);
    Params params;
    QString sql;
    const bool oneMember = search.kaiinNo != 0;
    // With a member, no name is read. Without one, the inner join keeps only booklets whose member
    // has a Kaiin row, and KaiinNo > 0 drops numbers of 0 and below. Both base queries end in
    // WHERE, so the later conditions can start with AND.
    if (oneMember) {
        sql = QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM SeikyuNo s WHERE s.KaiinNo = ?");
        params << Value::lng(search.kaiinNo);
    } else {
        sql = QStringLiteral("SELECT ") + kColumns
              + QStringLiteral(", k.Namae FROM SeikyuNo s INNER JOIN Kaiin k ON s.KaiinNo = k.KaiinNo"
                               " WHERE s.KaiinNo > 0");
    }
    if (search.dno != 0) {
        sql += QStringLiteral(" AND s.Dno = ?");
        params << Value::lng(search.dno);
    }
    addFormCondition(sql, params, search.formNumber);
    sql += oneMember ? QStringLiteral(" ORDER BY s.Hizuke, s.Dno, s.SeikyuNo")
                     : QStringLiteral(" ORDER BY s.Hizuke, s.KaiinNo, s.Dno, s.SeikyuNo");
    // Extra 1 only when k.Namae was appended.
    return readAll(db, sql, params, oneMember ? 0 : 1);
}

QList<Booklet> ListBooklets(Database &db, const BookletListFilter &f)
{
    EnsureFormNumberFunction(db);
    // Members above 0 and not deleted (DelFlag 0 or Null); the branch is a left join, so a member
    // without a branch row still lists.
    QString sql = QStringLiteral("SELECT ") + kColumns
                  + QStringLiteral(", k.Namae, k.SibuCode, b.Code, b.Namae"
                                   " FROM Kaiin k INNER JOIN SeikyuNo s ON k.KaiinNo = s.KaiinNo"
                                   " LEFT JOIN Sibu b ON b.Code = k.SibuCode"
                                   " WHERE k.KaiinNo > 0 AND (k.DelFlag = 0 OR k.DelFlag IS NULL)");
    Params params;
    if (f.kaiinNo != 0) {
        sql += QStringLiteral(" AND s.KaiinNo = ?");
        params << Value::lng(f.kaiinNo);
    }
    if (f.dno != 0) {
        sql += QStringLiteral(" AND s.Dno = ?");
        params << Value::lng(f.dno);
    }
    addFormCondition(sql, params, f.formNumber);
    // Open includes a Null Flag and Done only Flag 1. All adds no condition and is the only state
    // that lists other Flag values.
    if (f.tick == TickState::Open)
        sql += QStringLiteral(" AND (s.Flag = 0 OR s.Flag IS NULL)");
    else if (f.tick == TickState::Done)
        sql += QStringLiteral(" AND s.Flag = 1");
    // Dates may carry a time: the day decides.
    if (f.from) {
        // Both bounds are inclusive; isoDay makes the text comparison follow the date.
        sql += QStringLiteral(" AND substr(s.Hizuke, 1, 10) >= ?");
        params << Value::text(isoDay(*f.from));
    }
    if (f.to) {
        sql += QStringLiteral(" AND substr(s.Hizuke, 1, 10) <= ?");
        params << Value::text(isoDay(*f.to));
    }
    sql += QStringLiteral(" ORDER BY substr(s.Hizuke, 1, 10), k.SibuCode, k.KaiinNo, s.Dno, s.SeikyuNo");
    return readAll(db, sql, params, 2);
}

std::optional<QString> FindMemberName(Database &db, int32_t kaiinNo)
{
    Statement st(db, QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)});
    if (!st.next())
        return std::nullopt;
    // A member row with a Null name still gives a value, unlike no row at all.
    return NullToStr(st.value(0));
}

std::optional<int32_t> PreviousRegistrationCode(Database &db, int32_t code)
{
    // MAX over no rows gives Null, hence nullopt below the lowest code; NextRegistrationCode does
    // the same with MIN above the highest.
    const Value v = db.scalar(QStringLiteral("SELECT MAX(Code) FROM SeikyuNo WHERE Code < ?"), {Value::lng(code)});
    return v.isNull() ? std::nullopt : std::optional<int32_t>(toInt32(v));
}

std::optional<int32_t> NextRegistrationCode(Database &db, int32_t code)
{
    const Value v = db.scalar(QStringLiteral("SELECT MIN(Code) FROM SeikyuNo WHERE Code > ?"), {Value::lng(code)});
    return v.isNull() ? std::nullopt : std::optional<int32_t>(toInt32(v));
}

QList<Booklet> RegistrationBooklets(Database &db, int32_t code, std::array<ShownRow, 2> *shown)
{
    const QString sql =
        QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM SeikyuNo s WHERE s.Code = ? ORDER BY s.Eda");
    // Without shown this is a plain read; with it both shown rows are reset first, so a booklet
    // without a row leaves an empty one.
    if (!shown)
        return readAll(db, sql, {Value::lng(code)}, 0);
    *shown = {};
    QList<Booklet> out;
    Statement st(db, sql, {Value::lng(code)});
    while (st.next()) {
        out.append(readBooklet(st));
        // Eda 0 fills slot 0 and any other Eda slot 1; every selected column is kept by name for
        // the later comparison.
        ShownRow &row = (*shown)[out.last().eda == 0 ? 0 : 1];
        for (int i = 0; i < st.columnCount(); ++i)
            row.set(st.columnName(i), st.value(i));
    }
    return out;
}

SaveResult SaveRegistration(Database &db, const Registration &reg, bool newRecord, const ShownRegistration *shown,
                            int64_t largestCode)
{
    // Any early return below leaves nothing written in this transaction.
    return InTransaction(db, [&]() -> SaveResult {
        if (newRecord) {
            int32_t code = reg.code;
            // FreeCode is bounded by largestCode and returns 0 when no code is free. For example,
            // if code 57 is taken and FreeCode gives 58, both rows are stored under 58 and 58 is
            // returned.
            const bool taken = !db.scalar(QStringLiteral("SELECT 1 FROM SeikyuNo WHERE Code = ?"), {Value::lng(code)})
                                    .isNull();
            // Another workstation stored this code meanwhile, or the box held
            // no code: the next free one.
            if (taken || code <= 0) {
                code = FreeCode(db, QStringLiteral("SeikyuNo"), largestCode);
                if (code == 0)
                    return {SaveStatus::NoFreeCode, reg.code};
            }
            // Both rows go under the same code: Eda 0 first, then Eda 1 for a second booklet.
            insertRow(db, reg, code, 0, reg.first);
            if (reg.second)
                insertRow(db, reg, code, 1, *reg.second);
            return {SaveStatus::Saved, code};
        }
        // Only the rows of the shown registration are edited; a second booklet
        // is added only with a new registration.
        if (!rowExists(db, reg.code, 0) || (reg.second && !rowExists(db, reg.code, 1)))
            return {SaveStatus::RowsMissing, reg.code};
        // With what was shown, only changed and unchanged-elsewhere columns are written; without
        // it, updateRow overwrites every column.
        if (shown)
            return saveShownRows(db, reg, *shown);
        updateRow(db, reg, 0, reg.first);
        if (reg.second)
            updateRow(db, reg, 1, *reg.second);
        return {SaveStatus::Saved, reg.code};
    });
}

int DeleteRegistration(Database &db, int32_t code)
{
    return InTransaction(db, [&] {
        db.exec(QStringLiteral("DELETE FROM SeikyuNo WHERE Code = ?"), {Value::lng(code)});
        // The count of rows the DELETE removed, 0 for an unknown code.
        return db.changes();
    });
}

ShownRow ShownCheck(const Booklet &b)
{
    ShownRow row;
    // Only the two columns StoreCheck compares, as the list read them.
    row.set(QStringLiteral("Flag"), b.flag);
    row.set(QStringLiteral("CHizuke"), b.chizuke);
    return row;
}

CheckOutcome StoreCheck(Database &db, const Check &check, const ShownRow *shown)
{
    return InTransaction(db, [&] {
        Recordset rs(db, QStringLiteral("SELECT * FROM SeikyuNo WHERE Code = ? AND Eda = ?"),
                     {Value::lng(check.code), Value::integer(check.eda)});
        // A missing row is reported before anything is written.
        if (rs.eof())
            return CheckOutcome::Gone;
        // Flag is written as 1 or 0. Unmarking also clears CHizuke and marking with a date sets
        // it; marking without one leaves CHizuke out, so the stored date stays.
        QList<std::pair<QString, Value>> values{{QStringLiteral("Flag"), Value::integer(check.marked ? 1 : 0)}};
        if (!check.marked)
            values.append({QStringLiteral("CHizuke"), Value::null()});
        else if (check.date)
            values.append({QStringLiteral("CHizuke"), Value::date(*check.date)});
        if (shown) {
            // The mark and its date are one tick: a change elsewhere to
            // either refuses the tick, whichever of them it writes.
            if (ColumnChangedElsewhere(rs, *shown, {QStringLiteral("Flag"), QStringLiteral("CHizuke")}))
                return CheckOutcome::ChangedElsewhere;
            // The stored values match the shown ones here, so a value equal to its shown one is
            // already stored and is dropped. For example, shown Flag 1 and a marked tick without a
            // date leave nothing, giving Unchanged.
            values.removeIf([&](const std::pair<QString, Value> &v) { return v.second == shown->value(v.first); });
            if (values.isEmpty())
                return CheckOutcome::Unchanged;
        }
        // Without shown, every value in the list is written.
        rs.edit();
        for (const auto &[column, value] : values)
            rs.setField(column, value);
        rs.update();
        return CheckOutcome::Stored;
    });
}

} // namespace kr::requests
