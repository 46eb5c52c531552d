#pragma once
// The deposit entry screens: the office adds one grid row per sum a member
// hands in ahead of dues (F9), types its date and amount, and stores the
// marked rows (F5); the listing (F10) shows the open deposits of a member,
// a branch and a period, which can be changed and stored again or deleted
// (F4). One implementation serves both screens; a DepositVariant holds what
// differs:
//   Azukari_frm        association dues deposits (KaihiAzukari)
//   RenmeiAzukari_frm  federation dues deposits (Azukari): the member needs a
//                      federation registration, typed text is narrowed, the
//                      editor keeps only a valid date, a marked row gets the
//                      monthly federation rate, and the totals count stored
//                      rows too.

#include "dues/deposits/queries/deposits.h"
#include "dues/payments/member_lookup.h"
#include "dues/payments/ticked_rows.h"

#include "shared/ui/entry_cycle.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <QDate>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

struct DepositVariant {
    dues::DepositKind kind = dues::DepositKind::Association;
    QString caption;          // window caption
    QString title;            // heading
    bool federation = false;  // the federation screen's differences
};

class AzukariForm : public Form {
    Q_OBJECT
public:
    void init() override;

    // The procedures behind the keys, public for the tests.
    void ClearAzukari();        // F1
    void AzukariAdd();          // F9
    void CheckAllAzukari();     // F2
    void UncheckAllAzukari();   // F3
    void DeleteAzukari();       // F4
    void SaveAzukari();         // F5
    void AzukariDisp();         // F10
    void ClickCell(int row, int col);

    const DepositVariant &variant() const { return variant_; }
    void setOpenDate(QDate d) { openDate_ = d; }

    QLabel *Title;
    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> F6;
    ControlArray<QComboBox> cbox;
    ControlArray<QPushButton> Command;
    QLabel *sNamae, *sNinsuu, *sGokei, *message;
    FlexGrid *List;
    QLineEdit *tBox;

protected:
    explicit AzukariForm(DepositVariant variant);
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void AzukariListHead();
    void AzukariTotal();
    bool memberLookup();
    void showMember(qint32 kaiinNo);
    void markRow(int row);
    QString depositDateText() const;

    DepositVariant variant_;
    QDate openDate_;
    CellEditor cells_;       // tBox over 預り日 and 預金額
    dues::TickedRows ticks_;
    dues::MemberBranch member_;
    // The member and the period of the deposits listed.
    ListedBoxes listedMember_, listedPeriod_;
};

class Azukari_frm : public AzukariForm {
    Q_OBJECT
public:
    Azukari_frm();
};

class RenmeiAzukari_frm : public AzukariForm {
    Q_OBJECT
public:
    RenmeiAzukari_frm();
};

} // namespace kr
