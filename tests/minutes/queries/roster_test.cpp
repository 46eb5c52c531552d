/*
 * Checks the queries behind the officer roster, the section roster and the member picker against a
 * small table of members. Officer posts form chains: a president, vice presidents each over a
 * department, heads under a vice president and deputies under a head. OfficerChains lists one row
 * per chain. SaveOfficerRoster compares the edited rows with the president and posts taken into
 * ShownOfficers before listing, then writes the changes or returns a refusal naming the line. The
 * section roster is checked the same way through ShownRows and SaveSectionRoster, and PickerRows
 * lists officers up to a chosen level, followed by a section's members.
 */
#include "minutes/queries/officer_roster.h"
#include "minutes/queries/roster_picker.h"
#include "minutes/queries/section_roster.h"
#include "minutes/rules/minutes_rules.h"

#include "shared/ui/grid_interface.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::minutes;

namespace {

// Members 101.. with names, departments 1 総務部 and 2 研修部, sections 1 and 2.
class Rosters : public test::DbTest {
protected:
    // Members 101 to 108, even numbers in branch 1 (中央) and odd numbers in branch 2 (北), with 108
    // marked deleted; 999 and 1030 are numbers no member has.
    void SetUp() override
    {
        for (int no : {101, 102, 103, 104, 105, 106, 107, 108})
            exec("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode, DelFlag) VALUES (?, ?, ?, ?)",
                 {Value(no), Value(QStringLiteral("会員%1").arg(no)), Value(no % 2 + 1), Value(no == 108 ? 1 : 0)});
        exec("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')");
        exec("INSERT INTO Bu (Code, Namae) VALUES (1, '総務部'), (2, '研修部')");
        exec("INSERT INTO Bukai (Code, Namae) VALUES (1, '税務部会'), (2, '登記部会')");
    }
    // Stores one post: kubun 0 to 3 gives 会長, 副会長, 部長 and 次長 as the seeded titles show, oya is the
    // member number of the post above, bu is the department code, and Yakusyoku is whatever
    // OfficerTitle returns for the kubun.
    void post(int code, int kubun, int no, int oya, int bu)
    {
        exec("INSERT INTO YakuinKaiin (Code, KaiinNo, OyaKaiinNo, Kubun, BuCode, Yakusyoku) VALUES (?, ?, ?, ?, ?, ?)",
             {Value(code), Value(no), Value(oya), Value(kubun), Value(bu), Value(OfficerTitle(kubun))});
    }
    // The officer fixture: president 101; vice president 102 over 総務部 (heads
    // 103 with deputies 105, 106; head 104 without deputy) and over 研修部
    // (no heads).
    void officers()
    {
        post(1, 0, 101, 0, 0);
        // 102 holds two vice president posts, one per department, and each becomes a chain of its
        // own.
        post(2, 1, 102, 0, 1);
        post(3, 1, 102, 0, 2);
        post(4, 2, 103, 102, 1);
        post(5, 2, 104, 102, 1);
        post(6, 3, 105, 103, 1);
        post(7, 3, 106, 103, 1);
    }
    // "vp/dept/head/deputy" per row, with the stored codes.
    static QStringList shape(const QList<QStringList> &rows)
    {
        using namespace officer;
        QStringList out;
        for (const auto &r : rows)
            out << QStringLiteral("%1/%2/%3/%4 %5,%6,%7")
                       .arg(r[VpNo], r[Dept], r[HeadNo], r[DeputyNo], r[VpCode], r[HeadCode], r[DeputyCode]);
        return out;
    }
    // Reads the stored posts in Code order as "Code:Kubun:KaiinNo:OyaKaiinNo:BuCode:Yakusyoku".
    QStringList posts()
    {
        QStringList out;
        Statement st(tdb.db(), "SELECT Code, Kubun, KaiinNo, OyaKaiinNo, BuCode, Yakusyoku FROM YakuinKaiin ORDER BY Code");
        while (st.next())
            out << QStringLiteral("%1:%2:%3:%4:%5:%6").arg(st.value(0).toString(), st.value(1).toString(),
                                                            st.value(2).toString(), st.value(3).toString(),
                                                            st.value(4).toString(), st.value(5).toString());
        return out;
    }
    // A blank heading row of officer::Count columns goes first, so listed row 0 becomes grid row
    // 1, and refusals count lines from that row.
    static TextGrid gridOf(QList<QStringList> rows)
    {
        rows.prepend(QStringList(officer::Count));
        return TextGrid(rows);
    }
};

} // namespace

