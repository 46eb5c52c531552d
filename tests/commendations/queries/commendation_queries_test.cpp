/*
 * Checks the commendation queries against a test database: the candidate lists for the officer,
 * business, assistant and age kinds, the saving of awards, and the helpers for condition codes,
 * posts and deletion. The fixture's helpers insert members, post terms, awards, closures and
 * conditions with their posts, and SetUp seeds two branches and three posts. listed() reduces each
 * CandidateRow to its mark, member number and assistant code, so one expected list states both who
 * is listed and in what order. O marks a candidate and Z a holder of the award being listed.
 */
#include "commendations/queries/commendation_queries.h"
#include "shared/lookups/codes.h"
#include "support/qstring.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::commendations;

namespace {

// The defaulted == lets gtest compare lists of these. operator<< prints one as, e.g., ○10/0 in
// failure messages.
struct Listed {
    QString mark;
    int32_t kaiinNo;
    int32_t hojoCode;
    bool operator==(const Listed &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Listed &l)
{
    return os << l.mark.toStdString() << l.kaiinNo << "/" << l.hojoCode;
}

QList<Listed> listed(const QList<CandidateRow> &rows)
{
    QList<Listed> out;
    for (const auto &r : rows)
        out.append({r.mark, r.kaiinNo, r.hojoCode});
    return out;
}

const QString O = QStringLiteral("○");
const QString Z = QStringLiteral("済");

class CommendationQueries : public test::DbTest {
protected:
    // The admission and birth dates may be NULL Values. The stored address parts ' 東京都 ' and
    // '千代田区' come back trimmed and joined in the cells.
    void member(int no, int sibu, const Value &nyukai, const Value &birth = Value(), const Value &delFlag = Value(0))
    {
        exec(u("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, NyukaiBi, BirthDay, DelFlag, Kojin, Hojin, oAddr1, oAddr2, oTel)"
               " VALUES (?, ?, ?, ?, ?, ?, 1, 0, ' 東京都 ', '千代田区', '03-1111')"),
             {Value(no), Value(sibu), u("会員") + QString::number(no), nyukai, birth, delFlag});
    }
    // A null pointer stores a NULL start or end date.
    void term(int kaiinNo, int post, const char *start, const char *end)
    {
        exec(u("INSERT INTO YakuinData (KaiinNo, YakuinCode, stKikan, edKikan) VALUES (?, ?, ?, ?)"),
             {Value(kaiinNo), Value(post), start ? Value(u(start)) : Value(), end ? Value(u(end)) : Value()});
    }
    // Numbers each award as MAX(Code)+1, so the first is 1. A kaiinNo of 0 stores NULL, giving a
    // row without a member.
    void award(int kaiinNo, int kubun, int hyosyouCode, const QString &name, const char *day, const Value &hojo = Value())
    {
        const int code = int(tdb.db().scalar(u("SELECT COALESCE(MAX(Code),0)+1 FROM HyosyouData")).toInt64());
        exec(u("INSERT INTO HyosyouData (Code, Kubun, HyosyouCode, Namae, KaiinNo, HojoCode, Hizuke) VALUES (?,?,?,?,?,?,?)"),
             {Value(code), Value(kubun), Value(hyosyouCode), name, kaiinNo ? Value(kaiinNo) : Value(), hojo, Value(u(day))});
    }
    void closed(const Value &kaiinNo)
    {
        exec(u("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi) VALUES (?, 1, '2005-01-01')"), {kaiinNo});
    }
    void condition(int code, const QString &name, int years, int kaisuu, int kubun, QList<int> posts = {})
    {
        exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (?,?,?,?,?)"),
             {Value(code), name, Value(years), Value(kaisuu), Value(kubun)});
        for (int p : posts)
            exec(u("INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (?, ?)"), {Value(code), Value(p)});
    }
    void SetUp() override
    {
        exec(u("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')"));
        exec(u("INSERT INTO Yakuin (Code, Namae, Priority) VALUES (1, '会長', 1), (2, '理事', 2), (3, '監事', 3)"));
    }
};

} // namespace

