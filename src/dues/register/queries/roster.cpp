/*
 * Queries and changes KaiinKaihi, the registrations of a member in a branch, together with the
 * due-month calendars that follow them. Throughout, a DelFlag of 0 or Null means live, and
 * deleting a registration only sets the flag. The read functions answer single questions for the
 * screens: existence, deleted state, picker rows, and members without registrations.
 * ListBilledDues totals the billed months and amounts per branch and calendar. SaveRegistration,
 * ApplyBranchChange, DeleteRegistration and ReleaseMemberDueMonths each run in one transaction:
 * they change the registration row first, then adjust the association and federation due months
 * through the calendar helpers.
 */
#include "roster.h"

#include "calendar.h"
#include "rates.h"

#include "dues/register/rules/roster_rules.h"

#include "shared/db/database.h"
#include "shared/lookups/fiscal_years.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"

#include <algorithm>
#include <utility>

namespace kr::dues {

bool RegistrationExists(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    // Counts every row for the pair, deleted ones included.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"),
                     {Value(kaiinNo), Value(int(sibuCode))})
               .toInt64()
        > 0;
}

QList<int16_t> LiveRegistrations(Database &db, int32_t kaiinNo)
{
    QList<int16_t> codes;
    // A Null DelFlag counts as live, the same as 0.
    Statement st(db,
                 QStringLiteral("SELECT SibuCode FROM KaiinKaihi WHERE KaiinNo = ? AND (DelFlag = 0 OR DelFlag IS NULL) "
                                "ORDER BY SibuCode"),
                 {Value(kaiinNo)});
    while (st.next())
        codes.append(int16_t(NullToZero(st.value(0)).toInt64()));
    return codes;
}

bool OnlyDeletedRegistrations(Database &db, int32_t kaiinNo)
{
    Statement st(db,
                 QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN DelFlag = 0 OR DelFlag IS NULL THEN 1 ELSE 0 END) "
                                "FROM KaiinKaihi WHERE KaiinNo = ?"),
                 {Value(kaiinNo)});
    if (!st.next())
        return false;
    // True only when the member has rows and none is live. A member with no rows gives false. SUM
    // over no rows is Null, so it goes through NullToZero.
    return st.value(0).toInt64() > 0 && NullToZero(st.value(1)).toInt64() == 0;
}

bool RegistrationDeleted(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    // COALESCE reads a Null flag as 0, so only a nonzero DelFlag counts as deleted. A missing row
    // gives false.
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"
                                    " AND COALESCE(DelFlag, 0) <> 0)"),
                     {Value(kaiinNo), Value(int(sibuCode))})
               .toInt64()
        != 0;
}

bool WriteUnlessDeleted(Database &db, int32_t kaiinNo, int16_t sibuCode, const std::function<void()> &write)
{
    // The deleted check and the write run in the same transaction. A missing registration is not
    // deleted, so write still runs for it.
    return InTransaction(db, [&] {
        if (RegistrationDeleted(db, kaiinNo, sibuCode))
            return false;
        write();
        return true;
    });
}

std::optional<RegistrationFacts> ReadRegistrationFacts(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    Statement st(db, QStringLiteral("SELECT NyukaiBi, TaikaiBi, DelFlag FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"),
                 {Value(kaiinNo), Value(int(sibuCode))});
    if (!st.next())
        return std::nullopt;
    // Null dates become strings through NullToStr; deleted is any nonzero DelFlag.
    return RegistrationFacts{.nyukaiBi = NullToStr(st.value(0)),
                             .taikaiBi = NullToStr(st.value(1)),
                             .deleted = NullToZero(st.value(2)).toInt64() != 0};
}

