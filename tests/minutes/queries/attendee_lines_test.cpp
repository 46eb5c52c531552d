// Attendee rows and cost lines of a minutes record: the replace into the
// member and non-member tables with one counter, 懇談会 codes through load
// and save, load order, totals, dates that are no date, and the settled costs.

#include "minutes/queries/attendee_lines.h"
#include "minutes/rules/minutes_rules.h"

#include "shared/ui/grid_interface.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::minutes;

namespace {

// The mark text. A save skips unmarked attendee and cost rows, as the tests below show.
const QString o = CheckMark();

// Members 101 to 103 exist so that numbered attendee rows load with their names.
class AttendeeLines : public test::DbTest {
protected:
    void SetUp() override
    {
        for (int no : {101, 102, 103})
            exec("INSERT INTO Kaiin (KaiinNo, Namae, DelFlag) VALUES (?, ?, 0)",
                 {Value(no), Value(QStringLiteral("会員%1").arg(no))});
    }
    QString all(const QString &sql, int code = 1)
    {
        // The inner query must name its column x and take one parameter, which is bound to code;
        // its rows come back joined with commas.
        return tdb.db().scalar(QStringLiteral("SELECT group_concat(x, ',') FROM (%1)").arg(sql), {Value(code)}).toString();
    }
    // An attendee row: mark, number, name, presence, travel, allowance, 懇談会, order key.
    static QStringList person(const QString &mark, const QString &no, const QString &name, const QString &kubun,
                              const QString &kotuhi, const QString &nitou, const QString &kondan, const QString &yaku)
    {
        // The row is sized to meibo::Count empty cells, so any column not set here stays empty.
        QStringList r(meibo::Count);
        r[meibo::Mark] = mark;
        r[meibo::KaiinNo] = no;
        r[meibo::Namae] = name;
        r[meibo::Kubun] = kubun;
        r[meibo::Kotuhi] = kotuhi;
        r[meibo::Nitou] = nitou;
        r[meibo::Kondan] = kondan;
        r[meibo::Yaku] = yaku;
        return r;
    }
    static TextGrid grid(QList<QStringList> rows, int cols)
    {
        // An empty header row goes first, so data rows are numbered from 1: the third data row is
        // row 3 in FirstBadDateLine and in DetailSaveResult::cell.
        rows.prepend(QStringList(cols));
        return TextGrid(rows);
    }
    static QStringList line(const QString &mark, const QString &date, const QString &text, const QString &gaku)
    {
        // The last cell is left empty; loaded lines carry the Eda there.
        return {mark, date, text, gaku, ""};
    }
};

TEST_F(AttendeeLines, SaveNumbersBothTablesInGridOrderAndKeepsKondanCodes)
{
    // Record 1's old row is replaced by the save, while record 2's row is kept.
    exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo) VALUES (1, 1, 103), (2, 1, 103)");
    // Marked 101 becomes Eda 1 with "1,500" stored as 1500, and the guest becomes Eda 2 in
    // GijirokuSyuseki with the outer spaces trimmed and the inner full-width space kept. Unmarked
    // 102 is dropped, and 103 takes Eda 3. 出席 is stored as 1, 欠席 as Kubun 0 but Kondan 2, and an
    // empty Kondan as 0.
    const TextGrid g = grid({person(o, "101", "会員101", "出席", "1,500", "", "出席", "0"),
                             person(o, "", "  来賓　太郎 ", "欠席", "", "3000", "欠席", "9"),
                             person("", "102", "会員102", "出席", "", "", "", "9"),
                             person(o, "103", "会員103", "出席", "", "", "", "1")},
                            meibo::Count);
    EXPECT_EQ(SaveDetailList(tdb.db(), PlannedAttendeeList(), 1, g, ShownDetail()).outcome, DetailSave::Written);
    EXPECT_EQ(all("SELECT Eda || ':' || KaiinNo || ':' || Kubun || ':' || Kotuhi || ':' || Kondan || ':' || Yaku AS x"
                  " FROM GijirokuKaiin WHERE Code = ? ORDER BY Eda"),
              "1:101:1:1500:1:0,3:103:1:0:0:1");
    EXPECT_EQ(all("SELECT Eda || ':' || KaiinNo || ':' || Namae || ':' || Kubun || ':' || Nitou || ':' || Kondan AS x"
                  " FROM GijirokuSyuseki WHERE Code = ? ORDER BY Eda"),
              QStringLiteral("2:0:来賓　太郎:0:3000:2"));
    EXPECT_EQ(all("SELECT KaiinNo AS x FROM GijirokuKaiin WHERE Code = ?", 2), "103");   // another record stays

