/*
 * Checks the booklet queries against a test database. It compares the SQL FormNumber function with
 * the C++ FormNumber, and checks the list and lookup searches with their filters and order, saving
 * registrations (renumbering, overflowing form numbers, missing rows) and storing check marks. The
 * member and booklet helpers write Kaiin and SeikyuNo rows directly. codes() turns each returned
 * booklet into code*10+eda, so booklet 1 branch 1 compares as 11 and results read as short integer
 * lists.
 */
#include "requests/queries/booklet_queries.h"
#include "requests/rules/form_numbers.h"

#include "support/errors.h"
#include "support/list_items.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::requests;

namespace {

class BookletQueries : public test::DbTest {
protected:
    void member(int no, const char *name, int sibu = 1, int delFlag = 0)
    {
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode, DelFlag) VALUES (?, ?, ?, ?)"),
             {Value(no), Value(QString::fromUtf8(name)), Value(sibu), Value(delFlag)});
    }
    // A null date pointer stores a NULL Hizuke. A Flag of 1 is what the Done filter below selects.
    void booklet(int code, int eda, int kaiin, const char *date, int dno, const char *first, const char *last,
                 int flag = 0)
    {
        exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, SeikyuNo, EdSeikyuNo, Hizuke, Flag)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {Value(code), Value(eda), Value(kaiin), Value(dno), Value(QString::fromUtf8(first)),
              Value(QString::fromUtf8(last)), date ? Value(QString::fromUtf8(date)) : Value::null(), Value(flag)});
    }
    // The code*10+eda encoding is unambiguous only while eda stays below 10; every eda here is 0
    // or 1.
    static QList<int> codes(const QList<Booklet> &rows)
    {
        QList<int> out;
        for (const Booklet &b : rows)
            out << b.code * 10 + b.eda;
        return out;
    }
};

} // namespace

// The SQL of both searches uses the same rule as the screens.
TEST_F(BookletQueries, SqlFormNumberIsTheRule)
{
    EnsureFormNumberFunction(tdb.db());
    // The function must tolerate being registered on the same database more than once.
    EnsureFormNumberFunction(tdb.db());   // a second call changes nothing
    // The samples cover zero padding, a prefix, a sign, letters before and after the digits, a
    // bare prefix and the empty string. For each one, SQL and C++ must give the same number.
    for (const char *t : {"12", "0012", "A-12", "A-0025", "-12", "AB12", "A-12B", "X-", ""}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT FormNumber(?)"), {Value(QString::fromUtf8(t))}).toDouble(),
                  FormNumber(QString::fromUtf8(t)));
    }
}

