// The boxes, periods, grid rows and printed lines of the association reports.

#include "minutes/budget/rules/association_report_rules.h"
#include "support/qstring.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::budget;

namespace {

// A null start leaves both start and startText unset. Otherwise startText is the date as
// yyyy/MM/dd, so "2006-04-10" becomes "2006/04/10".
MeetingRecord meeting(int code, const char *start, const char *title, const char *place, const char *attendees,
                      QStringList agenda = {}, const char *tekiyo = "")
{
    MeetingRecord m;
    m.code = code;
    if (start) {
        m.start = QDate::fromString(QString::fromLatin1(start), Qt::ISODate);
        m.startText = m.start->toString(QStringLiteral("yyyy/MM/dd"));
    }
    m.gidai1 = u(title);
    m.basyo = u(place);
    m.attendees = u(attendees);
    m.tekiyo = u(tekiyo);
    m.agenda = agenda;
    return m;
}

// An empty box reads as 0, meaning no month. Values 1 to 12 are read with surrounding spaces
// ignored. Zero, 13, negative, fractional and non-numeric text all read as no value.
TEST(ReportBoxes, MonthReadings)
{
    struct M {
        const char *text;
        std::optional<int> month;
    } months[] = {{"", 0}, {"1", 1}, {"12", 12}, {" 4 ", 4}, {"0", std::nullopt}, {"13", std::nullopt},
                  {"a", std::nullopt}, {"-1", std::nullopt}, {"1.5", std::nullopt}};
    for (const auto &c : months)
        EXPECT_EQ(ReadReportMonth(u(c.text)), c.month) << c.text;
}

// A fiscal year runs from April to March. A first month of 0 starts on April 1, and a last month
// of 0 ends on the next March 31. Months 1 to 3 fall in the next calendar year, so 2006 with
// months 2 to 3 gives 2007-02-01 to 2007-03-31. Fiscal 2007 ending in month 2 closes on
// 2008-02-29, a leap day.
TEST(ReportPeriods, WholeYearAndMonthSpans)
{
    struct Case {
        int nendo, first, last;
        QDate from, to;
    } cases[] = {
        {2006, 0, 0, {2006, 4, 1}, {2007, 3, 31}},  {2006, 10, 0, {2006, 10, 1}, {2007, 3, 31}},
        {2006, 2, 3, {2007, 2, 1}, {2007, 3, 31}},  {2006, 0, 2, {2006, 4, 1}, {2007, 2, 28}},
        {2007, 0, 2, {2007, 4, 1}, {2008, 2, 29}},  {2006, 4, 9, {2006, 4, 1}, {2006, 9, 30}},
    };
    for (const auto &c : cases) {
        const ReportPeriod p = MonthSpanPeriod(c.nendo, c.first, c.last);
        EXPECT_EQ(p.from, c.from) << c.nendo << "/" << c.first << "/" << c.last;
        EXPECT_EQ(p.to, c.to) << c.nendo << "/" << c.first << "/" << c.last;
    }
}

// The first meeting's three agenda items take three rows, so three meetings make five rows. On the
// extra rows only the code and the agenda are filled. A value equal to the one in the meeting
// above is left blank: meeting 2 blanks its date and place, and meeting 3 blanks its title and
// attendees.
TEST(ReportGrids, RepeatedValuesBlankAndAgendaTakesRows)
{
    QList<MeetingRecord> list = {
        meeting(1, "2006-04-10", "理事会", "会館", "山田会長", {u("一"), u("二"), u("三")}),
        meeting(2, "2006-04-10", "研修", "会館", "山田会長"),
        meeting(3, "2006-05-01", "研修", "ホテル", "山田会長"),
    };
    const auto rows = AffairsGridRows(list);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0][affairs::Agenda], u("一"));
    EXPECT_EQ(rows[1], (QStringList{u("1"), "", "", "", "", "", "", "", u("二"), u("1")}));
    EXPECT_EQ(rows[3][affairs::Start], QString());   // same day as the meeting above
    EXPECT_EQ(rows[3][affairs::Basyo], QString());
    EXPECT_EQ(rows[3][affairs::Gidai1], u("研修"));
    EXPECT_EQ(rows[4][affairs::Gidai1], QString());
    EXPECT_EQ(rows[4][affairs::Basyo], u("ホテル"));
    EXPECT_EQ(rows[4][affairs::Attendees], QString());

    // With jikan and fun left at 0, the time reads 00:00. An agenda row after the first keeps the
    // code but blanks the class names.
    list[0].classNames = u("理事会");
    list[0].kaigi = 1;
    const auto held = HeldGridRows(list);
    ASSERT_EQ(held.size(), 5);
    EXPECT_EQ(held[0][held::Kaigi], u("1"));
    EXPECT_EQ(held[0][held::Time], u("00:00"));
    EXPECT_EQ(held[2][held::Agenda], u("三"));
    EXPECT_EQ(held[2][held::Code], u("1"));
    EXPECT_EQ(held[2][held::Names], QString());
    EXPECT_EQ(held[3][held::Time], QString());
}

