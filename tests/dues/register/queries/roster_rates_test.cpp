#include "dues/register/queries/calendar.h"
#include "dues/register/queries/rates.h"
#include "dues/register/queries/roster.h"
#include "dues/month_cells.h"
#include "dues/query_plans.h"

#include "support/table_rows.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

namespace {

class RosterQueries : public test::DbTest {
protected:
    Database &d() { return tdb.db(); }
    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '名古屋'), (2, '豊橋'), (3, '岡崎')"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae) VALUES (1, '山田太郎'), (2, '鈴木花子'), (3, '佐藤')"));
    }
    RosterEntry entry(int sibu)
    {
        RosterEntry e;
        e.kaiinNo = 1;
        e.sibuCode = int16_t(sibu);
        e.addr1 = QStringLiteral("愛知県名古屋市中区栄");
        e.renmei = true;
        e.nyukaiBi = QDate(2006, 4, 1);
        e.renmeiNyukaiBi = DateWrite::set(QDate(2006, 4, 1));
        return e;
    }
    Value field(const char *f, int no, int sibu)
    {
        return d().scalar(QStringLiteral("SELECT ") + QString::fromUtf8(f)
                              + QStringLiteral(" FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"),
                          {Value(no), Value(sibu)});
    }
};

} // namespace

TEST_F(RosterQueries, SaveAddsEditsAndKeepsTheCalendars)
{
    EXPECT_EQ(SaveRegistration(d(), entry(1), false, 2006), SaveOutcome::Gone);
    EXPECT_EQ(SaveRegistration(d(), entry(1), true, 2006), SaveOutcome::Saved);
    EXPECT_EQ(SaveRegistration(d(), entry(1), true, 2006), SaveOutcome::Taken);
    EXPECT_EQ(field("Addr2", 1, 1).toString(), QStringLiteral(" "));
    EXPECT_EQ(field("DelFlag", 1, 1).toInt(), 0);
    EXPECT_EQ(ReadYearRow(d(), Calendar::Association, 1, 2006, 1), std::optional<MonthCells>(WholeYearRow(2006, {}, kDue)));
    EXPECT_TRUE(ReadYearRow(d(), Calendar::Federation, 1, 2006, 1).has_value());

    // A later leave date: no due month after it, in this and in other years; paid months stay.
    SetNyukinMonth(d(), 1, 200611, kPaid, 1);
    UpdateDueNyukinMonths(d(), 1, 200700, kDue, 1);
    RosterEntry e = entry(1);
    e.shownSibuCode = 1;
    e.taikaiBi = DateWrite::set(QDate(2006, 9, 15));
    EXPECT_EQ(SaveRegistration(d(), e, false, 2005), SaveOutcome::Saved);
    const MonthCells y2006 = StoredYearRow(d(), Calendar::Association, 1, 2006, 1);
    EXPECT_EQ(y2006[5], kDue);     // September
    EXPECT_EQ(y2006[6], kNotDue);  // October
    EXPECT_EQ(y2006[7], kPaid);    // November, paid, stays
    EXPECT_EQ(StoredYearRow(d(), Calendar::Association, 1, 2007, 1), MonthCells{});
    EXPECT_EQ(field("TaikaiBi", 1, 1).toDate(), QDate(2006, 9, 15));

    // Exempt: no association row is made; the change date moves the entry date.
    RosterEntry x = entry(2);
    x.einen = true;
    x.renmeiNyukaiBi = DateWrite::keep();
    x.oldSibuCode = 1;
    x.hizuke = QDate(2006, 1, 31);
    EXPECT_EQ(SaveRegistration(d(), x, true, 2006), SaveOutcome::Saved);
    EXPECT_FALSE(ReadYearRow(d(), Calendar::Association, 1, 2006, 2).has_value());
    EXPECT_FALSE(ReadYearRow(d(), Calendar::Federation, 1, 2006, 2).has_value());
    EXPECT_EQ(field("NyukaiBi", 1, 2).toDate(), QDate(2006, 2, 28));
    EXPECT_EQ(field("Hizuke", 1, 2).toDate(), QDate(2006, 1, 31));
    EXPECT_EQ(field("OldSibuCode", 1, 2).toInt(), 1);
}

