// Declared fields: what a box shows of a column and what it stores, through
// one list of bindings; values that cannot be stored are refused whole.

#include "shared/db/database.h"
#include "support/qstring.h"
#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/fields.h"
#include "shared/ui/typing_limit.h"
#include "support/testdb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kr;

namespace {

class FieldsTest : public test::DbTest {
protected:
    void SetUp() override
    {
        exec(QStringLiteral("CREATE TABLE Kinds (Id LONG PRIMARY KEY, Name TEXT(4), Num SHORT, Big LONG, "
                            "Amt CURRENCY, Rate DOUBLE, Day DATETIME, Flag BIT)"));
        exec(QStringLiteral("INSERT INTO Kinds (Id, Name, Num) VALUES (1, 'old', 7)"));
    }
    Recordset row() { return Recordset(tdb.db(), QStringLiteral("SELECT * FROM Kinds WHERE Id = 1")); }
    // Writes the bindings into the row; the refusal, if any.
    std::optional<FieldRefusal> save(const FieldBindings &fields)
    {
        Recordset rs = row();
        rs.edit();
        auto refused = WriteFields(rs, fields);
        if (refused)
            rs.cancelUpdate();
        else
            rs.update();
        return refused;
    }
    Value stored(const QString &column) { return row()[column]; }
};

} // namespace

