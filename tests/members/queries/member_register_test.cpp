/*
 * Exercises the register queries against a seeded test database: per-member code lists, officer
 * posts, the dated history tables and assistant rows. SetUp fills the Bukai, EtcSikaku and Yakuin
 * code tables, so lists read back with names joined through them. The tests check that a save
 * rewrites a member's rows whole, that a failed insert leaves the earlier rows in place, and how
 * Eda numbers and assistant codes are chosen.
 */
#include "members/queries/assistants.h"
#include "members/queries/histories.h"
#include "members/queries/member_lists.h"

#include "support/errors.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::members;

namespace {

class RegisterQueries : public test::DbTest {
protected:
    // Code tables hold codes 1 to 4, 1 to 2 and 1 to 3, each with a generated name.
    void SetUp() override
    {
        for (int c : {1, 2, 3, 4})
            exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (?, ?)"), {Value(c), Value(QStringLiteral("部会%1").arg(c))});
        for (int c : {1, 2})
            exec(QStringLiteral("INSERT INTO EtcSikaku (Code, Namae) VALUES (?, ?)"), {Value(c), Value(QStringLiteral("資格%1").arg(c))});
        for (int c : {1, 2, 3})
            exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae) VALUES (?, ?)"), {Value(c), Value(QStringLiteral("役職%1").arg(c))});
    }
    // Reads one integer, such as a row count, through the database's scalar query.
    int64_t count(const QString &sql, const Params &p = {}) { return tdb.db().scalar(sql, p).toInt64(); }
};

QDate d(int y, int m, int day) { return QDate(y, m, day); }

} // namespace

TEST_F(RegisterQueries, CodeListsAreRewrittenWholeAndReadThroughTheCodeTable)
{
    // Codes are given out of order and the management number is padded with blanks; the list reads
    // back sorted by code.
    SaveMemberCodes(tdb.db(), CodeList::Bukai, 7, QStringLiteral(" K7 "), {3, 1, 4});
    SaveMemberCodes(tdb.db(), CodeList::EtcSikaku, 7, QStringLiteral("K7"), {2, 1});
    EXPECT_EQ(MemberCodes(tdb.db(), CodeList::Bukai, 7),
              (QList<CodeName>{{1, QStringLiteral("部会1")}, {3, QStringLiteral("部会3")}, {4, QStringLiteral("部会4")}}));
    EXPECT_EQ(MemberCodes(tdb.db(), CodeList::EtcSikaku, 7).size(), 2);
    // The management number written as given, blanks and all: the member's
    // as his row stores it, which the lists join him on.
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT MIN(KanriNo) FROM BukaiData")).toString(), QStringLiteral(" K7 "));
    // A code gone from the code table does not show.
    exec(QStringLiteral("DELETE FROM Bukai WHERE Code=4"));
    EXPECT_EQ(MemberCodes(tdb.db(), CodeList::Bukai, 7).size(), 2);
    // An emptied list leaves no rows; member 0 writes nothing.
    SaveMemberCodes(tdb.db(), CodeList::Bukai, 7, QStringLiteral("K7"), {});
    SaveMemberCodes(tdb.db(), CodeList::Bukai, 0, QStringLiteral("K0"), {1});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BukaiData")), 0);
    // After code 4 was deleted, the Bukai table holds three codes.
    EXPECT_EQ(MasterCodes(tdb.db(), CodeList::Bukai).size(), 3);
}

TEST_F(RegisterQueries, AListSaveThatFailsAfterItsDeleteLeavesTheRows)
{
    SaveMemberCodes(tdb.db(), CodeList::Bukai, 7, QStringLiteral("K7"), {1, 2});
    SaveMemberPosts(tdb.db(), 7, QStringLiteral("K7"), QStringLiteral("名前"), {{.code = 1}});
    // Temporary triggers abort every insert into both tables, so each save fails after its delete
    // step.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse_b BEFORE INSERT ON BukaiData BEGIN SELECT RAISE(ABORT, 'no'); END"));
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse_y BEFORE INSERT ON YakuinData BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_THROW(SaveMemberCodes(tdb.db(), CodeList::Bukai, 7, QStringLiteral("K7"), {3}), DbError);
    EXPECT_THROW(SaveMemberPosts(tdb.db(), 7, QStringLiteral("K7"), QStringLiteral("名前"), {{.code = 2}}), DbError);
    // The two Bukai rows and the post with code 1 are still there after both failed saves.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BukaiData WHERE KaiinNo=7")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT YakuinCode FROM YakuinData WHERE KaiinNo=7")), 1);
}

