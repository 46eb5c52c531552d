/*
 * Checks how a minutes record's detail lines are saved, and how the moves between live records
 * skip deleted ones. Each save case first takes the stored lines with takeStored and the grid as
 * listed with takeLines. It may then let a second connection change the table, and then calls
 * SaveDetailList and compares its outcome and the lines left stored. ReplaceDetailLines is checked
 * for one Eda counter shared by two tables.
 */
#include "minutes/queries/detail_replace.h"
#include "minutes/queries/minutes_queries.h"
#include "minutes/rules/minutes_rules.h"

#include "shared/ui/grid_interface.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::minutes;

namespace {

class DetailReplace : public test::DbTest {
protected:
    // Gives records 1 and 2 three lines each, Eda 1 to 3, with text "old N" and Kahi 1, so every
    // save on record 1 can be checked to leave record 2 alone.
    void seed()
    {
        for (int code : {1, 2})
            for (int eda = 1; eda <= 3; ++eda)
                exec(QStringLiteral("INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (?, ?, ?, 1)"),
                     {Value(code), Value(eda), Value(QStringLiteral("old %1").arg(eda))});
    }
    // Reads a record's lines in Eda order as "Eda:Gian:Kahi", with "-" for a null Kahi, so a line
    // inserted without Kahi reads for example "9:x:-".
    QStringList stored(int code)
    {
        QStringList out;
        Statement st(tdb.db(), QStringLiteral("SELECT Eda, Gian, Kahi FROM GijirokuGian WHERE Code = ? ORDER BY Eda"),
                     {Value(code)});
        while (st.next())
            out << QStringLiteral("%1:%2:%3").arg(st.value(0).toString(), st.value(1).toString(),
                                                  st.value(2).isNull() ? QStringLiteral("-") : st.value(2).toString());
        return out;
    }
    // Puts a heading line above the given rows, so the first data row becomes grid row 1.
    static TextGrid grid(QList<QStringList> rows)
    {
        rows.prepend({"ﾁｪｯｸ", "議案", "可", "否", "継続", "その他", ""});
        return TextGrid(rows);
    }
};

} // namespace

TEST_F(DetailReplace, AgendaSavesOfGrids)
{
    const QString o = CheckMark();
    const struct {
        const char *what;
        QList<QStringList> rows;
        const char *elsewhere;
        DetailSave result;
        QStringList expected;
    } cases[] = {
        {"the lines shown and one more unmarked: nothing written",
         {{o, "old 1", o, "", "", "", "1"}, {o, "old 2", o, "", "", "", "2"}, {o, "old 3", o, "", "", "", "5"},
          {"", "new", "", "", "", "", ""}},
         nullptr,
         DetailSave::Unchanged,
         {"1:old 1:1", "2:old 2:1", "5:old 3:1"}},
        {"numbered over marked lines",
         {{o, "a", o, "", "", "", "3"}, {"", "skipped", "", "", "", "", "1"}, {o, "  ", "", "", "", "", ""},
          {o, "c", o, "", o, "", ""}},
         nullptr,
         DetailSave::Written,
         {"1:a:1", "2: :-", "3:c:3"}},
        {"all unmarked deletes all", {{"", "a", o, "", "", "", "1"}, {" ", "b", "", "", "", "", "2"}}, nullptr,
         DetailSave::Written, {}},
        {"a line changed elsewhere since shown: nothing written", {{o, "a", o, "", "", "", "1"}},
         "UPDATE GijirokuGian SET Kahi = 2 WHERE Code = 1 AND Eda = 2", DetailSave::ChangedElsewhere,
         {"1:old 1:1", "2:old 2:2", "5:old 3:1"}},
        {"a line added elsewhere since shown: nothing written", {{o, "a", o, "", "", "", "1"}},
         "INSERT INTO GijirokuGian (Code, Eda, Gian) VALUES (1, 9, 'x')", DetailSave::ChangedElsewhere,
         {"1:old 1:1", "2:old 2:1", "5:old 3:1", "9:x:-"}},
    };
    for (const auto &c : cases) {
        exec(QStringLiteral("DELETE FROM GijirokuGian"));
        seed();
        // Leaves a gap at Eda 5 for record 1: a grid that matches what was shown keeps Eda 1, 2
        // and 5, while a grid that is written gets Eda 1, 2, 3.
        exec(QStringLiteral("UPDATE GijirokuGian SET Eda = 5 WHERE Eda = 3 AND Code = 1"));
        ShownDetail shown;
        // The shown state is taken before any change from elsewhere, so such a change falls
        // between showing and saving and has to be caught by the save.
        shown.takeStored(tdb.db(), AgendaList(), 1);
        shown.takeLines(AgendaList(), grid(AgendaRows(1)));
        // The second connection writes after the lines were shown and before the save, so the save
        // sees a table that no longer matches them.
        if (c.elsewhere)
            tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        // In the second case the unmarked line is dropped, and the marked ones become Eda 1 to 3
        // whatever their last column held; a line with both 可 and 継続 marked is stored with Kahi 3,
        // and a line of spaces with no mark keeps a blank text and a null Kahi.
        EXPECT_EQ(SaveDetailList(tdb.db(), AgendaList(), 1, grid(c.rows), shown).outcome, c.result) << c.what;
        EXPECT_EQ(stored(1), c.expected) << c.what;
        EXPECT_EQ(stored(2).size(), 3) << c.what << ": another record's lines stay";
    }
}