// Fiscal 2019 is still headed 平成31 because its April comes before the Reiwa era began in May 2019,
// while its closing March of 2020 reads 令和2. The movement cells put the opening and closing counts
// with thousands separators, 1,200 and 1,218, next to their dates. An outline joins tekiyo and
// attendees with a space, or gives whichever one is present.
TEST(AffairsPrint, TitleMovementAndOutline)
{
    EXPECT_EQ(AffairsTitle(2006), u("平成18年度　会務報告"));
    EXPECT_EQ(AffairsTitle(2019), u("平成31年度　会務報告"));
    EXPECT_EQ(AffairsFromText(2006), u("自  平成18年  ４月　１日"));
    EXPECT_EQ(AffairsToText(2018), u("至  平成31年  ３月３１日"));
    EXPECT_EQ(AffairsToText(2019), u("至  令和2年  ３月３１日"));
    const MovementCells c = AffairsMovementCells(2006, {1200, 30, 5, 10, 4, 3, 1218});
    EXPECT_EQ(c.a6, u("　平成18年4月1日1,200名"));
    EXPECT_EQ(c.c6, u("　平成19年3月31日1,218名"));
    EXPECT_EQ(c.a7, u("　入　会　者　　30名"));
    EXPECT_EQ(c.c7, u("　転　出　者　　4名"));
    EXPECT_EQ(c.c9, u("　死　亡　者　　3名"));

    EXPECT_EQ(AffairsOutline(meeting(1, nullptr, "", "", "山田会長", {}, "審議")), u("審議 山田会長"));
    EXPECT_EQ(AffairsOutline(meeting(1, nullptr, "", "", "", {}, "審議")), u("審議"));
    EXPECT_EQ(AffairsOutline(meeting(1, nullptr, "", "", "山田会長")), u("山田会長"));
}

// A heading line opens each era year, so the change of era in May 2019 starts 令和1年 within one
// calendar year. Below a heading, the month is printed only when it changes and the day only when
// it changes, so a second meeting on the same day prints no date.
TEST(AffairsPrint, EveryMeetingALineAndEraYearHeadings)
{
    const QList<MeetingRecord> list = {
        meeting(1, "2019-04-10", "理事会", "会館", "山田"), meeting(2, "2019-04-10", "理事会", "会館", "山田"),
        meeting(3, "2019-04-20", "研修", "会館", "山田"),   meeting(4, "2019-05-08", "総会", "ホテル", "鈴木"),
        meeting(5, "2019-05-20", "総会", "ホテル", "鈴木"), meeting(6, "2020-01-15", "新年会", "会館", ""),
    };
    QStringList got;
    for (const AffairsLine &l : AffairsLines(list))
        got << (l.heading ? u("#") + l.date : l.date + u("|") + l.title + u("|") + l.place);
    EXPECT_EQ(got, (QStringList{u("#平成31年"), u("4月10日|理事会|会館"), u("|理事会|会館"), u("20日|研修|会館"),
                                u("#令和1年"), u("5月8日|総会|ホテル"), u("20日|総会|ホテル"), u("#令和2年"),
                                u("1月15日|新年会|会館")}));
}