QList<RosterPickRow> RosterPickRows(Database &db, int32_t kaiinNo)
{
    QList<RosterPickRow> rows;
    // The inner joins drop a registration whose member or branch row is missing. Deleted
    // registrations are listed too, with their flag.
    Statement st(db,
                 QStringLiteral("SELECT KaiinKaihi.KaiinNo, Kaiin.Namae, Sibu.Namae, KaiinKaihi.SibuCode, "
                                "KaiinKaihi.NyukaiBi, KaiinKaihi.TaikaiBi, KaiinKaihi.DelFlag "
                                "FROM Kaiin INNER JOIN (KaiinKaihi INNER JOIN Sibu ON KaiinKaihi.SibuCode = Sibu.Code) "
                                "ON Kaiin.KaiinNo = KaiinKaihi.KaiinNo WHERE KaiinKaihi.KaiinNo = ? "
                                "ORDER BY KaiinKaihi.SibuCode"),
                 {Value(kaiinNo)});
    while (st.next()) {
        RosterPickRow r;
        r.kaiinNo = int32_t(NullToZero(st.value(0)).toInt64());
        r.memberName = st.value(1).toString();
        r.branchName = NullToStr(st.value(2));
        r.sibuCode = int16_t(NullToZero(st.value(3)).toInt64());
        r.nyukaiBi = NullToStr(st.value(4));
        r.taikaiBi = NullToStr(st.value(5));
        r.deleted = NullToZero(st.value(6)).toInt64() != 0;
        rows.append(r);
    }
    return rows;
}

QList<MissingMember> MembersMissingFromRoster(Database &db)
{
    QList<MissingMember> rows;
    // Only members with no KaiinKaihi row at all are listed; a member whose rows are all deleted
    // is not listed.
    Statement st(db,
                 QStringLiteral("SELECT Kaiin.KaiinNo, Kaiin.Namae FROM Kaiin WHERE NOT EXISTS "
                                "(SELECT 1 FROM KaiinKaihi WHERE KaiinKaihi.KaiinNo = Kaiin.KaiinNo) "
                                "ORDER BY Kaiin.KaiinNo"));
    while (st.next())
        rows.append({int32_t(NullToZero(st.value(0)).toInt64()), NullToStr(st.value(1))});
    return rows;
}

std::optional<int32_t> NeighbourKaiinNo(Database &db, int32_t from, bool next)
{
    const QString sql = next ? QStringLiteral("SELECT MIN(KaiinNo) FROM Kaiin WHERE KaiinNo > ?")
                             : QStringLiteral("SELECT MAX(KaiinNo) FROM Kaiin WHERE KaiinNo < ?");
    const Value v = db.scalar(sql, {Value(from)});
    // MIN or MAX over no rows is Null, so the first or last member gives nothing.
    if (v.isNull())
        return std::nullopt;
    return int32_t(v.toInt64());
}

std::optional<QDate> LatestHaigyouBi(Database &db, int32_t kaiinNo)
{
    const Value v = db.scalar(QStringLiteral("SELECT HaigyouBi FROM KaiinHaigyouData WHERE KaiinNo = ? "
                                             "ORDER BY HaigyouBi DESC LIMIT 1"),
                              {Value(kaiinNo)});
    // Only the newest HaigyouBi is read; no row, or a value that is not a date, gives nothing.
    if (!v.isDate())
        return std::nullopt;
    return v.toDate();
}

