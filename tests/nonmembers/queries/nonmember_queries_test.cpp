// The non-member register's reads and writes, and the counts and lists of
// the selection screen on a fixture with every odd class and division.

#include "nonmembers/queries/nonmember_queries.h"
#include "nonmembers/rules/nonmember_rules.h"

#include "support/testdb.h"

#include <QSet>

using namespace kr;
using namespace kr::nonmembers;

namespace {

// Fixture for the non-member register queries, with helpers to seed KaiinGai rows directly and to
// compare result lists by code in their returned order.
class NonMemberQueries : public kr::test::DbTest {
protected:
    // Class and division are passed as Value so a test can store null as well as a number; del 1
    // seeds a deleted row, which still holds its code.
    void add(int code, const QString &name, const Value &bunrui, const Value &kubun, int del = 0,
             const QString &addr1 = QStringLiteral("愛知県"))
    {
        exec(QStringLiteral("INSERT INTO KaiinGai (Code, Namae, Addr1, BunruiCode, KubunCode, DelFlag)"
                            " VALUES (?, ?, ?, ?, ?, ?)"),
             {Value::lng(code), Value::text(name), Value::text(addr1), bunrui, kubun, Value::integer(int16_t(del))});
    }
    // Keeps the order of the rows, so the expectations also check the sort order, not just
    // membership.
    QList<int32_t> codes(const QList<Listed> &rows)
    {
        QList<int32_t> out;
        for (const Listed &r : rows)
            out.append(r.code);
        return out;
    }
    Value I(int v) { return Value::integer(int16_t(v)); }
};

} // namespace

// Rows 1 (live) and 2 (deleted) are taken. A free typed number is kept: 5 is stored as 5. A taken
// number, live or deleted, goes one above the highest code: typed 2 gives 6, then typed 1 gives 7.
TEST_F(NonMemberQueries, SaveNewUnderFreeTakenAndDeletedNumbers)
{
    add(1, "一", I(0), I(1));
    add(2, "二", I(0), I(1), 1);
    struct Case { int32_t typed; int32_t stored; bool renumbered; };
    const Case cases[] = {{5, 5, false}, {2, 6, true}, {1, 7, true}};
    for (const Case &c : cases) {
        NonMember r;
        r.code = c.typed;
        r.namae = QStringLiteral("新");
        r.kubunCode = 1;
        const SaveResult s = SaveNonMember(tdb.db(), r, true);
        EXPECT_EQ(s.status, SaveStatus::Saved);
        EXPECT_EQ(s.code, c.stored) << c.typed;
        EXPECT_EQ(s.renumbered, c.renumbered) << c.typed;
        // Each new row is stored live.
        EXPECT_EQ(tdb.db().scalar("SELECT DelFlag FROM KaiinGai WHERE Code = ?", {Value::lng(c.stored)}).toInt(), 0);
    }
    // Renumbering left the row that held the typed number untouched.
    EXPECT_EQ(tdb.db().scalar("SELECT Namae FROM KaiinGai WHERE Code = 1").toString(), QStringLiteral("一"));
}

// A taken number moves on within what the card's code box shows (here one
// digit), deleted rows keeping theirs; with none left nothing is stored.
TEST_F(NonMemberQueries, ATakenNumberMovesOnWithinTheNumbersTheBoxShows)
{
    add(1, "一", I(0), I(1));
    add(2, "二", I(0), I(1), 1);
    add(9, "九", I(0), I(1));
    NonMember r;
    r.code = 9;
    r.namae = QStringLiteral("新");
    // The last argument, 9, is the highest number allowed. Typed 9 is taken, and the lowest free
    // number up to 9 is 3, since 1 and 2 are held.
    SaveResult s = SaveNonMember(tdb.db(), r, true, nullptr, {}, 9);
    EXPECT_EQ(s.status, SaveStatus::Saved);
    EXPECT_EQ(s.code, 3);
    EXPECT_TRUE(s.renumbered);
    for (int code = 4; code <= 8; ++code)
        add(code, "x", I(0), I(1));
    // Codes 1 to 9 are now all held, so the save reports NoFreeCode and inserts nothing; the count
    // stays at the nine seeded rows.
    s = SaveNonMember(tdb.db(), r, true, nullptr, {}, 9);
    EXPECT_EQ(s.status, SaveStatus::NoFreeCode);
    EXPECT_EQ(tdb.db().scalar("SELECT COUNT(*) FROM KaiinGai").toInt(), 9);
}

