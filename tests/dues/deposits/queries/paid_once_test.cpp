// A due month is paid once. Two workstations that both listed a month as due
// and both save it: the first save stores its payment, the second is refused
// naming its row and writes nothing, whichever of the payment entry and the
// transfer each of them uses, on either calendar. Then a soak: several
// workstations list and save payments, deposits and transfers on one small
// file, and no month ends up paid twice and no save that said it stored
// something is missing.

#include "dues/deposits/queries/hurikae.h"
#include "dues/deposits/queries/refunds.h"
#include "dues/month_cells.h"
#include "dues/payments/queries/payments.h"
#include "dues/register/queries/calendar.h"
#include "shared/text/convert.h"

#include "support/other_workstation.h"
#include "support/qstring.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

using namespace kr;
using namespace kr::dues;

namespace {

constexpr int kPaidOnceBranch = 1;
constexpr int kPaidOnceYear = 2026;   // fiscal year: 2026/04 to 2027/03

struct YearMonth {
    int year = 0, month = 0;
    QString paymentText() const { return QStringLiteral("%1/%2").arg(year).arg(month, 2, 10, QLatin1Char('0')); }
    QString transferText() const { return MonthRowText(year, month); }
    int nenGetu() const { return (month <= 3 ? year - 1 : year) * 100 + month; }
};

// What a save reported, the same for a payment, a transfer and a year row.
// A refusal for a month already paid also names the member and the month.
struct SaveReport {
    enum Kind { Stored, AlreadyPaid, NotDue, Refused } kind = Refused;
    int row = -1;
    int32_t kaiinNo = 0, nenGetu = 0;
    bool operator==(const SaveReport &) const = default;
};
std::ostream &operator<<(std::ostream &os, const SaveReport &r)
{
    static const char *names[] = {"Stored", "AlreadyPaid", "NotDue", "Refused"};
    return os << names[r.kind] << " row " << r.row << " member " << r.kaiinNo << " month " << r.nenGetu;
}

SaveReport ReportOfPaymentSave(const PaymentSaveResult &r)
{
    switch (r.outcome) {
    case PaymentSaveResult::Outcome::Saved: return {SaveReport::Stored, -1};
    case PaymentSaveResult::Outcome::AlreadyPaid: return {SaveReport::AlreadyPaid, r.badRow, r.kaiinNo, r.nenGetu};
    case PaymentSaveResult::Outcome::NotDue: return {SaveReport::NotDue, r.badRow};
    default: return {SaveReport::Refused, r.badRow};
    }
}

SaveReport ReportOfTransfer(const TransferPostResult &r)
{
    switch (r.outcome) {
    case TransferPostResult::Outcome::Posted: return {SaveReport::Stored, -1};
    case TransferPostResult::Outcome::AlreadyPaid: return {SaveReport::AlreadyPaid, r.row, r.kaiinNo, r.nenGetu};
    case TransferPostResult::Outcome::NotDue: return {SaveReport::NotDue, r.row};
    default: return {SaveReport::Refused, r.row};
    }
}

// A save prepared from what one workstation listed, run later.
using PreparedSave = std::function<SaveReport()>;

// Members with live registrations in the branch owing both calendars, the
// rates of the year, and every month of the year due on both calendars.
void SeedPaidOnceFixture(Database &db, const std::vector<int32_t> &members, const std::vector<int> &years)
{
    db.exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (?, '中央')"), {Value(kPaidOnceBranch)});
    for (const int y : years)
        db.exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (?, 3000, 500)"), {Value(y)});
    for (const int32_t no : members) {
        db.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae) VALUES (?, ?, '会員')"),
                {Value(no), Value(kPaidOnceBranch)});
        db.exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei)"
                               " VALUES (?, ?, '2000-01-01', 0, 1)"),
                {Value(no), Value(kPaidOnceBranch)});
        for (const int y : years)
            for (const Calendar c : {Calendar::Association, Calendar::Federation})
                SeedCalendarRow(db, c, no, y, kPaidOnceBranch, CellsOf(AllMonths(kDue)));
    }
}

// The year's collection period of the payment screens.
CollectionPeriod PaidOnceYearPeriod()
{
    return *ReadCollectionPeriod(QString::number(kPaidOnceYear), QStringLiteral("4"),
                                 QString::number(kPaidOnceYear + 1), QStringLiteral("3"))
                .period;
}

// The payment screen: lists the member's due months of the years (the
// earlier federation screen: their April months) and ticks those of
// `months` ("○"), in that order, after the stored payments ("済") when
// withStored.
PreparedSave PreparePaymentSave(Database &db, Calendar c, int32_t kaiinNo, const std::vector<YearMonth> &months,
                                bool withStored = false, DueListingOptions listing = {})
{
    const auto due = ListDueMonths(db, c, {.kaiinNo = kaiinNo, .sibuCode = 0, .district = {}}, PaidOnceYearPeriod(),
                                   QStringLiteral("2026/5/1"), listing);
    std::vector<PaymentSaveRow> rows;
    if (withStored)
        for (const PaymentRow &p : ListPayments(db, c, {.kaiinNo = kaiinNo, .sibuCode = 0, .district = {}}, {}, false))
            rows.push_back({.isNew = false, .code = p.code, .kaiinNo = p.kaiinNo, .sibuCode = p.sibuCode,
                            .yearMonth = p.yearMonth, .date = p.date, .gaku = p.gaku});
    for (const YearMonth &m : months) {
        const auto it = std::find_if(due.begin(), due.end(),
                                     [&](const PaymentRow &p) { return p.yearMonth == m.paymentText(); });
        if (it == due.end()) {
            ADD_FAILURE() << "not listed as due: " << m.paymentText().toStdString();
            continue;
        }
        rows.push_back({.isNew = true, .kaiinNo = it->kaiinNo, .sibuCode = it->sibuCode, .yearMonth = it->yearMonth,
                        .date = it->date, .gaku = it->gaku});
    }
    return [&db, c, rows] { return ReportOfPaymentSave(SavePayments(db, c, rows)); };
}

