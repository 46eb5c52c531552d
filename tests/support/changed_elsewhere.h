#pragma once
// The notice of a save refused because another workstation changed the
// field since the screen showed it, as the two-workstation tests expect it
// word for word.

#include <QString>

namespace kr::test {

inline QString ChangedElsewhereText(const char *caption)
{
    return QStringLiteral("「%1」は他の端末で変更されています。表示し直してから入力してください。")
        .arg(QString::fromUtf8(caption));
}

// The same where the row the field shows was deleted elsewhere.
inline QString DeletedElsewhereText(const char *caption)
{
    return QStringLiteral("「%1」は他の端末で削除されています。表示し直してから入力してください。")
        .arg(QString::fromUtf8(caption));
}

} // namespace kr::test