    // Loaded: members first by order key, then others; the codes shown as words.
    const auto rows = AttendeeRows(1, AttendeeSource::Planned);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][meibo::Namae], "会員101");
    EXPECT_EQ(rows[0][meibo::Kondan], "出席");
    // Total is worked out on load: 1500 travel plus an empty allowance gives 1500.
    EXPECT_EQ(rows[0][meibo::Total], "1500");
    EXPECT_EQ(rows[1][meibo::KaiinNo], "103");
    EXPECT_EQ(rows[2][meibo::KaiinNo], "");
    EXPECT_EQ(rows[2][meibo::Kondan], "欠席");
    EXPECT_EQ(rows[2][meibo::Kubun], "欠席");
    // Saved again untouched, the codes and order keys stay.
    QList<QStringList> again = rows;
    EXPECT_EQ(SaveDetailList(tdb.db(), PlannedAttendeeList(), 1, grid(again, meibo::Count), ShownDetail()).outcome,
              DetailSave::Written);
    // After the resave, the Eda values follow the loaded grid order of 101, 103, then the guest
    // (Eda 1, 2, 3), so the Eda order reads 1/0, 0/1, 2/9.
    EXPECT_EQ(all("SELECT Kondan || '/' || Yaku AS x FROM (SELECT Kondan, Yaku, Eda FROM GijirokuKaiin WHERE Code = ?"
                  " UNION ALL SELECT Kondan, Yaku, Eda FROM GijirokuSyuseki WHERE Code = 1 ORDER BY Eda)"),
              "1/0,0/1,2/9");
}

TEST_F(AttendeeLines, LoadOrders)
{
    // Equal order keys load in Eda order; the expense copy goes by Eda alone.
    exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Yaku) VALUES (1, 4, 103, 9), (1, 3, 102, 0), (1, 1, 101, 9)");
    exec("INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Yaku) VALUES (1, 2, 0, '外部', 9)");
    auto numbers = [](const QList<QStringList> &rows) {
        QStringList out;
        for (const auto &r : rows)
            out << r[meibo::KaiinNo] + "/" + r[meibo::Eda];
        return out.join(',');
    };
    EXPECT_EQ(numbers(AttendeeRows(1, AttendeeSource::Planned)), "102/3,101/1,103/4,/2");
    EXPECT_EQ(numbers(AttendeeRows(1, AttendeeSource::PlannedByEda)), "101/1,102/3,103/4,/2");
}

TEST_F(AttendeeLines, KondanCells)
{
    const struct {
        const char *typed;
        std::optional<QString> cell;
    } cases[] = {{"1", "出席"}, {" 2 ", "欠席"}, {"出席", "出席"}, {"欠席", "欠席"}, {"", ""}, {"3", std::nullopt},
                 {"x", std::nullopt}};
    for (const auto &c : cases)
        EXPECT_EQ(KondanCellOfTyped(QString::fromUtf8(c.typed)), c.cell) << c.typed;
    EXPECT_EQ(KondanCode("出席"), 1);
    EXPECT_EQ(KondanCode("欠席"), 2);
    // KondanCode reads only the words, so the digit "1" gives 0, the same as an empty cell.
    EXPECT_EQ(KondanCode("1"), 0);
    EXPECT_EQ(KondanCode(""), 0);
}

TEST_F(AttendeeLines, TotalsOfTheExample)
{
    QList<QStringList> people;
    // Only the 出席 rows count, whatever their mark: 1500 + 3000 = 4500, and the 2000 欠席 row is left
    // out.
    for (auto [total, kubun] : {std::pair{"1500", "出席"}, {"3000", "出席"}, {"2000", "欠席"}}) {
        QStringList r(meibo::Count);
        r[meibo::Total] = total;
        r[meibo::Kubun] = QString::fromUtf8(kubun);
        people << r;
    }
    people[1][meibo::Mark] = "";   // unmarked still counts
    EXPECT_EQ(AttendingTotal(grid(people, meibo::Count)), YenSum(Currency::fromInt(4500)));
    const TextGrid lines = grid({line(o, "", "会場", "10000"), line("", "", "資料", "5,000"), line(o, "", "", "")},
                                yosan::Count);
    // Marked lines only, as the save stores them: the unmarked 5,000 does not count.
    EXPECT_EQ(CostLinesTotal(lines), YenSum(Currency::fromInt(10000)));
}

TEST_F(AttendeeLines, DatesOfLines)
{
    // Row 2 is unmarked, so its "xx" is not checked; row 3's February 30 is the first bad date.
    const TextGrid bad = grid({line(o, "2024/5/10", "a", "1"), line("", "xx", "unmarked", "1"),
                               line(o, "2024/2/30", "b", "2")},
                              yosan::Count);
    EXPECT_EQ(FirstBadDateLine(bad), 3);
    EXPECT_EQ(BadDateNotice(3), "3行目の日付を正しく入れて下さい。");
    // An empty date is accepted, and "1,000" is stored as 1000.
    const TextGrid good = grid({line(o, "2024/5/10", "a", "1,000"), line(o, "", "no date", "2")}, yosan::Count);
    EXPECT_EQ(FirstBadDateLine(good), std::nullopt);
    EXPECT_EQ(SaveDetailList(tdb.db(), PlannedCostList(), 1, good, ShownDetail()).outcome, DetailSave::Written);
    const auto rows = CostLineRows(1, "GijirokuYosan");
    ASSERT_EQ(rows.size(), 2);
    // Loaded dates come back zero-padded, and the last cell holds the Eda.
    EXPECT_EQ(rows[0], (QStringList{o, "2024/05/10", "a", "1000", "1"}));
    EXPECT_EQ(rows[1], (QStringList{o, "", "no date", "2", "2"}));
}