// A save with false updates an existing row. Quote, percent and underscore in the name are stored
// as typed.
TEST_F(NonMemberQueries, SaveShownRowOnlyWhileLive)
{
    add(1, "一", I(0), I(1));
    add(2, "二", I(0), I(1), 1);
    NonMember r;
    r.code = 1;
    r.namae = QStringLiteral("一'%_");
    r.katagaki = QStringLiteral("自由な肩書");
    EXPECT_EQ(SaveNonMember(tdb.db(), r, false).status, SaveStatus::Saved);
    const auto back = LiveNonMember(tdb.db(), 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->namae, QStringLiteral("一'%_"));
    EXPECT_EQ(back->katagaki, QStringLiteral("自由な肩書"));
    EXPECT_EQ(back->kana, QString());   // stored as one blank, read trimmed
    r.code = 2;
    // Deleted row 2 and absent row 9 both give RowGone. The count and row 2's name below show that
    // nothing was inserted or overwritten.
    EXPECT_EQ(SaveNonMember(tdb.db(), r, false).status, SaveStatus::RowGone);
    r.code = 9;
    EXPECT_EQ(SaveNonMember(tdb.db(), r, false).status, SaveStatus::RowGone);
    EXPECT_EQ(tdb.db().scalar("SELECT COUNT(*) FROM KaiinGai").toInt(), 2);
    EXPECT_EQ(tdb.db().scalar("SELECT Namae FROM KaiinGai WHERE Code = 2").toString(), QStringLiteral("二"));
}

// Browsing steps over deleted row 2 in both directions. Starting from 0 finds the first live code,
// and each end returns nullopt.
TEST_F(NonMemberQueries, BrowseSkipsDeletedAndDeleteMarks)
{
    add(1, "一", I(0), I(1));
    add(2, "二", I(0), I(1), 1);
    add(3, "三", I(0), I(1));
    EXPECT_EQ(NextLiveCode(tdb.db(), 1), 3);
    EXPECT_EQ(PreviousLiveCode(tdb.db(), 3), 1);
    EXPECT_EQ(NextLiveCode(tdb.db(), 0), 1);
    EXPECT_EQ(NextLiveCode(tdb.db(), 3), std::nullopt);
    EXPECT_EQ(PreviousLiveCode(tdb.db(), 1), std::nullopt);
    EXPECT_FALSE(LiveNonMember(tdb.db(), 2));
    // Deleting reports whether a row with that code exists, not whether it was live, so the absent
    // code 4 gives false.
    EXPECT_TRUE(DeleteNonMember(tdb.db(), 2));   // a deleted row again
    EXPECT_TRUE(DeleteNonMember(tdb.db(), 3));
    EXPECT_FALSE(DeleteNonMember(tdb.db(), 4));
    EXPECT_FALSE(LiveNonMember(tdb.db(), 3));
}

// Seeds every awkward grouping: class 0, null and 9 (class 9 has no Bunrui row), division 0 and
// null, a deleted row, code 0, and names and addresses holding LIKE wildcards.
class NonMemberCounts : public NonMemberQueries {
protected:
    void SetUp() override
    {
        exec("INSERT INTO Bunrui (Code, Namae) VALUES (1, '会員外A'), (2, '特別合計'), (0, 'ゼロ')");
        exec("INSERT INTO Kubun (Code, Namae) VALUES (1, '一般'), (2, '官公署')");
        add(1, "田中", I(1), I(1));
        add(2, "鈴木", I(1), I(2));
        add(3, "佐藤", I(2), I(1));
        add(4, "無分類", I(0), I(1));
        add(5, "ヌル分類", Value::null(), I(1));
        add(6, "行なし分類", I(9), I(1));           // class without a Bunrui row
        add(7, "区分ゼロ", I(1), I(0));
        add(8, "区分ヌル", I(1), Value::null());   // one group with division 0
        add(9, "削除", I(1), I(1), 1);
        add(0, "番号ゼロ", I(1), I(1));
        add(10, "O'Brien 100%_x", I(1), I(1), 0, QStringLiteral("港区1_2"));
        add(11, "OBrien 100x", I(1), I(1), 0, QStringLiteral("港区102"));
    }
};