QList<BilledDues> ListBilledDues(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    // Every month a list can be asked for: its collection period runs from
    // the first date the program reads to the last it looks ahead to.
    const QDate first = EarliestTypedDate(), last = LatestDateOf(DateKind::Ahead);
    // The bounds are year-months as yyyymm numbers, so April 2024 is 202404; they are bound as ?3
    // and ?4. A sibuCode of 0 for ?2 selects every branch.
    const Params params{Value(kaiinNo), Value(int(sibuCode)), Value(first.year() * 100 + first.month()),
                        Value(last.year() * 100 + last.month())};
    const QString d = QStringLiteral("d");
    QList<BilledDues> out;
    for (const Calendar calendar : {Calendar::Association, Calendar::Federation}) {
        QStringList due;
        // Each of the kCellCount cells adds its DueMonthSql value only when its year-month falls
        // inside the bounds, and the sum is read as the row's month count.
        for (int i = 0; i < kCellCount; ++i)
            due << QStringLiteral("(CASE WHEN %1 BETWEEN ?3 AND ?4 THEN %2 ELSE 0 END)")
                       .arg(CellYearMonthSql(d, i), DueMonthSql(calendar, d, i));
        Statement st(db,
                     QStringLiteral("SELECT d.SibuCode, %1, %2 FROM %3 AS d INNER JOIN Kaiin ON Kaiin.KaiinNo = d.KaiinNo"
                                    " WHERE d.KaiinNo = ?1 AND (?2 = 0 OR d.SibuCode = ?2)"
                                    " AND (Kaiin.DelFlag = 0 OR Kaiin.DelFlag IS NULL) AND %4"
                                    " ORDER BY d.SibuCode, d.Nendo")
                         .arg(due.join(QStringLiteral(" + ")), MonthlyRateSql(calendar, QStringLiteral("d.Nendo")),
                              CalendarTable(calendar), RowNotDeletedSql(d)),
                     params);
        while (st.next()) {
            const int months = int(NullToZero(st.value(1)).toInt64());
            // A year row with no months in range is skipped, so it never opens an entry with 0
            // months.
            if (months == 0)
                continue;
            const auto sibu = int16_t(NullToZero(st.value(0)).toInt64());
            // Rows come ordered by SibuCode and then Nendo, so the consecutive years of one branch
            // and calendar add into one entry; a change of branch or calendar starts a new one.
            if (out.isEmpty() || out.last().sibuCode != sibu || out.last().calendar != calendar)
                out.append({sibu, calendar, 0, Currency()});
            out.last().months += months;
            // Each fiscal year's months at its rate, as a list's row of that year.
            out.last().amount += st.value(2).toCurrency() * months;
        }
    }
    // All association entries are built before the federation ones. A stable sort by branch keeps
    // that order within each branch: branch 2 association, then branch 2 federation, then branch
    // 3.
    std::stable_sort(out.begin(), out.end(),
                     [](const BilledDues &a, const BilledDues &b) { return a.sibuCode < b.sibuCode; });
    return out;
}

namespace {

// The text of a box, never cut (the screen refuses one longer than its
// column naming the box).
Value textValue(const Recordset &rs, const QString &field, const QString &text)
{
    return WholeFieldValue(rs, field, BlankToSpace(text));
}

void addDate(QList<std::pair<QString, Value>> &values, const QString &field, const DateWrite &w)
{
    // Any other mode adds nothing, so the column keeps its stored date.
    if (w.mode == DateWrite::Mode::Set)
        values.append({field, Value(w.date)});
    else if (w.mode == DateWrite::Mode::Clear)
        values.append({field, Value()});
}

bool isLive(const Value &delFlag)
{
    return NullToZero(delFlag).toInt64() == 0;
}

} // namespace

