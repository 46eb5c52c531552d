// A list shown on one workstation and saved later: the other workstation's
// additions, changes and removals are seen, a row shown empty and filled
// elsewhere included.

#include "support/other_workstation.h"
#include "support/testdb.h"

#include "shared/db/database.h"
#include "shared/db/shown_rows.h"

#include <gtest/gtest.h>

using namespace kr;
using kr::test::TempDb;

namespace {

class ShownRowsTest : public ::testing::Test {
protected:
    TempDb t;
    Database &db = t.db();
    std::unique_ptr<Database> other;
    ShownRows shown;

    void SetUp() override
    {
        db.execScript(QStringLiteral(
            "CREATE TABLE L (Code LONG PRIMARY KEY, KaiinNo LONG, Namae TEXT(20) COLLATE NOCASE, Biko MEMO);"));
        seed();
        other = t.openAnother();
        shown.take(db, QStringLiteral("SELECT Code, Namae, Biko FROM L WHERE KaiinNo = ? ORDER BY Code"), {Value(7)});
    }

    void seed()
    {
        db.execScript(QStringLiteral("DELETE FROM L;"
                                     "INSERT INTO L VALUES (1, 7, 'a', NULL);"
                                     "INSERT INTO L VALUES (2, 7, 'b', ' ');"
                                     "INSERT INTO L VALUES (6, 7, 'f', '');"
                                     "INSERT INTO L VALUES (3, 8, 'c', 'x');"));
    }

    std::optional<ShownRows::RowElsewhere> firstOf(std::initializer_list<int> codes)
    {
        QList<ShownRows::Row> keys;
        for (int c : codes)
            keys.append({Value(c)});
        return shown.firstChangedElsewhere(db, keys);
    }
};

TEST_F(ShownRowsTest, TheWholeListIsStillStoredOnlyWhileNothingOfItChanged)
{
    struct Case {
        const char *what;
        const char *before;   // SQL: the value the change starts from, quoted as stored (none: no check)
        const char *start;
        const char *sql;
        bool still;
    };
    // Each case starts from the seed, so that a value is changed from what
    // the case names: a Null row is Null when it is made an empty text.
    const Case cases[] = {
        {"nothing", nullptr, nullptr, "UPDATE L SET Namae = Namae WHERE Code = 1", true},
        {"another member's row", nullptr, nullptr, "UPDATE L SET Namae = 'z' WHERE Code = 3", true},
        {"a value", nullptr, nullptr, "UPDATE L SET Namae = 'B' WHERE Code = 2", false},
        {"a Null filled", "SELECT quote(Biko) FROM L WHERE Code = 1", "NULL", "UPDATE L SET Biko = 'new' WHERE Code = 1",
         false},
        {"a blank filled", "SELECT quote(Biko) FROM L WHERE Code = 2", "' '", "UPDATE L SET Biko = 'new' WHERE Code = 2",
         false},
        {"a value emptied to Null", "SELECT quote(Namae) FROM L WHERE Code = 2", "'b'",
         "UPDATE L SET Namae = NULL WHERE Code = 2", false},
        // A screen shows Null and an empty text alike; the stored rows tell them apart.
        {"a Null made an empty text", "SELECT quote(Biko) FROM L WHERE Code = 1", "NULL",
         "UPDATE L SET Biko = '' WHERE Code = 1", false},
        {"an empty text made Null", "SELECT quote(Biko) FROM L WHERE Code = 6", "''",
         "UPDATE L SET Biko = NULL WHERE Code = 6", false},
        {"a row added", nullptr, nullptr, "INSERT INTO L VALUES (9, 7, 'n', NULL)", false},
        {"a row removed", nullptr, nullptr, "DELETE FROM L WHERE Code = 1", false},
    };
    // The other workstation on a second connection, then as a process of its own.
    std::unique_ptr<kr::test::OtherWorkstation> process;
    for (const bool inAnotherProcess : {false, true}) {
        if (inAnotherProcess)
            process = std::make_unique<kr::test::OtherWorkstation>(t.path());
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inAnotherProcess ? ", by another process" : ""));
            seed();
            if (c.before)
                ASSERT_EQ(db.scalar(QString::fromUtf8(c.before)).toString(), QString::fromUtf8(c.start));
            shown.take(db, QStringLiteral("SELECT Code, Namae, Biko FROM L WHERE KaiinNo = ? ORDER BY Code"), {Value(7)});
            if (process) {
                ASSERT_EQ(process->ask(QStringLiteral("write ") + QString::fromUtf8(c.sql)), QStringLiteral("stored"));
            } else {
                other->exec(QStringLiteral("BEGIN"));
                other->exec(QString::fromUtf8(c.sql));
                // Seen from this workstation while the other's change stands.
                other->exec(QStringLiteral("COMMIT"));
            }
            EXPECT_EQ(shown.stillStored(db), c.still);
        }
    }
}