TEST_F(FieldsTest, EachKindStoresByTheColumnAndShowsItBack)
{
    struct Case {
        const char *column;
        FieldKind kind;
        const char *typed;
        Value stored;
        const char *shown;
        const char *format = "";
    };
    const Case cases[] = {
        // Texts are trimmed and measured in Shift-JIS bytes; nothing is one blank.
        {"Name", FieldKind::Text, "  山田 ", Value::text(u("山田")), "山田"},
        {"Name", FieldKind::Text, "　 ", Value::text(u(" ")), ""},
        // Numbers take the column's type; an empty box stores 0.
        {"Num", FieldKind::Number, "1,234", Value::integer(1234), "1234"},
        {"Num", FieldKind::Number, "", Value::integer(0), "0"},
        {"Num", FieldKind::Number, "5", Value::integer(5), " 5", "##"},
        {"Big", FieldKind::Number, "70000", Value::lng(70000), "70000"},
        {"Rate", FieldKind::Number, "1.5", Value::dbl(1.5), "1.5"},
        {"Amt", FieldKind::Number, "12.5", Value::currency(Currency::parse(u("12.5")).value()), "12.5"},
        {"Amt", FieldKind::Amount, "5", Value::currency(Currency::fromInt(5)), " 5.00", "#0.00"},
        // Typed as the office types: full-width narrowed, yen and commas in an amount.
        {"Num", FieldKind::Number, "１２３", Value::integer(123), "123"},
        {"Num", FieldKind::Number, " 007 ", Value::integer(7), "7"},
        {"Amt", FieldKind::Amount, "¥1,000", Value::currency(Currency::fromInt(1000)), "1000"},
        {"Amt", FieldKind::Amount, "￥１，０００", Value::currency(Currency::fromInt(1000)), "1000"},
        // A date in one box; a blank box is no date.
        {"Day", FieldKind::Date, "2006/4/1", Value::date(QDate(2006, 4, 1)), "2006/04/01"},
        {"Day", FieldKind::Date, " ", Value::null(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit box;
        box.setText(u(c.typed));
        const FieldBindings fields{{.column = QString::fromLatin1(c.column), .kind = c.kind, .box = &box,
                                    .format = QString::fromLatin1(c.format)}};
        ASSERT_FALSE(save(fields).has_value());
        EXPECT_EQ(stored(fields[0].column), c.stored);
        box.setText(QStringLiteral("x"));
        ShowFields(row(), fields);
        EXPECT_EQ(box.text(), u(c.shown));
    }
    // A text longer than its column is refused naming the box, never stored cut.
    QLineEdit box;
    box.setText(u("山田太郎"));
    const FieldBindings fields{{.column = QStringLiteral("Name"), .kind = FieldKind::Text, .box = &box,
                                .caption = QStringLiteral("名前")}};
    const auto refused = save(fields);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->reason, u("名前は全角2文字（半角4文字）までにして下さい。"));
    EXPECT_EQ(refused->box, &box);
    EXPECT_EQ(BoundColumnBytes(&box), 4);
}

TEST_F(FieldsTest, DateInThreeBoxesCheckAndCombo)
{
    QLineEdit year, month, day;
    QCheckBox flag;
    QComboBox unit;
    FillRoundingUnitCombo(&unit);
    const FieldBindings fields{
        {.column = QStringLiteral("Day"), .kind = FieldKind::Date, .box = &year, .month = &month, .day = &day},
        {.column = QStringLiteral("Flag"), .kind = FieldKind::Check, .box = &flag},
        {.column = QStringLiteral("Num"), .kind = FieldKind::Combo, .box = &unit},
    };
    year.setText(QStringLiteral("2006"));
    month.setText(QStringLiteral("11"));
    day.setText(QStringLiteral("10"));
    flag.setChecked(true);
    unit.setCurrentIndex(2);
    ASSERT_FALSE(save(fields).has_value());
    EXPECT_EQ(stored(QStringLiteral("Day")), Value::date(QDate(2006, 11, 10)));
    EXPECT_EQ(stored(QStringLiteral("Flag")), Value::boolean(true));
    EXPECT_EQ(stored(QStringLiteral("Num")), Value::integer(int16_t(ComboItemData(&unit))));

    ClearFields(fields);
    EXPECT_TRUE(year.text().isEmpty() && month.text().isEmpty() && day.text().isEmpty());
    EXPECT_FALSE(flag.isChecked());
    EXPECT_EQ(unit.currentIndex(), -1);
    ShowFields(row(), fields);
    EXPECT_EQ(QStringList({year.text(), month.text(), day.text()}), QStringList({u("2006"), u("11"), u("10")}));
    EXPECT_TRUE(flag.isChecked());
    EXPECT_EQ(unit.currentIndex(), 2);

    // One blank box of three is no date.
    day.clear();
    ASSERT_FALSE(save(fields).has_value());
    EXPECT_TRUE(stored(QStringLiteral("Day")).isNull());
    ShowFields(row(), fields);
    EXPECT_TRUE(year.text().isEmpty() && month.text().isEmpty() && day.text().isEmpty());
}

TEST_F(FieldsTest, RefusedValuesAreNamedAndNothingIsWritten)
{
    struct Case {
        const char *column;
        FieldKind kind;
        const char *typed;
        const char *reason;
    };
    const Case cases[] = {
        {"Num", FieldKind::Number, "12a", "個数は数値で入力してください。"},
        {"Num", FieldKind::Number, "40000", "個数の値が大きすぎます。"},
        {"Amt", FieldKind::Amount, "12-3", "個数は数値で入力してください。"},
        // Never another number: no letters dropped, no fraction cut, no wrap.
        {"Num", FieldKind::Number, "12x00", "個数は数値で入力してください。"},
        {"Num", FieldKind::Number, "¥1,000", "個数は数値で入力してください。"},
        {"Num", FieldKind::Number, "2.5", "個数は整数で入力してください。"},
        {"Num", FieldKind::Number, "-5", "個数にマイナスの数は入力できません。"},
        {"Big", FieldKind::Number, "12345678901234567890", "個数の値が大きすぎます。"},
        {"Amt", FieldKind::Amount, "2.5", "個数は整数で入力してください。"},
        {"Day", FieldKind::Date, "2006/02/30", "個数は正しい日付ではありません。"},
        {"Day", FieldKind::Date, "日付", "個数は正しい日付ではありません。"},
        // Before the first day the date reader takes: refused by that bound,
        // as the box declared for the field refuses it.
        {"Day", FieldKind::Date, "1940/1/1", "個数は1950/01/01からの日付にして下さい。"},
        {"Day", FieldKind::Date, "1868/9/8", "個数は1950/01/01からの日付にして下さい。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit name, box;
        name.setText(QStringLiteral("new"));
        box.setText(u(c.typed));
        const FieldBindings fields{
            {.column = QStringLiteral("Name"), .kind = FieldKind::Text, .box = &name},
            {.column = QString::fromLatin1(c.column), .kind = c.kind, .box = &box, .caption = u("個数")},
        };
        const auto refused = save(fields);
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->index, 1);
        EXPECT_EQ(refused->box, &box);
        EXPECT_EQ(refused->reason, u(c.reason));
        EXPECT_EQ(stored(QStringLiteral("Name")), Value::text(QStringLiteral("old")));
        EXPECT_EQ(box.text(), u(c.typed));   // the typing stays
    }

    // Three boxes holding no existing day.
    QLineEdit year, month, day;
    year.setText(QStringLiteral("2006"));
    month.setText(QStringLiteral("2"));
    day.setText(QStringLiteral("30"));
    const auto refused = save({{.column = QStringLiteral("Day"), .kind = FieldKind::Date, .box = &year, .month = &month, .day = &day}});
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->reason, u("Dayは正しい日付ではありません。"));   // no caption: the column
}