TEST_F(DetailReplace, LongTextIsStoredWholeOrRefused)
{
    const QString o = CheckMark();
    const QString longText = QString(128, QChar(0x3042));   // 256 bytes in Shift-JIS: one past the column
    // The long text goes into the table by SQL, without passing through the save.
    exec(QStringLiteral("INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (1, 1, ?, 1), (1, 2, 'b', 1)"),
         {Value(longText)});
    ShownDetail shown;
    shown.takeStored(tdb.db(), AgendaList(), 1);
    shown.takeLines(AgendaList(), grid(AgendaRows(1)));
    // Left as shown, the long line is stored whole when another changes.
    const DetailSaveResult kept =
        SaveDetailList(tdb.db(), AgendaList(), 1, grid({{o, longText, o, "", "", "", "1"}, {o, "c", o, "", "", "", "2"}}), shown);
    // Row 1 stays as shown and only row 2 changes, from b to c, so the long text is written back
    // whole.
    EXPECT_EQ(kept.outcome, DetailSave::Written);
    EXPECT_EQ(stored(1), (QStringList{"1:" + longText + ":1", "2:c:1"}));
    // Changed and still too long: refused naming the row and the column, nothing written.
    shown.takeStored(tdb.db(), AgendaList(), 1);
    shown.takeLines(AgendaList(), grid(AgendaRows(1)));
    // Row 1's mark moves from 可 to 否, so that line counts as changed and its text is measured
    // against the column.
    const DetailSaveResult refused = SaveDetailList(
        tdb.db(), AgendaList(), 1, grid({{o, longText, "", o, "", "", "1"}, {o, "c", o, "", "", "", "2"}}), shown);
    EXPECT_EQ(refused.outcome, DetailSave::TooLong);
    EXPECT_EQ(refused.cell.row, 1);
    EXPECT_EQ(refused.cell.col, gian::Text);
    EXPECT_EQ(refused.cell.bytes, 255);
    EXPECT_EQ(stored(1), (QStringList{"1:" + longText + ":1", "2:c:1"}));
}

// Each line carries the index of its table in the list, and Eda counts across both tables: KaiinNo
// 5 gets 1, the name line in GijirokuSyuseki gets 2 and KaiinNo 6 gets 3, and the number of lines
// written, 3, is returned.
TEST_F(DetailReplace, TwoTablesShareOneCounter)
{
    const QList<DetailLine> lines = {
        {0, {{"KaiinNo", Value(5)}}}, {1, {{"Namae", Value::text("外部")}}}, {0, {{"KaiinNo", Value(6)}}}};
    EXPECT_EQ(ReplaceDetailLines(tdb.db(), {"GijirokuKaiin", "GijirokuSyuseki"}, 9, lines), 3);
    EXPECT_EQ(tdb.db().scalar("SELECT group_concat(Eda) FROM (SELECT Eda FROM GijirokuKaiin WHERE Code = 9 ORDER BY Eda)")
                  .toString(),
              "1,3");
    EXPECT_EQ(tdb.db().scalar("SELECT Eda FROM GijirokuSyuseki WHERE Code = 9").toInt(), 2);
}

TEST_F(DetailReplace, PreviousAndNextSkipDeletedRecords)
{
    // Codes 1 to 6 without 4: codes 2 and 5 are deleted, and code 3 has a null DelFlag, which the
    // checks below count as live.
    for (auto [code, del] : {std::pair{1, 0}, {2, 1}, {3, -1}, {5, 1}, {6, 0}})
        exec(QStringLiteral("INSERT INTO Gijiroku (Code, DelFlag) VALUES (?, ?)"),
             {Value(code), del < 0 ? Value() : Value(del)});
    EXPECT_EQ(PreviousLiveMinutes(6), 3);
    EXPECT_EQ(PreviousLiveMinutes(3), 1);
    EXPECT_EQ(PreviousLiveMinutes(1), std::nullopt);
    EXPECT_EQ(NextLiveMinutes(0), 1);
    // From 3 the next live record is 6, because 4 does not exist and 5 is deleted.
    EXPECT_EQ(NextLiveMinutes(3), 6);
    EXPECT_EQ(NextLiveMinutes(6), std::nullopt);
    EXPECT_TRUE(IsLiveMinutes(3));
    EXPECT_FALSE(IsLiveMinutes(2));
}
