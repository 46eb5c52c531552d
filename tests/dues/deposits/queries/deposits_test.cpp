/*
 * Tests the deposit and refund queries of both deposit kinds against rows inserted straight into
 * the tables. The queries covered list open deposits with branch and date filters, save new and
 * edited deposits while checking dates and changes made elsewhere, draw deposits down by
 * transfers, list refundable payments, and post refunds and cancels. SetUp seeds three branches,
 * three members and four registrations, one of them deleted. The deposit and payment helpers
 * insert rows, and their optional arguments fill the transfer date (FHizuke), the refund date
 * (HHizuke) and orgGaku. codes reduces a result to its codes so the expected order can be
 * compared, and month reads one calendar cell.
 */
#include "dues/deposits/queries/deposits.h"
#include "dues/deposits/queries/refunds.h"
#include "dues/register/queries/calendar.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

namespace {

class Deposits : public test::DbTest {
protected:
    Database &d() { return tdb.db(); }
    // Reads the first column of the query's first row as a 64-bit integer; the tests use it for
    // COUNT(*) checks.
    int64_t count(const char *sql) { return d().scalar(QString::fromUtf8(sql)).toInt64(); }
    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '名古屋'), (3, '岡崎'), (5, '豊田')"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae) VALUES (10, 1, '山田'), (20, 3, '鈴木'),"
                            " (30, 5, '佐藤')"));
        // Member 10 is registered under two branches, member 30 only under a deleted one.
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei, Addr1) VALUES"
                            " (10, 1, '2000-01-01', 0, 1, '名古屋市中区'), (10, 3, '2000-01-01', 0, 0, '岡崎市100%町'),"
                            " (20, 3, '2000-01-01', 0, 1, '岡崎市康生町'), (30, 5, '2000-01-01', 1, 0, '豊田市')"));
    }
    // The three trailing Values default to empty, which leaves the transfer date, refund date and
    // orgGaku unset, the way an open deposit is stored.
    void deposit(const QString &t, int code, int no, int sibu, int nenGetu, QDate date, int gaku,
                 const Value &f = {}, const Value &h = {}, const Value &org = {})
    {
        exec(QStringLiteral("INSERT INTO ") + t
                 + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, FHizuke, HHizuke, orgGaku)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {Value(code), Value(no), Value(sibu), Value(nenGetu), Value(date), Value(Currency::fromInt(gaku)), f, h,
              org});
    }
    // An invalid default refund date is bound as an empty Value, so only a valid date marks the
    // payment as refunded.
    void payment(const QString &t, int code, int no, int sibu, int nenGetu, QDate date, int gaku, QDate refund = {})
    {
        exec(QStringLiteral("INSERT INTO ") + t
                 + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {Value(code), Value(no), Value(sibu), Value(nenGetu), Value(date), Value(Currency::fromInt(gaku)),
              refund.isValid() ? Value(refund) : Value()});
    }
    // There are two overloads because Deposit and RefundRow are separate types that both carry a
    // code.
    std::vector<int32_t> codes(const std::vector<Deposit> &v)
    {
        std::vector<int32_t> out;
        for (const auto &x : v)
            out.push_back(x.code);
        return out;
    }
    std::vector<int32_t> codes(const std::vector<RefundRow> &v)
    {
        std::vector<int32_t> out;
        for (const auto &x : v)
            out.push_back(x.code);
        return out;
    }
    // Returns 9 when the member has no year row, so a missing row fails any comparison with a real
    // code; cell 0 is April, as PostingRefundsAndCancels reads it.
    int16_t month(Calendar c, int no, int nendo, int sibu, int cell)
    {
        const auto row = ReadYearRow(d(), c, no, nendo, int16_t(sibu));
        return row ? (*row)[size_t(cell)] : int16_t(9);
    }
};

} // namespace