// The expected order puts branch 1 before branch 2 with numbers ascending, and Z rows after the O
// rows. Member 10 has 2 + 2 years in posts 1 and 2, which meets NenSuu 4. Member 11's terms span
// 2000-04 to 2006-03 across the two posts. Under kaisuu 1, members 15 and 16 both hold this award
// and show Z. Member 17 holds condition 3's award and stays O.
TEST_F(CommendationQueries, OfficerListsOnceOnlyAndRepeatable)
{
    const QString name = u("役員'表彰");   // an apostrophe in the name
    condition(1, name, 4, 1, kKubunOfficer, {1, 2});
    condition(2, u("理事表彰"), 4, 0, kKubunOfficer, {1, 2});
    condition(3, u("他表彰"), 1, 0, kKubunOfficer, {3});
    // 10: 2 + 2 years in counted posts; 11: 6 years overlapping; 12: years in
    // a post not counted; 13: deleted; 14: closed; 15: holder of this award
    // (twice) with the years; 16: holder without the years; 17: holder of
    // another condition's repeatable award; 18: undated term only.
    for (int no : {10, 11, 12, 14, 15, 16, 17, 18})
        member(no, no == 11 ? 2 : 1, Value(u("1990-04-01")));
    member(13, 1, Value(u("1990-04-01")), Value(), Value(1));
    term(10, 1, "2001-04-01", "2003-03-31");
    term(10, 2, "2003-04-01", "2005-03-31");
    term(11, 2, "2002-04-01", "2006-03-31");
    term(11, 1, "2000-04-01", "2004-03-31");
    term(12, 3, "1990-04-01", "2005-03-31");
    term(13, 1, "1990-04-01", "2005-03-31");
    term(14, 1, "1990-04-01", "2005-03-31");
    term(15, 1, "1990-04-01", "2005-03-31");
    term(16, 1, "2001-04-01", "2002-03-31");
    term(17, 2, "1995-04-01", "2005-03-31");
    term(18, 1, nullptr, "2005-03-31");
    award(15, 0, 1, name, "2004-04-01");
    award(15, 0, 1, name, "2005-04-01");
    award(16, 0, 1, name, "2004-04-01");
    award(17, 0, 3, u("他表彰"), "2004-04-01");
    award(0, 0, 1, name, "2004-04-01");   // an award row without a member
    closed(Value());                       // a closure row without a member
    closed(Value(14));

    const Condition once = *ReadCondition(tdb.db(), 1);
    EXPECT_EQ(once.name, name);
    EXPECT_EQ(listed(SelectOfficers(tdb.db(), once)),
              (QList<Listed>{{O, 10, 0}, {O, 17, 0}, {O, 11, 0}, {Z, 15, 0}, {Z, 16, 0}}));

    // With kaisuu 0, member 15, who holds the award and has the years, becomes O. Member 16,
    // holding it without the years, stays Z.
    Condition repeat = once;
    repeat.kaisuu = 0;
    EXPECT_EQ(listed(SelectOfficers(tdb.db(), repeat)),
              (QList<Listed>{{O, 10, 0}, {O, 15, 0}, {O, 17, 0}, {O, 11, 0}, {Z, 16, 0}}));

    // 0 years qualify only when no years are asked.
    repeat.nenSuu = 0;
    // NenSuu 0 lets in member 18, whose only term has no start date, and member 16 with one year.
    const auto all = listed(SelectOfficers(tdb.db(), repeat));
    EXPECT_TRUE(all.contains(Listed{O, 18, 0}));
    EXPECT_TRUE(all.contains(Listed{O, 16, 0}));

    // A condition without posts lists only the holders.
    condition(4, name, 0, 1, kKubunOfficer);
    EXPECT_EQ(listed(SelectOfficers(tdb.db(), *ReadCondition(tdb.db(), 4))),
              (QList<Listed>{{Z, 15, 0}, {Z, 16, 0}}));

    // Member 10's cells show the branch name, the admission date as yyyy/MM/dd, 個人 for Kojin 1 and
    // the trimmed, joined address.
    const auto rows = SelectOfficers(tdb.db(), once);
    EXPECT_EQ(rows.at(0).cells,
              (QStringList{u("中央"), u("10"), u("会員10"), u("1990/04/01"), QString(), u("個人"),
                           u("東京都千代田区"), u("03-1111"), QString(), u("1")}));
}

