// Statements kept by the connection are used again, also while the same text
// is being stepped further out, and follow a table that changed.

#include "support/testdb.h"

#include "shared/db/database.h"

#include <gtest/gtest.h>

using namespace kr;
using kr::test::TempDb;

namespace {

TEST(StatementCache, SameTextNestedAndAfterATableChanged)
{
    TempDb t;
    Database &db = t.db();
    db.execScript(QStringLiteral("CREATE TABLE S (A LONG, B TEXT(10)); INSERT INTO S VALUES (1, 'x'), (2, 'y');"));
    const QString sql = QStringLiteral("SELECT * FROM S WHERE A >= ? ORDER BY A");

    // The same text stepped inside itself: each has its own place.
    QStringList pairs;
    Statement outer(db, sql, {1});
    while (outer.next()) {
        Statement inner(db, sql, {outer.value(0).toInt()});
        while (inner.next())
            pairs << outer.value(1).toString() + inner.value(1).toString();
    }
    EXPECT_EQ(pairs.join(QLatin1Char(',')), QStringLiteral("xx,xy,yy"));

    // Bindings of an earlier use do not linger.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM S WHERE A >= ?"), {2}).toInt(), 1);
    EXPECT_THROW(db.scalar(QStringLiteral("SELECT count(*) FROM S WHERE A >= ?")), DbError);

    // A column added, by this connection and by another: the kept statement
    // shows it with its declared type.
    db.exec(QStringLiteral("ALTER TABLE S ADD COLUMN Hi DATETIME"));
    db.exec(QStringLiteral("UPDATE S SET Hi = '2006-04-01'"));
    {
        Statement st(db, sql, {1});
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.columnCount(), 3);
        EXPECT_TRUE(st.value(QStringLiteral("Hi")).isDate());
    }
    t.openAnother()->exec(QStringLiteral("ALTER TABLE S ADD COLUMN Gaku CURRENCY DEFAULT 5"));
    Statement st(db, sql, {1});
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.columnCount(), 4);
    EXPECT_EQ(st.columnType(3).type, ftype::Currency);
    EXPECT_EQ(st.value(QStringLiteral("Gaku")).type(), Value::Type::Currency);
}

} // namespace