TEST_F(Deposits, OpenDepositsAreListedOnceWithTheirFilters)
{
    const QString t = DepositTable(DepositKind::Association);
    deposit(t, 1, 10, 1, 200601, QDate(2007, 1, 5), 5000);
    deposit(t, 2, 10, 0, 200604, QDate(2006, 4, 10), 3000, {}, {}, Value(Currency::fromInt(6000)));   // partly transferred
    deposit(t, 3, 10, 1, 200605, QDate(2006, 5, 1), 3000, Value(QDate(2006, 6, 1)));                   // transferred
    deposit(t, 4, 20, 3, 200605, QDate(2006, 5, 2), 2000, {}, Value(QDate(2006, 6, 1)));               // refunded
    deposit(t, 5, 30, 5, 200606, QDate(2006, 6, 3), 1000);
    deposit(t, 6, 99, 1, 200606, QDate(2006, 6, 3), 1000);   // no registration at all
    deposit(DepositTable(DepositKind::Federation), 7, 20, 3, 200606, QDate(2006, 6, 3), 500);

    const auto all = ListOpenDeposits(d(), DepositKind::Association, {});
    // Deposits 3 (transferred), 4 (refunded), 6 (member 99 has no registration) and 7 (stored in
    // the federation table) are left out, and the other three appear once each even though member
    // 10 has two registrations.
    EXPECT_EQ(codes(all), (std::vector<int32_t>{2, 1, 5}));
    EXPECT_EQ(all[1].namae, QStringLiteral("山田"));
    EXPECT_EQ(all[1].nenGetu, 200601);
    EXPECT_EQ(all[1].hizuke, QDate(2007, 1, 5));
    // Deposit 2 holds 3000 but was stored with orgGaku 6000, and the listing reports that earlier
    // amount unchanged.
    EXPECT_EQ(all[0].orgGaku, Currency::fromInt(6000));
    // Member 30's name is not returned here: a deposit whose only registration is deleted is still
    // listed, with a single space as its name.
    EXPECT_EQ(all[2].namae, QStringLiteral(" "));   // only a deleted registration
    // The branch tests the member's registrations, deleted ones too; each deposit once.
    EXPECT_EQ(codes(ListOpenDeposits(d(), DepositKind::Association, {.sibuCode = 3})), (std::vector<int32_t>{2, 1}));
    // Deposit 5 is found under branch 5 only through member 30's deleted registration; above,
    // deposit 1 shows under branch 3 although it was stored with branch 1.
    EXPECT_EQ(codes(ListOpenDeposits(d(), DepositKind::Association, {.sibuCode = 5})), (std::vector<int32_t>{5}));
    // Both ends of the range are inclusive: deposits dated 2006-06-03 and 2007-01-05 are kept, and
    // deposit 2, dated 2006-04-10, falls outside.
    EXPECT_EQ(codes(ListOpenDeposits(d(), DepositKind::Association,
                                     {.from = QDate(2006, 6, 3), .to = QDate(2007, 1, 5)})),
              (std::vector<int32_t>{1, 5}));
    // The federation kind reads only its own table, so member 20 has just deposit 7 there and no
    // association deposit appears.
    EXPECT_EQ(codes(OpenDepositsOfMember(d(), DepositKind::Federation, 20)), (std::vector<int32_t>{7}));
}