// A screen's save hands the refusal to the error boundary; the record set is
// left with nothing pending, so no later update can write half a record.
TEST_F(FieldsTest, RefusalForTheBoundaryCancelsThePendingAddNew)
{
    QLineEdit id, num;
    id.setText(QStringLiteral("2"));
    num.setText(QStringLiteral("12a"));
    const FieldBindings fields{
        {.column = QStringLiteral("Id"), .kind = FieldKind::Number, .box = &id},
        {.column = QStringLiteral("Num"), .kind = FieldKind::Number, .box = &num, .caption = u("個数")},
    };
    Recordset rs(tdb.db(), QStringLiteral("SELECT * FROM Kinds WHERE Id = 2"));
    rs.addNew();
    try {
        WriteFieldsOrRefuse(rs, fields);
        ADD_FAILURE() << "not refused";
    } catch (const RefusedInput &e) {
        EXPECT_EQ(e.notice(), u("個数は数値で入力してください。"));
        EXPECT_EQ(e.field(), &num);
    }
    EXPECT_THROW(rs.update(), DbError);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Kinds")).toInt(), 1);

    // Accepted, it writes as WriteFields does.
    num.setText(QStringLiteral("3"));
    rs.addNew();
    WriteFieldsOrRefuse(rs, fields);
    rs.update();
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT Num FROM Kinds WHERE Id = 2")).toInt(), 3);
}

// A box held to its column's size shows a longer text the program gives it
// whole (Qt's own length would keep as many characters as the size);
// leaving it keeps it whole for the save to refuse; Enter's cut shortens it
// to the size in bytes.
TEST(ByteLimit, ABoxShowsALongerTextWholeAndTruncateCutsItToTheColumnsBytes)
{
    QLineEdit box;
    HoldToColumnSize(&box, 6);
    EXPECT_EQ(ColumnByteLimit(&box), 6);
    for (const auto &[shown, cut] : {std::pair{u("あいうえ"), u("あいう")}, std::pair{u("abcdefgh"), u("abcdef")},
                                     std::pair{u("ab漢字cd"), u("ab漢字")}}) {
        box.setText(shown);
        EXPECT_EQ(box.text(), shown) << "shown cut";
        NarrowBoxText(&box);
        EXPECT_EQ(box.text(), shown) << "cut on leaving the box";
        TruncateToMaxBytes(&box);
        EXPECT_EQ(box.text(), cut);
    }

    box.setText(u("abcdef"));
    QSignalSpy changed(&box, &QLineEdit::textChanged);
    TruncateToMaxBytes(&box);
    EXPECT_EQ(box.text(), u("abcdef"));
    EXPECT_EQ(changed.count(), 0);   // an uncut text is not set again
    TruncateToMaxBytes(nullptr);
}
