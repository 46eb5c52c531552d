#include "calendar.h"

#include "shared/db/database.h"
#include "shared/text/convert.h"

namespace kr::dues {

namespace {

struct RosterFacts {
    bool found = false;
    Value nyukaiBi, taikaiBi;
    bool live = false;
    bool exempt = false;
    bool federation = false;
};

RosterFacts readRoster(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    RosterFacts f;
    Statement st(db,
                 QStringLiteral("SELECT NyukaiBi, TaikaiBi, DelFlag, EinenFlag, Renmei FROM KaiinKaihi "
                                "WHERE KaiinNo = ? AND SibuCode = ? LIMIT 1"),
                 {Value(kaiinNo), Value(int(sibuCode))});
    if (!st.next())
        return f;
    f.found = true;
    f.nyukaiBi = st.value(0);
    f.taikaiBi = st.value(1);
    f.live = NullToZero(st.value(2)).toInt64() == 0;
    f.exempt = NullToZero(st.value(3)).toInt64() == 1;
    f.federation = NullToZero(st.value(4)).toInt64() == 1;
    return f;
}

bool owes(const RosterFacts &f, Calendar calendar)
{
    if (!f.found || !f.live)
        return false;
    return calendar == Calendar::Association ? !f.exempt : f.federation;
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

} // namespace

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
    const auto at = SplitNendoMonth(nendoMonth);
    if (!at || mark < kDue || mark > kPaid)
        throw DbError(dberr::TypeMismatch, QStringLiteral("型が一致しません。"));
    InTransaction(db, [&] {
        const RosterFacts roster = readRoster(db, kaiinNo, sibuCode);
        const MembershipWindow window = WindowOf(roster.nyukaiBi, roster.taikaiBi);
        Recordset rs(db, rowSql(calendar), key(kaiinNo, at->nendo, sibuCode));
        if (rs.eof()) {
            MonthCells cells;
            if (at->month == 0) {
                cells = WholeYearRow(at->nendo, window, mark);
            } else {
                cells = SingleMonthBaseRow(at->nendo, window, owes(roster, calendar));
                MarkCells(cells, *at, mark, window, rule);
            }
            addRow(rs, kaiinNo, at->nendo, sibuCode, cells);
            return;
        }
        MonthCells cells = cellsOf(rs);
        const MonthCells before = cells;
        MarkCells(cells, *at, mark, window, rule);
        if (cells == before)
            return;
        rs.edit();
        setCells(rs, cells);
        rs.update();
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
        Recordset rs(db,
                     QStringLiteral("SELECT * FROM ") + CalendarTable(calendar)
                         + QStringLiteral(" WHERE KaiinNo = ? AND SibuCode = ?"),
                     {Value(kaiinNo), Value(int(sibuCode))});
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const int nendo = int(NullToZero(rs[QStringLiteral("Nendo")]).toInt64());
            MonthCells cells = cellsOf(rs);
            const MonthCells before = cells;
            MarkCells(cells, NendoMonth{nendo, 0}, kDue, window, MarkRule::UpdateDue);
            if (cells == before)
                continue;
            rs.edit();
            setCells(rs, cells);
            rs.update();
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

bool WriteYearRowIfUnchanged(Database &db, Calendar calendar, int32_t kaiinNo, int nendo, int16_t sibuCode,
                             const MonthCells &shown, const MonthCells &cells)
{
    return InTransaction(db, [&] {
        Recordset rs(db, rowSql(calendar), key(kaiinNo, nendo, sibuCode));
        if (rs.eof() || cellsOf(rs) != shown)
            return false;
        rs.edit();
        setCells(rs, cells);
        rs.update();
        return true;
    });
}

void CloseBranchCalendar(Database &db, Calendar calendar, int32_t kaiinNo, int16_t oldSibuCode, QDate changeDate)
{
    const int year = FiscalYearOf(changeDate);
    const int changeIndex = CellIndexOfMonth(changeDate.month());
    InTransaction(db, [&] {
        QString zero;
        for (int i = 0; i < kCellCount; ++i)
            zero += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + CellColumn(i) + QStringLiteral("\" = 0");
        db.exec(QStringLiteral("UPDATE ") + CalendarTable(calendar) + QStringLiteral(" SET ") + zero
                    + QStringLiteral(" WHERE KaiinNo = ? AND Nendo > ? AND SibuCode = ?"),
                key(kaiinNo, year, oldSibuCode));
        Recordset rs(db, rowSql(calendar), key(kaiinNo, year, oldSibuCode));
        if (rs.eof()) {
            if (RegistrationOwes(db, calendar, kaiinNo, oldSibuCode))
                MarkCalendar(db, calendar, MarkRule::UpdateDue, kaiinNo, year * 100, kDue, oldSibuCode);
            return;
        }
        MonthCells cells = cellsOf(rs);
        const MonthCells before = cells;
        for (int i = changeIndex + 1; i < kCellCount; ++i)
            cells[size_t(i)] = kNotDue;
        if (cells == before)
            return;
        rs.edit();
        setCells(rs, cells);
        rs.update();
    });
}

} // namespace kr::dues
