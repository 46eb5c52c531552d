#include "pass_frm.h"

#include "rules/login.h"
#include "main_menu.h"
#include "program.h"

#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"

#include <QCloseEvent>
#include <QLineEdit>

namespace kr {

Pass_frm::Pass_frm()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setDesign(ui::ProgramTitle(), 6240, 1095);
    message = addLabel(QString(), {1080, 150, 4695, 315});
    ebox = addTextBox({1035, 570, 4755, 285}, 0, {.maxLength = kPasswordBytes, .caption = QStringLiteral("パスワード")});
    ebox->setEchoMode(QLineEdit::Password);
    DeclareStoresNothing(ebox);   // checked, never stored
    // Every typed character shows as "*", whatever the style's own mark.
    ebox->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Image1 = addPicture(MessageDialog::picture(MessageDialog::Picture::Speaker), {345, 360, 480, 480});
    // Enter is the only key of the screen; Tab moves nowhere.
    setFieldMovement(false);
}

bool Pass_frm::load()
{
    // A copy started with Shift and Ctrl held still marks itself as running
    // when it is the first: a later start without the keys then ends.
    const bool bypass = ShiftCtrlHeld();
    if (!AcquireInstanceLock() && !bypass) {
        // Another copy runs and is left undisturbed; the office is told, so a
        // start that shows nothing is never mistaken for a failure.
        ui::MsgBox(QStringLiteral("このプログラムは既に起動しています。"), ui::MsgButtons::Ok, ui::MsgIcon::Information);
        EndProgram(0);
        return false;
    }
    if (!OpenDb()) {
        EndProgram(1);
        return false;
    }
    message->setText(QStringLiteral("パスワードを入力してください。"));
    return true;
}

bool Pass_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers)
{
    if (field == ebox && key == Qt::Key_Return) {
        logIn();
        return true;
    }
    return false;
}

void Pass_frm::logIn()
{
    const QString text = TrimBlanks(ebox->text());
    bool ok = false;
    try {
        ok = IsLogInPassword(text);
    } catch (const DbError &) {
        ok = false;   // no readable password: no log-in
    }
    if (!ok) {
        unload();
        AlertBox(QStringLiteral("パスワードが異なります。"));
        CloseDb();
        EndProgram(0);
        return;
    }
    LoginPassword = text;
    unload();
    main_menu *menu = main_menu::load();
    if (!menu)
        return;   // the start-up work ended the program
    ScaleForm(*menu);
    menu->showMenu();
}

void Pass_frm::unload()
{
    unloading_ = true;
    close();
}

void Pass_frm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    if (!e->isAccepted() || unloading_)
        return;
    // Closed by its close box before a password was given: no log-in record.
    CloseDb();
    EndProgram(0);
}

} // namespace kr
