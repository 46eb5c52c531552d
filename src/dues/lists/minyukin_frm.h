#pragma once
// 条件別一覧表 (Minyukin_frm): seven lists by member, branch and collection
// period: association and federation dues arrears, payments, deposits,
// refunds, federation payments and exempt members. 表示(F10) records the list
// shown (ShownList: its kind, its rows and the conditions it ran with); marks,
// re-sorts, the export and every output read that record and its marks, never
// the grid's columns by position or the option selected now.
//
// Keys: Esc closes, F1 clears, F2/F3 envelopes, F4/F5/F6 the three dunning
// letters, F7 the arrears sheet, F9 the export, F10 shows; Ctrl+P copies the
// grid. The envelopes, labels and letters are outputs of their own, installed
// through SetMinyukinOutput; until then their keys give a notice.

#include "dues/lists/queries/condition_lists.h"
#include "dues/lists/rules/minyukin_rules.h"
#include "dues/payments/member_lookup.h"

#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <QDate>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kr {

namespace ui {
class ListingProgress;
}

// The list shown, as recorded at 表示.
struct ShownList {
    bool shown = false;                 // false until a list was shown
    bool stopped = false;               // the last listing was stopped: nothing shown
    dues::ListKind kind = dues::ListKind::Minyu;
    dues::ListConditions conditions;
    // The two arrears lists: their rows in the order shown.
    std::vector<dues::ArrearsRow> arrears;
    // The dues arrears list: the grid rows, member rows and subtotal rows.
    std::vector<dues::DuesGridLine> duesLines;
    dues::ArrearsOrder order = dues::ArrearsOrder::Branch;
    // The five other lists.
    dues::ConditionList other;
    // One mark per grid data row (grid row r is index r - 1); arrears lists only.
    std::vector<bool> marks;
    int64_t memberCount = 0;
    Currency total;
};

class Minyukin_frm;

// Outputs of the screen filled in by the letter and envelope screens' code.
enum class MinyukinOutput { LargeEnvelopes, SmallEnvelopes, ReminderLetters, DemandLetters, DuesDemandLetters, DmLabels };
using MinyukinOutputFn = std::function<void(Minyukin_frm &)>;
void SetMinyukinOutput(MinyukinOutput which, MinyukinOutputFn fn);

class Minyukin_frm : public Form {
    Q_OBJECT
public:
    Minyukin_frm();
    void init() override;

    void ClearScreen();
    void ShowList();                      // 表示(F10)
    void CheckAll(bool on);               // ﾁｪｯｸ, ﾁｪｯｸ消
    void ClickCell(int row, int col);     // a click in the grid
    void ExportList();                    // F9
    void PrintArrearsSheet();             // F7
    void OpenDunningFile();               // 参照
    void FillBranchCombo();

    // What the outputs read.
    const ShownList &shownList() const { return shown_; }
    // The marked arrears rows in the order shown (subtotal rows carry no member).
    std::vector<dues::ArrearsRow> markedArrearsRows() const;
    // The date init takes as today (tests fix it).
    void setOpenDate(QDate d) { openDate_ = d; }

    QLabel *Title;
    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> F6;
    ControlArray<QComboBox> cbox;
    ControlArray<QPushButton> Command;
    QRadioButton *OptMinyu, *OptNyukin, *OptAzukari, *OptHenkin, *OptRenmei, *OptRenmeiMinyu, *OptMenjo;
    QPushButton *cmdChk, *cmdChkDel, *cmdDM, *cmdSansyou;
    QLineEdit *dmNo;
    QLabel *sNamae, *sWeekDay, *sNinsuu, *sGokei, *message;
    QLabel *lNinsuu, *lGokei;
    FlexGrid *List;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    dues::ListKind selectedKind() const;
    void memberLookup();
    void showMember(qint32 kaiinNo);
    void memberSearch();
    void runOutput(MinyukinOutput which);
    // The recorded arrears rows in the recorded order; counted off to the
    // listing that read them, when there is one.
    void showArrears(ui::ListingProgress *listing = nullptr);
    void showOther(ui::ListingProgress &listing);
    void setMark(int row, bool on);
    void endSearch();

    QDate openDate_;
    ShownList shown_;
    // The member and the collection period of the rows listed.
    ListedBoxes listedMember_, listedPeriod_;
    dues::MemberBranch member_;
    bool layoutRecorded_ = false;
    std::vector<std::pair<QWidget *, int>> bottomRow_;
    int gridWidthDiff_ = 0, gridHeightDiff_ = 0, buttonDistance_ = 0, messageDistance_ = 0;
};

} // namespace kr
