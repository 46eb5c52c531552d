// The deposit queries' SQL is written from StateOfDeposit's own cases: every
// combination of the three columns goes through the C++ rule and through each
// query that asks for the state, and the two must agree.

#include "dues/deposits/queries/deposits.h"
#include "dues/deposits/queries/refunds.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kr;
using namespace kr::dues;

namespace {

// One stored deposit per combination: code 1 + bit 0 transfer date, bit 1
// refund date, bit 2 orgGaku.
struct HeldColumns {
    int32_t code;
    bool transferDate, refundDate, orgGaku;
};
// Builds eight rows with codes 1 to 8, one for each combination of the three flags; bits 5 gives
// code 6, with a transfer date and an orgGaku but no refund date.
std::vector<HeldColumns> everyCombination()
{
    std::vector<HeldColumns> out;
    for (int bits = 0; bits < 8; ++bits)
        out.push_back({bits + 1, (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0});
    return out;
}

// Every row holds this amount, and the transfer and refund below pass it as the held amount, so
// the rows differ only in the three state columns.
const Currency kHeldAmount = Currency::fromInt(3000);

class DepositStateInSql : public test::DbTest {
protected:
    void SetUp() override
    {
        // The listing queries leave out deposits of a member with no registration, so member 10
        // gets a branch and a live registration.
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '名古屋')"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae) VALUES (10, 1, '山田')"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei) VALUES"
                            " (10, 1, '2000-01-01', 0, 1)"));
    }
    void storeEveryCombination(DepositKind kind)
    {
        const QString t = DepositTable(kind);
        // Emptying the table first lets the second call, made before the refunds, start again from
        // the same eight rows.
        exec(QStringLiteral("DELETE FROM ") + t);
        for (const HeldColumns &c : everyCombination())
            exec(QStringLiteral("INSERT INTO ") + t
                     + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, FHizuke, HHizuke, orgGaku)"
                                      " VALUES (?, 10, 1, 200604, '2006-04-10', ?, ?, ?, ?)"),
                 {Value(c.code), Value(kHeldAmount), c.transferDate ? Value(QDate(2006, 5, 1)) : Value(),
                  c.refundDate ? Value(QDate(2006, 6, 1)) : Value(),
                  c.orgGaku ? Value(Currency::fromInt(5000)) : Value()});
    }
    static bool has(const std::vector<Deposit> &v, int32_t code)
    {
        return std::any_of(v.begin(), v.end(), [&](const Deposit &d) { return d.code == code; });
    }
};

} // namespace

TEST_F(DepositStateInSql, EveryQueryTellsTheStateAsTheRuleDoes)
{
    const std::vector<HeldColumns> combinations = everyCombination();
    for (DepositKind kind : {DepositKind::Association, DepositKind::Federation}) {
        SCOPED_TRACE(DepositTable(kind).toStdString());
        const QString t = DepositTable(kind);
        // Association deposits are refunded through the KaihiAzukari source and federation ones
        // through Azukari.
        const RefundSource source = kind == DepositKind::Association ? RefundSource::KaihiAzukari : RefundSource::Azukari;
        storeEveryCombination(kind);
        // Both listings are read once, after all eight rows are stored, and then searched by code
        // for each row.
        const auto ofMember = OpenDepositsOfMember(tdb.db(), kind, 10);
        const auto listed = ListOpenDeposits(tdb.db(), kind, {});
        for (const HeldColumns &c : combinations) {
            SCOPED_TRACE(c.code);
            const DepositState state = StateOfDeposit(c.transferDate, c.refundDate, c.orgGaku);
            const bool open = IsOpenDeposit(state);
            // The state SQL is built for the alias D and must return the same number as the
            // DepositState enum for that row.
            EXPECT_EQ(tdb.db()
                          .scalar(QStringLiteral("SELECT ") + DepositStateSql(QStringLiteral("D"))
                                      + QStringLiteral(" FROM ") + t + QStringLiteral(" AS D WHERE D.Code = ?"),
                                  {Value(c.code)})
                          .toInt(),
                      int(state));
            EXPECT_EQ(has(ofMember, c.code), open);
            EXPECT_EQ(has(listed, c.code), open);
        }

        // A transfer uses only an open deposit.
        for (const HeldColumns &c : combinations)
            EXPECT_EQ(InTransaction(tdb.db(), [&] {
                          // Draws 1000 of the 3000 held; this is expected to succeed only where
                          // the rule calls the row's state open.
                          return UseDeposit(tdb.db(), kind, c.code, kHeldAmount, Currency::fromInt(1000), QDate(2006, 7, 1));
                      }),
                      IsOpenDeposit(StateOfDeposit(c.transferDate, c.refundDate, c.orgGaku)))
                << c.code;

        // A refund is written only for an open deposit.
        storeEveryCombination(kind);
        // The transfers above changed the open rows, so the table is stored again before each row
        // gets one refund of its full amount.
        for (const HeldColumns &c : combinations) {
            const auto posted = PostRefunds(tdb.db(), source, {{RefundAction::Refund, c.code, kHeldAmount}},
                                            QDate(2006, 7, 1));
            // One row is posted each time, so its result is the first entry of written.
            EXPECT_EQ(posted.written[0], IsOpenDeposit(StateOfDeposit(c.transferDate, c.refundDate, c.orgGaku)))
                << c.code;
        }
    }
}
