/*
 * Checks three numbering and browsing queries on a test database: the next member number, the next
 * assistant code within a fiscal year, and the neighbouring member in a view. Each test inserts
 * only the Kaiin or Hojo rows it reads.
 */
#include "members/queries/member_queries.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::members;

namespace {

class MemberQueries : public test::DbTest {
protected:
    // Inserts a Kaiin row with only its number, management number and DelFlag; an empty Value
    // leaves DelFlag NULL.
    void member(int no, const char *kanri, const Value &delFlag)
    {
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, DelFlag) VALUES (?, ?, ?)"),
             {Value(no), Value(kanri), delFlag});
    }
};

} // namespace

TEST_F(MemberQueries, NextMemberNumberCountsDeletedMembers)
{
    EXPECT_EQ(NextKaiinNo(tdb.db()), 1);
    for (int i = 1; i <= 120; ++i)
        member(i, "K", Value(i % 7 == 0 ? 1 : 0));
    // 120 rows with every seventh flagged 1 still give 121, so flagged rows count toward the
    // largest number.
    EXPECT_EQ(NextKaiinNo(tdb.db()), 121);
}

TEST_F(MemberQueries, NextAssistantCodeCountsTheFiscalYearOnly)
{
    EXPECT_EQ(NextHojoCode(tdb.db(), 2006), 1801);
    for (int code : {1801, 1802, 1803, 1804, 1805, 1701, 1799, 1901})
        exec(QStringLiteral("INSERT INTO Hojo (Code, DelFlag) VALUES (?, ?)"), {Value(code), Value(code == 1805 ? 1 : 0)});
    // 1805 is flagged but still counts, while 1701, 1799 and 1901 lie outside the 18 block of
    // 2006, so the next is 1806.
    EXPECT_EQ(NextHojoCode(tdb.db(), 2006), 1806);
    EXPECT_EQ(NextHojoCode(tdb.db(), 2024), 3601);
    exec(QStringLiteral("INSERT INTO Hojo (Code) VALUES (3699)"));
    // 3699 is the last code of the 2024 block, so none is left.
    EXPECT_EQ(NextHojoCode(tdb.db(), 2024), std::nullopt);
}

TEST_F(MemberQueries, NeighboursFollowTheViewAndPassOverMembersMarkedTwo)
{
    member(1, "A", Value());
    member(2, "B", Value(2));
    member(3, "C", Value(1));
    member(4, "D", Value(0));
    // Member 2 (flag 2) and member 3 (flag 1) are passed over in the Active view, so the next
    // after 1 is 4.
    const auto next = NeighbourMember(tdb.db(), 1, true, MemberView::Active);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->kaiinNo, 4);
    EXPECT_EQ(next->kanriNo, QStringLiteral("D"));
    EXPECT_EQ(NeighbourMember(tdb.db(), 4, false, MemberView::Active)->kaiinNo, 1);
    EXPECT_EQ(NeighbourMember(tdb.db(), 4, true, MemberView::Active), std::nullopt);
    EXPECT_EQ(NeighbourMember(tdb.db(), 5, false, MemberView::Deleted)->kaiinNo, 3);
    EXPECT_EQ(NeighbourMember(tdb.db(), 1, false, MemberView::Active), std::nullopt);
}