TEST_F(BookletQueries, ListConditionsAndOrder)
{
    exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')"));
    member(10, "山田", 2);
    member(11, "鈴木", 1);
    member(12, "削除", 1, 1);
    member(13, "無支部", 9);
    booklet(1, 0, 10, "2024-04-01", 5, "A-0001", "A-0050");
    booklet(1, 1, 10, "2024-04-01", 6, "A-0051", "A-0100");
    booklet(2, 0, 11, "2024-04-01 10:00:00", 7, "B-0001", "B-0050", 1);
    booklet(3, 0, 12, "2024-03-01", 8, "C-0001", "C-0050");
    booklet(4, 0, 99, "2024-03-01", 9, "D-0001", "D-0050");
    booklet(5, 0, 13, nullptr, 10, "X-99", "X-148");
    // Booklet 3 (deleted member 12) and booklet 4 (member 99, which has no Kaiin row) never
    // appear. Member 13, whose branch 9 has no Sibu row, is listed with a branch name of " ".
    BookletListFilter all;
    all.tick = TickState::All;
    // Date, then branch, member, booklet: no date first.
    EXPECT_EQ(codes(ListBooklets(tdb.db(), all)), (QList<int>{50, 20, 10, 11}));
    const auto rows = ListBooklets(tdb.db(), all);
    EXPECT_EQ(rows[0].sibuName, QStringLiteral(" "));
    EXPECT_EQ(rows[1].sibuName, QStringLiteral("中央"));
    EXPECT_EQ(rows[1].namae, QStringLiteral("鈴木"));
    // A stored date with a time shows as the bare day.
    EXPECT_EQ(BookletDateText(rows[1].hizuke), QStringLiteral("2024/04/01"));
    EXPECT_EQ(BookletDateText(rows[0].hizuke), QString());

    const struct {
        const char *what;
        BookletListFilter f;
        QList<int> expected;
    } cases[] = {
        {"open", {}, {50, 10, 11}},
        {"done", {.tick = TickState::Done}, {20}},
        {"member", {.kaiinNo = 10, .tick = TickState::All}, {10, 11}},
        {"booklet", {.dno = 7, .tick = TickState::All}, {20}},
        {"form 50", {.formNumber = 50, .tick = TickState::All}, {20, 10}},
        {"form 51", {.formNumber = 51, .tick = TickState::All}, {11}},
        {"form 120", {.formNumber = 120, .tick = TickState::All}, {50}},
        {"form -12", {.formNumber = -12, .tick = TickState::All}, {}},
        // A day with a time is that day at both ends of the range.
        {"from day", {.from = QDate(2024, 4, 1), .tick = TickState::All}, {20, 10, 11}},
        {"to day", {.to = QDate(2024, 4, 1), .tick = TickState::All}, {20, 10, 11}},
        {"to before", {.to = QDate(2024, 3, 31), .tick = TickState::All}, {}},
        {"from after", {.from = QDate(2024, 4, 2), .tick = TickState::All}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codes(ListBooklets(tdb.db(), c.f)), c.expected);
    }
}

TEST_F(BookletQueries, LookupSearchFollowsTheMember)
{
    member(10, "山田");
    member(11, "鈴木");
    booklet(1, 0, 10, "2024-04-02", 5, "A-0001", "A-0050");
    booklet(2, 0, 11, "2024-04-01", 7, "B-0001", "B-0050");
    booklet(3, 0, 99, "2024-04-01", 8, "C-0001", "C-0050");
    booklet(4, 0, 99, "2024-04-01", 9, "C-0051", "C-0100");
    // Without a filter only members with a Kaiin row appear, in date order: 20 (04-01) comes
    // before 10 (04-02).
    EXPECT_EQ(codes(SearchBooklets(tdb.db(), {})), (QList<int>{20, 10}));
    EXPECT_EQ(SearchBooklets(tdb.db(), {})[0].namae, QStringLiteral("鈴木"));
    // A member without a member row still lists under its number, without names.
    EXPECT_EQ(codes(SearchBooklets(tdb.db(), {.kaiinNo = 99})), (QList<int>{30, 40}));
    EXPECT_EQ(test::ItemAt(SearchBooklets(tdb.db(), {.kaiinNo = 99}), 0).namae, QString());
    // Form 60 falls in C-0051..C-0100, so only booklet 40 is left.
    EXPECT_EQ(codes(SearchBooklets(tdb.db(), {.kaiinNo = 99, .formNumber = 60})), (QList<int>{40}));
    EXPECT_EQ(codes(SearchBooklets(tdb.db(), {.dno = 7})), (QList<int>{20}));
    EXPECT_EQ(codes(SearchBooklets(tdb.db(), {.formNumber = 25})), (QList<int>{20, 10}));
    EXPECT_EQ(codes(MemberBooklets(tdb.db(), 99)), (QList<int>{30, 40}));
}