// The transfer screen: lists the member's open deposits (all checked) and due
// months, and plans those of `months` ("○"), in that order.
PreparedSave PrepareTransfer(Database &db, DepositKind kind, int32_t kaiinNo, const std::vector<YearMonth> &months)
{
    const auto listed = ListTransferMonths(db, kind, {kaiinNo}, false);
    std::vector<TransferMonth> chosen;
    for (const YearMonth &m : months) {
        const auto it = std::find_if(listed.begin(), listed.end(),
                                     [&](const DueMonth &d) { return d.year == m.year && d.month == m.month; });
        if (it == listed.end()) {
            ADD_FAILURE() << "not listed for transfer: " << m.transferText().toStdString();
            continue;
        }
        chosen.push_back({ChosenMonthMark(), m.transferText(), QStringLiteral("2026/5/1"), kaiinNo, it->sibuCode,
                          it->rate});
    }
    std::vector<TransferDeposit> deposits;
    for (const Deposit &d : OpenDepositsOfMember(db, kind, kaiinNo))
        deposits.push_back({true, d.kaiinNo, d.code, d.gaku});
    const TransferPlan plan = PlanTransfer(
        {.comboBranch = kPaidOnceBranch, .year = QStringLiteral("2026"), .month = QStringLiteral("5"), .day = QStringLiteral("1")},
        deposits, chosen);
    EXPECT_EQ(plan.outcome, TransferPlan::Outcome::Ready);
    return [&db, kind, plan] { return ReportOfTransfer(PostTransfer(db, kind, plan)); };
}

// The year-data screen: a month's code changed in the row as it was shown.
PreparedSave PrepareYearRowEdit(Database &db, Calendar c, int32_t kaiinNo, YearMonth m, int16_t code)
{
    const MonthCells shown = ReadYearRow(db, c, kaiinNo, kPaidOnceYear, kPaidOnceBranch).value_or(AllMonths(9));
    MonthCells cells = shown;
    cells[size_t(CellIndexOfMonth(m.month))] = code;
    // A month holding a payment is refused as paid, named by its cell.
    return [&db, c, kaiinNo, shown, cells, m] {
        const MonthsWrite w = WriteChangedMonths(db, c, kaiinNo, kPaidOnceYear, kPaidOnceBranch, shown, cells);
        switch (w.outcome) {
        case MonthsWrite::Outcome::Written: return SaveReport{SaveReport::Stored, -1};
        case MonthsWrite::Outcome::HoldsPayment: return SaveReport{SaveReport::AlreadyPaid, w.month, kaiinNo, m.nenGetu()};
        default: return SaveReport{SaveReport::Refused, -1};
        }
    };
}

// Every row of the dues tables, as stored.
QString DuesTablesAsStored(Database &db)
{
    QString out;
    for (const char *t : {"Nyukin", "Renmei", "NyukinData", "RenmeiData", "KaihiAzukari", "Azukari"}) {
        Statement st(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)));
        out += QLatin1String(t) + QLatin1Char(':');
        while (st.next()) {
            for (int i = 0; i < st.columnCount(); ++i)
                out += st.value(i).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

int64_t LivePaymentsOf(Database &db, Calendar c, int32_t kaiinNo, int32_t nenGetu)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + PaymentTable(c)
                         + QStringLiteral(" WHERE KaiinNo = ? AND SibuCode = ? AND NenGetu = ? AND HHizuke IS NULL"),
                     {Value(kaiinNo), Value(kPaidOnceBranch), Value(nenGetu)})
        .toInt64();
}

} // namespace

