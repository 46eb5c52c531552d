#pragma once
// Every row of every table, as text: what a refusal must leave as it was.

#include "shared/db/database.h"

#include <QString>
#include <QStringList>

namespace kr::test {

inline QString TableRows(Database &db)
{
    QStringList tables;
    {
        Statement names(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (names.next())
            tables << names.value(0).toString();
    }
    QString rows;
    for (const QString &table : tables) {
        rows += table + u'\n';
        Statement st(db, QStringLiteral("SELECT * FROM %1").arg(QuoteIdentifier(table)));
        while (st.next()) {
            for (int i = 0; i < st.columnCount(); ++i)
                rows += st.value(i).toString() + u'\t';
            rows += u'\n';
        }
    }
    return rows;
}

} // namespace kr::test