TEST_F(BookletQueries, SaveNewRenumbersWhenTheCodeIsTaken)
{
    member(10, "山田");
    booklet(7, 0, 10, "2024-04-01", 1, "Z-0001", "Z-0050");
    Registration reg{.code = 7, .kaiinNo = 10, .hizuke = QDate(2024, 5, 1),
                     .first = {11, QStringLiteral(" A-0001 "), QStringLiteral("A-0050")},
                     .second = BookletEntry{12, QStringLiteral("A-0051"), QStringLiteral("A-0100")}};
    // Code 7 is taken, so the registration is stored under 8. The surrounding blanks of " A-0001 "
    // are not stored, the date is stored, and no check date is set.
    const SaveResult r = SaveRegistration(tdb.db(), reg, true);
    EXPECT_EQ(r.status, SaveStatus::Saved);
    EXPECT_EQ(r.code, 8);
    const auto rows = RegistrationBooklets(tdb.db(), 8);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].seikyuNo, QStringLiteral("A-0001"));
    EXPECT_EQ(rows[1].edSeikyuNo, QStringLiteral("A-0100"));
    EXPECT_EQ(BookletDateText(rows[1].hizuke), QStringLiteral("2024/05/01"));
    EXPECT_TRUE(rows[1].chizuke.isNull());
    reg.code = 0;
    reg.second.reset();
    // With code 0 and one booklet, the next free code after 8 is 9.
    EXPECT_EQ(SaveRegistration(tdb.db(), reg, true).code, 9);
}

// A new registration moves on within what the register's code box shows
// (here one digit): to the lowest free code past the last, and with every
// code taken nothing is stored.
TEST_F(BookletQueries, ANewRegistrationMovesOnWithinTheCodesTheBoxShows)
{
    member(10, "山田");
    booklet(1, 0, 10, "2024-04-01", 1, "Z-0001", "Z-0050");
    booklet(9, 0, 10, "2024-04-01", 1, "Z-0051", "Z-0100");
    Registration reg{.code = 9, .kaiinNo = 10, .hizuke = QDate(2024, 5, 1),
                     .first = {11, QStringLiteral("A-0001"), QStringLiteral("A-0050")}};
    // The last argument allows nine codes. With 1 and 9 taken, a save asking for 9 moves on to 2.
    SaveResult r = SaveRegistration(tdb.db(), reg, true, nullptr, 9);
    EXPECT_EQ(r.status, SaveStatus::Saved);
    EXPECT_EQ(r.code, 2);
    // Codes 3 to 8 fill the rest, so all nine codes are taken. The save reports NoFreeCode, and
    // the table keeps its nine rows.
    for (int code = 3; code <= 8; ++code)
        booklet(code, 0, 10, "2024-04-01", 1, "Z", "Z");
    reg.code = 0;
    r = SaveRegistration(tdb.db(), reg, true, nullptr, 9);
    EXPECT_EQ(r.status, SaveStatus::NoFreeCode);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM SeikyuNo")).toInt(), 9);
}

// A form number longer than its column is never stored cut (another
// booklet's number): the save raises Overflow and stores nothing; the screen
// refuses it naming its box before.
TEST_F(BookletQueries, AFormNumberLongerThanItsColumnIsNeverStoredCut)
{
    member(10, "山田");
    // The first entry's start number is too long and the second entry's end number is too long.
    // Each one fails with Overflow and leaves the table empty.
    for (const BookletEntry &first : {BookletEntry{11, QStringLiteral("A-0001-2345-6789-ABCDE"), QStringLiteral("A-0050")},
                                      BookletEntry{11, QStringLiteral("A-0001"), QStringLiteral("請求書番号第一〇〇〇一号まで")}}) {
        SCOPED_TRACE(first.seikyuNo.toStdString());
        const Registration reg{.code = 0, .kaiinNo = 10, .hizuke = QDate(2024, 5, 1), .first = first};
        EXPECT_EQ(test::DbErrorNumberOf([&] { SaveRegistration(tdb.db(), reg, true); }), dberr::Overflow);
        EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM SeikyuNo")).toInt(), 0);
    }
    // As many bytes as the column holds are stored whole.
    const Registration reg{.code = 0, .kaiinNo = 10, .hizuke = QDate(2024, 5, 1),
                           .first = {11, QStringLiteral("A-0001-2345-6789-ABC"), QStringLiteral("請求書番号第一〇〇〇")}};
    const SaveResult r = SaveRegistration(tdb.db(), reg, true);
    ASSERT_EQ(r.status, SaveStatus::Saved);
    const auto rows = RegistrationBooklets(tdb.db(), r.code);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].seikyuNo, QStringLiteral("A-0001-2345-6789-ABC"));
    EXPECT_EQ(rows[0].edSeikyuNo, QStringLiteral("請求書番号第一〇〇〇"));
}