// Member 1071 of branch 1, February 2027 (the month paid twice in the soak
// that found the fault). Each workstation lists first; then the first saves,
// then the second. The second save's contested row comes after a month only
// it pays, so the refusal names that row and must drop the other month too.
namespace {

using Prepare = std::function<PreparedSave(Database &)>;
struct PaidTwiceCase {
    const char *what;
    Calendar calendar;
    std::function<void(Database &)> before;   // on the first workstation, before either lists
    Prepare first, second;
    SaveReport secondReports;
    int16_t febCell;        // February afterwards
    int febPayments;        // live payments of February afterwards
};
const YearMonth kFeb{2027, 2}, kJune{2026, 6}, kJuly{2026, 7};

const std::vector<PaidTwiceCase> &PaidTwiceCases()
{
    const YearMonth feb = kFeb, june = kJune, july = kJuly;
    auto pay = [](Calendar c, std::vector<YearMonth> ms, bool withStored = false) -> Prepare {
        return [=](Database &db) { return PreparePaymentSave(db, c, 1071, ms, withStored); };
    };
    auto transfer = [](DepositKind k, std::vector<YearMonth> ms) -> Prepare {
        return [=](Database &db) { return PrepareTransfer(db, k, 1071, ms); };
    };
    static const std::vector<PaidTwiceCase> cases = {
        {"payment, payment", Calendar::Association, {}, pay(Calendar::Association, {feb}),
         pay(Calendar::Association, {june, feb}), {SaveReport::AlreadyPaid, 1, 1071, 202602}, kPaid, 1},
        {"payment, payment (federation)", Calendar::Federation, {}, pay(Calendar::Federation, {feb}),
         pay(Calendar::Federation, {june, feb}), {SaveReport::AlreadyPaid, 1, 1071, 202602}, kPaid, 1},
        {"transfer, payment", Calendar::Association, {}, transfer(DepositKind::Association, {feb}),
         pay(Calendar::Association, {june, feb}), {SaveReport::AlreadyPaid, 1, 1071, 202602}, kPaid, 1},
        {"payment, transfer (federation)", Calendar::Federation, {}, pay(Calendar::Federation, {feb}),
         transfer(DepositKind::Federation, {june, feb}), {SaveReport::AlreadyPaid, 1, 1071, 202602}, kPaid, 1},
        {"transfer, transfer", Calendar::Association, {}, transfer(DepositKind::Association, {feb}),
         transfer(DepositKind::Association, {june, feb}), {SaveReport::AlreadyPaid, 1, 1071, 202602}, kPaid, 1},
        {"transfer, transfer (federation)", Calendar::Federation, {}, transfer(DepositKind::Federation, {feb}),
         transfer(DepositKind::Federation, {june, feb}), {SaveReport::AlreadyPaid, 1, 1071, 202602}, kPaid, 1},
        {"made not due on the year-data screen, payment", Calendar::Association, {},
         [=](Database &db) { return PrepareYearRowEdit(db, Calendar::Association, 1071, feb, kNotDue); },
         pay(Calendar::Association, {june, feb}), {SaveReport::NotDue, 1}, kNotDue, 0},
        {"made not due, transfer (federation)", Calendar::Federation, {},
         [=](Database &db) { return PrepareYearRowEdit(db, Calendar::Federation, 1071, feb, kNotDue); },
         transfer(DepositKind::Federation, {june, feb}), {SaveReport::NotDue, 1}, kNotDue, 0},
        // 年度データ listed after February was paid: typing it due or not
        // due is refused as paid (naming its cell), whatever the other
        // workstation stores meanwhile.
        {"paid, then typed due on the year-data screen", Calendar::Association,
         [=](Database &db) { ASSERT_EQ(PreparePaymentSave(db, Calendar::Association, 1071, {feb})().kind, SaveReport::Stored); },
         pay(Calendar::Association, {july}),
         [=](Database &db) { return PrepareYearRowEdit(db, Calendar::Association, 1071, feb, kDue); },
         {SaveReport::AlreadyPaid, 10, 1071, 202602}, kPaid, 1},
        {"paid, then typed not due on the year-data screen (federation)", Calendar::Federation,
         [=](Database &db) { ASSERT_EQ(PreparePaymentSave(db, Calendar::Federation, 1071, {feb})().kind, SaveReport::Stored); },
         transfer(DepositKind::Federation, {july}),
         [=](Database &db) { return PrepareYearRowEdit(db, Calendar::Federation, 1071, feb, kNotDue); },
         {SaveReport::AlreadyPaid, 10, 1071, 202602}, kPaid, 1},
        // A stored payment saved again ("済") is no new payment: its month
        // being paid refuses nothing.
        {"stored payment saved again beside a new one", Calendar::Association,
         [=](Database &db) { ASSERT_EQ(PreparePaymentSave(db, Calendar::Association, 1071, {feb})().kind, SaveReport::Stored); },
         pay(Calendar::Association, {july}), pay(Calendar::Association, {june}, true), {SaveReport::Stored, -1}, kPaid, 1},
    };
    return cases;
}

// The second workstation as a process of its own: "prepare <case>" lists,
// "save" saves and answers what the save reported ("<kind> <row> <member> <month>").
const test::WorkstationRole kSecondWorkstation("paid-twice-second", [](Database &db) -> test::WorkstationServe {
    auto prepared = std::make_shared<PreparedSave>();
    return [&db, prepared](const QString &line) {
        if (line.startsWith(QLatin1String("prepare "))) {
            *prepared = PaidTwiceCases().at(size_t(line.mid(8).toInt())).second(db);
            return QStringLiteral("ok");
        }
        const SaveReport r = (*prepared)();
        return QStringLiteral("%1 %2 %3 %4").arg(int(r.kind)).arg(r.row).arg(r.kaiinNo).arg(r.nenGetu);
    };
});

} // namespace

