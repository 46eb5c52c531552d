// The meetings of both report lists and the member movement of a year.

#include "minutes/budget/queries/association_reports.h"
#include "support/qstring.h"
#include "minutes/budget/reports_seed.h"

#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::budget;

namespace {

// Reduces a list to its codes in order, so a whole list is compared in one expectation.
QList<int> codes(const QList<MeetingRecord> &list)
{
    QList<int> out;
    for (const auto &m : list)
        out << m.code;
    return out;
}

// Ten meetings probe the bounds of fiscal 2006. Meetings 2 and 4 are settled in the evening of a
// year's last day, and 3 on the next year's first day. Meeting 5 has no settled date, 6 is titled
// 経費, 7 is deleted, and 8 has no kaigi, bu, bukai or iin.
class MeetingLists : public test::DbTest {
protected:
    void SetUp() override
    {
        test::SeedCodeTables(tdb.db());
        using test::Meeting;
        const Meeting rows[] = {
            {.code = 1, .settled = "2006-04-01", .start = "2006-04-10", .jikan = 13, .fun = 30, .gidai1 = "理事会",
             .basyo = "会館", .tekiyo = "予算\r\n審議", .kaigi = 1, .agenda = {u("予算案"), u("事業計画"), u("人事")},
             .members = {1, 2}},
            {.code = 2, .settled = "2007-03-31 18:45:00", .start = "2007-03-20", .gidai1 = "研修", .bu1 = 2, .bukai2 = 1},
            {.code = 3, .settled = "2007-04-01", .start = "2007-04-01", .gidai1 = "翌年度", .kaigi = 2},
            {.code = 4, .settled = "2006-03-31 23:59:59", .start = "2006-03-30", .gidai1 = "前年度", .kaigi = 2},
            {.code = 5, .settled = nullptr, .start = "2006-05-01", .gidai1 = "未決", .kaigi = 1},
            {.code = 6, .settled = "2006-06-01", .start = "2006-06-01", .gidai1 = "経費", .kaigi = 1},
            {.code = 7, .settled = "2006-06-02", .start = "2006-06-02", .gidai1 = "削除", .kaigi = 1, .delFlag = 1},
            {.code = 8, .settled = "2006-06-03", .start = "2006-06-03", .jikan = 9, .gidai1 = "分類なし"},
            {.code = 9, .settled = "2006-06-03", .start = "2006-06-03", .jikan = 8, .gidai1 = "委員会", .bu2 = 1,
             .bukai1 = 2, .iin = 1},
            {.code = 10, .settled = "2007-02-28", .start = "2007-02-27", .gidai1 = "二月", .iin = 2},
        };
        for (const auto &m : rows)
            test::SeedMeeting(tdb.db(), m);
    }
};

TEST_F(MeetingLists, AffairsListSettledLiveMeetingsOfThePeriodByDay)
{
    const QDate from(2006, 4, 1), to(2007, 3, 31);
    // Unsettled, "経費", deleted and out-of-year records are left out; the
    // settlement day counts whatever the time; order by day, hour, minute.
    EXPECT_EQ(codes(AffairsMeetings(from, to)), (QList<int>{1, 9, 8, 10, 2}));
    EXPECT_EQ(codes(AffairsMeetings(from, to, 2)), (QList<int>{2}));
    EXPECT_EQ(codes(AffairsMeetings(from, to, 3)), (QList<int>{}));
    // The previous year's window takes only meeting 4, settled at 23:59:59 on its last day.
    EXPECT_EQ(codes(AffairsMeetings(QDate(2005, 4, 1), QDate(2006, 3, 31))), (QList<int>{4}));

    // The first meeting under argument 1 is meeting 1, used to check formatting: the start date
    // uses slashes, jikan and fun become 13:30, the tekiyo's CR LF is dropped, and the members'
    // names are joined.
    const MeetingRecord m = AffairsMeetings(from, to, 1).first();
    EXPECT_EQ(m.startText, u("2006/04/10"));
    EXPECT_EQ(m.timeText(), u("13:30"));
    EXPECT_EQ(m.tekiyo, u("予算審議"));
    EXPECT_EQ(m.attendees, u("山田会長・鈴木"));
    EXPECT_EQ(m.agenda, (QStringList{u("予算案"), u("事業計画"), u("人事")}));
}

TEST_F(MeetingLists, HeldListNeedsAClassificationAndTakesTheFourFilters)
{
    const QDate from(2006, 4, 1), to(2007, 3, 31);
    // Without a filter, meeting 8 drops out for lacking any classification, and 3 and 4 fall
    // outside the period.
    struct Case {
        MeetingFilter filter;
        QList<int> expected;
    } cases[] = {
        {{}, {10, 9, 2, 1}},            // ordered by the codes, then the day
        {{.kaigi = 1}, {1}},
        {{.bu = 1}, {9}},               // second department
        {{.bu = 2}, {2}},               // first department
        {{.bukai = 1}, {2}},            // second section
        {{.bukai = 2}, {9}},
        {{.iin = 1}, {9}},
        {{.kaigi = 1, .iin = 1}, {}},
    };
    // A filter value matches either of a meeting's two fields: bu = 1 finds 9 by bu2, and bukai =
    // 2 finds 9 by bukai1. Filters set together must all match, so kaigi 1 with iin 1 finds
    // nothing, because 1 has no iin and 9 no kaigi.
    for (const auto &c : cases)
        EXPECT_EQ(codes(HeldMeetings(from, to, c.filter)), c.expected)
            << c.filter.kaigi << c.filter.bu << c.filter.bukai << c.filter.iin;
    const auto list = HeldMeetings(from, to, {});
    // list[1] is meeting 9, whose bu, bukai and iin names are joined without separators; list[2]
    // is meeting 2.
    EXPECT_EQ(list[1].classNames, u("総務部登記部会綱紀委員会"));
    EXPECT_EQ(list[2].classNames, u("研修部税務部会"));
    // A span of months.
    EXPECT_EQ(codes(HeldMeetings(QDate(2007, 2, 1), QDate(2007, 2, 28), {})), (QList<int>{10}));
}

// ---------------------------------------------------------------- member movement

class Movement : public test::DbTest {
protected:
    // A null nyukai, or a null editFlag QVariant, stores Null in that column; every member gets
    // the same placeholder name.
    void member(int no, const char *nyukai, QVariant editFlag = 0, int delFlag = 0)
    {
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, NyukaiBi, EditFlag, DelFlag) VALUES (?, 'x', ?, ?, ?)"),
             {Value::lng(no), nyukai ? Value::text(QString::fromUtf8(nyukai)) : Value::null(),
              editFlag.isNull() ? Value::null() : Value::integer(int16_t(editFlag.toInt())), Value::integer(int16_t(delFlag))});
    }
    // Records closure number eda for a member; a null day stores Null in HaigyouBi.
    void closure(int no, int eda, const char *day, const char *reason)
    {
        exec(QStringLiteral("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi, Riyuu) VALUES (?, ?, ?, ?)"),
             {Value::lng(no), Value::integer(int16_t(eda)), day ? Value::text(QString::fromUtf8(day)) : Value::null(),
              Value::text(QString::fromUtf8(reason))});
    }
};