TEST_F(RegisterQueries, OfficerPostsKeepTermsAndTitlesAndLeaveOutRowsWithoutAPost)
{
    // Three posts: one with a term and a title, one with code 0 that is left out, and one with
    // only a start date and a null title.
    SaveMemberPosts(tdb.db(), 7, QStringLiteral("K7"), QStringLiteral("山田 "),
                    {{.code = 3, .start = d(2006, 4, 1), .end = d(2008, 3, 31), .title = QStringLiteral("副会長")},
                     {.code = 0, .title = QStringLiteral("空")},
                     {.code = 1, .start = d(2005, 4, 1), .title = QString()}});
    const auto posts = MemberPosts(tdb.db(), 7);
    // Only two posts are stored, and code 1 comes before code 3.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0].code, 1);
    EXPECT_EQ(posts[0].end, std::nullopt);
    EXPECT_EQ(posts[1].name, QStringLiteral("役職3"));
    EXPECT_EQ(posts[1].start, d(2006, 4, 1));
    EXPECT_EQ(posts[1].title, QStringLiteral("副会長"));
    // The member name is stored as given, trailing blank kept.
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT Namae FROM YakuinData WHERE YakuinCode=3")).toString(),
              QStringLiteral("山田 "));
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT YakusyokuNamae FROM YakuinData WHERE YakuinCode=1")).toString(), QString());
    // A title past its field's 100 bytes is never stored cut: the save
    // raises Overflow and the posts stay as stored (the card refuses it
    // naming the column before). As many bytes as the field holds are stored.
    EXPECT_EQ(test::DbErrorNumberOf([&] {
                  SaveMemberPosts(tdb.db(), 7, QStringLiteral("K7"), QStringLiteral("山田"),
                                  {{.code = 2, .title = QString(51, QChar(0x5F79))}});
              }),
              dberr::Overflow);
    // The failed save changed nothing: the posts equal those read before it.
    EXPECT_EQ(MemberPosts(tdb.db(), 7), posts);
    SaveMemberPosts(tdb.db(), 7, QStringLiteral("K7"), QStringLiteral("山田"), {{.code = 2, .title = QString(50, QChar(0x5F79))}});
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT YakusyokuNamae FROM YakuinData WHERE YakuinCode=2")).toString(),
              QString(50, QChar(0x5F79)));
}