TEST(PaidOnce, TheSecondOfTwoWorkstationsThatListedAMonthAsDueIsRefused)
{
    for (const bool secondIsAProcess : {false, true}) {
        for (size_t i = 0; i < PaidTwiceCases().size(); ++i) {
            const PaidTwiceCase &c = PaidTwiceCases()[i];
            SCOPED_TRACE(std::string(c.what) + (secondIsAProcess ? " (the second a process of its own)" : ""));
            test::TempDb t;
            SeedPaidOnceFixture(t.db(), {1071}, {kPaidOnceYear});
            for (const char *table : {"KaihiAzukari", "Azukari"})
                t.db().exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                                           " VALUES (1, 1071, 1, 202604, '2026-04-01', 20000)")
                                .arg(QLatin1String(table)));
            Database &a = t.db();
            if (c.before)
                c.before(a);
            const PreparedSave first = c.first(a);
            PreparedSave second;
            std::unique_ptr<Database> b;
            std::unique_ptr<test::OtherWorkstation> process;
            if (secondIsAProcess) {
                process = std::make_unique<test::OtherWorkstation>(t.path(), QByteArray(), QStringLiteral("paid-twice-second"));
                ASSERT_EQ(process->ask(QStringLiteral("prepare %1").arg(i)), QStringLiteral("ok"));
                second = [&] {
                    const QStringList r = process->ask(QStringLiteral("save")).split(QLatin1Char(' '));
                    return SaveReport{SaveReport::Kind(r.value(0).toInt()), r.value(1).toInt(), r.value(2).toInt(),
                                      r.value(3).toInt()};
                };
            } else {
                b = t.openAnother();
                second = c.second(*b);
            }
            ASSERT_EQ(first().kind, SaveReport::Stored);
            const QString afterFirst = DuesTablesAsStored(a);
            EXPECT_EQ(second(), c.secondReports);
            if (c.secondReports.kind != SaveReport::Stored) {
                EXPECT_EQ(DuesTablesAsStored(a), afterFirst);   // nothing of the refused save
            }
            EXPECT_EQ(LivePaymentsOf(a, c.calendar, 1071, kFeb.nenGetu()), c.febPayments);
            const MonthCells cells = ReadYearRow(a, c.calendar, 1071, kPaidOnceYear, kPaidOnceBranch).value_or(AllMonths(9));
            EXPECT_EQ(cells[size_t(CellIndexOfMonth(kFeb.month))], c.febCell);
            // The month the refused save paid beside it stays due.
            if (c.secondReports.kind != SaveReport::Stored) {
                EXPECT_EQ(cells[size_t(CellIndexOfMonth(kJune.month))], kDue);
            }
        }
    }
}