// CutOffDate(2006-04-01, 20) admits member 1, admitted exactly 20 years before, and member 6 on
// that day with a time, but not member 2 a day later. Member 3 holds two awards of this name, is
// listed once, and shows Z only when the last argument is 1. Member 6's award has Kubun 2 and does
// not count. Members 4 (deleted) and 5 (no admission date) are out.
TEST_F(CommendationQueries, BusinessListsMarkEarlierAwardsOnlyWhenOnceOnly)
{
    const QString name = u("業務'永年");
    member(1, 1, Value(u("1986-04-01")));            // exactly 20 years
    member(2, 1, Value(u("1986-04-02")));            // a day later
    member(3, 2, Value(u("1980-04-01 09:30:00")));   // a stored time of day
    member(4, 1, Value(u("1980-04-01")), Value(), Value(1));   // deleted
    member(5, 1, Value());                           // no admission date
    member(6, 1, Value(u("1986-04-01 23:59:00")));   // the cut-off day with a time
    award(3, 1, 0, name, "2000-04-01");
    award(3, 1, 0, name, "2003-04-01");              // two awards of one name
    award(6, 2, 0, name, "2000-04-01", Value(99));   // another kind
    const QDate cut = CutOffDate(QDate(2006, 4, 1), 20);
    EXPECT_EQ(listed(SelectKaiinByYears(tdb.db(), cut, kKubunBusiness, name, 1)),
              (QList<Listed>{{O, 1, 0}, {O, 6, 0}, {Z, 3, 0}}));
    EXPECT_EQ(listed(SelectKaiinByYears(tdb.db(), cut, kKubunBusiness, name, 0)),
              (QList<Listed>{{O, 1, 0}, {O, 6, 0}, {O, 3, 0}}));
}

