#pragma once
// The payment entry screens: the office lists the months a member, a branch
// or a district still owes (or the payments stored), marks the months paid
// with one payment date and stores one payment row per month, or deletes a
// stored payment. One implementation serves the three screens; what differs
// is a PaymentVariant:
//   Nyukin_frm        association dues (Nyukin, NyukinData, Kaihi.Kaihi)
//   KivoraRenmei_frm  federation dues of federation members (Renmei, RenmeiData, Kaihi.Renmei)
//   NewRenmeiKaihi_frm the earlier federation screen: a period of fiscal
//                     years whose April months are listed, the F10 key also
//                     completing the calendars of every live registration.
//
// Keys: Esc closes, F1 clears, F2/F3 mark and unmark every open row, F4
// deletes the stored payment of the current row, F5 stores; F10 lists and
// the 表示(F10) button first completes the calendars (the earlier screen
// completes on both); Ctrl+P copies the grid.

#include "dues/payments/member_lookup.h"
#include "dues/payments/queries/payments.h"
#include "dues/payments/ticked_rows.h"

#include "shared/db/value.h"
#include "shared/ui/entry_cycle.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

namespace ui {
class ListingProgress;
}

struct PaymentVariant {
    dues::Calendar calendar = dues::Calendar::Association;
    QString title;
    bool federationMembersOnly = false;   // the member lookup takes Renmei 1 registrations only
    bool earlier = false;                 // the earlier federation screen's differences
};

class PaymentEntryForm : public Form {
    Q_OBJECT
public:
    void init() override;

    // The procedures behind the keys, public for the tests.
    void ClearPaymentScreen();
    void DisplayList();         // F10
    void CheckDisplayList();    // 表示(F10): calendars completed first
    void CheckAllRows();        // F2
    void UncheckAllRows();      // F3
    void DeletePaymentRow();    // F4
    void SavePayments();        // F5
    void ClickCell(int row, int col);

    const PaymentVariant &variant() const { return variant_; }
    int64_t runningCount() const { return count_; }
    Currency runningTotal() const { return total_; }
    // The date init takes as today (tests fix it).
    void setOpenDate(QDate d) { openDate_ = d; }

    QLabel *Title;
    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> F6;
    ControlArray<QComboBox> cbox;     // 0 branch, 2 district
    ControlArray<QPushButton> Command;
    QLabel *sNamae, *sNinsuu, *sGokei, *message;
    QCheckBox *chkminyu, *chknyukin;
    FlexGrid *List;
    QLineEdit *tBox;

protected:
    explicit PaymentEntryForm(PaymentVariant variant);
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void WriteGridHeader();
    void ShowTotals();
    bool memberLookup();
    // Shows the member's name beside the box, as Enter shows it.
    QString showMember(qint32 kaiinNo);
    void list(bool complete);
    void readFilter(dues::PaymentFilter &filter);
    void showRows(const std::vector<dues::PaymentRow> &rows, ui::ListingProgress &listing);
    void recountTotals();
    void markRow(int row);
    QString paymentDateText() const;
    Currency amountOf(int row) const;

    PaymentVariant variant_;
    QDate openDate_;
    CellEditor cells_;     // tBox: shows a cell, writes nothing back
    dues::TickedRows ticks_;
    int64_t count_ = 0;    // rows marked "○" or "済"
    Currency total_;
    // What the boxes held for the rows listed: the collection period's four
    // boxes (while due months are listed) and the member number; nothing
    // while the grid lists nothing.
    ListedBoxes listedPeriod_, listedMember_;
    dues::MemberBranch member_;
};

class Nyukin_frm : public PaymentEntryForm {
    Q_OBJECT
public:
    Nyukin_frm();
};

class KivoraRenmei_frm : public PaymentEntryForm {
    Q_OBJECT
public:
    KivoraRenmei_frm();
};

class NewRenmeiKaihi_frm : public PaymentEntryForm {
    Q_OBJECT
public:
    NewRenmeiKaihi_frm();
};

} // namespace kr