namespace {

// What one workstation of the soak was told was stored.
struct SoakPayment {
    Calendar calendar;
    int32_t code = 0, kaiinNo = 0, nenGetu = 0;
    Currency gaku;
    bool byTransfer = false;
    bool deleted = false;   // by the workstation that stored it, which said so
    bool refunded = false;  // likewise
};
struct SoakDeposit {
    DepositKind kind;
    int32_t code = 0;
};
struct SoakLog {
    std::vector<SoakPayment> payments;
    std::vector<SoakDeposit> deposits;
    std::map<DepositKind, Currency> deposited;   // amounts entered, edits included
    std::map<Calendar, int> paidElsewhere;   // saves refused for a month another one paid
    int otherRefusals = 0, lockFailures = 0;
    int yearRowsWritten = 0, yearRowsHoldingPayments = 0;   // 年度データ edits stored, refused as paid
    QStringList errors;
};

// The rounds that force a collision: every workstation pays the first month
// of member 1071 listed due, on the association calendar, then on the
// federation one.
constexpr int kForcedRounds = 2;

// One of the payments the workstation stored on the calendar, not by a
// transfer, still live; none when it has none.
SoakPayment *OwnLivePayment(SoakLog &log, std::mt19937 &rng, Calendar calendar)
{
    std::vector<SoakPayment *> own;
    for (SoakPayment &p : log.payments)
        if (!p.byTransfer && !p.deleted && !p.refunded && p.calendar == calendar)
            own.push_back(&p);
    return own.empty() ? nullptr : own[rng() % own.size()];
}

// One workstation's round: what it lists (before the round's barrier) and
// the save it then runs, recording what the save reported.
std::function<void()> PrepareSoakRound(Database &db, std::mt19937 &rng, SoakLog &log, int round)
{
    const bool forced = round < kForcedRounds;
    // The round after them: every workstation types the month the first
    // round paid due on 年度データ.
    const bool forcedEdit = round == kForcedRounds;
    const int32_t member = forced || forcedEdit ? 1071 : (rng() % 2 ? 1071 : 1072);
    const DepositKind kind = forced ? (round == 0 ? DepositKind::Association : DepositKind::Federation)
                             : forcedEdit ? DepositKind::Association
                                          : (rng() % 2 ? DepositKind::Association : DepositKind::Federation);
    const Calendar calendar = CalendarOfDeposit(kind);
    const unsigned action = forced ? 0 : forcedEdit ? 7 : rng() % 8;
    switch (action) {
    case 0:
    case 1: {   // payments of one or two of the first months listed due
        const auto period = ReadCollectionPeriod(QStringLiteral("2025"), QStringLiteral("4"), QStringLiteral("2027"),
                                                 QStringLiteral("3"))
                                .period;
        const auto due = ListDueMonths(db, calendar, {.kaiinNo = member, .sibuCode = 0, .district = {}}, *period, QStringLiteral("2026/5/1"));
        const size_t from = forced ? 0 : rng() % 3, n = forced ? 1 : 1 + rng() % 2;
        std::vector<PaymentSaveRow> rows;
        for (size_t i = from; i < due.size() && rows.size() < n; ++i)
            rows.push_back({.isNew = true, .kaiinNo = due[i].kaiinNo, .sibuCode = due[i].sibuCode,
                            .yearMonth = due[i].yearMonth, .date = due[i].date, .gaku = due[i].gaku});
        if (rows.empty())
            return {};
        return [&db, &log, calendar, rows] {
            const PaymentSaveResult res = SavePayments(db, calendar, rows);
            const SaveReport r = ReportOfPaymentSave(res);
            if (r.kind == SaveReport::AlreadyPaid)
                ++log.paidElsewhere[calendar];
            if (r.kind != SaveReport::Stored) {
                log.otherRefusals += r.kind != SaveReport::AlreadyPaid;
                return;
            }
            for (size_t i = 0; i < rows.size(); ++i)
                log.payments.push_back({calendar, res.codes[i], rows[i].kaiinNo,
                                        *NenGetuOfYearMonth(rows[i].yearMonth), rows[i].gaku, false, false});
        };
    }
    case 2: {   // a new deposit
        const Currency gaku = Currency::fromInt(int(1000 * (1 + rng() % 4)));
        const DepositSaveRow row{.isNew = true, .kaiinNo = member, .sibuCode = kPaidOnceBranch,
                                 .yearMonth = QStringLiteral("2026/04"), .date = QStringLiteral("2026/4/1"), .gaku = gaku,
                                 .listedDate = {}, .listedGaku = {}};
        return [&db, &log, kind, row] {
            const DepositSaveResult res = SaveDeposits(db, kind, {row});
            if (res.outcome != DepositSaveResult::Outcome::Saved) {
                ++log.otherRefusals;
                return;
            }
            log.deposits.push_back({kind, res.codes[0]});
            log.deposited[kind] = log.deposited[kind] + row.gaku;
        };
    }
    case 3: {   // an open deposit raised by 500 yen, as listed
        const auto open = OpenDepositsOfMember(db, kind, member);
        if (open.empty())
            return {};
        const Deposit &d = open[rng() % open.size()];
        const DepositSaveRow row{.isNew = false, .code = d.code, .kaiinNo = d.kaiinNo, .sibuCode = d.sibuCode,
                                 .yearMonth = DepositRowMonthText(d.nenGetu),
                                 .date = QStringLiteral("%1/%2/%3").arg(d.hizuke.year()).arg(d.hizuke.month()).arg(d.hizuke.day()),
                                 .gaku = d.gaku + Currency::fromInt(500), .listedDate = d.hizuke, .listedGaku = d.gaku};
        return [&db, &log, kind, row] {
            if (SaveDeposits(db, kind, {row}).outcome != DepositSaveResult::Outcome::Saved) {
                ++log.otherRefusals;   // transferred or changed meanwhile
                return;
            }
            log.deposited[kind] = log.deposited[kind] + Currency::fromInt(500);
        };
    }
    case 4: {   // a transfer of what the member's deposits cover ("←")
        std::vector<TransferDeposit> deposits;
        for (const Deposit &d : OpenDepositsOfMember(db, kind, member))
            deposits.push_back({true, d.kaiinNo, d.code, d.gaku});
        std::vector<TransferMonth> months;
        for (const DueMonth &m : ListTransferMonths(db, kind, {member}, false))
            months.push_back({OpenMonthMark(), MonthRowText(m.year, m.month), QStringLiteral("2026/5/1"), member,
                              m.sibuCode, m.rate});
        if (AllocateMonths(deposits, months).empty())
            return {};
        const TransferPlan plan = PlanTransfer({.comboBranch = kPaidOnceBranch, .year = QStringLiteral("2026"),
                                                .month = QStringLiteral("5"), .day = QStringLiteral("1")},
                                               deposits, months);
        if (plan.outcome != TransferPlan::Outcome::Ready) {
            log.errors << QStringLiteral("transfer plan refused: %1").arg(int(plan.outcome));
            return {};
        }
        return [&db, &log, kind, plan] {
            const TransferPostResult res = PostTransfer(db, kind, plan);
            const SaveReport r = ReportOfTransfer(res);
            if (r.kind == SaveReport::AlreadyPaid)
                ++log.paidElsewhere[CalendarOfDeposit(kind)];
            if (r.kind != SaveReport::Stored) {
                log.otherRefusals += r.kind != SaveReport::AlreadyPaid;
                return;
            }
            for (size_t i = 0; i < plan.payments.size(); ++i) {
                const PlannedPayment &p = plan.payments[i];
                log.payments.push_back({CalendarOfDeposit(kind), res.codes[i], p.kaiinNo, p.nenGetu, p.gaku, true, false});
            }
        };
    }
    case 6: {   // one of its own payments refunded: the month is not due
        SoakPayment *p = OwnLivePayment(log, rng, calendar);
        if (!p)
            return {};
        const RefundSource source = calendar == Calendar::Association ? RefundSource::Nyukin : RefundSource::Renmei;
        return [&db, &log, p, source] {
            const RefundPostResult res =
                PostRefunds(db, source, {{.action = RefundAction::Refund, .code = p->code}}, QDate(2026, 6, 1));
            if (res.refused < 0 && res.written.at(0))
                p->refunded = true;
            else
                log.errors << QStringLiteral("own payment %1 not refunded").arg(p->code);
        };
    }
    case 7: {   // 年度データ: a month of the first year's row as listed typed due or not due
        const int cell = forcedEdit ? 0 : int(rng() % kCellCount);
        const int16_t code = forcedEdit || rng() % 2 ? kDue : kNotDue;
        constexpr int kFirstYear = 2025;   // where the payments of the first months listed land
        const auto shown = ReadYearRow(db, calendar, member, kFirstYear, kPaidOnceBranch);
        if (!shown)
            return {};
        MonthCells typed = *shown;
        typed[size_t(cell)] = code;
        return [&db, &log, calendar, member, shown, typed] {
            switch (WriteChangedMonths(db, calendar, member, kFirstYear, kPaidOnceBranch, *shown, typed).outcome) {
            case MonthsWrite::Outcome::Written:
            case MonthsWrite::Outcome::Unchanged: ++log.yearRowsWritten; break;
            case MonthsWrite::Outcome::HoldsPayment: ++log.yearRowsHoldingPayments; break;
            case MonthsWrite::Outcome::ChangedElsewhere:
            case MonthsWrite::Outcome::PaidElsewhere:   // one branch here: neither arises
            case MonthsWrite::Outcome::OwesNothing: ++log.otherRefusals; break;
            case MonthsWrite::Outcome::Gone: log.errors << QStringLiteral("year row gone"); break;
            }
        };
    }
    default: {   // one of its own payments deleted: the month is due again
        SoakPayment *p = OwnLivePayment(log, rng, calendar);
        if (!p)
            return {};
        return [&db, &log, p] {
            if (DeletePayment(db, p->calendar, p->code))
                p->deleted = true;
            else
                log.errors << QStringLiteral("own payment %1 not found").arg(p->code);
        };
    }
    }
}

} // namespace

