#pragma once
// The dues roster screen: a member of the register put on the dues roster
// of a branch, with the dues mailing address, the 永年 exemption, federation
// membership, the entry and leave dates and a move from another branch.
// Its dialogs: the roster pick (several live registrations), the two
// calendar windows (明細表示) and the list of members missing from the roster.

#include "dues/register/kaiin_kaihi_meisai_frm.h"

#include "shared/db/value.h"
#include "shared/ui/fields.h"
#include "shared/ui/form.h"

#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

class KaiinKaihi_frm : public Form {
    Q_OBJECT
public:
    KaiinKaihi_frm();

    // Fills the branch lists and clears.
    void init() override;

    // Clears to the next free member number (closes the calendar windows).
    void ClrScreen();
    // Looks up the member typed in ebox(0) and shows the registration.
    // Returns false when the number is not a member (the screen is cleared
    // with the typed number) or the member's registrations are all deleted.
    bool DispKaiin();
    // 保存(F8): true when the registration was stored. Into the registration
    // shown only the boxes the user changed are written; one whose column
    // another workstation changed since it was shown is refused
    // (RefusedInput naming its caption), nothing written.
    bool SaveKaiinKaihi();
    // 明細表示(F10): the calendar windows of the registration of the member
    // the box names, looked up as Enter does when he is not the one shown.
    // Open, they follow every move of the screen to another registration.
    void ShowMeisai();
    // 削除(F2) of the registration shown, after the question. False when
    // refused before it (the box names no member shown).
    bool DeleteKaiinKaihi();
    // 保存 beside the change date.
    void ApplySibuHenkou();

    // Screen state.
    int32_t CurKaiinNo = 0;
    bool NotFound = true;
    bool NewEntry = true;
    int16_t RowSibuCode = 0;
    QString SendYubin, SendAddr1, SendAddr2, SendAddr3, SendTel, SendFax;

    QLabel *Title;
    QLabel *message;
    ControlArray<QLineEdit> ebox;        // 0 member number, 1-3 change date, 4 〒, 5-7 address,
                                         // 8 tel, 9 fax, 10-12 federation entry, 13-15 entry,
                                         // 16-18 leave, 19-21 federation leave
    ControlArray<QComboBox> cbox;        // 0 branch
    ControlArray<QComboBox> chbox;       // 0 old branch
    ControlArray<QPushButton> Command;   // 0 back, 1 clear, 2 delete, 3 save, 4 details
    ControlArray<QPushButton> F6;        // 0 member search, 1 postal search
    QCheckBox *chkEinen;
    QCheckBox *chkRenmei;
    QLabel *sKana, *sNamae, *sNyukaiNen, *sNyukaiTuki, *sNyukaiHi, *sHaigyouNen, *sHaigyouTuki, *sHaigyouHi, *sJoho;
    QPushButton *cmdLeft, *cmdRight, *cmdMitoroku, *cmdSibuHenkou, *cmdTorikesi, *cmdOldSave;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void DispHaigyou(int32_t kaiinNo);
    void DispKaiinKaihi(int32_t kaiinNo);
    void newRegistrationDefaults(bool chosenBranch);
    void browse(bool next);
    void memberSearch();
    void postalSearch();
    void postalFill();
    void openMissingList();
    void enterMemberNumber();
    void closeDetailWindows();
    // The registration the screen stands on, read from the roster; nothing
    // for a new one or none.
    std::optional<CalendarDetailForm::Registration> registrationShown() const;
    // What the calendar windows stand on: the registration shown, and the
    // member box's text where it names another member than the one shown.
    CalendarDetailForm::ScreenStand standing() const;
    void initDetailWindow(CalendarDetailForm &window);
    void followRegistration();
    void placeBeside(QWidget &window, bool left);
    void nextField(QWidget *from);
    void prevField(QWidget *from);
    void goTo(QLineEdit *box);
    // Whether the number box names the member shown, whose entries a save
    // writes and whose registration a deletion marks; otherwise says why (no
    // number, or not the one shown, to be shown with Enter first before the
    // command `verb` names) with the focus on the box.
    bool namesMemberShown(const QString &verb);
    void setDateBoxes(int first, const Value &date);
    void setAddressLines(const QString &ken, const QString &kuSiGun, const QString &machi, bool bySearch);

    QList<QWidget *> fieldOrder_;
    QList<QWidget *> cycle_;

    // A column of the registration, the boxes that show it and the caption
    // that names them.
    struct ShownColumn {
        QString column;
        QList<QWidget *> boxes;
        QString caption;
    };
    QList<ShownColumn> shownColumns() const;
    // The registration read from the roster and the boxes as they showed it:
    // a save into that row writes what the user changed since, never over a
    // change made elsewhere meanwhile.
    ShownRecord shown_;
};

} // namespace kr