TEST_F(Movement, CountsByTheRegisterOnEachDayAndBalances)
{
    member(1, "2000-01-01");                      // on the register throughout
    member(2, "2000-01-01");  closure(2, 1, "2006-03-31", "退会");          // closed before 2006
    member(3, "2000-01-01");  closure(3, 1, "2006-04-01", "死亡");          // 2006, first day
    member(4, "2000-01-01");  closure(4, 1, "2007-03-31 10:00:00", "転出"); // 2006, last day
    member(5, "2000-01-01");  closure(5, 1, "2007-04-01", "退会");          // 2007
    member(6, "2000-01-01");  closure(6, 1, "2003-05-01", "転出");          // two closures:
    closure(6, 2, "2006-10-01", "一身上の都合");                              // the latest decides (W)
    member(7, "2000-01-01");  closure(7, 1, nullptr, "死亡");               // no date: never on it
    member(8, "2000-01-01");  closure(8, 1, "2006-08-01", "転出先で死亡");  // both words: D
    member(9, "2006-04-01", 0);                   // A
    member(10, "2007-03-31", 1);                  // T
    member(11, "2006-07-01", QVariant());         // EditFlag Null: A
    member(12, "2007-04-01", 1);                  // admitted after the year
    member(13, "2000-01-01", 0, 1);               // deleted
    member(14, nullptr);                          // no admission date
    member(15, "2006-05-01", 1);  closure(15, 1, "2006-12-01", "転出");     // T and O

    // Every year balances, and each year starts where the one before ended.
    MemberMovement previous{};
    // Checking five years puts each closure and admission at a year edge into exactly one year's
    // counts.
    for (int nendo = 2004; nendo <= 2008; ++nendo) {
        const MemberMovement m = CountMemberMovement(nendo);
        SCOPED_TRACE(nendo);
        // The six counts must combine as e = s + a + t - w - o - d.
        EXPECT_EQ(m.e, m.s + m.a + m.t - m.w - m.o - m.d);
        if (nendo > 2004)
            EXPECT_EQ(m.s, previous.e);
        previous = m;
    }
    const MemberMovement y = CountMemberMovement(2006);
    EXPECT_EQ(y.s, 6);   // 1, 3, 4, 5, 6, 8
    EXPECT_EQ(y.a, 2);   // 9, 11
    EXPECT_EQ(y.t, 2);   // 10, 15
    EXPECT_EQ(y.d, 2);   // 3, 8
    EXPECT_EQ(y.o, 2);   // 4, 15
    EXPECT_EQ(y.w, 1);   // 6
    // For 2006 this gives 6 + 2 + 2 - 1 - 2 - 2 = 5.
    EXPECT_EQ(y.e, 5);   // 1, 5, 9, 10, 11
    const MemberMovement before = CountMemberMovement(2005);
    EXPECT_EQ(before.w, 1);   // 2, on March 31
    // Members 1 to 6 and 8 start 2005. Member 7 is left out for its undated closure, and 6 is kept
    // because its later closure decides.
    EXPECT_EQ(before.s, 7);
    const MemberMovement after = CountMemberMovement(2007);
    EXPECT_EQ(after.t, 1);    // 12
    EXPECT_EQ(after.w, 1);    // 5
    // 2007 starts from 2006's 5 and ends at 5 + 1 - 1 = 5.
    EXPECT_EQ(after.e, 5);
}

} // namespace
