// The meeting-held report screen: its period (whole year, month spans, a
// leap-year February), refusals, the four filters, the rows per agenda item
// with their blanking, the keys, and the printout read back sheet by sheet and
// as PDF text.

#include "report_screens_fixture.h"

#include "minutes/budget/kaiho_list_frm.h"
#include "minutes/budget/rules/association_report_rules.h"
#include "minutes/budget/rules/report_templates.h"

#include <QComboBox>

namespace kr::test {
namespace {

using namespace budget;

// Ten meetings test the edges of fiscal 2006, which runs 2006-04-01 to 2007-03-31. Meetings 1 to 4
// fall inside it, 5 and 6 fall in the next year (6 on 2008-02-29), and 7 to 10 are June 2006
// meetings that no case expects listed. Meeting 7 has no kaigi, bu, bukai or iin set, 8 is titled
// 経費, 9 carries delFlag and 10 has no settled date.
class KaihoListScreen : public ReportScreens {
protected:
    void SetUp() override
    {
        ReportScreens::SetUp();
        meeting({.code = 1, .settled = "2006-04-01", .start = "2006-04-01", .jikan = 13, .fun = 30, .gidai1 = "理事会",
                 .basyo = "会館", .tekiyo = "予算\n審議", .kaigi = 1, .agenda = {u("予算案"), u("人事")},
                 .members = {1, 2}});
        meeting({.code = 2, .settled = "2006-10-05", .start = "2006-10-05", .jikan = 13, .fun = 30, .gidai1 = "理事会",
                 .basyo = "会館", .kaigi = 1, .members = {1, 2}});
        meeting({.code = 3, .settled = "2007-02-10", .start = "2007-02-10", .gidai1 = "研修", .basyo = "ホテル", .bu2 = 1,
                 .bukai1 = 2});
        // Settled at 20:00 on the year's last day, yet the whole-year case still expects code 4,
        // so a time of day must not push a meeting into the next year.
        meeting({.code = 4, .settled = "2007-03-31 20:00:00", .start = "2007-03-31", .gidai1 = "綱紀", .iin = 1});
        meeting({.code = 5, .settled = "2007-04-01", .start = "2007-04-01", .gidai1 = "翌年度", .kaigi = 1});
        meeting({.code = 6, .settled = "2008-02-29", .start = "2008-02-29", .gidai1 = "閏日", .kaigi = 2});
        meeting({.code = 7, .settled = "2006-06-01", .start = "2006-06-01", .gidai1 = "分類なし"});
        meeting({.code = 8, .settled = "2006-06-01", .start = "2006-06-01", .gidai1 = "経費", .kaigi = 1});
        meeting({.code = 9, .settled = "2006-06-01", .start = "2006-06-01", .gidai1 = "削除", .kaigi = 1, .delFlag = 1});
        meeting({.code = 10, .settled = nullptr, .start = "2006-06-01", .gidai1 = "未決", .kaigi = 1});
        f = open<KaihoList_frm>();
    }
    // Types the year and both months, lists with F10 pressed in the last month box, and returns
    // the Code cell of each row from 1 on whose Names cell is filled. A meeting with several
    // agenda items spans several rows but fills Names only on its first, so each meeting is
    // counted once. An empty month leaves that end of the span open.
    QStringList listed(const char *year, const char *first = "", const char *last = "")
    {
        typeInto(f->ebox(0), u(year));
        typeInto(f->ebox(1), u(first));
        typeInto(f->ebox(2), u(last));
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(2));
        QStringList codes;
        for (int r = 1; r < f->List->rows(); ++r)
            if (!f->List->textMatrix(r, held::Names).isEmpty())
                codes << f->List->textMatrix(r, held::Code);
        return codes;
    }
    // An empty name selects index 0, which the filter test expects to be the blank entry, so
    // choose(combo, "") clears that filter.
    void choose(int combo, const char *name)
    {
        QComboBox *box = f->cbox(combo);
        box->setCurrentIndex(name[0] ? box->findText(u(name)) : 0);
    }
    std::unique_ptr<KaihoList_frm> f;
};

TEST_F(KaihoListScreen, PeriodsOfAYearAndOfMonthSpans)
{
    // Traced months: year 2006 with first 10 and no last month spans October to March and takes 2
    // (Oct 5), 3 (Feb 10) and 4 (Mar 31). First 2 and last 3 keeps only February and March. Last 9
    // alone keeps only 1 (Apr 1). Year 2007 with first 3 is empty because meeting 6 falls in
    // February.
    struct Case {
        const char *year, *first, *last;
        QStringList codes;
        const char *yearShown;   // the year box afterwards
    } cases[] = {
        {"2006", "", "", {"4", "3", "1", "2"}, "2006"},   // by meeting kind, department, section..., day
        {"h18", "", "", {"4", "3", "1", "2"}, "2006"},    // h18 without Enter
        {"2006", "10", "", {"4", "3", "2"}, "2006"},
        {"2006", "2", "3", {"4", "3"}, "2006"},
        {"2006", "", "9", {"1"}, "2006"},
        {"2007", "", "2", {"5", "6"}, "2007"},            // 2008/02/29 is the last day
        {"2007", "3", "", {}, "2007"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.first + "/" + c.last);
        EXPECT_EQ(listed(c.year, c.first, c.last), c.codes);
        // The year box must read the four-digit year after each listing, so h18 typed without
        // Enter is expected to be rewritten to 2006 by F10 alone.
        EXPECT_EQ(f->ebox(0)->text(), QString::fromUtf8(c.yearShown));
    }
    // Only the last status is checked, since every case above lists successfully.
    EXPECT_EQ(f->message->text(), u("検索終了･････"));
}

// A year or month that cannot be read, and an empty year, are refused
// saying why; the meetings listed stay with their status line, and the
// boxes name their period again.
TEST_F(KaihoListScreen, YearsAndMonthsThatCannotBeReadAreRefused)
{
    struct Case {
        const char *year, *first, *last, *notice;
    } cases[] = {
        {"06", "", "", "年度が正しくありません。"}, {"2006", "13", "", "月が正しくありません。"},
        {"2006", "", "0", "月が正しくありません。"}, {"2006", "a", "", "月が正しくありません。"},
        {"2006", "4", "-1", "月が正しくありません。"}, {"", "", "", "年度を入れて下さい。"},
    };
    // A valid listing comes first, so each refusal is checked against a list that is already on
    // screen.
    const QStringList listedCodes = listed("2006", "10", "");
    ASSERT_EQ(listedCodes, (QStringList{"4", "3", "2"}));
    const int meetings = int(f->shownMeetings().size());
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.first + "/" + c.last);
        // One OK answer is queued for the notice, and the shown texts must be exactly that one
        // notice, so a second message or none fails the case.
        ScriptedInteraction script;
        script.then(answer::ok());
        EXPECT_EQ(listed(c.year, c.first, c.last), listedCodes);
        EXPECT_EQ(script.texts(), QStringList{u(c.notice)});
        EXPECT_EQ(int(f->shownMeetings().size()), meetings);
        EXPECT_EQ(f->message->text(), u("検索終了･････"));
        EXPECT_EQ((QStringList{f->ebox(0)->text(), f->ebox(1)->text(), f->ebox(2)->text()}),
                  (QStringList{"2006", "10", ""}));
    }
}