TEST_F(Rosters, OfficerListings)
{
    officers();
    // There is one row per deputy. A head without a deputy gets one row with a blank deputy, and a
    // department without heads gets one row with a blank head. The trailing codes are those of the
    // vice president, head and deputy posts.
    const QStringList full = {"102/総務部/103/105 2,4,6", "102/総務部/103/106 2,4,7", "102/総務部/104/ 2,5,",
                              "102/研修部// 3,,"};
    EXPECT_EQ(shape(OfficerChains()), full);
    EXPECT_EQ(shape(OfficerChains(102, 0)), full);
    // Narrowing by vice president and head leaves only 103's two deputy rows; 103 holds no vice
    // president post, so narrowing on him lists nothing.
    EXPECT_EQ(shape(OfficerChains(102, 103)), full.mid(0, 2));
    EXPECT_EQ(shape(OfficerChains(102, 104)), full.mid(2, 1));
    EXPECT_TRUE(OfficerChains(103, 0).isEmpty());
    const auto rows = OfficerChains();
    EXPECT_EQ(rows[0][officer::VpName], "会員102");
    EXPECT_EQ(rows[0][officer::DeptCode], "1");
    EXPECT_EQ(rows[3][officer::DeptCode], "2");
    ShownOfficers shown;
    TakeShownPresident(shown, tdb.db());
    EXPECT_EQ(ShownPresidentNo(shown), 101);
    // With the president's post gone, the shown president is empty.
    exec("DELETE FROM YakuinKaiin WHERE Kubun = 0");
    TakeShownPresident(shown, tdb.db());
    EXPECT_EQ(ShownPresidentNo(shown), std::nullopt);
}

