#pragma once
// The member card: one member at a time, its header above seven tabs, each
// tab with a save of its own; 保存(F10) runs the seven saves in one
// transaction. The boxes ebox(0) to ebox(121) and the lists cbox(0) to
// cbox(3) are declared once in the card's field table (rules/card_fields.h),
// which gives their tab order, length, input mode and Enter work.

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

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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

class Kaiin_frm : public Form {
    Q_OBJECT
public:
    Kaiin_frm();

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
    };
    // The seven saves in the order 保存(F10) runs them.
    SaveResult saveBasic();
    SaveResult saveContact();
    SaveResult saveQualification();
    SaveResult saveSectionsAndPosts();
    SaveResult saveAssistant();
    SaveResult saveDomicile();
    SaveResult saveHistories();

    bool newFlag() const { return NewFlag; }
    int32_t curKaiinNo() const { return CurKaiinNo; }
    std::optional<int32_t> curHojoCode() const { return CurHojoCode; }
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
    members::HistoryGrid &memberHistoryGrid() { return *henkouGrid_; }
    members::HistoryGrid &assistantHistoryGrid() { return *hojoGrid_; }
    // The takeover waiting for the next assistant save: the old code and member.
    std::optional<std::pair<int32_t, int32_t>> pendingTakeover() const { return pendingTakeover_; }

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void focusField(QWidget *field) override;
    void fieldGotFocus(QWidget *field) override;
    void closeEvent(QCloseEvent *e) override;
    void fieldLostFocus(QWidget *field) override;
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;

private:
    bool NewFlag = true;
    int32_t CurKaiinNo = 0;
    std::optional<int32_t> CurHojoCode;
    int NextRowFlag = 0;
    bool followingFocus_ = false;
    // The member whose row the card holds in member mode: a save writes that
    // row only, whatever number is typed over the header meanwhile.
    std::optional<int32_t> heldKaiinNo_;   // a tab brought to the front by the field movement

    std::optional<std::pair<int32_t, int32_t>> pendingTakeover_;
    bool savingAll_ = false;
    std::unique_ptr<members::HistoryGrid> henkouGrid_, hojoGrid_;

    // ---- the entries of the histories shown on the tabs
    struct Entry;
    static const QList<Entry> &memberEntries();
    static const QList<Entry> &assistantEntries();
    void showEntry(const Entry &e, const std::optional<members::HistoryEntry> &h);
    // Writes one entry for the owner; a refusal names the date.
    SaveResult saveEntry(const Entry &e, int32_t owner);
    void showLatestMemberHistory(members::HistoryKind kind, int32_t kaiinNo);
    void showAssistantEntries(int32_t code);
    void proposeValidUntil();
    void recalcValidUntil(QDate change, int32_t code);
    // The stored member shown: nothing when the card holds it, else the refusal.
    std::optional<SaveResult> shownMemberRefusal();
    // The assistant code of the box may be written: the member's own or not stored.
    bool assistantIsOwn(int32_t code);
    std::optional<int16_t> saveGridRow(const members::HistoryGridKind &k, const members::HistoryGridRow &r);
    void deleteGridRow(const members::HistoryGridKind &k, int16_t eda);

    // ---- code lists and officer posts
    void fillMaster(FlexGrid *grid, members::CodeList list);
    void listHead(FlexGrid *grid, const char *heading);
    void showMemberCodes(FlexGrid *mine, FlexGrid *master, members::CodeList list, int32_t kaiinNo);
    void toggleMark(FlexGrid *grid, const QString &mark);
    void takeMarked(FlexGrid *mine, FlexGrid *master, const char *heading);
    void dropMarked(FlexGrid *mine, FlexGrid *master);
    QList<int32_t> codesOf(FlexGrid *mine) const;
    void YakuinHead();
    void YakuinBoxShow();
    void YakuincboxShow();
    void yakuinClick();
    bool yakuinBoxKey(int key);
    bool yakuinComboKey(int key);
    QList<members::OfficerPost> postsOnGrid() const;

    FieldBindings basicFields_, contactFields_, qualificationFields_, domicileFields_, officeFields_;

    void buildLayout();
    void bindFields();
    void onCommand(int index);
    void onTabShown(int tab);
    void enterWork(const members::CardField &f);
    void cutToLength(const members::CardField &f);
    // F6 in the assistant code box: the member's assistants in the name/code
    // dialog; true when one was chosen (its code is then in the box).
    bool searchAssistant();
    void caretToEnd(QWidget *field);
    void moveOn(const members::CardField &f);
    void showTabAndFocus(int tab, QWidget *field);
    void fillAddress(const members::CardField &f);
    void fillDates(int year, const std::optional<QDate> &date);
    std::optional<QDate> dateOfGroup(int year) const;
    members::MemberView view() const;

    // Member type: the option pair and the two boxes follow the rules.
    void applyMemberType(const members::MemberType &t);
    members::MemberType typeOnCard() const;
    void openCorporateDetails();

    // ---- load
    void showMember(const Recordset &rs);
    void showDate(const Recordset &rs, const QString &column, int year);
    int32_t memberNo() const;   // the number box as read
    // The loaders the member load calls, each with the loaded member's number.
    void BikouDisp(int32_t kaiinNo);
    void EtcSikakuDisp(int32_t kaiinNo);
    void BukaiDisp(int32_t kaiinNo);
    void YakuinDisp(int32_t kaiinNo);
    void KaiinHonsekiDisp(int32_t kaiinNo);
    void KaiinHenkouDisp(int32_t kaiinNo);
    void KaiinTorikesiDisp(int32_t kaiinNo);
    void KaiinHaigyouDisp(int32_t kaiinNo);
    void KaiinSyobunDisp(int32_t kaiinNo);
    void KaiinSaihakouDisp(int32_t kaiinNo);

    // ---- saves
    // A tab save of the member row: the checks, the look-up by both numbers
    // and the mode, then the header, the tab's fields and `more`; a refusal
    // writes nothing of the row.
    SaveResult saveMemberRow(const FieldBindings &fields, bool basic,
                             const std::function<std::optional<SaveResult>(Recordset &)> &more);
    // Runs saves in one transaction, with a lock waited out a bounded number
    // of times; notices after the commit or the rollback. True when nothing
    // was refused.
    bool runSaves(const QList<SaveResult (Kaiin_frm::*)()> &saves);
};

} // namespace kr
