#pragma once
// Every character that ends a line, as a paste, a drop or an input method
// brings it: a spreadsheet's cell, a mail, a text of another system.

#include <QList>
#include <QString>

namespace kr::test {

struct LineEnd {
    const char *name;   // for a failure's message
    QString text;
};

inline const QList<LineEnd> &LineEnds()
{
    static const QList<LineEnd> breaks = {
        {"LF", QStringLiteral("\n")},
        {"CR", QStringLiteral("\r")},
        {"CR LF", QStringLiteral("\r\n")},
        {"vertical tab", QStringLiteral("\v")},
        {"form feed", QStringLiteral("\f")},
        {"next line", QString(QChar(0x0085))},
        {"line separator", QString(QChar(0x2028))},
        {"paragraph separator", QString(QChar(0x2029))},
    };
    return breaks;
}

} // namespace kr::test