// Four workstations, each on its own connection, in rounds: each lists, all
// wait until every one has listed, then each saves what it chose (payments,
// deposits, deposit edits, transfers, deletions and refunds of its own
// payments, 年度データ edits typing a month due or not due). The first two
// rounds force a collision: every workstation pays the same month, on the
// association calendar (NyukinData), then on the federation calendar
// (RenmeiData); in the third every workstation types that association month
// due on 年度データ and is refused. A save that meets another workstation's
// lock for longer than the busy timeout counts as not stored.
TEST(PaidOnce, WorkstationsSavingSideBySidePayEachMonthOnceAndLoseNoSave)
{
    constexpr int kWorkstations = 4;
    constexpr int kRounds = 30;
    const std::vector<int32_t> members{1071, 1072};
    test::TempDb t;
    SeedPaidOnceFixture(t.db(), members, {2025, 2026});

    std::vector<SoakLog> logs(kWorkstations);
    std::barrier listed(kWorkstations);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkstations; ++w) {
        threads.emplace_back([&, w, db = t.openAnother()] {
            std::mt19937 rng(unsigned(7919 * (w + 1)));
            SoakLog &log = logs[size_t(w)];
            auto guarded = [&](const std::function<void()> &f) {
                try {
                    f();
                } catch (const DbError &e) {
                    if (e.isLock())
                        ++log.lockFailures;
                    else
                        log.errors << e.description();
                } catch (const std::exception &e) {
                    log.errors << QString::fromLocal8Bit(e.what());
                }
            };
            for (int round = 0; round < kRounds; ++round) {
                std::function<void()> save;
                guarded([&] { save = PrepareSoakRound(*db, rng, log, round); });
                listed.arrive_and_wait();
                if (save)
                    guarded(save);
            }
        });
    }
    for (auto &th : threads)
        th.join();

    Database &db = t.db();
    std::vector<SoakPayment> stored;
    std::map<DepositKind, Currency> deposited;
    std::vector<SoakDeposit> depositsStored;
    std::map<Calendar, int> paidElsewhere;
    for (const SoakLog &log : logs) {
        EXPECT_EQ(log.errors, QStringList());
        for (const auto &[c, n] : log.paidElsewhere)
            paidElsewhere[c] += n;
        stored.insert(stored.end(), log.payments.begin(), log.payments.end());
        depositsStored.insert(depositsStored.end(), log.deposits.begin(), log.deposits.end());
        for (const auto &[k, v] : log.deposited)
            deposited[k] = deposited[k] + v;
    }
    // 年度データ edits ran beside the payments, some over paid months.
    int yearRowsWritten = 0, yearRowsHoldingPayments = 0;
    for (const SoakLog &log : logs) {
        yearRowsWritten += log.yearRowsWritten;
        yearRowsHoldingPayments += log.yearRowsHoldingPayments;
    }
    EXPECT_GT(yearRowsWritten, 0);
    EXPECT_GE(yearRowsHoldingPayments, kWorkstations - 1);
    // Every workstation listed the same month in each forced round, on the
    // association calendar and on the federation one: one stored it each time.
    EXPECT_GE(paidElsewhere[Calendar::Association], kWorkstations - 1);
    EXPECT_GE(paidElsewhere[Calendar::Federation], kWorkstations - 1);

    for (const Calendar c : {Calendar::Association, Calendar::Federation}) {
        SCOPED_TRACE(CalendarTable(c).toStdString());
        const QString table = PaymentTable(c);
        // No month paid twice.
        QStringList twice;
        Statement dup(db, QStringLiteral("SELECT KaiinNo, NenGetu, COUNT(*) FROM ") + table
                              + QStringLiteral(" WHERE HHizuke IS NULL GROUP BY KaiinNo, SibuCode, NenGetu HAVING COUNT(*) > 1"));
        while (dup.next())
            twice << dup.value(0).toString() + QLatin1Char('/') + dup.value(1).toString();
        EXPECT_EQ(twice, QStringList());
        // Exactly the payments reported stored and not deleted, as reported.
        std::map<int32_t, const SoakPayment *> expected;
        for (const SoakPayment &p : stored)
            if (p.calendar == c && !p.deleted) {
                EXPECT_TRUE(expected.emplace(p.code, &p).second) << "code reported twice: " << p.code;
            }
        std::set<int32_t> found;
        Statement rows(db, QStringLiteral("SELECT Code, KaiinNo, NenGetu, Gaku FROM ") + table);
        while (rows.next()) {
            const auto code = int32_t(rows.value(0).toInt64());
            found.insert(code);
            const auto it = expected.find(code);
            if (it == expected.end()) {
                ADD_FAILURE() << "payment " << code << " stored by a save that did not report it";
                continue;
            }
            EXPECT_EQ(rows.value(1).toInt64(), it->second->kaiinNo) << code;
            EXPECT_EQ(rows.value(2).toInt64(), it->second->nenGetu) << code;
            EXPECT_EQ(rows.value(3).toCurrency(), it->second->gaku) << code;
        }
        for (const auto &[code, p] : expected)
            EXPECT_TRUE(found.count(code)) << "payment " << code << " reported stored is missing";
        // The calendars agree: a month is paid exactly when its payment is
        // there (no 年度データ edit made a paid month due or not due); one
        // without is due, or not due where it was refunded or typed so.
        for (const int32_t no : members)
            for (const int nendo : {2025, 2026}) {
                const MonthCells cells = ReadYearRow(db, c, no, nendo, kPaidOnceBranch).value_or(AllMonths(9));
                for (int i = 0; i < kCellCount; ++i) {
                    const int32_t nenGetu = nendo * 100 + MonthOfCellIndex(i);
                    if (LivePaymentsOf(db, c, no, nenGetu) > 0)
                        EXPECT_EQ(cells[size_t(i)], kPaid) << no << " " << nenGetu;
                    else
                        EXPECT_TRUE(cells[size_t(i)] == kDue || cells[size_t(i)] == kNotDue) << no << " " << nenGetu;
                }
            }
    }

    for (const DepositKind k : {DepositKind::Association, DepositKind::Federation}) {
        SCOPED_TRACE(DepositTable(k).toStdString());
        // Every deposit reported stored is there, and no other.
        std::set<int32_t> expected, found;
        for (const SoakDeposit &d : depositsStored)
            if (d.kind == k)
                expected.insert(d.code);
        Statement rows(db, QStringLiteral("SELECT Code FROM ") + DepositTable(k));
        while (rows.next())
            found.insert(int32_t(rows.value(0).toInt64()));
        EXPECT_EQ(found, expected);
        // No yen lost or made: what was entered is what the open deposits
        // hold plus what the transfers paid.
        Currency transferred;
        for (const SoakPayment &p : stored)
            if (p.byTransfer && p.calendar == CalendarOfDeposit(k))
                transferred = transferred + p.gaku;
        const Currency held = NullToZero(db.scalar(QStringLiteral("SELECT SUM(Gaku) FROM ") + DepositTable(k)
                                                   + QStringLiteral(" WHERE FHizuke IS NULL AND HHizuke IS NULL")))
                                  .toCurrency();
        EXPECT_EQ(held + transferred, deposited[k]);
    }
}