SaveOutcome SaveRegistration(Database &db, const RosterEntry &e, bool newEntry, int currentFiscalYear,
                             ShownRegistration *shown)
{
    return InTransaction(db, [&] {
        Recordset rs(db, QStringLiteral("SELECT * FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"),
                     {Value(e.kaiinNo), Value(int(e.sibuCode))});
        // A new entry is refused for any existing row of the pair, including a deleted one.
        if (newEntry && !rs.eof())
            return SaveOutcome::Taken;
        // Another branch's registration, live, closed or deleted, is not the
        // one the screen shows: the office shows it before it is written.
        if (!newEntry && e.sibuCode != e.shownSibuCode)
            return rs.eof() ? SaveOutcome::Gone : SaveOutcome::OtherRegistration;
        // A deleted registration is not written, deleted since it was shown
        // or before.
        if (!newEntry && rs.eof())
            return SaveOutcome::Gone;
        // An existing row is edited only while it is live.
        if (!newEntry && !isLive(rs[QStringLiteral("DelFlag")]))
            return SaveOutcome::Deleted;
        // The shown-row check applies only to edits made with a non-empty shown row.
        const bool asShown = !newEntry && shown && shown->row && !shown->row->empty();

        // Every column the entry sets, in the order written.
        QList<std::pair<QString, Value>> values;
        // Pointers to the entry's strings pair each column with its box text, and each text goes
        // through textValue.
        for (const auto &[field, text] : {std::pair{QStringLiteral("Yubin"), &e.yubin},
                                          std::pair{QStringLiteral("Addr1"), &e.addr1},
                                          std::pair{QStringLiteral("Addr2"), &e.addr2},
                                          std::pair{QStringLiteral("Addr3"), &e.addr3},
                                          std::pair{QStringLiteral("Tel"), &e.tel},
                                          std::pair{QStringLiteral("Fax"), &e.fax}})
            values.append({field, textValue(rs, field, *text)});
        values.append({QStringLiteral("EinenFlag"), Value::integer(e.einen ? 1 : 0)});
        values.append({QStringLiteral("Renmei"), Value::integer(e.renmei ? 1 : 0)});
        // With a change date in hizuke, the joining date is one month after it and e.nyukaiBi is
        // ignored.
        values.append({QStringLiteral("NyukaiBi"), Value(e.hizuke ? OneMonthLater(*e.hizuke) : e.nyukaiBi)});
        addDate(values, QStringLiteral("TaikaiBi"), e.taikaiBi);
        values.append({QStringLiteral("OldSibuCode"), Value::integer(e.oldSibuCode)});
        if (e.hizuke)
            values.append({QStringLiteral("Hizuke"), Value(*e.hizuke)});
        // The federation dates are written only when the entry is flagged for the federation.
        if (e.renmei) {
            addDate(values, QStringLiteral("RenmeiNyukaiBi"), e.renmeiNyukaiBi);
            addDate(values, QStringLiteral("RenmeiTaikaiBi"), e.renmeiTaikaiBi);
        }
        // Into the row as shown only what the user changed, and only while
        // its stored value is still the one shown.
        if (asShown) {
            if (const auto column = KeepChangedColumns(rs, *shown->row, shown->changed, values)) {
                shown->changedElsewhere = *column;
                return SaveOutcome::ChangedElsewhere;
            }
        }

        if (newEntry)
            rs.addNew();
        else
            rs.edit();
        // The key columns are outside values, so they are never checked against the shown row and
        // never recorded in written.
        rs.setField(QStringLiteral("KaiinNo"), Value::lng(e.kaiinNo));
        rs.setField(QStringLiteral("SibuCode"), Value::integer(e.sibuCode));
        for (const auto &[field, value] : values) {
            rs.setField(field, value);
            // written records, in order, every column this save set.
            if (shown)
                shown->written.append(field);
        }
        // A new row starts live; an edit leaves DelFlag as stored.
        if (newEntry)
            rs.setField(QStringLiteral("DelFlag"), Value::integer(0));
        rs.update();
        // The calendars follow the registration as stored: an exemption or
        // federation flag another workstation set meanwhile counts.
        const bool einen = NullToZero(rs[QStringLiteral("EinenFlag")]).toInt64() == 1;
        const bool renmei = NullToZero(rs[QStringLiteral("Renmei")]).toInt64() == 1;
        rs.close();

        // An exempt registration, as stored, gets no association months. The start passed is
        // currentFiscalYear * 100, so 2024 gives 202400.
        if (!einen)
            UpdateDueNyukinMonths(db, e.kaiinNo, currentFiscalYear * 100, kDue, e.sibuCode);
        // Federation months are updated only when the entry and the stored row are both flagged
        // and this save set the federation joining date.
        if (e.renmei && renmei && e.renmeiNyukaiBi.mode == DateWrite::Mode::Set)
            UpdateDueRenmeiMonths(db, e.kaiinNo, currentFiscalYear * 100, kDue, e.sibuCode);
        // The leaving date ends both calendars, whatever the exemption and
        // the federation dates: a month left due after it would be billed and
        // its payment counted nowhere.
        ApplyWindowToDueMonths(db, Calendar::Association, e.kaiinNo, e.sibuCode);
        ApplyWindowToDueMonths(db, Calendar::Federation, e.kaiinNo, e.sibuCode);
        return SaveOutcome::Saved;
    });
}

