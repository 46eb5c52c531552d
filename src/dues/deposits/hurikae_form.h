#pragma once
// The transfer screens: the office lists a member's open deposits beside the
// member's due months (F10), "←" marks the months the checked deposits pay,
// "→" takes months marked "×" out, and 振替(F4) writes one payment per "○"
// month in the branch of the calendar row it came from, marks the month
// paid and closes or reduces each deposit drawn on, all in one transaction.
// One implementation serves the three screens; a TransferVariant holds what
// differs:
//   NewHurikae_frm     association dues deposits (KaihiAzukari -> Nyukin)
//   RenmeiHurikae_frm  federation deposits (Azukari -> Renmei): federation
//                      registrations only, typed text narrowed, the day box
//                      tested, deposits come up checked, a month click
//                      toggles "○" and empty
//   Hurikae_frm        the older federation screen: no branch combo, every
//                      member's deposits when the member box is empty, the
//                      April month of each year only, no 預金残 column, "→"
//                      empties "×" marks

#include "dues/deposits/queries/hurikae.h"
#include "dues/payments/member_lookup.h"

#include "shared/ui/entry_cycle.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <QDate>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

struct TransferVariant {
    dues::DepositKind kind = dues::DepositKind::Association;
    QString caption, title, rateHeader;
    bool federation = false;   // RenmeiHurikae_frm's differences
    bool older = false;        // Hurikae_frm's differences
};

class HurikaeForm : public Form {
    Q_OBJECT
public:
    void init() override;

    // The procedures behind the keys and buttons, public for the tests.
    void HurikaeClr();      // F1
    void HurikaeDisp();     // F10
    void Transfer();        // 振替(F4)
    void AllocateClick();   // "←"
    void ExcludeClick();    // "→"
    void GokeiDisp();
    void ClickDeposit(int row);
    void ClickMonth(int row, int col);

    const TransferVariant &variant() const { return variant_; }
    void setOpenDate(QDate d) { openDate_ = d; }

    QLabel *Title;
    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> F6;
    ControlArray<QComboBox> cbox;
    ControlArray<QPushButton> Command;
    QPushButton *cmdIns, *cmdDel;
    QLabel *sNamae, *sNinsuu, *sGokei, *message;
    FlexGrid *List, *listAzukari;
    QLineEdit *tBox;

protected:
    explicit HurikaeForm(TransferVariant variant);
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void AzukariHead();
    void ListHead();
    bool memberLookup();
    void showMember(qint32 kaiinNo);
    std::vector<dues::TransferDeposit> depositRows() const;
    std::vector<dues::TransferMonth> monthRows() const;
    void showRests();
    QString transferDateText() const;

    TransferVariant variant_;
    QDate openDate_;
    QLabel *sibuCaption_ = nullptr;
    CellEditor cells_;   // tBox over the month, date and amount of a due month
    // The member and the deposit months of the rows listed.
    ListedBoxes listedMember_, listedPeriod_;
    dues::MemberBranch member_;
    // Layout reference taken at the first activation.
    bool layoutTaken_ = false;
    double listShare_ = 0, azukariShare_ = 0;
    int gridHeightDiff_ = 0, gap_ = 0, bottomDistance_ = 0;
    QList<QWidget *> bottomRow_;
};

class NewHurikae_frm : public HurikaeForm {
    Q_OBJECT
public:
    NewHurikae_frm();
};

class RenmeiHurikae_frm : public HurikaeForm {
    Q_OBJECT
public:
    RenmeiHurikae_frm();
};

class Hurikae_frm : public HurikaeForm {
    Q_OBJECT
public:
    Hurikae_frm();
};

} // namespace kr