// An edit writes the registration shown and no other: another branch chosen
// where the member has a registration, live, closed or deleted, writes
// nothing; a deleted registration is written by no save, an edit nor a new one.
TEST_F(RosterQueries, ASaveWritesTheRegistrationShownAndNoDeletedOne)
{
    exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, TaikaiBi, Addr1, Fax, DelFlag, Renmei) VALUES "
                        "(1, 1, '2001-04-01', NULL, '名古屋の住所', '052-1', 0, 1), "
                        "(1, 2, '1966-09-22', '2001-03-31', '豊橋の住所', NULL, 0, 1), "
                        "(1, 3, '1990-04-01', NULL, '岡崎の住所', '0564-1', 1, 1)"));
    UpdateDueNyukinMonths(d(), 1, 200600, kDue, 3);
    UpdateDueRenmeiMonths(d(), 1, 200600, kDue, 3);
    const QString before = test::TableRows(d());
    struct Case {
        const char *what;
        int shown;   // 0: a new registration
        int chosen;
        SaveOutcome outcome;
    };
    for (const Case &c : {Case{"a closed registration of another branch", 1, 2, SaveOutcome::OtherRegistration},
                          Case{"a deleted registration of another branch", 1, 3, SaveOutcome::OtherRegistration},
                          Case{"the deleted registration as the one shown", 3, 3, SaveOutcome::Deleted},
                          Case{"a new registration over the deleted one", 0, 3, SaveOutcome::Taken},
                          Case{"a new registration over the closed one", 0, 2, SaveOutcome::Taken}}) {
        SCOPED_TRACE(c.what);
        RosterEntry e = entry(c.chosen);
        e.shownSibuCode = int16_t(c.shown);
        e.nyukaiBi = QDate(2027, 3, 1);
        e.fax = QStringLiteral("054-999");
        EXPECT_EQ(SaveRegistration(d(), e, c.shown == 0, 2006), c.outcome);
        EXPECT_EQ(test::TableRows(d()), before);
    }
    // The registration shown is written; a new one where he has none is added.
    RosterEntry shown = entry(1);
    shown.shownSibuCode = 1;
    shown.fax = QStringLiteral("052-2");
    EXPECT_EQ(SaveRegistration(d(), shown, false, 2006), SaveOutcome::Saved);
    EXPECT_EQ(field("Fax", 1, 1).toString(), QStringLiteral("052-2"));
    exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (4, '静岡')"));
    EXPECT_EQ(SaveRegistration(d(), entry(4), true, 2006), SaveOutcome::Saved);
    EXPECT_EQ(field("DelFlag", 1, 4).toInt(), 0);
    EXPECT_EQ(field("TaikaiBi", 1, 2).toDate(), QDate(2001, 3, 31));
    EXPECT_EQ(field("NyukaiBi", 1, 3).toDate(), QDate(1990, 4, 1));
}

// A leaving date ends both calendars at it, whether or not the federation
// entry date is filled, and for an exempt member too: the due months after it
// become not due in every existing row, paid months stay.
TEST_F(RosterQueries, ALeavingDateEndsBothCalendarsWhateverTheFederationDates)
{
    const struct {
        const char *what;
        bool einen;
        DateWrite renmeiNyukaiBi;
    } cases[] = {
        {"no federation entry date", false, DateWrite::keep()},
        {"a federation entry date", false, DateWrite::set(QDate(2006, 4, 1))},
        {"exempt, no federation entry date", true, DateWrite::keep()},
    };
    MonthCells endsInDecember = WholeYearRow(2027, {}, kDue);
    for (int i = 9; i < 12; ++i)
        endsInDecember[size_t(i)] = kNotDue;
    endsInDecember[2] = kPaid;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM KaiinKaihi"));
        exec(QStringLiteral("DELETE FROM NyukinData"));
        exec(QStringLiteral("DELETE FROM RenmeiData"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, EinenFlag, DelFlag) "
                            "VALUES (1, 1, '2006-04-01', 1, ?, 0)"),
             {Value(c.einen ? 1 : 0)});
        for (const Calendar calendar : {Calendar::Association, Calendar::Federation}) {
            MarkCalendar(d(), calendar, MarkRule::UpdateDue, 1, 202700, kDue, 1);
            MarkCalendar(d(), calendar, MarkRule::Set, 1, 202706, kPaid, 1);
        }
        RosterEntry e = entry(1);
        e.shownSibuCode = 1;
        e.einen = c.einen;
        e.renmeiNyukaiBi = c.renmeiNyukaiBi;
        e.taikaiBi = DateWrite::set(QDate(2027, 12, 31));
        ASSERT_EQ(SaveRegistration(d(), e, false, 2027), SaveOutcome::Saved);
        EXPECT_EQ(ReadYearRow(d(), Calendar::Federation, 1, 2027, 1), endsInDecember);
        EXPECT_EQ(ReadYearRow(d(), Calendar::Association, 1, 2027, 1), endsInDecember);
    }
}