TEST_F(BookletQueries, SaveStoredWritesNothingWhenARowIsMissing)
{
    member(10, "山田");
    booklet(7, 0, 10, "2024-04-01", 1, "Z-0001", "Z-0050");
    Registration reg{.code = 7, .kaiinNo = 10, .first = {2, QStringLiteral("Y-0001"), QStringLiteral("Y-0050")},
                     .second = BookletEntry{3, QStringLiteral("Y-0051"), QStringLiteral("Y-0100")}};
    // Saving an existing registration (false) with a second booklet that has no row (code 7,
    // branch 1) is refused, and the first booklet keeps Z-0001.
    EXPECT_EQ(SaveRegistration(tdb.db(), reg, false).status, SaveStatus::RowsMissing);
    EXPECT_EQ(RegistrationBooklets(tdb.db(), 7).size(), 1);
    EXPECT_EQ(test::ItemAt(RegistrationBooklets(tdb.db(), 7), 0).seikyuNo, QStringLiteral("Z-0001"));
    reg.second.reset();
    EXPECT_EQ(SaveRegistration(tdb.db(), reg, false).status, SaveStatus::Saved);
    const auto rows = RegistrationBooklets(tdb.db(), 7);
    EXPECT_EQ(rows[0].seikyuNo, QStringLiteral("Y-0001"));
    EXPECT_EQ(BookletDateText(rows[0].hizuke), QStringLiteral("2024/04/01"));   // no date typed: kept
    // Code 8 has no rows at all, so the save is refused and nothing is created.
    reg.code = 8;
    EXPECT_EQ(SaveRegistration(tdb.db(), reg, false).status, SaveStatus::RowsMissing);
    EXPECT_TRUE(RegistrationBooklets(tdb.db(), 8).isEmpty());
}

TEST_F(BookletQueries, CheckMarks)
{
    member(10, "山田");
    booklet(7, 0, 10, "2024-04-01", 1, "Z-0001", "Z-0050");
    // A tick stores the check date given, and removing the tick clears the date. A branch with no
    // row reports Gone.
    EXPECT_EQ(StoreCheck(tdb.db(), {7, 0, true, QDate(2024, 6, 1)}, nullptr), CheckOutcome::Stored);
    EXPECT_TRUE(test::ItemAt(RegistrationBooklets(tdb.db(), 7), 0).ticked);
    EXPECT_EQ(BookletDateText(test::ItemAt(RegistrationBooklets(tdb.db(), 7), 0).chizuke), QStringLiteral("2024/06/01"));
    EXPECT_EQ(StoreCheck(tdb.db(), {7, 0, false, std::nullopt}, nullptr), CheckOutcome::Stored);
    EXPECT_FALSE(test::ItemAt(RegistrationBooklets(tdb.db(), 7), 0).ticked);
    EXPECT_TRUE(test::ItemAt(RegistrationBooklets(tdb.db(), 7), 0).chizuke.isNull());
    EXPECT_EQ(StoreCheck(tdb.db(), {7, 1, true, QDate(2024, 6, 1)}, nullptr), CheckOutcome::Gone);
    // Deleting code 7 removes its one row, and afterwards no registration code before 7 remains.
    EXPECT_EQ(DeleteRegistration(tdb.db(), 7), 1);
    EXPECT_EQ(PreviousRegistrationCode(tdb.db(), 7), std::nullopt);
}