TEST_F(KaihoListScreen, FourFiltersRowsPerAgendaItemAndBlanking)
{
    // Three entries with a blank first one; choose relies on that blank entry to clear a filter.
    ASSERT_EQ(f->cbox(0)->count(), 3);
    EXPECT_EQ(f->cbox(0)->itemText(0), QString());
    EXPECT_EQ(listed("2006"), (QStringList{"4", "3", "1", "2"}));
    const FlexGrid &g = *f->List;
    // Meeting 1 takes two rows: the second holds only its item and number.
    ASSERT_EQ(g.rows(), 6);
    EXPECT_EQ(g.textMatrix(3, held::Names), u("理事会"));
    EXPECT_EQ(g.textMatrix(3, held::Agenda), u("予算案"));
    // The tekiyo was seeded with a line break between its two words; the cell shows them joined.
    EXPECT_EQ(g.textMatrix(3, held::Tekiyo), u("予算審議"));
    EXPECT_EQ(g.textMatrix(4, held::Agenda), u("人事"));
    EXPECT_EQ(g.textMatrix(4, held::Code), u("1"));
    EXPECT_EQ(g.textMatrix(4, held::Names), QString());
    // Meeting 2 repeats meeting 1's time, title, place and attendees.
    EXPECT_EQ(g.textMatrix(3, held::Time), u("13:30"));
    EXPECT_EQ(g.textMatrix(5, held::Time), QString());
    EXPECT_EQ(g.textMatrix(5, held::Gidai1), QString());
    EXPECT_EQ(g.textMatrix(5, held::Basyo), QString());
    EXPECT_EQ(g.textMatrix(5, held::Attendees), QString());
    // The start date differs from meeting 1's, so it stays. Names stays filled even though it
    // repeats, and listed depends on that to find each meeting.
    EXPECT_EQ(g.textMatrix(5, held::Start), u("2006/10/05"));
    EXPECT_EQ(g.textMatrix(5, held::Names), u("理事会"));
    // Meeting 3 has bu2 = 1 and bukai1 = 2. Names joins both names, and only the Bu2 column
    // carries a code.
    EXPECT_EQ(g.textMatrix(2, held::Names), u("総務部登記部会"));
    EXPECT_EQ(g.textMatrix(2, held::Bu2), u("1"));
    EXPECT_EQ(g.textMatrix(2, held::Bu1), QString());

    // The expected codes follow the seeded fields. 理事会 finds 1 and 2 (kaigi 1), 総務部 and 登記部会 both
    // find 3 through its bu2 and bukai1, and 綱紀委員会 finds 4 (iin 1).
    struct Case {
        int combo;
        const char *name;
        QStringList codes;
    } cases[] = {
        {0, "理事会", {"1", "2"}}, {1, "総務部", {"3"}}, {2, "登記部会", {"3"}}, {3, "綱紀委員会", {"4"}},
        {3, "広報委員会", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.combo, c.name);
        EXPECT_EQ(listed("2006"), c.codes);
        // Resetting the combo after each case keeps one filter from narrowing the next case's
        // listing.
        choose(c.combo, "");
    }
}