TEST_F(RosterQueries, BranchChangeInOneStep)
{
    ASSERT_EQ(SaveRegistration(d(), entry(1), true, 2006), SaveOutcome::Saved);
    EXPECT_EQ(ApplyBranchChange(d(), 1, 1, 1, QDate(2006, 5, 20)), ChangeOutcome::SameBranch);
    EXPECT_EQ(ApplyBranchChange(d(), 2, 1, 2, QDate(2006, 5, 20)), ChangeOutcome::NoOldRow);
    EXPECT_EQ(ApplyBranchChange(d(), 1, 1, 2, QDate(2006, 5, 20)), ChangeOutcome::Applied);
    EXPECT_EQ(field("TaikaiBi", 1, 1).toDate(), QDate(2006, 5, 20));
    EXPECT_EQ(field("NyukaiBi", 1, 2).toDate(), QDate(2006, 6, 20));
    EXPECT_EQ(field("OldSibuCode", 1, 2).toInt(), 1);
    EXPECT_EQ(field("Hizuke", 1, 2).toDate(), QDate(2006, 5, 20));
    EXPECT_EQ(field("Addr1", 1, 2).toString(), QStringLiteral("愛知県名古屋市中区栄"));
    const MonthCells old = StoredYearRow(d(), Calendar::Association, 1, 2006, 1);
    EXPECT_EQ(old[1], kDue);
    EXPECT_EQ(old[2], kNotDue);
    EXPECT_EQ(LiveRegistrations(d(), 1), (QList<int16_t>{1, 2}));
}

// Member 1 of 名古屋 (1) paid October 2026 to January 2027 (four payments
// of 6,500 on each calendar) and moves to 豊橋 (2) on 2026-12-20: January
// stays paid under 名古屋, and the new branch's row, made by the roster save
// (F8) or by a payment of a later month, does not ask for it again.
TEST_F(RosterQueries, ABranchMoveKeepsTheMonthsPaidAheadPaidOnce)
{
    struct Case {
        const char *what;
        Calendar calendar;
        bool paysFebruaryUnderTheNewBranch;   // else the roster save makes the row
        MonthCells newRow;
    };
    const Case cases[] = {
        {"association, roster save", Calendar::Association, false, MonthCellsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1})},
        {"federation, roster save", Calendar::Federation, false, MonthCellsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1})},
        {"association, February paid", Calendar::Association, true, MonthCellsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1})},
        {"federation, February paid", Calendar::Federation, true, MonthCellsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *t : {"KaiinKaihi", "NyukinData", "RenmeiData", "Nyukin", "Renmei"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, EinenFlag, Renmei)"
                            " VALUES (1, 1, '2026-10-01', 0, 0, 1)"));
        int code = 0;
        for (const int nenGetu : {202610, 202611, 202612, 202601})
            exec(QStringLiteral("INSERT INTO ") + PaymentTable(c.calendar)
                     + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (?, 1, 1, ?, '2026-10-01', 6500)"),
                 {Value(++code), Value(nenGetu)});
        SeedCalendarRow(d(), c.calendar, 1, 2026, 1, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, -1, -1});

        ASSERT_EQ(ApplyBranchChange(d(), 1, 1, 2, QDate(2026, 12, 20)), ChangeOutcome::Applied);
        if (c.paysFebruaryUnderTheNewBranch) {
            MarkCalendar(d(), c.calendar, MarkRule::Set, 1, 202602, kPaid, 2);
        } else {
            RosterEntry e = entry(2);
            e.shownSibuCode = 2;
            e.oldSibuCode = 1;
            e.hizuke = QDate(2026, 12, 20);
            e.renmeiNyukaiBi = DateWrite::set(QDate(2027, 1, 20));
            ASSERT_EQ(SaveRegistration(d(), e, false, 2026), SaveOutcome::Saved);
        }
        EXPECT_EQ(ReadYearRow(d(), c.calendar, 1, 2026, 1), std::optional(MonthCellsOf({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0})));
        EXPECT_EQ(ReadYearRow(d(), c.calendar, 1, 2026, 2), std::optional(c.newRow));
    }
}