TEST_F(Deposits, SaveAddsAndRewritesOnlyWhatIsUnchanged)
{
    const auto kind = DepositKind::Federation;
    deposit(DepositTable(kind), 4, 20, 3, 200604, QDate(2006, 4, 1), 2000);
    // Row 1 edits stored deposit 4; its listed date and amount equal what is stored, so the
    // rewrite is allowed.
    std::vector<DepositSaveRow> rows{
        {.isNew = true, .kaiinNo = 10, .sibuCode = 1, .yearMonth = "2007/01", .date = "2007/1/5",
         .gaku = Currency::fromInt(500)},
        {.isNew = false, .code = 4, .kaiinNo = 20, .yearMonth = "2006/04", .date = "2006/4/2",
         .gaku = Currency::fromInt(2500), .listedDate = QDate(2006, 4, 1), .listedGaku = Currency::fromInt(2000)},
        {.isNew = true, .kaiinNo = 10, .sibuCode = 1, .yearMonth = "2007/02", .date = "2007/2/1",
         .gaku = Currency::fromInt(500)},
    };
    auto res = SaveDeposits(d(), kind, rows);
    ASSERT_EQ(res.outcome, DepositSaveResult::Outcome::Saved);
    // New rows take codes after the highest stored one in row order (4, then 5 and 6), and the
    // edited row reports 0.
    EXPECT_EQ(res.codes, (std::vector<int32_t>{5, 0, 6}));
    // "2007/01" is stored as NenGetu 200601: January to March fall under the previous fiscal year.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Azukari WHERE Code = 5 AND NenGetu = 200601 AND Hizuke = '2007-01-05'"
                    " AND Gaku = 500 AND SibuCode = 1 AND HHizuke IS NULL AND orgGaku IS NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Azukari WHERE Code = 4 AND Hizuke = '2006-04-02' AND Gaku = 2500"), 1);

    // A bad date or month stops the save before anything is written.
    for (const char *bad : {"2006/2/30", "", "07/1/5", "2007/13/1"}) {
        // Row 0 is valid and only row 1 gets the bad date, so badRow 1 shows every row is checked
        // before row 0 is written.
        std::vector<DepositSaveRow> b{rows[0], rows[0]};
        b[1].date = QString::fromUtf8(bad);
        res = SaveDeposits(d(), kind, b);
        EXPECT_EQ(res.outcome, DepositSaveResult::Outcome::BadDate) << bad;
        EXPECT_EQ(res.badRow, 1);
    }
    // Still the three rows 4, 5 and 6: none of the four refused saves wrote anything.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Azukari"), 3);

    // Another workstation changed deposit 4: a row left as listed is not
    // written and keeps that change, beside the new row saved with it.
    exec(QStringLiteral("UPDATE Azukari SET Gaku = 100 WHERE Code = 4"));
    // The listed values now match the row written by the first save, so row 1 counts as unchanged
    // even though the stored amount has become 100.
    rows[1].listedDate = QDate(2006, 4, 2);
    rows[1].listedGaku = Currency::fromInt(2500);
    res = SaveDeposits(d(), kind, {rows[0], rows[1]});
    EXPECT_EQ(res.outcome, DepositSaveResult::Outcome::Saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Azukari WHERE Code = 4 AND Gaku = 100"), 1);
    // Rows 4, 5 and 6 plus the new row 7; deposit 4 keeps the 100 written elsewhere.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Azukari"), 4);
    // Removing row 7 brings the table back to three rows, so the count after the refused save
    // below shows it added nothing.
    exec(QStringLiteral("DELETE FROM Azukari WHERE Code = 7"));
    // The row changed here too: the rewrite is refused, the new row with it.
    rows[1].gaku = Currency::fromInt(2600);
    // Row 1 now differs from its listed 2500, so a rewrite is attempted; the stored 100 no longer
    // matches the listing, and the whole save, row 0 included, is refused.
    res = SaveDeposits(d(), kind, {rows[0], rows[1]});
    EXPECT_EQ(res.outcome, DepositSaveResult::Outcome::Changed);
    EXPECT_EQ(res.badRow, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Azukari"), 3);
    // A delete needs the date and amount as stored: 2500 is refused, and the 100 written elsewhere
    // matches.
    EXPECT_FALSE(DeleteOpenDeposit(d(), kind, 4, QDate(2006, 4, 2), Currency::fromInt(2500)));
    EXPECT_TRUE(DeleteOpenDeposit(d(), kind, 4, QDate(2006, 4, 2), Currency::fromInt(100)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Azukari WHERE Code = 4"), 0);
    // A refunded deposit is not open: neither rewritten nor deleted.
    exec(QStringLiteral("UPDATE Azukari SET HHizuke = '2007-02-01' WHERE Code = 5"));
    // Date and amount match the stored row, so only the refund date set just above makes the
    // delete fail.
    EXPECT_FALSE(DeleteOpenDeposit(d(), kind, 5, QDate(2007, 1, 5), Currency::fromInt(500)));
}

TEST_F(Deposits, TransfersReduceThenCloseADeposit)
{
    const auto kind = DepositKind::Association;
    deposit(DepositTable(kind), 1, 10, 1, 200604, QDate(2006, 4, 1), 10000);
    // The held amount passed must equal the stored Gaku; 10000 minus 6000 leaves 4000 open.
    EXPECT_TRUE(UseDeposit(d(), kind, 1, Currency::fromInt(10000), Currency::fromInt(6000), QDate(2006, 5, 1)));
    EXPECT_TRUE(UseDeposit(d(), kind, 1, Currency::fromInt(4000), Currency::fromInt(3000), QDate(2006, 6, 1)));
    // 4000 - 3000 left 1000 stored, so a caller still holding 4000 is refused.
    EXPECT_FALSE(UseDeposit(d(), kind, 1, Currency::fromInt(4000), Currency::fromInt(1000), QDate(2006, 7, 1)));
    // An empty Currency as the amount to use is refused, even with the correct 1000 held.
    EXPECT_FALSE(UseDeposit(d(), kind, 1, Currency::fromInt(1000), Currency(), QDate(2006, 7, 1)));
    // Using the whole 1000 sets the transfer date and keeps Gaku 1000 and orgGaku 4000 from the
    // step before, as the next check reads.
    EXPECT_TRUE(UseDeposit(d(), kind, 1, Currency::fromInt(1000), Currency::fromInt(1000), QDate(2006, 7, 1)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KaihiAzukari WHERE Gaku = 1000 AND orgGaku = 4000 AND FHizuke = '2006-07-01'"),
              1);
    // Once transferred, the deposit drops out of both the open listing and the KaihiAzukari refund
    // listing.
    EXPECT_TRUE(ListOpenDeposits(d(), kind, {}).empty());
    EXPECT_TRUE(ListRefundRows(d(), RefundSource::KaihiAzukari, {}).empty());
}

TEST_F(Deposits, RefundListingMatchesRegistrationsOnce)
{
    payment("Nyukin", 1, 10, 1, 200604, QDate(2006, 4, 1), 3000, QDate(2007, 3, 31));
    payment("Nyukin", 2, 10, 3, 200605, QDate(2006, 5, 1), 3000);
    payment("Nyukin", 3, 10, 0, 200606, QDate(2006, 6, 1), 3000);   // no branch: matched by member
    payment("Nyukin", 4, 20, 1, 200606, QDate(2006, 6, 1), 3000);   // no registration under branch 1
    payment("Renmei", 5, 10, 3, 200604, QDate(2006, 4, 1), 500);    // registration 3 is no federation one
    payment("Renmei", 6, 10, 0, 200604, QDate(2006, 4, 1), 500);
    auto rows = ListRefundRows(d(), RefundSource::Nyukin, {});
    // Payment 4 is left out because member 20 has no branch 1 registration, while the refunded
    // payment 1 is still listed with its refund date.
    EXPECT_EQ(codes(rows), (std::vector<int32_t>{3, 1, 2}));
    // Both dates come back as zero-padded yyyy/MM/dd text.
    EXPECT_EQ(rows[1].refundDate, QStringLiteral("2007/03/31"));
    EXPECT_EQ(rows[1].hizuke, QStringLiteral("2006/04/01"));
    EXPECT_EQ(rows[1].sibuName, QStringLiteral("名古屋"));
    EXPECT_EQ(rows[2].refundDate, QString());
    // Payment 5 is left out because member 10's branch 3 registration has Renmei 0; payment 6 has
    // no branch and is matched by member.
    EXPECT_EQ(codes(ListRefundRows(d(), RefundSource::Renmei, {})), (std::vector<int32_t>{6}));
    // A payment with no branch passes the branch filter through the member's branch 3
    // registration; payment 1 of branch 1 does not pass.
    EXPECT_EQ(codes(ListRefundRows(d(), RefundSource::Nyukin, {.sibuCode = 3})), (std::vector<int32_t>{3, 2}));
    // The district is plain text anywhere in an address line: "%" is a percent sign.
    EXPECT_EQ(codes(ListRefundRows(d(), RefundSource::Nyukin, {.district = QStringLiteral("100%")})),
              (std::vector<int32_t>{3, 2}));
    // With "_" taken literally no address contains "_町", so nothing is listed; as a wildcard it
    // would have matched the 岡崎 addresses.
    EXPECT_TRUE(ListRefundRows(d(), RefundSource::Nyukin, {.district = QStringLiteral("_町")}).empty());
    // from and to on the same day select that single day's payment, code 2.
    EXPECT_EQ(codes(ListRefundRows(d(), RefundSource::Nyukin, {.from = QDate(2006, 5, 1), .to = QDate(2006, 5, 1)})),
              (std::vector<int32_t>{2}));
}

TEST_F(Deposits, PostingRefundsAndCancels)
{
    // Month 200605 paid twice under branch 1; 200604 refunded already.
    payment("Nyukin", 1, 10, 1, 200605, QDate(2006, 5, 1), 3000);
    payment("Nyukin", 2, 10, 1, 200605, QDate(2006, 5, 2), 3000);
    payment("Nyukin", 3, 10, 1, 200604, QDate(2006, 4, 1), 3000, QDate(2006, 9, 1));
    payment("Nyukin", 4, 10, 1, 200606, QDate(2006, 6, 1), 3000);
    // The calendar is set to match the payments: May and June paid, April not due because its
    // payment 3 is refunded.
    SetNyukinMonth(d(), 10, 200605, kPaid, 1);
    SetNyukinMonth(d(), 10, 200606, kPaid, 1);
    SetNyukinMonth(d(), 10, 200604, kNotDue, 1);
    const QDate day(2007, 2, 1);
    // Payment 77 is gone: nothing of the posting is written.
    const std::vector<RefundPostRow> post{{RefundAction::Refund, 1, {}},
                                          {RefundAction::Cancel, 3, {}, QDate(2006, 9, 1)},
                                          {RefundAction::Refund, 4, {}},
                                          {RefundAction::Refund, 77, {}},
                                          {RefundAction::None, 2, {}}};
    // Payment 77 does not exist, so the whole posting is refused at index 3 and none of the rows
    // before it is written.
    auto res = PostRefunds(d(), RefundSource::Nyukin, post, day);
    EXPECT_EQ(res.refused, 3);
    EXPECT_TRUE(res.refusedGone);
    EXPECT_EQ(res.written, (std::vector<bool>(5, false)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Nyukin WHERE HHizuke IS NULL"), 3);
    // April is still not due: the cancel of payment 3, listed before the missing row, was not
    // applied.
    EXPECT_EQ(month(Calendar::Association, 10, 2006, 1, 0), kNotDue);
    // Without row 77, the two refunds and the cancel are written, and the None row for payment 2
    // is not.
    res = PostRefunds(d(), RefundSource::Nyukin, {post[0], post[1], post[2], post[4]}, day);
    EXPECT_EQ(res.refused, -1);
    EXPECT_EQ(res.written, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Nyukin WHERE HHizuke = '2007-02-01'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Nyukin WHERE HHizuke IS NULL AND Code IN (2, 3)"), 2);
    // May keeps its paid cell because payment 2 is still live, while June lost its only payment
    // and is marked not due again.
    EXPECT_EQ(month(Calendar::Association, 10, 2006, 1, 1), kPaid);   // May: payment 2 still stands
    EXPECT_EQ(month(Calendar::Association, 10, 2006, 1, 2), kNotDue);
    EXPECT_EQ(month(Calendar::Association, 10, 2006, 1, 0), kPaid);   // April: refund cancelled
    // A second refund of a refunded row, a cancel of an unrefunded one, a
    // cancel of a refund made on another day than listed: each refused.
    exec(QStringLiteral("UPDATE Nyukin SET HHizuke = '2007-01-15' WHERE Code = 3"));
    // Each call posts a single row, so refused 0 names that row; refusedGone stays false because
    // the payment exists.
    for (const RefundPostRow &r : {RefundPostRow{RefundAction::Refund, 1, {}}, RefundPostRow{RefundAction::Cancel, 2, {}},
                                   RefundPostRow{RefundAction::Cancel, 3, {}, QDate(2006, 9, 1)}}) {
        res = PostRefunds(d(), RefundSource::Nyukin, {r}, QDate(2007, 3, 1));
        EXPECT_EQ(res.refused, 0) << r.code;
        EXPECT_FALSE(res.refusedGone);
    }
    // Still only payments 1 and 4 carry the 2007-02-01 refund date: none of the three refused
    // posts wrote anything.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Nyukin WHERE HHizuke = '2007-02-01'"), 2);

    // Deposits: only open ones with the listed amount; no calendar changes.
    deposit("Azukari", 1, 20, 3, 200604, QDate(2006, 4, 1), 2000);
    // Deposit 2 has a transfer date, so it is not open and cannot be refunded.
    deposit("Azukari", 2, 20, 3, 200604, QDate(2006, 4, 1), 2000, Value(QDate(2006, 5, 1)));
    // Deposit 1 is refused because 1500 differs from the 2000 it holds, and deposit 2 is refused
    // because it is already transferred.
    for (const RefundPostRow &r : {RefundPostRow{RefundAction::Refund, 1, Currency::fromInt(1500)},
                                   RefundPostRow{RefundAction::Refund, 2, Currency::fromInt(2000)}})
        EXPECT_EQ(PostRefunds(d(), RefundSource::Azukari, {r}, day).refused, 0) << r.code;
    // With the held 2000 given, the refund is written with the posting day as HHizuke and the
    // amount unchanged.
    res = PostRefunds(d(), RefundSource::Azukari, {{RefundAction::Refund, 1, Currency::fromInt(2000)}}, day);
    EXPECT_EQ(res.written, std::vector<bool>{true});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Azukari WHERE Code = 1 AND HHizuke = '2007-02-01' AND Gaku = 2000"), 1);
    // The federation deposit's refund leaves the RenmeiData calendar untouched, since no row is
    // written there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RenmeiData"), 0);
    EXPECT_TRUE(OpenDepositsOfMember(d(), DepositKind::Federation, 20).empty());
    // Cancelling the refund clears it, and the deposit is listed as open again.
    PostRefunds(d(), RefundSource::Azukari, {{RefundAction::Cancel, 1, Currency::fromInt(2000)}}, day);
    EXPECT_EQ(OpenDepositsOfMember(d(), DepositKind::Federation, 20).size(), 1u);
}