TEST_F(ShownRowsTest, ARowIsJudgedOnItsOwn)
{
    other->exec(QStringLiteral("UPDATE L SET Biko = 'filled' WHERE Code = 1"));   // shown Null
    other->exec(QStringLiteral("DELETE FROM L WHERE Code = 2"));
    other->exec(QStringLiteral("INSERT INTO L VALUES (4, 7, 'added', NULL)"));

    EXPECT_FALSE(firstOf({}).has_value());
    EXPECT_FALSE(firstOf({4}).has_value()) << "a row not shown is no row of this screen's";
    EXPECT_FALSE(firstOf({3}).has_value()) << "not shown either: another member's";

    const auto changed = firstOf({1});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->what, ShownRows::Elsewhere::Changed);

    const auto deleted = firstOf({2, 1});
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->what, ShownRows::Elsewhere::Deleted);
    EXPECT_EQ(deleted->key, ShownRows::Row{Value(2)});
}

TEST_F(ShownRowsTest, AListNeverShownHasNothingToCompare)
{
    ShownRows none;
    other->exec(QStringLiteral("DELETE FROM L"));
    EXPECT_TRUE(none.stillStored(db));
    EXPECT_FALSE(none.firstChangedElsewhere(db, {{Value(1)}}).has_value());
    ASSERT_TRUE(shown.row({Value(2)}));
    EXPECT_EQ(shown.row({Value(2)})->at(1), Value(QStringLiteral("b")));
    EXPECT_FALSE(shown.row({Value(3)}));
}

TEST_F(ShownRowsTest, ARowTheScreenWroteItselfIsShownAsNowStoredAndNoOtherRowIs)
{
    // Written here: one row changed, one added, one removed.
    db.exec(QStringLiteral("UPDATE L SET Namae = 'a2' WHERE Code = 1"));
    db.exec(QStringLiteral("INSERT INTO L VALUES (5, 7, 'e', NULL)"));
    db.exec(QStringLiteral("DELETE FROM L WHERE Code = 2"));
    // Changed elsewhere meanwhile: stays a change made elsewhere.
    other->exec(QStringLiteral("UPDATE L SET Biko = 'x' WHERE Code = 1"));
    for (int code : {2, 5})
        shown.retakeRow(db, {Value(code)});
    EXPECT_FALSE(shown.row({Value(2)}));
    ASSERT_TRUE(shown.row({Value(5)}));
    EXPECT_EQ(shown.row({Value(5)})->at(1), Value(QStringLiteral("e")));
    EXPECT_FALSE(firstOf({5, 2}).has_value());
    const auto one = firstOf({1});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->what, ShownRows::Elsewhere::Changed);
    shown.retakeRow(db, {Value(1)});
    EXPECT_FALSE(firstOf({1}).has_value());
    EXPECT_EQ(shown.row({Value(1)})->at(2), Value(QStringLiteral("x")));
}

} // namespace