TEST_F(KaihoListScreen, EnterAndUpWalkTheBoxesAndCombos)
{
    typeInto(f->ebox(0), u("h18"));
    // Return both rewrites the year to four digits and moves focus to the first month box.
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(0));
    EXPECT_EQ(f->ebox(0)->text(), u("2006"));
    EXPECT_EQ(focusedWidget(), f->ebox(1));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focusedWidget(), f->ebox(2));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focusedWidget(), f->cbox(0));
    // Return then walks the four combos in index order.
    for (int i = 1; i <= 3; ++i) {
        pressKey(Qt::Key_Return);
        EXPECT_EQ(focusedWidget(), f->cbox(i));
    }
    pressKey(Qt::Key_Return);
    // After the last combo, focus leaves the inputs for Command(10).
    EXPECT_EQ(focusedWidget(), f->Command(10));
    f->cbox(0)->setFocus(Qt::OtherFocusReason);
    // Up from the first combo goes back to the last month box. From the year box, with nothing
    // before it, focus stays put.
    pressKey(Qt::Key_Up);
    EXPECT_EQ(focusedWidget(), f->ebox(2));
    f->ebox(0)->setFocus(Qt::OtherFocusReason);
    pressKey(Qt::Key_Up);
    EXPECT_EQ(focusedWidget(), f->ebox(0));
}

// ---------------------------------------------------------------- the printout

class KaihoListPrint : public ReportScreens {};

TEST_F(KaihoListPrint, HeadingsOfTheDisplayedPeriod)
{
    meeting({.code = 1, .settled = "2019-04-10", .start = "2019-04-10", .gidai1 = "理事会", .kaigi = 1});
    meeting({.code = 2, .settled = "2019-09-10", .start = "2019-09-10", .gidai1 = "理事会", .kaigi = 1});
    // Fiscal 2019 is headed by era year 31 alone. A span starting in April names both eras because
    // the era changed within that year, while a span starting in May names only the later era.
    struct Case {
        const char *year, *first, *last, *heading;
    } cases[] = {
        {"2019", "", "", "●会議開催報告 (平成31年度)"},
        {"2019", "4", "9", "●会議開催報告 (平成31年4月～令和1年9月)"},
        {"2019", "5", "9", "●会議開催報告 (令和1年5月～9月)"},
    };
    // Each case empties the Excel folder under the test database's directory and opens a fresh
    // screen, so exactly one workbook is expected per case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.heading);
        QDir(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).removeRecursively();
        QDir(tdb.dir()).mkdir(QStringLiteral("Excel"));
        auto f = open<KaihoList_frm>();
        typeInto(f->ebox(0), u(c.year));
        typeInto(f->ebox(1), u(c.first));
        typeInto(f->ebox(2), u(c.last));
        pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(2));
        // What the boxes hold at F2 does not change the heading.
        typeInto(f->ebox(1), u("1"));
        print(f->ebox(1));
        const auto books = copies();
        ASSERT_EQ(books.size(), 1u);
        EXPECT_EQ(books[0]->cell("A1").text, u(c.heading));
    }
}

