#pragma once
// Stored texts longer than their columns, as older files and branch data
// hold them.

#include <QChar>
#include <QString>
#include <QStringList>

namespace kr::test {

// Texts one character longer than a column of that many CP932 bytes:
// full-width, then half-width.
inline QStringList OneCharacterPast(int bytes)
{
    return {QString(bytes / 2 + 1, QChar(0x6F22)), QString(bytes + 1, QChar(0xFF76))};
}

} // namespace kr::test
