#include "dues_screen_common.h"

#include "codes/code_common.h"

#include "shared/ui/dialogs.h"
#include "shared/ui/interaction.h"


namespace kr::dues {

QString BusyNotice()
{
    return QStringLiteral("他の端末が使用中のため保存できませんでした。");
}

bool SaveWithNotice(const std::function<void()> &save)
{
    try {
        save();
        return true;
    } catch (const DbError &e) {
        if (e.isLock()) {
            AlertBox(BusyNotice());
            return false;
        }
        if (e.isDuplicate()) {
            AlertBox(QStringLiteral("既に存在します。"));
            return false;
        }
        // Any other refusal of the engine: nothing was stored, and the
        // notice says what failed instead of ending the program.
        AlertBox(QStringLiteral("保存できませんでした。") + e.description());
        return false;
    }
}

bool AskDelete(const QString &codeText)
{
    return ui::MsgBox(QStringLiteral("コード : ") + codeText + QStringLiteral("を削除してよろしいですか？"),
                      ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除"))
        == ui::MsgOk;
}

} // namespace kr::dues