TEST_F(AttendeeLines, SettledCostsReplaceEachSet)
{
    exec("INSERT INTO GKeihi (Code, Eda, Tekiyo, Gaku) VALUES (1, 1, '旧', 1), (2, 1, '他', 1)");
    exec("INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae) VALUES (1, 1, 101, '旧')");
    // A name of 26 full-width characters is one past the column: refused
    // naming the row, nothing stored; one fewer is stored whole.
    auto people = [](const QString &name) {
        // The third row is a marked non-member with number "0" and order key 9; the unmarked 102
        // is never stored.
        return grid({person(o, "101", "会員101", "出席", "500", "", "出席", ""),
                     person("", "102", "会員102", "出席", "", "", "", ""), person(o, "0", name, "出席", "", "", "", "9")},
                    meibo::Count);
    };
    const TextGrid lines = grid({line(o, "2024/6/1", "会場", "8000")}, yosan::Count);
    EXPECT_EQ(SaveDetailList(tdb.db(), SettledCostList(), 1, lines, ShownDetail()).outcome, DetailSave::Written);
    // A refused save writes nothing, which is why GKotuhi still holds the old '旧' row checked
    // next.
    const DetailSaveResult refused = SaveDetailList(tdb.db(), SettledAttendeeList(), 1, people(QString(26, QChar(0x3042))),
                                                    ShownDetail());
    EXPECT_EQ(refused.outcome, DetailSave::TooLong);
    EXPECT_EQ(refused.cell.row, 3);
    EXPECT_EQ(all("SELECT Namae AS x FROM GKotuhi WHERE Code = ?"), "旧");
    EXPECT_EQ(SaveDetailList(tdb.db(), SettledAttendeeList(), 1, people(QString(25, QChar(0x3042))), ShownDetail()).outcome,
              DetailSave::Written);
    // In the settled set, members and non-members share GKotuhi: the non-member is stored with
    // KaiinNo 0, and an empty order key is stored as 0.
    EXPECT_EQ(all("SELECT Eda || ':' || KaiinNo || ':' || Namae || ':' || Kondan || ':' || Yaku AS x FROM GKotuhi"
                  " WHERE Code = ? ORDER BY Eda"),
              "1:101:会員101:1:0,2:0:" + QString(25, QChar(0x3042)) + ":0:9");
    EXPECT_EQ(all("SELECT Eda || ':' || Tekiyo || ':' || Gaku AS x FROM GKeihi WHERE Code = ? ORDER BY Eda"),
              "1:会場:8000");
    // Only record 1's GKeihi rows were replaced by the cost save.
    EXPECT_EQ(all("SELECT Tekiyo AS x FROM GKeihi WHERE Code = ?", 2), "他");
    const auto rows = AttendeeRows(1, AttendeeSource::Settled);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][meibo::KaiinNo], "0");
    EXPECT_EQ(rows[0][meibo::Namae], "会員101");
    // An empty grid empties the set it showed.
    ShownDetail shown;
    // Unlike the saves above, which pass an empty ShownDetail, this one is filled from the stored
    // set and the rows that were shown; with it, saving an empty grid deletes record 1's rows.
    shown.takeStored(tdb.db(), SettledAttendeeList(), 1);
    shown.takeLines(SettledAttendeeList(), grid(rows, meibo::Count));
    EXPECT_EQ(SaveDetailList(tdb.db(), SettledAttendeeList(), 1, grid({}, meibo::Count), shown).outcome, DetailSave::Written);
    EXPECT_EQ(all("SELECT COUNT(*) AS x FROM GKotuhi WHERE Code = ?"), "0");
}

TEST_F(AttendeeLines, HeaderOfTheExpenseScreen)
{
    // Record 1 has different start and end dates, a NULL Hizuke and a time of 9:05; record 2 is
    // marked deleted.
    exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, eHizuke, Hizuke, Jikan, Fun, DelFlag)"
         " VALUES (1, '理事会', '2024-05-10', '2024-05-11', NULL, 9, 5, 0), (2, 'x', NULL, NULL, NULL, 0, 0, 1)");
    const auto h = ReadMinutesHeader(1);
    ASSERT_TRUE(h);
    // Dates are read back with slashes, and a NULL Hizuke gives an empty settled date; the time is
    // zero-padded with a trailing ～.
    EXPECT_EQ(h->start, "2024/05/10");
    EXPECT_EQ(h->settled, "");
    EXPECT_EQ(h->time, "09:05～");
    // A deleted record is still read and flagged as deleted, with an empty time; a code that has
    // no row gives no header at all.
    EXPECT_TRUE(ReadMinutesHeader(2)->deleted);
    EXPECT_EQ(ReadMinutesHeader(2)->time, "");
    EXPECT_FALSE(ReadMinutesHeader(3));
}

} // namespace
