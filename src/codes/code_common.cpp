#include "code_common.h"

#include "shared/ui/dialogs.h"
#include "shared/ui/interaction.h"

#include <QCoreApplication>

namespace kr::codes {

QString LockedMessage()
{
    return QStringLiteral("他の端末が使用中のため保存できませんでした。");
}

bool RetryAfterLock(int &attempts)
{
    if (++attempts >= kLockAttempts) {
        AlertBox(LockedMessage());
        return false;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

bool AskDelete(const QString &codeText, const QString &nameText)
{
    const QString text = QStringLiteral("コード : ") + codeText + QStringLiteral("\r\n") + nameText
                         + QStringLiteral("\r\n") + QStringLiteral("を削除してよろしいですか？");
    return ui::MsgBox(text, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) == ui::MsgOk;
}

void ShowCodeInUse()
{
    ui::MsgBox(QStringLiteral("このコードは使用されています。"));
}

} // namespace kr::codes