TEST_F(Rosters, OfficerSaves)
{
    using namespace officer;
    const QString x = RemoveMark();
    // edit works on the rows as listed. stored runs before the shown state is taken, and meanwhile
    // runs after listing and before the save. refusal is the expected notice, which is empty when
    // the save goes through.
    struct Case {
        const char *what;
        std::function<void(QList<QStringList> &)> edit;
        QStringList expected;   // stored posts after the save
        std::function<void()> meanwhile = {};
        const char *refusal = "";
        std::function<void()> stored = {};   // what was stored before the listing
    };
    const QStringList before = {"1:0:101:0:0:会長", "2:1:102:0:1:副会長", "3:1:102:0:2:副会長", "4:2:103:102:1:部長",
                                "5:2:104:102:1:部長",  "6:3:105:103:1:次長", "7:3:106:103:1:次長"};
    const Case cases[] = {
        {"unchanged", [](auto &) {}, before},
        {"× on a deputy and on a head without deputy",
         [&](auto &r) { r[0][DeputyMark] = x; r[2][HeadMark] = x; },
         {"1:0:101:0:0:会長", "2:1:102:0:1:副会長", "3:1:102:0:2:副会長", "4:2:103:102:1:部長", "7:3:106:103:1:次長"}},
        {"× on a department without heads",
         [&](auto &r) { r[3][VpMark] = x; },
         {"1:0:101:0:0:会長", "2:1:102:0:1:副会長", "4:2:103:102:1:部長", "5:2:104:102:1:部長", "6:3:105:103:1:次長",
          "7:3:106:103:1:次長"}},
        // 102's 研修部 moved to 総務部, which he oversees already: one post
        // of his there, or F10 would list each of his chains twice.
        {"a changed head number on every row of the post and a changed department",
         [&](auto &r) {
             // Head 103 becomes 107 on both of his rows, so post 4 takes 107, and deputies 6 and 7
             // take 107 as their OyaKaiinNo.
             r[0][HeadNo] = r[1][HeadNo] = "107";
             r[3][Dept] = "総務部";
         },
         {"1:0:101:0:0:会長", "2:1:102:0:1:副会長", "4:2:107:102:1:部長",
          "5:2:104:102:1:部長", "6:3:105:107:1:次長", "7:3:106:107:1:次長"}},
        {"a new head with deputies on two rows is added once",
         [&](auto &r) {
             // Two rows share the new head 107 under 102's 研修部 post (Code 3). They give one head
             // post, Code 8, and one deputy post per row, Codes 9 and 10.
             QStringList a(Count), b;
             a[VpNo] = "102"; a[VpCode] = "3"; a[Dept] = "研修部"; a[HeadNo] = "107"; a[DeputyNo] = "101";
             b = a; b[DeputyNo] = "104";
             r << a << b;
         },
         before + QStringList{"8:2:107:102:2:部長", "9:3:101:107:2:次長", "10:3:104:107:2:次長"}},
        {"a post typed again in the entry area is not added twice",
         [&](auto &r) {
             // Vice president 102 and head 104 of 総務部 are stored already, so only deputy 107 under
             // 104 is added, as Code 8.
             QStringList a(Count);
             a[VpNo] = "102"; a[VpName] = "会員102"; a[Dept] = "総務部"; a[HeadNo] = "104"; a[DeputyNo] = "107";
             r << a;
         },
         before + QStringList{"8:3:107:104:1:次長"}},
        {"a post deleted meanwhile and not touched here stays deleted",
         [](auto &) {},
         {"1:0:101:0:0:会長", "2:1:102:0:1:副会長", "3:1:102:0:2:副会長", "5:2:104:102:1:部長", "6:3:105:103:1:次長",
          "7:3:106:103:1:次長"},
         [this] { exec("DELETE FROM YakuinKaiin WHERE Code = 4"); }},
        {"a head changed to a number no member has",
         [&](auto &r) { r[0][HeadNo] = r[1][HeadNo] = "1030"; }, before, {}, "1行目の部長は会員では有りません。"},
        {"a post of a number no member has left as it was, and another changed",
         [&](auto &r) { r[2][HeadMark] = x; },
         {"1:0:101:0:0:会長", "2:1:102:0:1:副会長", "3:1:102:0:2:副会長", "4:2:103:102:1:部長", "6:3:1030:103:1:次長",
          "7:3:106:103:1:次長"},
         {}, "", [this] { exec("UPDATE YakuinKaiin SET KaiinNo = 1030 WHERE Code = 6"); }},
        {"a new vice president without a head",
         [&](auto &r) {
             QStringList a(Count);
             a[VpNo] = "107"; a[VpName] = "会員107";
             r << a;
         },
         before, {}, "5行目の部長が入っていません。"},
        {"a deputy on a line without a head",
         [&](auto &r) {
             // A deputy with a department but no head gets the same refusal as a row with no head.
             QStringList a(Count);
             a[VpNo] = "107"; a[Dept] = "総務部"; a[DeputyNo] = "108";
             r << a;
         },
         before, {}, "5行目の部長が入っていません。"},
        // 103 heads 総務部 under 102 already: his deputies would be listed
        // under both vice presidents.
        {"a head put under a second vice president of his department",
         [&](auto &r) {
             QStringList a(Count);
             a[VpNo] = "107"; a[Dept] = "総務部"; a[HeadNo] = "103"; a[DeputyNo] = "108";
             r << a;
         },
         before, {},
         "5行目を保存すると、一覧に表示されていない「副会長102・総務部・部長103・次長108」の行が加わります。\n"
         "部長103は総務部で副会長102と副会長107の両方の下にいるため、その次長は両方の下に表示されます。\n"
         "表示のとおりには保存できないため、保存しませんでした。"},
        {"a head on a line without a department",
         [&](auto &r) {
             // A head with no department is refused with the notice about the department.
             QStringList a(Count);
             a[VpNo] = "107"; a[HeadNo] = "108";
             r << a;
         },
         before, {}, "5行目の部が入っていません。"},
    };
    // Each case starts again from the seven posts and runs in order: stored change, shown state,
    // listing, edits, the meanwhile change, then the save.
    for (const Case &c : cases) {
        exec("DELETE FROM YakuinKaiin");
        officers();
        if (c.stored)
            c.stored();
        ShownOfficers shown;
        TakeShownPresident(shown, tdb.db());
        TakeShownPosts(shown, tdb.db());
        auto rows = OfficerChains();
        c.edit(rows);
        if (c.meanwhile)
            c.meanwhile();
        // 101, the president already stored, is passed as the president.
        const auto result = SaveOfficerRoster(tdb.db(), 101, gridOf(rows), shown);
        EXPECT_EQ(posts(), c.expected) << c.what;
        EXPECT_EQ(result.refusal, QString::fromUtf8(c.refusal)) << c.what;
    }
}

