#include "passset_frm.h"

#include "rules/login.h"
#include "main_menu.h"
#include "program.h"

#include "shared/db/passwords.h"
#include "shared/db/shown_row.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/boundary.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"

#include <QLineEdit>
#include <QPushButton>

namespace kr {

PassSet_frm::PassSet_frm()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setDesign(QStringLiteral("パスワード"), 5640, 2520);
    Title = addLabel(QStringLiteral("パスワード設定"), {1080, 150, 3000, 420}, {.points = 14, .caption = true});
    Image1 = addPicture(MessageDialog::picture(MessageDialog::Picture::StopHand), {300, 690, 480, 480});
    addLabel(QStringLiteral("旧パスワード"), {1080, 735, 1200, 285}, {.caption = true});
    addLabel(QStringLiteral("新パスワード"), {1080, 1185, 1200, 285}, {.caption = true});
    for (int i = 0; i < 2; ++i) {
        auto *box = addTextBox({2340, 690 + 450 * i, 2955, 330}, i, {.maxLength = kPasswordBytes, .ime = Ime::Off});
        box->setEchoMode(QLineEdit::Password);
        DeclareNotANumberBox(box);   // a password is kept as typed
        DeclareStoresNothing(box);   // only its hash is stored
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        ebox.set(i, box);
    }
    Command.set(0, addButton(QStringLiteral("メニューに戻る(Esc)"), {1080, 1860, 2010, 435}, 6));
    Command.set(3, addButton(QStringLiteral("保存(F10)"), {3285, 1860, 2010, 435}, 5));
    // Enter acts only in the old-password box; Tab moves as usual.
    setFieldMovement(false);

    // A changed old password has to be confirmed again.
    connect(ebox(0), &QLineEdit::textEdited, this, [this] { confirmed_ = false; });
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { back(); }},
        {3, Qt::Key_F10, [this] { save(); }},
    });
}

void PassSet_frm::init(int mode)
{
    mode_ = mode;
    confirmed_ = false;
    stored_.clear();
    Recordset rs(db(), QStringLiteral("SELECT * FROM UserOP WHERE Code = ?"),
                 {Value::integer(int16_t(kLoginPasswordRow + mode))});
    if (!rs.eof())
        stored_ = NullToStr(rs[QStringLiteral("contents")]);
    rs.close();
    ebox(0)->setFocus(Qt::OtherFocusReason);
}

bool PassSet_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0) && key == Qt::Key_Return) {
        if (checkOldPassword())
            SelectAllText(ebox(1));
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

// The old password exactly as typed, blanks and letter case included.
bool PassSet_frm::checkOldPassword()
{
    confirmed_ = PasswordMatches(stored_, ebox(0)->text());
    if (!confirmed_) {
        AlertBox(QStringLiteral("パスワードが異なります。"));
        ebox(0)->setFocus(Qt::OtherFocusReason);
    }
    return confirmed_;
}

void PassSet_frm::save()
{
    // Nothing is saved without the old password; a box typed but not yet
    // confirmed with Enter is checked now.
    if (!confirmed_ && !checkOldPassword())
        return;
    const QString password = TrimBlanks(ebox(1)->text());
    if (!password.isEmpty()) {
        // The old password was checked against the password stored when the
        // screen opened: one changed elsewhere since is not replaced unseen.
        const bool changed = InTransaction(db(), [&] {
            Recordset rs(db(), QStringLiteral("SELECT * FROM UserOP WHERE Code = ?"),
                         {Value::integer(int16_t(kLoginPasswordRow + mode_))});
            if (rs.eof())
                return false;
            if (NullToStr(rs[QStringLiteral("contents")]) != stored_)
                throw RefusedInput(ChangedElsewhereNotice(QStringLiteral("旧パスワード")), ebox(0));
            rs.edit();
            rs.setField(QStringLiteral("contents"), Value::text(HashPassword(password)));
            rs.update();
            return true;
        });
        if (changed)
            PasswordChanged(password, mode_ == 2);
    }
    back();
}

void PassSet_frm::back()
{
    close();
    RestoreMainMenu();
}

} // namespace kr