// A whole year prints as 年度. A span that stays in one era year names the year once, as 4月～9月. A
// month of 0 leaves that end open, as in 平成19年1月～ or ～平成19年2月. A span that crosses an era names
// both years, as for 2019 months 4 to 9.
TEST(HeldPrint, PeriodHeadings)
{
    struct Case {
        int nendo, first, last;
        const char *text;
    } cases[] = {
        {2006, 0, 0, "平成18年度"},         {2006, 4, 9, "平成18年4月～9月"},
        {2006, 10, 3, "平成18年10月～平成19年3月"}, {2006, 1, 0, "平成19年1月～"},
        {2006, 0, 2, "～平成19年2月"},       {2019, 4, 9, "平成31年4月～令和1年9月"},
        {2019, 5, 9, "令和1年5月～9月"},     {2019, 0, 0, "平成31年度"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HeldPeriodText(MonthSpanPeriod(c.nendo, c.first, c.last)), u(c.text)) << c.text;
    EXPECT_EQ(HeldHeading(FiscalYearPeriod(2006)), u("●会議開催報告 (平成18年度)"));
}

// Splits text into pieces of the given width counted in characters, and pads the last piece with
// U+3000 blanks. Empty text gives no pieces, and a surrogate pair such as 𠮷 takes one place.
TEST(HeldPrint, WrappingCountsCharacters)
{
    const QString blank(1, QChar(0x3000));
    EXPECT_EQ(WrapColumnText(QString()), QStringList());
    EXPECT_EQ(WrapColumnText(u("あいう"), 5), (QStringList{u("あいう") + blank + blank}));
    // A character outside the BMP counts once and stays whole.
    const QString ext = u("𠮷");
    const auto parts = WrapColumnText(u("ab") + ext + u("cd"), 3);
    EXPECT_EQ(parts, (QStringList{u("ab") + ext, u("cd") + blank}));
}

QString findCell(const HeldSheet &s, const QString &cell)
{
    for (const SheetLine &l : s)
        if (l.cell == cell)
            return l.text;
    return QStringLiteral("<none>");
}

// The 30 attendee characters fill 21 places after the 出席者 prefix and wrap into a six-blank indent
// padded to 21 places. Agenda lines are indented by three blanks and wrapped at 21, so 50
// characters make lines of 21, 21 and 8 with 13 blanks. The nine lines run from A3 to A11.
TEST(HeldPrint, OneMeetingFillsTheLeftColumn)
{
    MeetingRecord m = meeting(1, "2006-04-10", "理事会", "会館", "", {u("あいうえおかきくけこ"), QString(50, QChar(0x3042))});
    m.classNames = u("理事会総務部");
    m.jikan = 13;
    m.fun = 30;
    m.attendees = QString(30, QChar(0x5C71));
    const auto sheets = HeldSheets({m});
    ASSERT_EQ(sheets.size(), 1);
    const HeldSheet &s = sheets[0];
    const QString w6(6, QChar(0x3000)), w3(3, QChar(0x3000));
    EXPECT_EQ(findCell(s, "A3"), u("■理事会総務部"));
    EXPECT_TRUE(s[0].large);
    EXPECT_EQ(findCell(s, "A4"), u("平成18年04月10日   13:30～"));
    EXPECT_EQ(findCell(s, "A5"), u("出席者　") + QString(21, QChar(0x5C71)));
    EXPECT_EQ(findCell(s, "A6"), w6 + QString(9, QChar(0x5C71)) + QString(12, QChar(0x3000)));
    EXPECT_EQ(findCell(s, "A7"), u("協議事項"));
    EXPECT_EQ(findCell(s, "A8"), w3 + u("あいうえおかきくけこ") + QString(11, QChar(0x3000)));
    EXPECT_EQ(findCell(s, "A9"), w3 + QString(21, QChar(0x3042)));
    EXPECT_EQ(findCell(s, "A11"), w3 + QString(8, QChar(0x3042)) + QString(13, QChar(0x3000)));
    EXPECT_EQ(s.size(), 9);
}

TEST(HeldPrint, ColumnsAndSheetsChange)
{
    // Meetings of 1 heading, 1 date and 4 agenda lines (+ 1 empty line before each).
    QList<MeetingRecord> list;
    // 20 meetings of seven lines each need 140 lines, more than one sheet's columns A and B hold,
    // which is why at least two sheets are expected.
    for (int i = 0; i < 20; ++i) {
        MeetingRecord m = meeting(i + 1, "2006-04-10", "会", "所", "", {u("一"), u("二"), u("三")});
        m.classNames = u("理事会");
        // Odd meetings get dates of their own, 2006-04-12, 14 and so on, while even ones keep
        // 2006-04-10.
        if (i % 2)
            m.start = QDate(2006, 4, 11 + i);   // its own date line, start time repeated
        list << m;
    }
    const auto sheets = HeldSheets(list);
    ASSERT_GE(sheets.size(), 2);
    // Every meeting prints its own date line.
    int dates = 0;
    for (const auto &s : sheets)
        for (const auto &l : s)
            dates += l.text.contains(u("00:00～"));
    EXPECT_EQ(dates, 20);
    // Line 42 of column A is its row 44; the next line goes to row 3 of column B.
    bool usedB3 = false, beyond49 = false;
    for (const auto &l : sheets[0]) {
        usedB3 |= l.cell == u("B3") || l.cell == u("B4");
        beyond49 |= l.cell.mid(1).toInt() > 49;
    }
    EXPECT_TRUE(usedB3);
    EXPECT_FALSE(beyond49);
    // A meeting starts in column B only above its last four lines; the next
    // sheet goes on from row 2 of column A.
    for (const auto &l : sheets[0])
        if (l.text.startsWith(u("■")) && l.cell.startsWith(u("B")))
            EXPECT_LE(l.cell.mid(1).toInt(), 40) << l.cell.toStdString();
    EXPECT_EQ(sheets[1].first().cell, u("A2"));
}

} // namespace