TEST_F(Rosters, SectionRosterListAndSave)
{
    using namespace section;
    // 103 is put in section 9, which no Bukai row names, and 999 is no member.
    exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 101, 1), (2, 102, 2), (3, 103, 9), (4, 999, 1)");
    ShownRows shown;
    TakeShownSectionRoster(shown, tdb.db());
    // Rows come in section order: 101 and 999 in 税務部会, then 102 in 登記部会, then 103, whose section
    // name is one blank. The last two columns are the section code and the stored Code.
    auto rows = SectionMembers();
    ASSERT_EQ(rows.size(), 4);   // the row of a missing member is listed, its name one blank
    EXPECT_EQ(rows[0], (QStringList{"", "税務部会", "101", "会員101", "1", "1"}));
    EXPECT_EQ(rows[1], (QStringList{"", "税務部会", "999", " ", "1", "4"}));
    EXPECT_EQ(rows[3][SectionName], " ");
    // A section code narrows the list to its members, and a member number with section 0 narrows
    // it to that member, 999 included.
    EXPECT_EQ(SectionMembers(2).size(), 1);
    EXPECT_EQ(SectionMembers(0, 103).size(), 1);
    EXPECT_EQ(SectionMembers(0, 999).size(), 1);
    EXPECT_TRUE(InAnySection(102));
    EXPECT_FALSE(InAnySection(105));

    // The row of a missing member changed and written is refused naming its
    // line; left as it was, it holds no save back.
    {
        auto changed = rows;
        changed[1][SectionName] = "登記部会";
        changed[1][SectionCode] = "2";
        changed.prepend(QStringList(Count));
        EXPECT_EQ(SaveSectionRoster(tdb.db(), TextGrid(changed), shown).refusal, "2行目の会員番号は会員では有りません。");
        auto added = rows;
        added.append({"", "登記部会", "1030", " ", "2", "0"});
        added.prepend(QStringList(Count));
        EXPECT_EQ(SaveSectionRoster(tdb.db(), TextGrid(added), shown).refusal, "5行目の会員番号は会員では有りません。");
        EXPECT_EQ(tdb.db().scalar("SELECT COUNT(*) FROM BukaiKaiin").toInt(), 4);
    }

    // × on a stored row, a section changed in place, a new member twice, a row
    // deleted meanwhile and not touched here (it stays deleted)
    rows[0][Mark] = RemoveMark();
    // 102's row moves to section 1 in place, keeping its Code 2.
    rows[2][SectionName] = "税務部会";
    rows[2][SectionCode] = "1";
    // Member 105 is entered twice and both rows are stored, as Codes 5 and 6, while the new row
    // marked for removal, 106, is never stored.
    rows.append({"", "登記部会", "105", "会員105", "2", "0"});
    rows.append({"", "登記部会", "105", "会員105", "2", "0"});
    rows.append({RemoveMark(), "登記部会", "106", "会員106", "2", "0"});
    rows.prepend(QStringList(Count));
    // Code 3 is deleted after the shown state was taken; the save leaves it deleted and keeps Code
    // 4 (member 999), which was not touched.
    exec("DELETE FROM BukaiKaiin WHERE Code = 3");
    const auto result = SaveSectionRoster(tdb.db(), TextGrid(rows), shown);
    EXPECT_TRUE(result.refusal.isEmpty());
    EXPECT_EQ(tdb.db().scalar("SELECT group_concat(x, ' ') FROM (SELECT Code || ':' || KaiinNo || ':' || BukaiCode AS x"
                              " FROM BukaiKaiin ORDER BY Code)").toString(),
              "2:102:1 4:999:1 5:105:2 6:105:2");

    // an unmarked row without a section refuses the whole save
    QList<QStringList> bad = {QStringList(Count), {"", "", "107", "会員107", "", "0"}, {"", "登記部会", "104", "会員104", "2", "0"}};
    // The row of 107 has no section, so nothing is saved, not even the row of 104 that has one.
    const auto refused = SaveSectionRoster(tdb.db(), TextGrid(bad), shown);
    EXPECT_EQ(refused.refusal, "会員番号 107 の専門部会が入っていません。");
    EXPECT_EQ(tdb.db().scalar("SELECT COUNT(*) FROM BukaiKaiin").toInt(), 4);
}

