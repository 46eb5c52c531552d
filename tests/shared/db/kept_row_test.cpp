// A stored row read and added back as it was: each value keeps its storage
// class and its bytes, whatever its column declares, and the columns a save
// sets itself replace the read ones.

#include "support/testdb.h"

#include "shared/db/database.h"
#include "shared/db/kept_row.h"

#include <gtest/gtest.h>

using namespace kr;
using kr::test::TempDb;

TEST(KeptRow, EveryValueIsAddedBackInItsStorageClass)
{
    TempDb t;
    Database &db = t.db();
    // Every declared type here gives the column an affinity that could turn a stored value into
    // another storage class on insert, which is what the cases test against.
    db.execScript(QStringLiteral("CREATE TABLE L (Code LONG, Eda SHORT, Namae TEXT(20) COLLATE NOCASE, Hizuke DATETIME,"
                                 " Gaku CURRENCY, Kubun SHORT);"));
    struct Case {
        const char *what;
        const char *values;   // Namae, Hizuke, Gaku, Kubun
    };
    const Case cases[] = {
        {"blanks around a text, half- and full-width", "' 前後　', '2024-05-01', 100, 1"},
        {"an empty text and Nulls", "'', NULL, NULL, NULL"},
        {"a date with its time, a real amount", "'x', '2024-05-01 00:00:00', 1000.0, 2"},
        {"a text that is no date, a fraction", "'y', '2023-02-30', 12.5, 0"},
        {"a number too big for its column, a text in a number column", "'z', 20240501, 'abc', 70000"},
    };
    // typeof and quote together give each value's storage class and bytes, so the integer 100 and
    // the text '100' yield different strings.
    const QString shape =
        QStringLiteral("SELECT typeof(Namae) || quote(Namae) || typeof(Hizuke) || quote(Hizuke) || typeof(Gaku)"
                       " || quote(Gaku) || typeof(Kubun) || quote(Kubun) FROM L WHERE Code = ?");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty table, so Code = 1 and Code = 2 each match one row.
        db.exec(QStringLiteral("DELETE FROM L"));
        db.exec(QStringLiteral("INSERT INTO L VALUES (1, 1, %1)").arg(QString::fromUtf8(c.values)));
        KeptRow row;
        {
            Statement st(db, QStringLiteral("SELECT * FROM L WHERE Code = 1"));
            ASSERT_TRUE(st.next());
            // The names to leave out differ in case from the declared Code and Eda.
            row = ReadKeptRow(st, {QStringLiteral("code"), QStringLiteral("EDA")});
        }
        // Six columns minus the two named leave four.
        ASSERT_EQ(row.columns.size(), 4) << "the named columns are left out, whatever their case";
        InsertKeptRow(db, QStringLiteral("L"), {{QStringLiteral("Code"), Value(2)}, {QStringLiteral("Eda"), Value(7)}}, row);
        EXPECT_EQ(db.scalar(shape, {Value(2)}).toString(), db.scalar(shape, {Value(1)}).toString());
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT Eda FROM L WHERE Code = 2")).toInt(), 7);
    }
    // A column the save sets is set, not the read one.
    KeptRow row;
    {
        Statement st(db, QStringLiteral("SELECT * FROM L WHERE Code = 1"));
        ASSERT_TRUE(st.next());
        row = ReadKeptRow(st, {QStringLiteral("Code")});
    }
    // The row kept Eda 1, Namae 'z' and Kubun 70000 from the last case; the save's Kubun 2
    // replaces 70000, giving "2/1/z".
    InsertKeptRow(db, QStringLiteral("L"), {{QStringLiteral("Code"), Value(3)}, {QStringLiteral("Kubun"), Value(2)}}, row);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Kubun || '/' || Eda || '/' || Namae FROM L WHERE Code = 3")).toString(),
              QStringLiteral("2/1/z"));
}
