// The rows of the yearly payment status list: who is listed on which
// calendar, in which order, with which names, cells and roster dates.

#include "dues/lists/queries/nyukin_list_rows.h"

#include "support/testdb.h"
#include "dues/month_cells.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

namespace {

class StatusRows : public test::DbTest {
protected:
    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')"));
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500)"));
        // no, branch, exempt, federation, deleted registration, member-register deletion
        const int regs[][6] = {{10, 1, 0, 1, 0, 1}, {11, 1, 1, 1, 0, 0}, {12, 2, 0, 0, 0, 0},
                               {13, 1, 0, 1, 1, 0}, {14, 3, 0, 1, 0, 0}, {10, 2, 0, 0, 0, 1}};
        for (const auto &r : regs) {
            exec(QStringLiteral("INSERT OR IGNORE INTO Kaiin (KaiinNo, SibuCode, Namae, DelFlag) VALUES (?, ?, ?, ?)"),
                 {Value(r[0]), Value(r[1]), Value(QStringLiteral("会員%1").arg(r[0])), Value(r[5])});
            exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, EinenFlag, Renmei, DelFlag, NyukaiBi)"
                                " VALUES (?, ?, ?, ?, ?, '2001-04-01')"),
                 {Value(r[0]), Value(r[1]), Value(r[2]), Value(r[3]), Value(r[4])});
            for (const auto calendar : {Calendar::Association, Calendar::Federation})
                SeedCalendarRow(tdb.db(), calendar, r[0], 2006, r[1], {1, -1, 7});
        }
        SeedCalendarRow(tdb.db(), Calendar::Association, 10, 2005, 1, {});
    }
    QStringList list(StatusListFilter f)
    {
        QStringList out;
        for (const auto &r : ListPaymentStatus(tdb.db(), f))
            out << QStringLiteral("%1 %2 %3 %4").arg(r.sibuCode).arg(r.sibuNamae).arg(r.kaiinNo).arg(r.namae);
        return out;
    }
};

TEST_F(StatusRows, WhoIsListed)
{
    // Exempt 11 and the deleted registration 13 are not on the dues list; 10 is
    // listed under both branches although the member register marks him deleted;
    // branch 3 has no Sibu row.
    EXPECT_EQ(list({.nendo = 2006}),
              (QStringList{"1 中央 10 会員10", "2 北 10 会員10", "2 北 12 会員12", "3   14 会員14"}));
    // The federation list takes federation members, exempt or not.
    EXPECT_EQ(list({.nendo = 2006, .calendar = StatusCalendar::Federation}),
              (QStringList{"1 中央 10 会員10", "1 中央 11 会員11", "3   14 会員14"}));
    EXPECT_EQ(list({.nendo = 2006, .sibuCode = 2}), (QStringList{"2 北 10 会員10", "2 北 12 会員12"}));
    EXPECT_EQ(list({.nendo = 2006, .kaiinNo = 10}), (QStringList{"1 中央 10 会員10", "2 北 10 会員10"}));
    EXPECT_EQ(list({.nendo = 2006, .sibuCode = 1, .kaiinNo = 12}), QStringList());
    EXPECT_EQ(list({.nendo = 2007}), QStringList());
}

TEST_F(StatusRows, CellsAndDates)
{
    const auto rows = ListPaymentStatus(tdb.db(), {.nendo = 2006, .kaiinNo = 12});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, (std::array<int, 12>{1, -1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rows[0].nyukaiBi, QStringLiteral("2001/04/01"));
    EXPECT_EQ(rows[0].taikaiBi, QString());
    EXPECT_EQ(MonthlyRateOf(tdb.db(), 2006, StatusCalendar::Association), 3000);
    EXPECT_EQ(MonthlyRateOf(tdb.db(), 2006, StatusCalendar::Federation), 500);
    EXPECT_EQ(MonthlyRateOf(tdb.db(), 2007, StatusCalendar::Association), 0);
}

} // namespace