ChangeOutcome ApplyBranchChange(Database &db, int32_t kaiinNo, int16_t oldSibu, int16_t newSibu, QDate changeDate)
{
    // The same branch is refused before any transaction starts.
    if (oldSibu == newSibu)
        return ChangeOutcome::SameBranch;
    return InTransaction(db, [&] {
        Recordset old(db, QStringLiteral("SELECT * FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"),
                      {Value(kaiinNo), Value(int(oldSibu))});
        if (old.eof())
            return ChangeOutcome::NoOldRow;
        // Closed and copied, a deleted registration would give the new branch
        // a deleted one too.
        if (!isLive(old[QStringLiteral("DelFlag")]))
            return ChangeOutcome::DeletedOldRow;
        // Only a deleted registration in the new branch refuses the change; a live or missing one
        // goes ahead.
        if (RegistrationDeleted(db, kaiinNo, newSibu))
            return ChangeOutcome::DeletedNewRow;
        // The old registration is closed on the change date before anything is copied from it.
        old.edit();
        old.setField(QStringLiteral("TaikaiBi"), Value(changeDate));
        old.update();
        old.close();
        for (const Calendar calendar : {Calendar::Association, Calendar::Federation}) {
            CloseBranchCalendar(db, calendar, kaiinNo, oldSibu, changeDate);
            // A registration taken up again may hold rows from before: a
            // month paid in the old branch is not billed there again.
            KeepPaidMonthsOfRegistration(db, calendar, kaiinNo, newSibu, FiscalYearOf(changeDate));
        }
        // The old row's contact data and flags are copied into the new branch only when the member
        // has no row there. An existing row keeps its own data, and the copied DelFlag is live, as
        // checked above.
        db.exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, Yubin, Addr1, Addr2, Addr3, Tel, Fax, "
                               "EinenFlag, Renmei, DelFlag) "
                               "SELECT KaiinNo, ?, Yubin, Addr1, Addr2, Addr3, Tel, Fax, EinenFlag, Renmei, DelFlag "
                               "FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ? AND NOT EXISTS "
                               "(SELECT 1 FROM KaiinKaihi k WHERE k.KaiinNo = ? AND k.SibuCode = ?)"),
                {Value(int(newSibu)), Value(kaiinNo), Value(int(oldSibu)), Value(kaiinNo), Value(int(newSibu))});
        // A row exists here: either the live one found before or the one just inserted.
        Recordset taken(db, QStringLiteral("SELECT * FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"),
                        {Value(kaiinNo), Value(int(newSibu))});
        const QDate start = OneMonthLater(changeDate);
        taken.edit();
        taken.setField(QStringLiteral("NyukaiBi"), Value(start));
        taken.setField(QStringLiteral("OldSibuCode"), Value(int(oldSibu)));
        taken.setField(QStringLiteral("Hizuke"), Value(changeDate));
        const Value leaving = taken[QStringLiteral("TaikaiBi")];
        // A leaving date earlier than the new joining date is cleared, so a registration taken up
        // again does not end before it starts. A later leaving date is kept.
        if (!leaving.isNull() && leaving.toDate().isValid() && leaving.toDate() < start)
            taken.setField(QStringLiteral("TaikaiBi"), Value());
        taken.update();
        return ChangeOutcome::Applied;
    });
}

bool DeleteRegistration(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    // The row is kept and flagged deleted, not removed. A missing row gives false and changes
    // nothing.
    return InTransaction(db, [&] {
        Recordset rs(db, QStringLiteral("SELECT * FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"),
                     {Value(kaiinNo), Value(int(sibuCode))});
        if (rs.eof())
            return false;
        rs.edit();
        rs.setField(QStringLiteral("DelFlag"), Value::integer(1));
        rs.update();
        rs.close();
        // Both calendars release their due months only after the flag is set, in the same
        // transaction.
        ReleaseDueMonths(db, Calendar::Association, kaiinNo, sibuCode);
        ReleaseDueMonths(db, Calendar::Federation, kaiinNo, sibuCode);
        return true;
    });
}

void ReleaseMemberDueMonths(Database &db, int32_t kaiinNo)
{
    // Every branch row of the member is covered, deleted ones included. The branches are read in
    // full before any release runs.
    InTransaction(db, [&] {
        QList<int16_t> branches;
        Statement st(db, QStringLiteral("SELECT SibuCode FROM KaiinKaihi WHERE KaiinNo = ? ORDER BY SibuCode"),
                     {Value(kaiinNo)});
        while (st.next())
            branches.append(int16_t(NullToZero(st.value(0)).toInt64()));
        for (const int16_t sibu : branches) {
            ReleaseDueMonths(db, Calendar::Association, kaiinNo, sibu);
            ReleaseDueMonths(db, Calendar::Federation, kaiinNo, sibu);
        }
    });
}

} // namespace kr::dues
