#pragma once
// What the minutes screens say when a save cannot be made.

#include <QString>

#include <cstdint>

namespace kr::minutes {

inline const QString kBadDataNotice = QStringLiteral("データが異常です。");
inline const QString kBusyNotice = QStringLiteral("他の端末が使用中のため保存できませんでした。");

// Why a save (`verb` 保存) or a deletion (削除) does nothing while the code
// box holds another text (`typed`, not yet taken by Enter) than the code of
// the minutes shown: naming both, and the way on.
inline QString ShownForAnotherNotice(int32_t shown, const QString &typed, const QString &verb)
{
    const QString holds = typed.trimmed().isEmpty() ? QStringLiteral("コードが入力されていません。")
                                                    : QStringLiteral("コードには「%1」が入力されています。").arg(typed);
    return QStringLiteral("表示されているのはコード%1の議事録ですが、%2\n"
                          "%3しませんでした。コードを%1に戻すか、Enterで表示し直して下さい。")
        .arg(QString::number(shown), holds, verb);
}

// The ways on from a member box holding a number no Enter took: Enter, or
// emptying the box (where an empty box lets what was refused go on).
inline QString EnterOrEmptyWay(const QString &caption)
{
    return QStringLiteral("%1でEnterを押して確定するか、%1を空にして下さい。").arg(caption);
}
inline QString EnterWay(const QString &caption)
{
    return QStringLiteral("%1でEnterを押して確定して下さい。").arg(caption);
}
// Where the box showed a stored number, which an empty box would not keep.
inline QString EnterOrBackWay(const QString &caption, const QString &shown)
{
    return QStringLiteral("%1でEnterを押して確定するか、%1を「%2」に戻して下さい。").arg(caption, shown);
}

// Why a roster goes no further while one of its member boxes (`caption`)
// holds a number (`typed`) that no Enter or pick took: no row shows it and
// no save stores it. `notDone` says what was not done ("保存しませんでした。"),
// `way` how to go on.
inline QString NotTakenNotice(const QString &caption, const QString &typed, const QString &notDone, const QString &way)
{
    return QStringLiteral("%1には「%2」が入力されていますが、Enterで確定されていません。\n%3%4")
        .arg(caption, typed, notDone, way);
}

} // namespace kr::minutes