TEST_F(RosterQueries, DeletionPickRowsAndMissingMembers)
{
    ASSERT_EQ(SaveRegistration(d(), entry(1), true, 2006), SaveOutcome::Saved);
    ASSERT_EQ(SaveRegistration(d(), entry(2), true, 2006), SaveOutcome::Saved);
    EXPECT_FALSE(DeleteRegistration(d(), 1, 3));
    EXPECT_TRUE(DeleteRegistration(d(), 1, 1));
    EXPECT_EQ(LiveRegistrations(d(), 1), (QList<int16_t>{2}));
    EXPECT_FALSE(OnlyDeletedRegistrations(d(), 1));
    EXPECT_TRUE(DeleteRegistration(d(), 1, 2));
    EXPECT_TRUE(OnlyDeletedRegistrations(d(), 1));
    EXPECT_FALSE(OnlyDeletedRegistrations(d(), 2));

    const auto rows = RosterPickRows(d(), 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].branchName, QStringLiteral("名古屋"));
    EXPECT_EQ(rows[1].sibuCode, 2);
    EXPECT_TRUE(rows[1].deleted);
    EXPECT_EQ(rows[0].nyukaiBi, QStringLiteral("2006/04/01"));

    const auto missing = MembersMissingFromRoster(d());
    ASSERT_EQ(missing.size(), 2);
    EXPECT_EQ(missing[0].kaiinNo, 2);
    EXPECT_EQ(missing[1].name, QStringLiteral("佐藤"));
    EXPECT_EQ(NeighbourKaiinNo(d(), 1, true), 2);
    EXPECT_EQ(NeighbourKaiinNo(d(), 1, false), std::nullopt);
    EXPECT_EQ(NeighbourKaiinNo(d(), 100, false), 3);
}

// What the arrears lists bill member 1, which a deletion forgives: by branch
// and calendar, the months due by the rule (-1 without a live payment under
// any branch; a refunded payment does not count, nor a Null or a 0 cell),
// each fiscal year at its monthly rate (0 for a year without rates), up to
// the last month a list can be asked for (2100/12). A deleted registration's
// rows and a deleted member are billed nothing; a row without a registration
// is billed as the lists bill it. The payments are read by index.
TEST_F(RosterQueries, WhatTheListsBillAMemberByBranchAndCalendar)
{
    exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 6500, 1000), (2007, 7000, NULL)"));
    for (const auto &[sibu, del] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 1}})
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei) VALUES (1, ?, '2005-04-01', ?, 1)"),
             {Value(sibu), Value(del)});
    const auto pay = [&](const char *table, int sibu, int nenGetu, const Value &refunded = Value()) {
        exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke)"
                            " VALUES ((SELECT COALESCE(MAX(Code), 0) + 1 FROM %1), 1, ?, ?, '2006-04-03', 6500, ?)")
                 .arg(QLatin1String(table)),
             {Value(sibu), Value(nenGetu), refunded});
    };
    const auto a = Calendar::Association, f = Calendar::Federation;
    // 名古屋 2006: April paid, May due over a payment under 豊橋, June due,
    // July Null, August to March due: nine months at 6,500.
    SeedCalendarRow(d(), a, 1, 2006, 1, {1, -1, -1, std::nullopt, -1, -1, -1, -1, -1, -1, -1, -1});
    pay("Nyukin", 2, 200605);
    // 2007: due over its payment here (an older file) in April, the rest due: eleven at 7,000.
    SeedCalendarRow(d(), a, 1, 2007, 1, CellsOf(AllMonths(-1)));
    pay("Nyukin", 1, 200704);
    // 2008, no rates: three months at 0.
    SeedCalendarRow(d(), a, 1, 2008, 1, {-1, -1, -1});
    // 2100: April to December 2100 within what a list can be asked for, January to March 2101 not.
    SeedCalendarRow(d(), a, 1, 2100, 1, CellsOf(AllMonths(-1)));
    // The federation's 2006 under 名古屋: April refunded, every month due at 1,000; 2007 without a federation rate.
    SeedCalendarRow(d(), f, 1, 2006, 1, CellsOf(AllMonths(-1)));
    pay("Renmei", 1, 200604, Value(QDate(2006, 5, 1)));
    SeedCalendarRow(d(), f, 1, 2007, 1, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // 豊橋 2006: May paid there, March due.
    SeedCalendarRow(d(), a, 1, 2006, 2, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1});
    // 岡崎, deleted, still holding due cells (an older file); branch 4 without
    // a registration: April due, May paid under 豊橋.
    SeedCalendarRow(d(), a, 1, 2006, 3, CellsOf(AllMonths(-1)));
    SeedCalendarRow(d(), a, 1, 2006, 4, {-1, -1});
    // Member 2: his only row paid or not due.
    SeedCalendarRow(d(), a, 2, 2006, 1, {1, 0, std::nullopt});

    const auto billed = [&](int32_t no, int16_t sibu) {
        QStringList out;
        for (const BilledDues &b : ListBilledDues(d(), no, sibu))
            out << QStringLiteral("%1 %2 %3か月 %4円")
                       .arg(b.sibuCode)
                       .arg(b.calendar == a ? QStringLiteral("会費") : QStringLiteral("連盟"))
                       .arg(b.months)
                       .arg(b.amount.toString());
        return out;
    };
    const QStringList nagoya{QStringLiteral("1 会費 32か月 135500円"), QStringLiteral("1 連盟 13か月 12000円")};
    struct Case {
        const char *what;
        int32_t kaiinNo;
        int16_t sibuCode;
        QStringList expected;
    };
    const Case cases[] = {
        {"every branch", 1, 0, nagoya + QStringList{QStringLiteral("2 会費 1か月 6500円"), QStringLiteral("4 会費 1か月 6500円")}},
        {"名古屋", 1, 1, nagoya},
        {"豊橋", 1, 2, {QStringLiteral("2 会費 1か月 6500円")}},
        {"岡崎, deleted", 1, 3, {}},
        {"nothing due", 2, 0, {}},
        {"no such member", 9, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(billed(c.kaiinNo, c.sibuCode), c.expected);
    }
    exec(QStringLiteral("UPDATE Kaiin SET DelFlag = 1 WHERE KaiinNo = 1"));
    EXPECT_EQ(billed(1, 0), QStringList());

    const QStringList statements = test::StatementsRunBy(d(), [&] { ListBilledDues(d(), 1, 0); });
    ASSERT_FALSE(statements.isEmpty());
    for (const QString &sql : statements)
        EXPECT_EQ(test::PaymentReadsWithoutMember(d(), sql), QStringList());
}

