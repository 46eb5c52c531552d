// The association-affairs report screen: the year (h18 without Enter,
// refusals), the code box, the list with its blanking and agenda rows, and
// the printout read back from its workbook and as PDF text.

#include "report_screens_fixture.h"

#include "minutes/budget/kaiho_frm.h"
#include "minutes/budget/rules/association_report_rules.h"

#include <QTest>

namespace kr::test {
namespace {

using namespace budget;

class KaihoScreen : public ReportScreens {
protected:
    void SetUp() override
    {
        ReportScreens::SetUp();
        // Meeting 1 has three agenda items, so the list below shows code 1 on three rows; its
        // summary holds a CRLF that the list drops, showing "予算審議".
        meeting({.code = 1, .settled = "2006-04-12", .start = "2006-04-10", .jikan = 13, .fun = 30, .gidai1 = "理事会",
                 .basyo = "会館", .tekiyo = "予算\r\n審議", .agenda = {u("予算案"), u("事業計画"), u("人事")},
                 .members = {1, 2}});
        // Meeting 2 shares meeting 1's day, place and attendees, so the listing blanks those cells
        // on its row.
        meeting({.code = 2, .settled = "2006-04-12", .start = "2006-04-10", .jikan = 15, .gidai1 = "研修会",
                 .basyo = "会館", .members = {1, 2}});
        // Meeting 3 is settled on 2007-03-31 with a time part, the last day of the year that
        // starts in April 2006, and it is still listed and looked up under 2006.
        meeting({.code = 3, .settled = "2007-03-31 17:00:00", .start = "2007-03-30", .gidai1 = "研修会",
                 .basyo = "ホテル", .members = {1}});
        // Meeting 4 is settled on 2007-04-01, the first day of the next year, and is absent from
        // the 2006 list.
        meeting({.code = 4, .settled = "2007-04-01", .start = "2007-04-01", .gidai1 = "翌年度"});
        // Meeting 5 has no settled date: it is never listed, and a code lookup shows its title but
        // drops the code.
        meeting({.code = 5, .settled = nullptr, .start = "2006-06-01", .gidai1 = "未決"});
        // Meeting 6 is settled within 2006 but the listing leaves it out; meeting 7 carries
        // DelFlag 1 and is left out too.
        meeting({.code = 6, .settled = "2006-06-01", .start = "2006-06-01", .gidai1 = "経費"});
        meeting({.code = 7, .settled = "2006-06-01", .start = "2006-06-01", .gidai1 = "削除", .delFlag = 1});
        // The meetings are seeded before the screen opens, so whatever the form reads at open
        // already sees them.
        f = open<Kaiho_frm>();
    }
    std::unique_ptr<Kaiho_frm> f;
};

TEST_F(KaihoScreen, HeiseiYearWithoutEnterListsTheSettledMeetingsWithBlanking)
{
    // "h18" is Heisei 18, that is 2006; F10 alone converts it, with no Enter in the year box
    // first.
    typeInto(f->ebox(0), u("h18"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    // rows() reports 6, while each column() call below yields five entries, one per listed line.
    ASSERT_EQ(f->List->rows(), 6);
    // Meeting 1 takes three lines, one per agenda item, followed by meetings 2 and 3.
    EXPECT_EQ(column(*f->List, affairs::Code), (QStringList{"1", "1", "1", "2", "3"}));
    EXPECT_EQ(column(*f->List, affairs::Key), (QStringList{"1", "1", "1", "2", "3"}));
    EXPECT_EQ(column(*f->List, affairs::Agenda), (QStringList{u("予算案"), u("事業計画"), u("人事"), "", ""}));
    // Same day, place and attendees as the meeting above: empty cells.
    EXPECT_EQ(column(*f->List, affairs::Start), (QStringList{"2006/04/10", "", "", "", "2007/03/30"}));
    EXPECT_EQ(column(*f->List, affairs::Basyo), (QStringList{u("会館"), "", "", "", u("ホテル")}));
    EXPECT_EQ(column(*f->List, affairs::Attendees), (QStringList{u("山田会長・鈴木"), "", "", "", u("山田会長")}));
    // The title is blanked where it repeats the line above: meeting 1's agenda lines, and meeting
    // 3 under meeting 2's "研修会".
    EXPECT_EQ(column(*f->List, affairs::Gidai1), (QStringList{u("理事会"), "", "", u("研修会"), ""}));
    EXPECT_EQ(f->List->textMatrix(1, affairs::Tekiyo), u("予算審議"));
    EXPECT_EQ(f->message->text(), u("検索終了･････"));
    EXPECT_EQ(f->shownYear(), 2006);
    // The box is rewritten from "h18" to the four-digit year it listed.
    EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("2006"));   // the year listed, as Enter writes it

    // A code narrows the list to that record.
    typeInto(f->ebox(1), u("3"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(1));
    EXPECT_EQ(column(*f->List, affairs::Code), (QStringList{"3"}));
    // F1 clears everything.
    pressKey(Qt::Key_F1, Qt::NoModifier, f->ebox(1));
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->ebox(0)->text(), QString());
    EXPECT_EQ(f->shownMeetings().size(), 0);
}

// A year refused, an empty one too, says why and leaves the meetings listed
// with their status line, the box naming their year again; a good year then
// lists.
TEST_F(KaihoScreen, YearsThatAreNoFourDigitYearAreRefused)
{
    // A valid year is listed first, so each refusal can be checked against a list that must stay
    // as it is.
    typeInto(f->ebox(0), u("2006"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    ASSERT_EQ(f->List->rows(), 6);
    const QStringList codes = column(*f->List, affairs::Code);
    // The cases cover a two-digit year, a letter o in place of a zero, a bare era letter and a
    // minus sign; only the empty box gets its own notice.
    const struct {
        const char *typed;
        QString notice;
    } refused[] = {{"06", YearRefusal()},   {"2o06", YearRefusal()},
                   {"h", YearRefusal()},    {"-206", YearRefusal()},
                   {"", u("年度を入れて下さい。")}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        ScriptedInteraction script;
        script.then(answer::ok());
        typeInto(f->ebox(0), u(r.typed));
        // Each refusal shows exactly one notice, keeps the 2006 list, and puts "2006" back into
        // the box.
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
        EXPECT_EQ(script.texts(), QStringList{r.notice});
        EXPECT_EQ(column(*f->List, affairs::Code), codes);
        EXPECT_EQ(f->message->text(), u("検索終了･････"));
        EXPECT_EQ(f->ebox(0)->text(), u("2006"));
        EXPECT_EQ(f->shownYear(), 2006);
    }
    // A refusal leaves no state behind: the next valid year still lists.
    typeInto(f->ebox(0), u("2007"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(f->shownYear(), 2007);
}

TEST_F(KaihoScreen, EnterConvertsTheYearAndTheCodeBoxFindsTheRecord)
{
    typeInto(f->ebox(0), u("h18"));
    // Enter converts the era year in place and moves the focus on to the code box.
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(f->ebox(0)->text(), u("2006"));
    EXPECT_EQ(focusedWidget(), f->ebox(1));
    // The year box is emptied so that the lookup below has to fill it in from meeting 3's settled
    // date (March 2007 gives 2006).
    f->ebox(0)->clear();
    typeInto(f->ebox(1), u("3"));
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(1));
    EXPECT_EQ(f->sGidai->text(), u("研修会"));
    EXPECT_EQ(f->ebox(0)->text(), u("2006"));   // settled in March 2007
    // Not settled: the title shows, the code is dropped.
    typeInto(f->ebox(1), u("5"));
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(1));
    EXPECT_EQ(f->sGidai->text(), u("未決"));
    EXPECT_EQ(f->ebox(1)->text(), QString());
    // Typed over, the title of the code looked up before goes.
    typeInto(f->ebox(1), u("3"));
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(1));
    EXPECT_EQ(f->sGidai->text(), u("研修会"));
    // Typing a new code without Enter already clears the title of the code looked up before.
    typeInto(f->ebox(1), u("4"));
    EXPECT_EQ(f->sGidai->text(), QString());
    // F6 in the code box opens the minutes search; in the year box nothing.
    ScriptedInteraction script;
    script.then(answer::closeBox());
    f->ebox(1)->setFocus(Qt::OtherFocusReason);
    pressKey(Qt::Key_F6, Qt::NoModifier, f->ebox(1));
    f->ebox(0)->setFocus(Qt::OtherFocusReason);
    pressKey(Qt::Key_F6, Qt::NoModifier, f->ebox(0));
    // F6 is pressed in both boxes, but only the code box opens a dialog.
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(ItemAt(script.shown(), 0).kind, u("HelpKanji_frm"));
}

// A code refused by the listing goes back to the code listed, the meetings
// listed staying and the title beside it blank; a good code then lists.
TEST_F(KaihoScreen, ARefusedCodeGoesBackToTheCodeListed)
{
    typeInto(f->ebox(0), u("h18"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    typeInto(f->ebox(1), u("3"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(1));
    ASSERT_EQ(column(*f->List, affairs::Code), (QStringList{"3"}));
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(1));
    EXPECT_EQ(f->sGidai->text(), u("研修会"));
    // Each text is refused with one notice; the code box returns to "3" and the list still shows
    // code 3 alone.
    for (const char *text : {"3a", "-3", "x"}) {
        SCOPED_TRACE(text);
        f->ebox(1)->clear();
        typeInto(f->ebox(1), u(text));
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(1));
        EXPECT_EQ(script.texts().size(), 1);
        EXPECT_EQ(f->ebox(1)->text(), u("3"));
        EXPECT_EQ(f->sGidai->text(), u("研修会"));   // the title of the code put back, shown again
        EXPECT_EQ(column(*f->List, affairs::Code), (QStringList{"3"}));
        EXPECT_EQ(f->shownYear(), 2006);
    }
    f->ebox(1)->clear();
    typeInto(f->ebox(1), u("2"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(1));
    EXPECT_EQ(column(*f->List, affairs::Code), (QStringList{"2"}));
}

// ---------------------------------------------------------------- the printout

class KaihoPrint : public ReportScreens {
protected:
    // Adds a member with the given join date; an editFlag of 1 marks the one the sheet counts
    // apart, as the test below shows.
    void member(int no, const char *nyukai, int editFlag = 0)
    {
        tdb.db().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, NyukaiBi, EditFlag, DelFlag) VALUES (?, 'x', ?, ?, 0)"),
                      {Value::lng(no), Value::text(u(nyukai)), Value::integer(int16_t(editFlag))});
    }
};

TEST_F(KaihoPrint, EveryMeetingALineWithItsOwnFactsAndEraHeadings)
{
    const QList<int> both{1, 2};
    // The meetings straddle the era change: April 2019 is Heisei 31, May 2019 is Reiwa 1 and
    // January 2020 is Reiwa 2.
    meeting({.code = 1, .settled = "2019-04-10", .start = "2019-04-10", .gidai1 = "理事会", .basyo = "会館",
             .tekiyo = "予算審議", .members = both});
    meeting({.code = 2, .settled = "2019-04-10", .start = "2019-04-10", .jikan = 1, .gidai1 = "理事会", .basyo = "会館",
             .members = both});
    meeting({.code = 3, .settled = "2019-04-20", .start = "2019-04-20", .gidai1 = "理事会", .basyo = "会館",
             .tekiyo = "決算", .members = both});
    meeting({.code = 4, .settled = "2019-05-08", .start = "2019-05-08", .gidai1 = "総会", .basyo = "ホテル",
             .tekiyo = "議事"});
    meeting({.code = 5, .settled = "2020-01-15", .start = "2020-01-15", .gidai1 = "新年会", .basyo = "会館"});
    // Five members who joined in 2010 give the opening count of 5; two join during the year and
    // member 10 dies, so 5 + 1 + 1 − 1 = 6 at the close.
    for (int no = 10; no < 15; ++no)
        member(no, "2010-01-01");
    member(20, "2019-06-01");
    member(21, "2019-07-01", 1);
    tdb.db().exec(QStringLiteral("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi, Riyuu) VALUES (10, 1, '2019-09-09', '死亡')"));

    auto f = open<Kaiho_frm>();
    typeInto(f->ebox(0), u("2019"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    ASSERT_EQ(f->List->rows(), 6);
    // The printout follows the last display, not the box.
    typeInto(f->ebox(0), u("2006"));
    print(f->ebox(0));

    const auto books = copies();
    ASSERT_EQ(books.size(), 1u);
    const xlsx::Workbook &b = *books[0];
    // The year starts in April 2019, still Heisei 31, so the heading uses Heisei while the closing
    // date uses Reiwa.
    EXPECT_EQ(b.cell("A1").text, u("平成31年度　会務報告"));
    EXPECT_EQ(b.cell("A2").text, u("自  平成31年  ４月　１日"));
    EXPECT_EQ(b.cell("A3").text, u("至  令和2年  ３月３１日"));
    EXPECT_EQ(b.cell("A5").text, u("１．会　員　移　動"));
    EXPECT_EQ(b.cell("A6").text, u("　平成31年4月1日5名"));
    EXPECT_EQ(b.cell("C6").text, u("　令和2年3月31日6名"));
    EXPECT_EQ(b.cell("A7").text, u("　入　会　者　　1名"));
    EXPECT_EQ(b.cell("A8").text, u("　転　入　者　　1名"));
    EXPECT_EQ(b.cell("C9").text, u("　死　亡　者　　1名"));
    EXPECT_EQ(b.cell("D11").text, u("概          要"));
    EXPECT_EQ(b.cell("D11").hAlign, u("center"));

    // An era heading line opens each era; within a month, only the day is printed, and a meeting
    // on the same day as the line above leaves the date blank while keeping its own title, place
    // and summary.
    struct Line {
        const char *a, *b, *c, *d;
    } lines[] = {
        {"平成31年", "", "", ""},
        {"4月10日", "理事会", "会館", "予算審議 山田会長・鈴木"},
        {"", "理事会", "会館", "山田会長・鈴木"},
        {"20日", "理事会", "会館", "決算 山田会長・鈴木"},
        {"令和1年", "", "", ""},
        {"5月8日", "総会", "ホテル", "議事"},
        {"令和2年", "", "", ""},
        {"1月15日", "新年会", "会館", ""},
    };
    for (int i = 0; i < int(std::size(lines)); ++i) {
        const QString r = QString::number(12 + i);
        SCOPED_TRACE(r.toStdString());
        EXPECT_EQ(b.cell("A" + r).text, u(lines[i].a));
        EXPECT_EQ(b.cell("B" + r).text, u(lines[i].b));
        EXPECT_EQ(b.cell("C" + r).text, u(lines[i].c));
        EXPECT_EQ(b.cell("D" + r).text, u(lines[i].d));
        // Column A is right-aligned only on meeting lines, which have a title; the era heading
        // lines stay unaligned.
        EXPECT_EQ(b.cell("A" + r).hAlign, QString(lines[i].b[0] ? "right" : ""));
    }
    // The eight lines fill rows 12 to 19, so row 20 is empty and row 19 takes the closing borders.
    EXPECT_EQ(b.cell("A20").text, QString());
    EXPECT_EQ(b.cell("A19").borders.bottom, u("thin"));
    EXPECT_EQ(b.cell("D19").borders.left, u("thin"));
    EXPECT_TRUE(b.cell("D13").wrap);

    if (officeMissing())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF text is not checked here";
    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0];
    for (const char *s : {"平成31年度", "令和1年", "令和2年", "新年会", "決算 山田会長・鈴木", "6名"})
        EXPECT_TRUE(text.contains(u(s))) << s << "\n" << text.toStdString();
    // Unlike the on-screen list, the printout repeats the title on every meeting, which gives
    // three "理事会".
    EXPECT_EQ(text.count(u("理事会")), 3);
}

TEST_F(KaihoPrint, LongListsRepeatTheHeadingsOnEveryPage)
{
    // Sixty meetings with long summaries overrun one page; jikan is i % 24, which varies the hour.
    for (int i = 1; i <= 60; ++i)
        meeting({.code = i, .settled = "2006-05-01", .start = "2006-05-01", .jikan = i % 24, .gidai1 = "定例会",
                 .basyo = "会館", .tekiyo = "年間の事業計画と予算の執行状況について報告があり質疑応答の後に承認された"});
    auto f = open<Kaiho_frm>();
    typeInto(f->ebox(0), u("2006"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    print(f->ebox(0));
    const auto books = copies();
    ASSERT_EQ(books.size(), 1u);
    // One era heading at row 12 followed by 60 meetings puts the last meeting at row 72.
    EXPECT_EQ(books[0]->cell("B72").text, u("定例会"));   // past the template's row 49
    if (officeMissing())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF text is not checked here";
    const QStringList pages = pdfPages();
    ASSERT_GE(pages.size(), 2);
    int meetings = 0;
    // Every page must carry the "概要" heading, and the count over all pages must be exactly 60, so
    // no meeting is lost or printed twice at a page break.
    for (const QString &p : pages) {
        EXPECT_TRUE(p.contains(u("概"))) << p.toStdString();
        meetings += p.count(u("定例会"));
    }
    EXPECT_EQ(meetings, 60);
}

} // namespace
} // namespace kr::test

namespace kr::test {
namespace {

TEST_F(KaihoScreen, APickFromTheMinutesSearchFillsCodeTitleAndYear)
{
    ScriptedInteraction script;
    // The search must open on the Gijiroku table; picking code 3 then fills the code, the title
    // and the year derived from the settled date.
    script.then([](QWidget &w) {
        auto &help = static_cast<HelpKanji_frm &>(w);
        EXPECT_EQ(help.key(), u("Gijiroku"));
        help.Selected = true;
        help.SelCode = QStringLiteral("3");
        help.hide();
    });
    f->F6(0)->click();
    EXPECT_EQ(f->ebox(1)->text(), u("3"));
    EXPECT_EQ(f->sGidai->text(), u("研修会"));
    EXPECT_EQ(f->ebox(0)->text(), u("2006"));
}

} // namespace
} // namespace kr::test