// Rows 4, 5 and 6 form the unnamed unclassified group, even though Bunrui has a row for 0. Rows 7
// and 8 share division 0. Code 0 and deleted 9 are in no group, so the counts sum to 10.
TEST_F(NonMemberCounts, EveryCountRowListsExactlyWhatItCounted)
{
    const QList<CountRow> rows = CountNonMembers(tdb.db(), {});
    QStringList shown;
    int64_t total = 0;
    QSet<int32_t> listed;
    for (const CountRow &r : rows) {
        // Each label reads class name, division and count, e.g. "会員外A/1=3" for codes 1, 10 and 11.
        shown << r.bunruiName + "/" + QString::number(r.group.kubun) + "=" + QString::number(r.count);
        const QList<Listed> list = ListNonMembers(tdb.db(), {}, r.group);
        EXPECT_EQ(list.size(), r.count) << shown.last().toStdString();
        for (const Listed &l : list)
            EXPECT_FALSE(listed.contains(l.code)) << l.code;   // in one group only
        for (const Listed &l : list)
            listed.insert(l.code);
        total += r.count;
    }
    // Unclassified comes first, then classes by code, each with its divisions ascending.
    EXPECT_EQ(shown, (QStringList{"/1=3", "会員外A/0=2", "会員外A/1=3", "会員外A/2=1", "特別合計/1=1"}));
    EXPECT_EQ(codes(ListNonMembers(tdb.db(), {}, {Group::Unclassified, 0, 1})), (QList<int32_t>{4, 5, 6}));
    EXPECT_EQ(codes(ListNonMembers(tdb.db(), {}, {Group::Class, 1, 0})), (QList<int32_t>{7, 8}));
    const QList<Listed> all = ListNonMembers(tdb.db(), {}, {Group::Total});
    EXPECT_EQ(all.size(), total);
    EXPECT_EQ(codes(all), (QList<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11}));
}

// Each filter's group counts must sum to what the Total list shows. Wildcard characters match only
// themselves: "_" finds 10 but not "OBrien 100x", and "1_2" finds 港区1_2 but not 港区102.
TEST_F(NonMemberCounts, FiltersSearchTextsAsThemselves)
{
    struct Case { ListFilter filter; QList<int32_t> total; };
    const Case cases[] = {
        {{.name = "O'Brien"}, {10}},
        {{.name = "100%"}, {10}},
        {{.name = "%"}, {10}},
        {{.name = "_"}, {10}},
        {{.address = "1_2"}, {10}},
        {{.address = "_"}, {10}},
        {{.bunrui = 1, .kubun = 1}, {1, 10, 11}},
        {{.kubun = 0}, {7, 8}},
        {{.bunrui = 9}, {6}},
        {{.name = "該当者"}, {}},
    };
    for (const Case &c : cases) {
        const QList<CountRow> rows = CountNonMembers(tdb.db(), c.filter);
        int64_t counted = 0;
        for (const CountRow &r : rows) {
            counted += r.count;
            EXPECT_EQ(ListNonMembers(tdb.db(), c.filter, r.group).size(), r.count);
        }
        EXPECT_EQ(codes(ListNonMembers(tdb.db(), c.filter, {Group::Total})), c.total);
        // A filter matching nobody yields no count rows, so counted is 0 and equals the empty
        // list.
        EXPECT_EQ(counted, c.total.size());
    }
    // F9 narrows by name and address and the division of the last count row only.
    EXPECT_EQ(codes(ListNonMembers(tdb.db(), {.bunrui = 2, .name = "Brien"}, {Group::Narrowing, 0, 0})),
              (QList<int32_t>{10, 11}));
    // With no filter, division 2 keeps only code 2. In the check above, the filter's class 2 had
    // no effect, since 10 and 11 are class 1.
    EXPECT_EQ(codes(ListNonMembers(tdb.db(), {}, {Group::Narrowing, 0, 2})), (QList<int32_t>{2}));
}
