#pragma once
// What the minutes screens say when a save cannot be made.

#include <QString>

namespace kr::minutes {

inline const QString kBadDataNotice = QStringLiteral("データが異常です。");
inline const QString kBusyNotice = QStringLiteral("他の端末が使用中のため保存できませんでした。");

} // namespace kr::minutes