namespace {

// Members of branch 1 on both calendars, each with a deposit of 20,000 of
// both kinds and his rows of 2026 as the year-data screen makes them (due
// inside the registration, 0 outside): 19293 registered until 2026-10-08,
// 19295 until 2026-03-20 (the whole year outside), 19294 throughout.
void SeedRegistrationWindows(Database &db)
{
    SeedPaidOnceFixture(db, {}, {kPaidOnceYear});
    const std::pair<int32_t, Value> members[] = {
        {19293, Value(QDate(2026, 10, 8))}, {19294, Value()}, {19295, Value(QDate(2026, 3, 20))}};
    for (const auto &[no, end] : members) {
        db.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae) VALUES (?, ?, '会員')"),
                {Value(no), Value(kPaidOnceBranch)});
        db.exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, TaikaiBi, DelFlag, Renmei)"
                               " VALUES (?, ?, '2000-01-01', ?, 0, 1)"),
                {Value(no), Value(kPaidOnceBranch), end});
        const MonthCells row = WholeYearRow(kPaidOnceYear, WindowOf(Value(QDate(2000, 1, 1)), end), kDue);
        for (const Calendar c : {Calendar::Association, Calendar::Federation})
            SeedCalendarRow(db, c, no, kPaidOnceYear, kPaidOnceBranch, CellsOf(row));
        for (const char *table : {"KaihiAzukari", "Azukari"})
            db.exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                                   " VALUES (?, ?, 1, 202604, '2026-04-01', 20000)")
                        .arg(QLatin1String(table)),
                    {Value(no), Value(no)});
    }
}

int16_t CellOf(Database &db, Calendar c, int32_t kaiinNo, YearMonth m)
{
    return ReadYearRow(db, c, kaiinNo, kPaidOnceYear, kPaidOnceBranch).value_or(AllMonths(9))[size_t(CellIndexOfMonth(m.month))];
}

// The office marks the month due (-1) on the year-data screen; over a live
// payment the screen refuses it, and the cell is then made -1 as an older
// file may hold it.
void MarkDueOnTheYearDataScreen(Database &db, Calendar c, int32_t kaiinNo, YearMonth m)
{
    const int i = CellIndexOfMonth(m.month);
    const MonthsWrite::Outcome outcome = MarkMonthDue(db, c, kaiinNo, kPaidOnceYear, kPaidOnceBranch, i);
    ASSERT_NE(outcome, MonthsWrite::Outcome::Gone);
    if (outcome == MonthsWrite::Outcome::HoldsPayment) {
        ASSERT_EQ(CellOf(db, c, kaiinNo, m), kPaid);
        SetCellAsOlderFilesHoldIt(db, c, kaiinNo, kPaidOnceYear, kPaidOnceBranch, i, kDue);
    }
    ASSERT_EQ(CellOf(db, c, kaiinNo, m), kDue);
}