TEST_F(RosterQueries, RatesMoveThePeriodOnlyForward)
{
    exec(QStringLiteral("DELETE FROM com"));
    EXPECT_EQ(NextRateYear(d(), 2006), 2006);
    // An empty period table gets the saved year.
    auto r = SaveRates(d(), 2006, true, {Currency::fromInt(10000), Currency::fromInt(3000), Currency::fromInt(500)}, false);
    EXPECT_TRUE(r.periodMoved);
    EXPECT_EQ(r.start, QDate(2006, 4, 1));
    EXPECT_EQ(CurrentPeriodYear(d()), 2006);
    EXPECT_EQ(SaveRates(d(), 2006, true, {}, false).outcome, RateSaveOutcome::Exists);
    EXPECT_EQ(SaveRates(d(), 2004, false, {}, false).outcome, RateSaveOutcome::Gone);
    EXPECT_EQ(ReadRates(d(), 2006)->kaihi, Currency::fromInt(3000));

    struct Case { int year; bool allowJump; bool moved; int periodYear; };
    for (const Case c : {Case{2005, false, false, 2006}, Case{2008, false, false, 2006}, Case{2007, false, true, 2007},
                         Case{2009, true, true, 2009}}) {
        r = SaveRates(d(), c.year, true, {}, c.allowJump);
        EXPECT_EQ(r.outcome, RateSaveOutcome::Saved) << c.year;
        EXPECT_EQ(r.periodMoved, c.moved) << c.year;
        EXPECT_EQ(CurrentPeriodYear(d()), c.periodYear) << c.year;
    }
    EXPECT_EQ(d().scalar(QStringLiteral("SELECT edKaikei FROM com")).toDate(), QDate(2010, 3, 31));
    EXPECT_EQ(NextRateYear(d(), 2000), 2010);
    EXPECT_EQ(NeighbourRateYear(d(), 2007, false), 2006);
    EXPECT_EQ(NeighbourRateYear(d(), 2009, true), std::nullopt);
    EXPECT_TRUE(DeleteRates(d(), 2008));
    EXPECT_FALSE(DeleteRates(d(), 2008));
}
