#pragma once
// The member card: one member at a time, its header above seven tabs. The
// card is the frame: the header, the tab control, the field movement, the
// loading and stepping of members, delete, the lookups and the ledger sheet,
// and the one protocol every save runs by (the member guard, the transaction,
// the lock retry, the notices). Each tab is a page of its own under card/
// (members::CardPage): it lays out its controls, shows the loaded member,
// empties itself and stores what it holds. 保存(F10) runs the seven pages'
// saves in one transaction, a tab's own save button its page's alone.
//
// The boxes ebox(0) to ebox(121) and the lists cbox(0) to cbox(3) are
// declared once in the card's field table (rules/card_fields.h), which gives
// their tab, tab order, length, input mode and Enter work; they stay in the
// card's arrays, whichever page lays them out, so that the movement runs
// along the table over all tabs.

#include "members/history_grid.h"
#include "members/queries/assistants.h"
#include "members/queries/histories.h"
#include "members/queries/member_lists.h"
#include "members/rules/card_fields.h"
#include "members/queries/member_queries.h"
#include "members/rules/member_rules.h"

#include "shared/ui/fields.h"
#include "shared/ui/form.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kr {

class FlexGrid;
class Recordset;

namespace members {
class CardPage;
class HistoriesPage;
class HojoPage;
} // namespace members

class Kaiin_frm : public Form {
    Q_OBJECT
public:
    Kaiin_frm();
    ~Kaiin_frm() override;

    void init() override;

    // Empties the card into new-member mode.
    void KaiinClear();
    // Loads the member whose number (or, with the number box empty, whose
    // management number) the header holds, in the view of the 削除会員 box.
    void KaiinDisp();
    // Marks the member of the number box deleted after the question.
    void KaiinDel();
    // Checks the header and runs the seven tab saves in one transaction.
    // True when nothing was refused.
    bool KaiinSaveAll();
    // Previous and next member in number order.
    void stepMember(bool next);

    // How one tab save ended.
    enum class SaveOutcome { Nothing, Stored, Refused };
    struct SaveResult {
        SaveOutcome outcome = SaveOutcome::Nothing;
        QString notice;               // the refusal, said after the transaction
        QWidget *box = nullptr;       // where the focus goes back to
        bool memberRowRefused = false;   // the member row itself: later saves write nothing
        QStringList notes;            // further notices, said after the transaction in order

        static SaveResult refused(const QString &notice, QWidget *box, bool memberRow = false)
        {
            return {SaveOutcome::Refused, notice, box, memberRow, {}};
        }
        static SaveResult stored() { return {SaveOutcome::Stored, {}, nullptr, false, {}}; }
    };
    // Which save runs a page: 保存(F10) over all seven, or the tab's own button.
    enum class SaveMode { All, ThisTab };

    bool newFlag() const { return NewFlag; }
    int32_t curKaiinNo() const { return CurKaiinNo; }
    std::optional<int32_t> curHojoCode() const;
    // The text of a box of the array, single- or multi-line.
    QString boxText(int index) const;
    void setBoxText(int index, const QString &text);
    // The entry widget of ebox(index): a line or a multi-line box.
    QWidget *boxWidget(int index) const;

    // ---- controls, named as designed
    QLabel *Title = nullptr;
    QLabel *sInfo = nullptr;
    QLabel *message = nullptr;
    ControlArray<QLineEdit> ebox;          // single-line boxes
    ControlArray<QPlainTextEdit> eboxMemo; // the multi-line boxes 28, 48, 52, 83
    ControlArray<QComboBox> cbox;
    ControlArray<QPushButton> Command;     // 0 back, 1 clear, 2 delete, 3 save, 4 ledger
    ControlArray<QPushButton> F6;
    QTabWidget *SSTab1 = nullptr;
    QCheckBox *delKaiin = nullptr;
    QPushButton *cmdLeft = nullptr, *cmdRight = nullptr;
    QRadioButton *chkkojin = nullptr, *chkhojin = nullptr;
    QCheckBox *chksyain = nullptr, *chksiyonin = nullptr;
    QCheckBox *chkjitaku = nullptr, *chkprt = nullptr, *chkSinki = nullptr, *chkkirikae = nullptr;
    QPushButton *cmdKihonSave = nullptr, *cmdRenrakuSave = nullptr, *cmdSikakuSave = nullptr,
                *cmdBukaiSave = nullptr, *cmdHojoSave = nullptr, *cmdHonsekiSave = nullptr,
                *cmdHTHSave = nullptr, *cmdHojin = nullptr;
    QLabel *sNenrei = nullptr, *sHojonenrei = nullptr, *sSibuNamae = nullptr;
    QLabel *sTorokuNen = nullptr, *sTorokuTuki = nullptr, *sTorokuHi = nullptr;
    QLabel *sHenkouNen = nullptr, *sHaigyouNen = nullptr;
    QLineEdit *eHojo = nullptr;
    // lists of codes and officer posts
    FlexGrid *ListetcSikaku = nullptr, *ListetcSikakuMoto = nullptr, *ListBukai = nullptr, *ListBukaiMoto = nullptr;
    QPushButton *cmdetcSikakuIns = nullptr, *cmdetsSikakuDel = nullptr, *cmdBukaiIns = nullptr, *cmdBukaiDel = nullptr;
    FlexGrid *ListYakuin = nullptr;
    QLineEdit *YakuinBox = nullptr;
    QComboBox *Yakuincbox = nullptr;
    // histories: the Eda labels of the entries shown, the grids and their boxes
    QLabel *sKaiinHenkouNo = nullptr, *sKaiinTorikesiNo = nullptr, *sKaiinHaigyouNo = nullptr,
           *sKaiinSyobunNo = nullptr, *sKaiinSaihakouNo = nullptr;
    QLabel *sKosinNo = nullptr, *sHenkouNo = nullptr, *sHaisiNo = nullptr;
    FlexGrid *ListHenkou = nullptr, *ListHojo = nullptr;
    QLineEdit *tBoxKaiin = nullptr, *tBox = nullptr;
    QLabel *sTitleKaiin = nullptr, *sTitle = nullptr;
    QPushButton *cmdHojoLeft = nullptr, *cmdHojoRight = nullptr, *cmdHojoDel = nullptr;