TEST_F(RegisterQueries, HistoryEntriesAreAddedUnderTheNextEdaAndUpdatedByTheirOwn)
{
    // One case per history kind, giving how many dates it carries and whether its reason is
    // checked.
    struct Case {
        HistoryKind kind;
        int dates;
        bool reason;
    };
    const Case cases[] = {
        {HistoryKind::KaiinHenkou, 1, true},   {HistoryKind::KaiinTorikesi, 1, true},
        {HistoryKind::KaiinHaigyou, 1, true},  {HistoryKind::KaiinSyobun, 2, false},
        {HistoryKind::KaiinSaihakou, 3, false}, {HistoryKind::HojoHenkou, 1, true},
        {HistoryKind::HojoHaisi, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(HistoryTableOf(c.kind).table);
        // Only the first date is set; the other slots stay empty.
        DateList first(c.dates, std::nullopt), second(c.dates, std::nullopt);
        first[0] = d(2006, 5, 1);
        second[0] = d(2005, 4, 1);
        // No Eda is given, so each save takes the next free one for member 9: first 1, then 2.
        const int16_t a = SaveHistory(tdb.db(), c.kind, 9, {.dates = first, .reason = QStringLiteral(" 転居 ")});
        const int16_t b = SaveHistory(tdb.db(), c.kind, 9, {.dates = second, .reason = QString()});
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
        // The latest by date, not by number.
        EXPECT_EQ(LatestHistory(tdb.db(), c.kind, 9)->eda, 1);
        if (c.reason)
            EXPECT_EQ(LatestHistory(tdb.db(), c.kind, 9)->reason, QStringLiteral("転居"));
        // Updated in place by its Eda; a date left out keeps its value.
        DateList later(c.dates, std::nullopt);
        if (c.dates > 1)
            later[1] = d(2007, 1, 1);
        // Naming Eda 2 updates that row; its first date is empty in later, so it keeps 2005-04-01.
        EXPECT_EQ(SaveHistory(tdb.db(), c.kind, 9, {.eda = 2, .dates = later}), 2);
        const auto list = HistoryList(tdb.db(), c.kind, 9);
        ASSERT_EQ(list.size(), 2);
        // Eda 2, dated 2005, comes first in the list.
        EXPECT_EQ(list[0].eda, 2);
        EXPECT_EQ(list[0].dates[0], d(2005, 4, 1));
        if (c.dates > 1)
            EXPECT_EQ(list[0].dates[1], d(2007, 1, 1));
        // A label naming a row deleted meanwhile adds a new one.
        DeleteHistory(tdb.db(), c.kind, 9, 2);
        EXPECT_EQ(SaveHistory(tdb.db(), c.kind, 9, {.eda = 2, .dates = first}), 2);
        // Nothing is saved for member 0, and the save returns 0.
        EXPECT_EQ(SaveHistory(tdb.db(), c.kind, 0, {.dates = first}), 0);
        // Member 10 has no rows, so there is no latest entry.
        EXPECT_FALSE(LatestHistory(tdb.db(), c.kind, 10));
    }
}

TEST_F(RegisterQueries, FixedEdaRowsOfInstallationAndRenewalAreWrittenUnderTheirOwnNumber)
{
    // With EdaRule::Fixed, the given Eda becomes the row's number even though no row has it yet.
    EXPECT_EQ(SaveHistory(tdb.db(), HistoryKind::HojoSechi, 1801, {.eda = 2, .rule = EdaRule::Fixed, .dates = {d(2006, 4, 1)}}), 2);
    EXPECT_EQ(SaveHistory(tdb.db(), HistoryKind::HojoKosin, 1801, {.eda = 1, .rule = EdaRule::Fixed, .dates = {d(2009, 4, 1)}}), 1);
    // Saving Fixed Eda 1 again overwrites that row instead of adding one, so HojoKosinData keeps a
    // single row.
    EXPECT_EQ(SaveHistory(tdb.db(), HistoryKind::HojoKosin, 1801, {.eda = 1, .rule = EdaRule::Fixed, .dates = {d(2010, 4, 1)}}), 1);
    EXPECT_EQ(HistoryByEda(tdb.db(), HistoryKind::HojoSechi, 1801, 2)->dates[0], d(2006, 4, 1));
    // No Eda 1 installation row was created alongside Eda 2.
    EXPECT_FALSE(HistoryByEda(tdb.db(), HistoryKind::HojoSechi, 1801, 1));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HojoKosinData")), 1);
}

TEST_F(RegisterQueries, AssistantsRenumberOnlyOnATakenCodeAndBrowseNullAsLive)
{
    // Member 5 already holds code 1801 in fiscal 2006.
    exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, Namae, DelFlag) VALUES (1801, 5, '他', 0)"));
    Assistant a{.code = 1801, .kaiinNo = 7, .kanriNo = QStringLiteral("K7"), .namae = QStringLiteral(" 補助 ")};
    // Saving member 7's assistant under the taken code moves it to the next free code, 1802, and
    // reports the move.
    const AssistantSaved s = SaveAssistant(tdb.db(), a, 2006);
    EXPECT_TRUE(s.renumbered);
    EXPECT_EQ(s.code, 1802);
    // The name reads back without its blanks, and 1801 still belongs to member 5.
    EXPECT_EQ(LiveAssistant(tdb.db(), 1802)->namae, QStringLiteral("補助"));
    EXPECT_EQ(LiveAssistant(tdb.db(), 1801)->kaiinNo, 5);
    // The member's own code is edited, its DelFlag kept.
    MarkAssistant(tdb.db(), 1802, 7, 1);
    a.code = 1802;
    a.birthDay = d(1970, 1, 2);
    EXPECT_FALSE(SaveAssistant(tdb.db(), a, 2006).renumbered);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT DelFlag FROM Hojo WHERE Code=1802")).toInt64(), 1);
    EXPECT_FALSE(LiveAssistant(tdb.db(), 1802));
    // Member 7 now has 1802 flagged 1, 1805 NULL (live) and 1806 flagged 2; browsing steps only
    // among live codes.
    exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, DelFlag) VALUES (1805, 7, NULL), (1806, 7, 2)"));
    EXPECT_EQ(NeighbourAssistant(tdb.db(), 7, 1801, true), 1805);
    EXPECT_EQ(NeighbourAssistant(tdb.db(), 7, 1805, true), std::nullopt);
    EXPECT_EQ(NeighbourAssistant(tdb.db(), 7, 1899, false), 1805);
    // Gives the member owning a code, or nothing when no row has that code.
    EXPECT_EQ(AssistantMember(tdb.db(), 1801), 5);
    EXPECT_EQ(AssistantMember(tdb.db(), 1899), std::nullopt);
}