TEST_F(KaihoListPrint, EveryMeetingItsDateLineAttendeesAndItemsAcrossColumnsAndSheets)
{
    // Twelve meetings of about ten lines each: two columns of 42 lines a
    // sheet make two sheets. Every meeting starts at 13:30, each on its own day.
    for (int i = 1; i <= 12; ++i)
        meeting({.code = i, .settled = "2006-05-01", .start = i == 2 ? "2006-05-01" : "2006-05-02", .jikan = 13,
                 .fun = 30, .gidai1 = "理事会", .basyo = "会館", .kaigi = 1,
                 .agenda = {QStringLiteral("議案%1の一").arg(i), QString(30, QChar(0x6848)), u("報告")},
                 .members = {1, 2}});
    // Redates every meeting to 2006-05-01 plus its code in days, so meeting 1 prints on May 2,
    // meeting 2 on May 3, and meeting 12 on May 13.
    tdb.db().exec(QStringLiteral("UPDATE Gijiroku SET sHizuke = date('2006-05-01', '+' || Code || ' days')"));
    auto f = open<KaihoList_frm>();
    typeInto(f->ebox(0), u("2006"));
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
    // 37 rows: row 0 plus three agenda-item rows for each of the 12 meetings.
    ASSERT_EQ(f->List->rows(), 37);
    print(f->ebox(0));

    const auto books = copies();
    // Two workbooks, one per sheet, as the layout note above works out.
    ASSERT_EQ(books.size(), 2u);
    const xlsx::Workbook &first = *books[0];
    const xlsx::Workbook &second = *books[1];
    EXPECT_EQ(first.cell("A1").text, u("●会議開催報告 (平成18年度)"));
    EXPECT_EQ(second.cell("A1").text, u("●会議開催報告 (平成18年度)"));
    EXPECT_EQ(first.cell("A3").text, u("■理事会"));
    EXPECT_EQ(first.cell("A3").fontSize, 14);
    EXPECT_EQ(first.cell("A4").text, u("平成18年05月02日   13:30～"));
    // The attendee names are followed by 14 repeated fill characters.
    EXPECT_EQ(first.cell("A5").text, u("出席者　山田会長・鈴木") + QString(14, QChar(0x3000)));
    EXPECT_EQ(first.cell("A6").text, u("協議事項"));
    // Agenda items print after three leading spaces, so the first eight characters hold the indent
    // and 議案1の一.
    EXPECT_EQ(first.cell("A7").text.left(8), u("　　　議案1の一"));
    // The second meeting repeats the start time on another day: its own date line.
    EXPECT_EQ(first.cell("A12").text, u("■理事会"));
    EXPECT_EQ(first.cell("A13").text, u("平成18年05月03日   13:30～"));
    // Column B goes on in row 3.
    EXPECT_FALSE(first.cell("B3").text.isEmpty());
    // Every meeting is printed with its date line, heading and first item.
    int dates = 0, items = 0;
    // Column B rows are stored as 100 + row so one int keeps both. Rows never exceed 49, so r >=
    // 100 and r % 100 recover the cell below.
    QList<int> largeRowsOnFirst;
    for (const xlsx::Workbook *b : {&first, &second})
        for (const char *col : {"A", "B"})
            for (int r = 2; r <= 49; ++r) {
                const xlsx::CellInfo c = b->cell(QLatin1String(col) + QString::number(r));
                // A bool adds as 0 or 1, so these lines count matching cells across both columns
                // of both sheets.
                dates += c.text.endsWith(u("13:30～"));
                items += c.text.contains(u("の一"));
                // Only sheet 1 cells at 14 points are collected; the same addresses on sheet 2 are
                // checked afterwards.
                if (b == &first && c.fontSize == 14)
                    largeRowsOnFirst << (col[0] == 'A' ? r : 100 + r);
            }
    EXPECT_EQ(dates, 12);
    EXPECT_EQ(items, 12);
    // Sheet 2 starts again from the template's font size and alignment.
    ASSERT_FALSE(largeRowsOnFirst.isEmpty());
    for (int r : largeRowsOnFirst) {
        const QString cell = (r >= 100 ? u("B") : u("A")) + QString::number(r % 100);
        const xlsx::CellInfo c = second.cell(cell);
        // Sheet 2 may hold its own ■ heading in the same cell, so those cells are skipped and only
        // the others must fall back to kHeldDetailPoints.
        if (!c.text.startsWith(u("■")))
            EXPECT_EQ(c.fontSize, kHeldDetailPoints) << cell.toStdString();
    }

    // The PDF checks need LibreOffice to convert the workbooks. Without it the test is reported as
    // skipped, after all workbook checks have already run.
    if (officeMissing())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF text is not checked here";
    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(u("会議開催報告")));
    EXPECT_TRUE(pages[1].contains(u("会議開催報告")));
    const QString all = pages.join(QString());
    // Each meeting's 協議事項 label and start time appear exactly once across both pages.
    EXPECT_EQ(all.count(u("協議事項")), 12);
    EXPECT_EQ(all.count(u("13:30")), 12);
}

} // namespace
} // namespace kr::test