// Whether a way of paying offers the month: the payment screens' listings
// (every month, and April only as the earlier federation screen lists) or
// the transfer listing.
bool OfferedAsDue(Database &db, Calendar c, int32_t kaiinNo, YearMonth m)
{
    bool offered = false;
    for (const bool aprilOnly : {false, true})
        for (const PaymentRow &r : ListDueMonths(db, c, {.kaiinNo = kaiinNo, .sibuCode = 0, .district = {}},
                                                 PaidOnceYearPeriod(), QStringLiteral("2026/5/1"),
                                                 {.aprilOnly = aprilOnly}))
            offered = offered || r.yearMonth == m.paymentText();
    const DepositKind kind = c == Calendar::Association ? DepositKind::Association : DepositKind::Federation;
    for (const DueMonth &d : ListTransferMonths(db, kind, {kaiinNo}, false))
        offered = offered || (d.year == m.year && d.month == m.month);
    return offered;
}

} // namespace

// A month is paid once, whatever its calendar cell says. The office marks a
// month due, two workstations list it, the first pays it (shown paid, also
// outside the registration), the office marks it due again, and the second
// save (another way of paying, or the same) is refused naming the member and
// the month: one live payment stays, and no listing offers the month again.
// Inside the registration the month is paid once as before.
TEST(PaidOnce, AMonthMarkedDueAgainAfterItWasPaidIsNotPaidAgain)
{
    const YearMonth nov{2026, 11}, apr{2026, 4};
    auto pay = [](Calendar c, int32_t no, YearMonth m) -> Prepare {
        return [=](Database &db) { return PreparePaymentSave(db, c, no, {m}); };
    };
    auto earlier = [](int32_t no, YearMonth m) -> Prepare {
        return [=](Database &db) {
            return PreparePaymentSave(db, Calendar::Federation, no, {m}, false, {.aprilOnly = true});
        };
    };
    auto transfer = [](DepositKind k, int32_t no, YearMonth m) -> Prepare {
        return [=](Database &db) { return PrepareTransfer(db, k, no, {m}); };
    };
    struct Case {
        const char *what;
        Calendar calendar;
        int32_t kaiinNo;
        YearMonth month;
        Prepare first, second;
    };
    const Calendar assoc = Calendar::Association, fed = Calendar::Federation;
    const DepositKind assocDeposit = DepositKind::Association, fedDeposit = DepositKind::Federation;
    const Case cases[] = {
        {"outside: payment screen twice", assoc, 19293, nov, pay(assoc, 19293, nov), pay(assoc, 19293, nov)},
        {"outside: payment screen, transfer", assoc, 19293, nov, pay(assoc, 19293, nov),
         transfer(assocDeposit, 19293, nov)},
        {"outside: transfer, payment screen", assoc, 19293, nov, transfer(assocDeposit, 19293, nov),
         pay(assoc, 19293, nov)},
        {"outside: federation screen, transfer", fed, 19293, nov, pay(fed, 19293, nov), transfer(fedDeposit, 19293, nov)},
        {"outside: transfer, federation screen", fed, 19293, nov, transfer(fedDeposit, 19293, nov), pay(fed, 19293, nov)},
        {"outside: earlier federation screen, transfer", fed, 19295, apr, earlier(19295, apr),
         transfer(fedDeposit, 19295, apr)},
        {"outside: federation screen, earlier federation screen", fed, 19295, apr, pay(fed, 19295, apr),
         earlier(19295, apr)},
        {"inside: payment screen twice", assoc, 19294, nov, pay(assoc, 19294, nov), pay(assoc, 19294, nov)},
        {"inside: transfer, federation screen", fed, 19294, nov, transfer(fedDeposit, 19294, nov), pay(fed, 19294, nov)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDb t;
        SeedRegistrationWindows(t.db());
        Database &a = t.db();
        const auto b = t.openAnother();
        MarkDueOnTheYearDataScreen(a, c.calendar, c.kaiinNo, c.month);
        const PreparedSave first = c.first(a);
        const PreparedSave second = c.second(*b);
        ASSERT_EQ(first().kind, SaveReport::Stored);
        EXPECT_EQ(CellOf(a, c.calendar, c.kaiinNo, c.month), kPaid);
        MarkDueOnTheYearDataScreen(a, c.calendar, c.kaiinNo, c.month);
        const QString beforeSecond = DuesTablesAsStored(a);
        EXPECT_EQ(second(), (SaveReport{SaveReport::AlreadyPaid, 0, c.kaiinNo, c.month.nenGetu()}));
        EXPECT_EQ(DuesTablesAsStored(a), beforeSecond);
        EXPECT_EQ(LivePaymentsOf(a, c.calendar, c.kaiinNo, c.month.nenGetu()), 1);
        EXPECT_FALSE(OfferedAsDue(a, c.calendar, c.kaiinNo, c.month));
        // The other calendar's month is another kind of dues, still offered.
        const Calendar other = c.calendar == assoc ? fed : assoc;
        MarkDueOnTheYearDataScreen(a, other, c.kaiinNo, c.month);
        EXPECT_TRUE(OfferedAsDue(a, other, c.kaiinNo, c.month));
    }
}