TEST_F(CommendationQueries, AssistantListsFromTheEarliestInstallation)
{
    for (int no : {1, 2, 3})
        member(no, no, Value(u("1990-04-01")));
    member(4, 1, Value(u("1990-04-01")), Value(), Value(1));
    closed(Value(2));
    // Stores one assistant with its installation dates as Eda 1, 2 and so on. A null pointer
    // stores a NULL date.
    const auto hojo = [&](int code, int kaiinNo, const Value &del, QList<const char *> dates) {
        exec(u("INSERT INTO Hojo (Code, KaiinNo, Namae, Addr1, Tel, DelFlag) VALUES (?, ?, ?, '大阪', '06-1', ?)"),
             {Value(code), Value(kaiinNo), u("補助") + QString::number(code), del});
        int eda = 1;
        for (const char *day : dates)
            exec(u("INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (?, ?, ?)"),
                 {Value(code), Value(eda++), day ? Value(u(day)) : Value()});
    };
    hojo(101, 1, Value(0), {"2003-01-01", "1996-04-01"});   // earliest counts
    hojo(102, 1, Value(), {"1996-04-02"});                  // a day late
    hojo(103, 2, Value(0), {"1990-04-01"});                 // member closed: in
    hojo(104, 3, Value(0), {"1990-04-01"});                 // abolished: in
    exec(u("INSERT INTO HojoHaisiData (Code, Eda, HaisiBi) VALUES (104, 1, '2000-01-01')"));
    hojo(105, 3, Value(1), {"1990-04-01"});                 // deleted: out
    hojo(106, 4, Value(0), {"1990-04-01"});                 // member deleted: out
    // Assistant 107 has one NULL date and one in 1995, and is still listed.
    hojo(107, 3, Value(0), {nullptr, "1995-01-01"});
    award(3, 2, 0, u("補助"), "2001-04-01", Value(104));
    award(3, 2, 0, u("補助"), "2002-04-01", Value(104));
    // So 107 keeps its O mark.
    award(3, 2, 0, u("補助"), "2002-04-01", Value(107 + 1000));   // another assistant
    const QDate cut = CutOffDate(QDate(2006, 4, 1), 10);
    // Assistant 104 holds this award twice and shows Z once, while 105 and 106 are out. Row 0's
    // cells give 101's earliest installation, 1996/04/01, not the 2003 one.
    const auto rows = SelectHojoByYears(tdb.db(), cut, kKubunAssistant, u("補助"), 1);
    EXPECT_EQ(listed(rows), (QList<Listed>{{O, 1, 101}, {O, 2, 103}, {O, 3, 107}, {Z, 3, 104}}));
    EXPECT_EQ(rows.at(0).cells, (QStringList{u("中央"), u("1"), u("101"), u("補助101"), u("1996/04/01"), u("大阪"),
                                             u("06-1"), QString(), u("1")}));
    // With kaisuu 0 the same four assistants are listed.
    EXPECT_EQ(listed(SelectHojoByYears(tdb.db(), cut, kKubunAssistant, u("補助"), 0)).size(), 4);
}

TEST_F(CommendationQueries, AgeListsLeaveHoldersOutOfTheChosenPart)
{
    const QString name = u("古稀");
    member(1, 1, Value(u("1990-04-01")), Value(u("1936-04-01")));   // exactly 70
    member(2, 1, Value(u("1990-04-01")), Value(u("1936-04-02")));   // a day short
    member(3, 1, Value(u("1996-04-02")), Value(u("1930-01-01")));   // admitted too late
    member(4, 2, Value(u("1990-04-01")), Value(u("1930-01-01")));   // holder
    member(5, 1, Value(u("1990-04-01")), Value(u("1930-01-01")));   // closed
    member(6, 1, Value(u("1990-04-01")), Value(u("1930-01-01")), Value(1));   // deleted
    member(7, 1, Value(u("1990-04-01")), Value());                  // no birthday
    closed(Value(5));
    closed(Value());
    award(4, 1, 0, name, "2000-04-01");
    award(4, 1, 0, name, "2001-04-01");
    award(0, 1, 0, name, "2001-04-01");
    // Age 70 on 2006-04-01: a birth date of 1936-04-01 is in and 1936-04-02 is out. Member 4 holds
    // the award and shows Z once. The award and the closure without a member mark no one.
    EXPECT_EQ(listed(SelectByAge(tdb.db(), QDate(2006, 4, 1), 70, name)),
              (QList<Listed>{{O, 1, 0}, {Z, 4, 0}}));
}

