// Code combos filled from the code tables, and the selection <-> code helpers.

#include "shared/db/database.h"
#include "shared/ui/combo.h"
#include "support/testdb.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace kr;

namespace {

// Each test gets a fresh temporary database with four Sibu rows, one with a NULL name and one with
// a full-width name, and an empty combo box.
class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &d = db.db();
        d.exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '東支部'), (2, '西支部'), (3, NULL), (10, 'Ａ支部')"));
    }
    kr::test::TempDb db;
    QComboBox box;
};

} // namespace

TEST_F(ComboTest, FillFromSqlGivesNamesWithTheirCodes)
{
    // This item is gone after filling, since the count is 4, so FillComboFromSql clears the box
    // first.
    box.addItem(QStringLiteral("古い"));
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), &box);
    ASSERT_EQ(box.count(), 4);
    EXPECT_EQ(box.itemText(0), QStringLiteral("東支部"));
    EXPECT_EQ(box.itemText(2), QString());   // a Null name gives the empty text
    // Filling selects nothing, and ComboItemData reads 0 when nothing is selected.
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(ComboItemData(&box), 0);
    SelectComboByItemData(&box, 10);
    EXPECT_EQ(box.currentText(), QStringLiteral("Ａ支部"));
    EXPECT_EQ(ComboItemData(&box), 10);

    // Values go in bound.
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu WHERE Namae LIKE ? ORDER BY Code DESC"), &box,
                     {QStringLiteral("%支部")});
    // LIKE skips the NULL name, leaving three rows in descending order so that code 10 comes
    // first. The earlier selection does not survive the refill.
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(ComboItemData(&box), 0);
    box.setCurrentIndex(0);
    EXPECT_EQ(ComboItemData(&box), 10);
}

TEST_F(ComboTest, EmptyResultsNullCodesAndErrors)
{
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu WHERE Code > 100"), &box);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(ComboItemData(&box), 0);

    // The NULL code still gives an item, but its data reads as 0.
    FillComboFromSql(QStringLiteral("SELECT NULL AS Code, Namae FROM Sibu WHERE Code = 1"), &box);
    ASSERT_EQ(box.count(), 1);
    box.setCurrentIndex(0);
    EXPECT_EQ(ComboItemData(&box), 0);   // a Null code gives 0

    // A query without Code and Namae raises the engine's error; the box is empty by then.
    box.addItem(QStringLiteral("x"));
    // The item added just before is gone, so the box is cleared before the failing query runs.
    EXPECT_THROW(FillComboFromSql(QStringLiteral("SELECT Code FROM Sibu"), &box), DbError);
    EXPECT_EQ(box.count(), 0);
    EXPECT_THROW(FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM NoSuchTable"), &box), DbError);
}

TEST_F(ComboTest, SelectingAndReadingByCodeAndText)
{
    // The codes are 5, 7, 5, 9, so 5 is shared by two entries.
    box.addItems({QStringLiteral("東"), QStringLiteral("西"), QStringLiteral("南"), QStringLiteral("ABC")});
    for (int i = 0; i < 4; ++i)
        box.setItemData(i, QList<int>{5, 7, 5, 9}[i]);

    struct Case { Value v; int expectIndex; };
    const Case cases[] = {
        {Value(5), 0},                                     // two entries share 5: the first
        {Value::integer(7), 1},
        {Value::text(QStringLiteral(" 9 ")), 3},           // a text that reads as a number
        {Value(7.0), 1},
        {Value::text(QStringLiteral("abc")), -1},
        {Value(), -1},                                     // Null finds nothing
        {Value(8), -1},
    };
    for (const auto &c : cases) {
        // Each case starts from index 2, so an expected -1 shows that a failed search clears the
        // selection.
        box.setCurrentIndex(2);
        SelectComboByItemData(&box, c.v);
        EXPECT_EQ(box.currentIndex(), c.expectIndex) << c.v.toString().toStdString();
    }
    EXPECT_EQ(ItemDataOfText(&box, QStringLiteral("西")), 7);
    // Text lookup is an exact match and returns -1 when nothing matches.
    EXPECT_EQ(ItemDataOfText(&box, QStringLiteral("ＡＢＣ")), -1);   // full width differs
    EXPECT_EQ(ItemDataOfText(&box, QStringLiteral("abc")), -1);      // case differs
    EXPECT_EQ(TextOfItemData(&box, 9).toString(), QStringLiteral("ABC"));
    EXPECT_EQ(TextOfItemData(&box, Value::text(QStringLiteral("7"))).toString(), QStringLiteral("西"));
    // An unknown code gives an empty text Value rather than Null.
    const Value none = TextOfItemData(&box, 99);
    EXPECT_TRUE(none.isText());
    EXPECT_EQ(none.toString(), QString());

    QComboBox empty;
    EXPECT_EQ(ItemDataOfText(&empty, QStringLiteral("東")), -1);
    // On a box with no items, TextOfItemData gives a Value that reads as empty.
    EXPECT_TRUE(TextOfItemData(&empty, 5).isEmpty());
    EXPECT_EQ(empty.currentIndex(), -1);
    SelectComboByItemData(&empty, 5);
    EXPECT_EQ(empty.currentIndex(), -1);
    ComboClear(&empty);
    EXPECT_EQ(empty.count(), 0);
}

TEST_F(ComboTest, FixedLists)
{
    // FillSexCombo selects its first entry, 男 with data 1.
    FillSexCombo(&box);
    EXPECT_EQ(box.currentText(), QStringLiteral("男"));
    EXPECT_EQ(ComboItemData(&box), 1);
    box.setCurrentIndex(1);
    EXPECT_EQ(ComboItemData(&box), 2);

    struct Case { void (*fill)(QComboBox *); QStringList texts; };
    // Each fixed list holds its texts in order with data 1 to n and selects the first entry, which
    // also shows that each fill replaces the previous list.
    const Case cases[] = {
        {FillClosingUnitCombo, {QStringLiteral("締日毎"), QStringLiteral("納品書毎"), QStringLiteral("明細行毎")}},
        {FillRoundingUnitCombo, {QStringLiteral("円未満"), QStringLiteral("10円未満"), QStringLiteral("百円未満"), QStringLiteral("千円未満")}},
        {FillRoundingModeCombo, {QStringLiteral("切り捨て"), QStringLiteral("四捨五入"), QStringLiteral("切り上げ")}},
    };
    for (const auto &c : cases) {
        c.fill(&box);
        ASSERT_EQ(box.count(), c.texts.size());
        for (int i = 0; i < box.count(); ++i) {
            EXPECT_EQ(box.itemText(i), c.texts[i]);
            EXPECT_EQ(box.itemData(i).toInt(), i + 1);
        }
        EXPECT_EQ(box.currentIndex(), 0);
    }
}
