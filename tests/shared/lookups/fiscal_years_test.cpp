// The fiscal years for which rows are made and the bounds of typed dates by
// what they record.

#include "shared/lookups/fiscal_years.h"
#include "shared/settings.h"
#include "support/qstring.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;

namespace {

// The office's fiscal period for one test, put back after it.
class FiscalYearsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        savedStart_ = KaikeiStart;
        savedYear_ = KaikeiYear;
    }
    void TearDown() override
    {
        KaikeiStart = savedStart_;
        KaikeiYear = savedYear_;
        test::DbTest::TearDown();
    }
    static void setPeriod(int year)
    {
        KaikeiStart = year ? QDate(year, 4, 1) : QDate();
        KaikeiYear = int16_t(year);
    }

private:
    QDate savedStart_;
    int16_t savedYear_ = 0;
};

} // namespace

TEST_F(FiscalYearsTest, RowsAreMadeFromTheFirstYearHeldToTheOneAfterTheCurrent)
{
    const QDate today(2026, 12, 13);
    // Nothing held: from the first era's year; no period: after today's fiscal year.
    setPeriod(0);
    EXPECT_EQ(YearsForRows(tdb.db(), today).first, 1868);
    EXPECT_EQ(YearsForRows(tdb.db(), today).last, 2027);
    // A period of 2006 and rates from 2004: 2004 to 2007, whatever the clock.
    setPeriod(2006);
    exec("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (3, '2006-04-01', '2007-03-31')");
    EXPECT_EQ(YearsForRows(tdb.db(), today).first, 2006);
    exec("INSERT INTO Kaihi (Nendo, Kaihi) VALUES (2004, 3000), (2006, 3000)");
    // An older period counts as well.
    exec("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2002-04-01', '2003-03-31')");
    const YearsThatMakeRows years = YearsForRows(tdb.db(), today);
    EXPECT_EQ(years.first, 2002);
    EXPECT_EQ(years.last, 2007);
    const struct {
        int year;
        const char *notice;
    } cases[] = {
        {2002, ""}, {2007, ""},
        {2008, "年度は2007年度までにして下さい。"},
        {9999, "年度は2007年度までにして下さい。"},
        {2001, "年度は2002年度からにして下さい。"},
        {1000, "年度は2002年度からにして下さい。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(YearForRowsNotice(years, c.year), u(c.notice)) << c.year;
}

// Rows are made from the oldest rates or period held (rates of a year before
// the first era count for nothing). A new period starts within the years
// held without a gap from the current period (rates, calendars of either
// kind, budgets; the periods always): a stray row of a year no one worked in
// widens nothing; and up to the year after the latest held, the stored
// period included.
TEST_F(FiscalYearsTest, ANewPeriodStartsWithinTheYearsHeldWithoutAGap)
{
    const QDate today(2026, 12, 13);
    const struct {
        const char *name;
        int running;              // the period of the running program
        const char *storedStart;  // the stored period
        QStringList rows;         // statements adding the rows held
        int rowsFirst, rowsLast, periodFirst, periodLast;
    } cases[] = {
        {"rates back from 2026", 2026, "2026-04-01", {"INSERT INTO Kaihi (Nendo) VALUES (2024), (2025), (2026)"},
         2024, 2027, 2024, 2027},
        {"a stray Nendo 18 and 1939", 2026, "2026-04-01",
         {"INSERT INTO Kaihi (Nendo) VALUES (18), (1939), (2025), (2026)"}, 1939, 2027, 2025, 2027},
        {"a gap of a year cuts the run", 2026, "2026-04-01", {"INSERT INTO Kaihi (Nendo) VALUES (2023), (2025)"},
         2023, 2027, 2025, 2027},
        {"calendars and budgets count", 2026, "2026-04-01",
         {"INSERT INTO NyukinData (KaiinNo, Nendo, SibuCode) VALUES (1, 2025, 1)",
          "INSERT INTO RenmeiData (KaiinNo, Nendo, SibuCode) VALUES (1, 2024, 1)",
          "INSERT INTO Yosan (Nendo, Eda) VALUES (2023, 1)"},
         2026, 2027, 2023, 2027},
        {"moved back by a slip", 2017, "2017-04-01", {"INSERT INTO Kaihi (Nendo) VALUES (2015), (2016), (2018)",
                                                      "INSERT INTO NyukinData (KaiinNo, Nendo, SibuCode) VALUES (1, 2019, 1), (1, 2020, 1)"},
         2015, 2018, 2015, 2021},
        {"moved on by another copy", 2026, "2027-04-01", {"INSERT INTO Kaihi (Nendo) VALUES (2026)"}, 2026, 2027, 2026, 2028},
        {"rates of the next year made ahead", 2026, "2026-04-01", {"INSERT INTO Kaihi (Nendo) VALUES (2026), (2027)"},
         2026, 2027, 2026, 2028},
        {"a stray 2039", 2026, "2026-04-01", {"INSERT INTO Kaihi (Nendo) VALUES (2026), (2039)"}, 2026, 2027, 2026, 2027},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"com", "Kaihi", "NyukinData", "RenmeiData", "Yosan"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        exec(QStringLiteral("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, ?, NULL)"), {Value::text(u(c.storedStart))});
        for (const QString &sql : c.rows)
            exec(sql);
        setPeriod(c.running);
        const YearsThatMakeRows rows = YearsForRows(tdb.db(), today);
        EXPECT_EQ(rows.first, c.rowsFirst);
        EXPECT_EQ(rows.last, c.rowsLast);
        const YearsThatMakeRows period = YearsForNewPeriod(tdb.db(), today);
        EXPECT_EQ(period.first, c.periodFirst);
        EXPECT_EQ(period.last, c.periodLast);
    }
}

// Typed dates are bounded from the later of the period this copy works in
// and the period stored: another copy's rollover moves the bound on here.
TEST_F(FiscalYearsTest, TheBoundOfTypedDatesFollowsTheStoredPeriod)
{
    const QDate today(2026, 12, 13);
    exec("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2026-04-01', '2027-03-31')");
    const struct {
        const char *name;
        int running;
        const char *stored;   // the stored period's start
        QDate latest;         // the last date of what happens
        int lastListed;
    } cases[] = {
        {"both in 2026", 2026, "2026-04-01", QDate(2028, 3, 31), 2027},
        {"moved on by another copy", 2026, "2027-04-01", QDate(2029, 3, 31), 2028},
        {"moved on here, not yet stored elsewhere", 2027, "2026-04-01", QDate(2029, 3, 31), 2028},
        {"stored as text", 2026, "2027/4/1", QDate(2029, 3, 31), 2028},
        {"a stored start that is no date", 2026, "x", QDate(2028, 3, 31), 2027},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setPeriod(c.running);
        exec("UPDATE com SET stKaikei = ?", {Value::text(QString::fromUtf8(c.stored))});
        EXPECT_EQ(LatestDateOf(DateKind::Happening, today), c.latest);
        EXPECT_EQ(YearsForLists(today).last, c.lastListed);
        EXPECT_EQ(TypedDateNotice(u("期間の始め"), DateKind::Happening, QDate(2028, 4, 1), DatePrecision::Day, today),
                  c.latest.year() == 2029 ? QString() : u("期間の始めは2028/03/31までの日付にして下さい。"));
    }
}

TEST_F(FiscalYearsTest, TypedDatesAreBoundedByWhatTheyRecord)
{
    setPeriod(2006);
    const QDate today(2006, 11, 5);   // fiscal year 2006: what happens goes up to 2008/03/31
    const struct {
        DateKind kind;
        QDate date;
        DatePrecision precision;
        const char *notice;
    } cases[] = {
        {DateKind::Happening, QDate(2008, 3, 31), DatePrecision::Day, ""},
        {DateKind::Happening, QDate(2008, 4, 1), DatePrecision::Day, "入金日は2008/03/31までの日付にして下さい。"},
        {DateKind::Happening, QDate(2008, 3, 1), DatePrecision::Month, ""},
        {DateKind::Happening, QDate(2008, 4, 1), DatePrecision::Month, "入金日は2008/03/31までの日付にして下さい。"},
        {DateKind::Happening, QDate(9999, 12, 31), DatePrecision::Day, "入金日は2008/03/31までの日付にして下さい。"},
        {DateKind::Ahead, QDate(2100, 12, 31), DatePrecision::Day, ""},
        {DateKind::Ahead, QDate(2101, 1, 1), DatePrecision::Day, "入金日は2100/12/31までの日付にして下さい。"},
        // Not before the first era the program reads (明治, 1868/09/08).
        {DateKind::Ahead, QDate(1868, 9, 8), DatePrecision::Day, ""},
        {DateKind::Ahead, QDate(1868, 9, 7), DatePrecision::Day, "入金日は1868/09/08からの日付にして下さい。"},
        {DateKind::Happening, QDate(1868, 9, 1), DatePrecision::Month, ""},
        {DateKind::Happening, QDate(1868, 1, 1), DatePrecision::Year, ""},
        {DateKind::Happening, QDate(1867, 1, 1), DatePrecision::Year, "入金日は1868/09/08からの日付にして下さい。"},
        {DateKind::Happening, QDate(1000, 1, 1), DatePrecision::Day, "入金日は1868/09/08からの日付にして下さい。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypedDateNotice(u("入金日"), c.kind, c.date, c.precision, today), u(c.notice))
                << c.date.toString(Qt::ISODate).toStdString();
    // An office that has not yet turned its year still records what happens
    // now: the clock's fiscal year counts when it is the later.
    EXPECT_EQ(LatestDateOf(DateKind::Happening, QDate(2026, 12, 13)), QDate(2028, 3, 31));
    EXPECT_EQ(LatestDateOf(DateKind::Happening, QDate(2027, 3, 31)), QDate(2028, 3, 31));
    EXPECT_EQ(LatestDateOf(DateKind::Happening, QDate(2027, 4, 1)), QDate(2029, 3, 31));
}

TEST_F(FiscalYearsTest, AYearThatOnlyListsRunsFromTheFirstEraToTheYearAfterTheWorkingOne)
{
    const struct {
        int period;    // the office's current period; 0 for none
        QDate today;
        int last;
    } offices[] = {
        {2026, QDate(2026, 12, 13), 2027},
        {2026, QDate(2027, 3, 31), 2027},
        // An office behind its year lists as far as today's dates reach.
        {2006, QDate(2026, 12, 13), 2027},
        {2006, QDate(2006, 11, 5), 2007},
        // One turned ahead of the clock.
        {2027, QDate(2026, 12, 13), 2028},
        {0, QDate(2026, 12, 13), 2027},
    };
    for (const auto &o : offices) {
        setPeriod(o.period);
        const YearsThatMakeRows years = YearsForLists(o.today);
        SCOPED_TRACE(o.period);
        EXPECT_EQ(years.first, 1868);
        EXPECT_EQ(years.last, o.last);
        EXPECT_EQ(YearForRowsNotice(years, 1868), u(""));
        EXPECT_EQ(YearForRowsNotice(years, o.last), u(""));
        EXPECT_EQ(YearForRowsNotice(years, o.last + 1), u("年度は%1年度までにして下さい。").arg(o.last));
        EXPECT_EQ(YearForRowsNotice(years, 9999), u("年度は%1年度までにして下さい。").arg(o.last));
        EXPECT_EQ(YearForRowsNotice(years, 1867), u("年度は1868年度からにして下さい。"));
        EXPECT_EQ(YearForRowsNotice(years, 1800), u("年度は1868年度からにして下さい。"));
        // A box of another caption is named by it.
        EXPECT_EQ(YearForRowsNotice(years, 9999, u("新年度")), u("新年度は%1年度までにして下さい。").arg(o.last));
        EXPECT_EQ(YearForRowsNotice(years, 1800, u("新年度")), u("新年度は1868年度からにして下さい。"));
    }
}
