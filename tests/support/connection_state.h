#pragma once
// What a connection holds besides the stored rows: the files attached to it,
// an open transaction, its work tables with their row counts and its page
// cache settings. A refused or failed action must leave
// all of it as it found it, or the next action meets its leftovers.

#include "shared/db/database.h"

#include <sqlite3.h>

#include <QStringList>

namespace kr::test {

inline QString ConnectionState(Database &db)
{
    QStringList out;
    {
        QStringList files;
        Statement st(db, QStringLiteral("SELECT name FROM pragma_database_list ORDER BY seq"));
        while (st.next())
            files << st.value(0).toString();
        out << QStringLiteral("attached: ") + files.join(QLatin1Char(','));
    }
    out << QStringLiteral("in a transaction: %1").arg(db.inTransaction() || !sqlite3_get_autocommit(db.handle()));
    {
        QStringList work;
        Statement st(db, QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'table' ORDER BY name"));
        while (st.next())
            work << st.value(0).toString();
        for (QString &t : work)
            t += QLatin1Char('=') + db.scalar(QStringLiteral("SELECT count(*) FROM temp.%1").arg(QuoteIdentifier(t))).toString();
        out << QStringLiteral("work tables: ") + work.join(QLatin1Char(','));
    }
    for (const char *p : {"cache_size", "cache_spill"})
        out << QString::fromLatin1(p) + QStringLiteral(": ") + db.scalar(QStringLiteral("PRAGMA main.%1").arg(QLatin1String(p))).toString();
    return out.join(QLatin1Char('\n'));
}

} // namespace kr::test