TEST_F(CommendationQueries, SavingSkipsAwardsAlreadyStoredAndNumbersInside)
{
    member(1, 1, Value(u("1990-04-01")));
    award(9, 1, 0, u("業務"), "1999-01-01");
    const Award a{kKubunBusiness, 0, u("業'務"), QDate(2006, 4, 1)};
    // Pairs are member number and assistant code; both are new, so both are stored. Member 1 is
    // then skipped by the second save.
    SaveResult r = SaveAwards(tdb.db(), a, {{1, 0}, {2, 0}});
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.skipped, 0);
    r = SaveAwards(tdb.db(), a, {{1, 0}, {3, 0}});
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(r.skipped, 1);
    // Codes continue from the award already stored: 1 exists, the first save takes 2 and 3, and
    // the second takes 4.
    EXPECT_EQ(tdb.db().scalar(u("SELECT group_concat(Code) FROM (SELECT Code FROM HyosyouData ORDER BY Code)")).toString(),
              u("1,2,3,4"));
    // A business award given with assistant code 0 stores a NULL HojoCode.
    EXPECT_TRUE(tdb.db().scalar(u("SELECT HojoCode FROM HyosyouData WHERE Code=2")).isNull());
    // Another day is another award.
    EXPECT_EQ(SaveAwards(tdb.db(), {kKubunBusiness, 0, u("業'務"), QDate(2006, 4, 2)}, {{1, 0}}).stored, 1);
    // Assistants are told apart by their code.
    const Award h{kKubunAssistant, 0, u("補助"), QDate(2006, 4, 1)};
    EXPECT_EQ(SaveAwards(tdb.db(), h, {{1, 101}, {1, 102}}).stored, 2);
    r = SaveAwards(tdb.db(), h, {{1, 101}, {1, 103}});
    EXPECT_EQ(r.stored, 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(tdb.db().scalar(u("SELECT HojoCode FROM HyosyouData WHERE Code=(SELECT MAX(Code) FROM HyosyouData)")).toInt(), 103);

    // A lock that does not clear stores nothing.
    auto other = tdb.openAnother();
    other->begin();
    tdb.db().setBusyTimeout(50);
    const int before = tdb.db().scalar(u("SELECT count(*) FROM HyosyouData")).toInt();
    EXPECT_THROW(SaveAwards(tdb.db(), a, {{5, 0}}), DbError);
    other->rollback();
    EXPECT_EQ(tdb.db().scalar(u("SELECT count(*) FROM HyosyouData")).toInt(), before);
}

TEST_F(CommendationQueries, ConditionsPostsAndDeletion)
{
    condition(2, u("役'員"), 5, 1, kKubunOfficer, {3, 1, 9});
    condition(5, u("業務"), 5, 1, kKubunBusiness);
    award(1, 0, 2, u("役'員"), "2005-01-01");
    // FreeCode gives 6, one past the highest stored code 5, within the limit 999.
    EXPECT_EQ(FreeCode(tdb.db(), u("HyosyouJoken"), 999), 6);
    // true steps to the next higher code and false to the next lower one; nothing lies above 5.
    EXPECT_EQ(NeighbourCondition(tdb.db(), 2, true)->code, 5);
    EXPECT_EQ(NeighbourCondition(tdb.db(), 5, false)->code, 2);
    EXPECT_FALSE(NeighbourCondition(tdb.db(), 5, true));
    // Condition 2 links posts 3, 1 and 9. The list starts with 会長 (post 1) and ends with 9, which
    // has no row in the post table.
    const auto posts = ConditionPosts(tdb.db(), 2);
    ASSERT_EQ(posts.size(), 3);
    EXPECT_EQ(posts[0].name, u("会長"));
    EXPECT_EQ(posts[2].code, 9);
    EXPECT_EQ(posts[2].name, u(" "));   // gone from the post table
    EXPECT_EQ(AllPosts(tdb.db()).size(), 3);
    // ReplaceConditionPosts runs inside InTransaction here and leaves a single post.
    InTransaction(tdb.db(), [&] { ReplaceConditionPosts(tdb.db(), 2, {2}); });
    EXPECT_EQ(ConditionPosts(tdb.db(), 2).size(), 1);
    // Deletion removes the condition and its post links but not the award. FreeCode still gives 6,
    // since code 5 remains the highest.
    DeleteCondition(tdb.db(), 2);
    EXPECT_FALSE(ReadCondition(tdb.db(), 2));
    EXPECT_EQ(tdb.db().scalar(u("SELECT count(*) FROM HyosyouYakuinData")).toInt(), 0);
    EXPECT_EQ(tdb.db().scalar(u("SELECT count(*) FROM HyosyouData")).toInt(), 1);
    EXPECT_EQ(FreeCode(tdb.db(), u("HyosyouJoken"), 999), 6);
}
