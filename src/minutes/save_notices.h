#pragma once
// What the minutes screens say when a save cannot be made, and how often a
// save tries again while another workstation holds the lock.

#include <QString>

namespace kr::minutes {

inline const QString kBadDataNotice = QStringLiteral("データが異常です。");
inline const QString kBusyNotice = QStringLiteral("他の端末が使用中のため保存できませんでした。");
inline constexpr int kSaveLockAttempts = 3;

} // namespace kr::minutes