    // The lookups F6(0) to F6(21).
    void F6_Click(int index);
    // The assistant on the tab, and browsing the member's assistants.
    void HojoDisp();
    void browseAssistant(bool next);
    void HojoDel();
    // The member ledger sheet of the member number box.
    void KaiinDaicho();
    members::HistoryGrid &memberHistoryGrid();
    members::HistoryGrid &assistantHistoryGrid();
    // The takeover waiting for the next assistant save: the old code and member.
    std::optional<std::pair<int32_t, int32_t>> pendingTakeover() const;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void focusField(QWidget *field) override;
    void revealField(QWidget *field) override;
    void fieldGotFocus(QWidget *field) override;
    void closeEvent(QCloseEvent *e) override;
    void fieldLostFocus(QWidget *field) override;
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;

private:
    // The pages reach the member guard below through their base.
    friend class members::CardPage;

    bool NewFlag = true;
    int32_t CurKaiinNo = 0;
    // Set when Enter leaves the last cell of a grid's row, so that the grid's
    // scrolling to the next row opens its editor there instead of closing it.
    int NextRowFlag = 0;
    bool followingFocus_ = false;   // a tab brought to the front by the field movement
    // The member whose row the card holds in member mode: a save writes that
    // row only, whatever number is typed over the header meanwhile.
    std::optional<int32_t> heldKaiinNo_;
    FieldBindings savedFields_;   // of the member row, written by the saves of the running transaction
    // The member's row and every box as the card showed them: a save writes
    // what the user changed since, and never over a change made elsewhere.
    ShownRecord shown_;
    const QList<QWidget *> &watchedBoxes();
    QList<QWidget *> watched_;

    // The seven pages in tab order, which is also the order of their saves.
    std::vector<std::unique_ptr<members::CardPage>> pages_;
    members::HojoPage *hojo_ = nullptr;
    members::HistoriesPage *histories_ = nullptr;
    members::CardPage &pageOf(members::CardTab tab) const;

    void buildLayout();
    void onCommand(int index);
    void onTabShown(int tab);
    // The Enter work of a field: the kinds of the card here, the others by
    // the field's tab; then on to the next field.
    void enterWork(const members::CardField &f);
    void cutToLength(const members::CardField &f);
    void caretToEnd(QWidget *field);
    void moveOn(const members::CardField &f);
    void showTabAndFocus(int tab, QWidget *field);
    members::MemberView view() const;

    // ---- load
    // The number box read; a text that is no member number, or one too
    // large, refused (RefusedInput on the box) as Enter refuses it.
    members::MemberNumber readNumberBox() const;
    // The members Enter looks up, in the view of 削除会員: by the number
    // box, or with it empty by the management number (MembersByKanriNo);
    // nothing with both boxes empty.
    std::optional<QList<int32_t>> membersNamedByHeader() const;
    // The member Enter would show for the header's boxes; nothing where it
    // would show none. A management number of several members is refused
    // (RefusedInput on its box) as Enter refuses it.
    std::optional<int32_t> memberNamedByHeader() const;
    void showMember(const Recordset &rs);
    int32_t memberNo() const;   // the number box as read

    // ---- the member guard and the save protocol
    // A tab save of the member row: the checks, the look-up by both numbers
    // and the mode, then the header, the tab's fields and `more`; a refusal
    // writes nothing of the row.
    SaveResult saveMemberRow(const FieldBindings &fields, bool basic,
                             const std::function<std::optional<SaveResult>(Recordset &)> &more);
    // The stored member shown: nothing when the card holds it, else the refusal.
    std::optional<SaveResult> shownMemberRefusal();
    // In member mode, the refusal of a save given another member number
    // typed over the member shown: that member is shown with Enter first.
    std::optional<SaveResult> typedOverRefusal(int32_t kaiinNo) const;
    // Whether the number is another than that of the member shown (in member mode).
    bool typedOver(int32_t kaiinNo) const;
    // The number box read for a command on the member shown (`verb`):
    // another number typed over his refused with MemberNotShownNotice, a
    // text that is no number with the box's notice.
    members::MemberNumber readShownNumber(const QString &verb) const;
    // The refusal of a save in member mode that does not find the member
    // shown by the two numbers of the header.
    SaveResult memberNotFound(int32_t kaiinNo);
    // Whether the header's management number is one the office typed (a new
    // member's, or one typed over the member shown) rather than his as stored.
    bool kanriTypedOver() const;
    // The management number the member's row is looked up by: his as stored
    // (the row shown) while the box shows it, else as typed, trimmed as a
    // save stores it.
    QString kanriLookedUpBy() const;
    // Runs the pages' saves in one transaction, with a lock waited out a
    // bounded number of times; notices after the commit or the rollback.
    // True when nothing was refused.
    bool runSaves(const QList<members::CardPage *> &pages, SaveMode mode);
};

} // namespace kr