TEST_F(Rosters, PickerLevelsAndSections)
{
    officers();
    // A deputy post for 108, a deleted member, whom no level lists.
    post(8, 3, 108, 104, 1);   // a deleted member is not listed
    // 103 is both a head and a member of section 1, and 104 is in section 2, which none of the
    // cases below asks for.
    exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 103, 1), (2, 107, 1), (3, 104, 2)");
    auto numbers = [](const QList<QStringList> &rows) {
        QStringList out;
        for (const auto &r : rows)
            out << r[picker::KaiinNo] + ":" + r[picker::Title];
        return out.join(' ');
    };
    // Heads come 104 before 103 and deputies 106 before 105, branch 中央 before 北. When a section is
    // given, its members follow the officers, so 103 appears twice, once per title.
    const struct { OfficerLevel level; int16_t section; const char *expected; } cases[] = {
        {OfficerLevel::None, 0, ""},
        {OfficerLevel::UpToVicePresident, 0, "101:会長 102:副会長 102:副会長"},
        {OfficerLevel::UpToHead, 0, "101:会長 102:副会長 102:副会長 104:部長 103:部長"},
        {OfficerLevel::UpToDeputy, 0, "101:会長 102:副会長 102:副会長 104:部長 103:部長 106:次長 105:次長"},
        {OfficerLevel::HeadsOnly, 0, "104:部長 103:部長"},
        {OfficerLevel::DeputiesOnly, 0, "106:次長 105:次長"},
        {OfficerLevel::None, 1, "103:税務部会 107:税務部会"},
        {OfficerLevel::HeadsOnly, 1, "104:部長 103:部長 103:税務部会 107:税務部会"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numbers(PickerRows(c.level, c.section)), QString::fromUtf8(c.expected)) << c.expected;
    const auto rows = PickerRows(OfficerLevel::HeadsOnly, 1);
    // Columns: mark, title, branch, member number, name, the post's Kubun (blank on a section
    // row), then the member's branch code.
    EXPECT_EQ(rows[0], (QStringList{"○", "部長", "中央", "104", "会員104", "2", "1"}));   // by rank, then branch
    EXPECT_EQ(rows[2], (QStringList{"○", "税務部会", "北", "103", "会員103", "", "2"}));
}
