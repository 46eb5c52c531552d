#pragma once
// The refund screen: lists payments (association or federation dues) or
// deposits (for either) of a member, a branch, a district and a period of
// payment dates; the office marks rows "返金" to refund them or "消" to cancel
// a refund, and posts the marks with the button 返金(F4). A refunded
// payment's month becomes not due in the dues calendar, a cancelled refund
// marks it paid again; deposits change only their refund date.

#include "dues/deposits/queries/refunds.h"
#include "dues/payments/member_lookup.h"

#include "shared/db/value.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <QDate>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kr {

class Henkin_frm : public Form {
    Q_OBJECT
public:
    Henkin_frm();
    void init() override;

    // The procedures behind the keys, public for the tests.
    void HenkinClr();      // F1
    void HenkinDisp();     // F10
    void HenkinUpdate();   // the button 返金(F4)
    void GokeiDisp();
    void ClickCell(int row, int col);

    void setOpenDate(QDate d) { openDate_ = d; }
    int64_t Ninsuu() const { return ninsuu_; }
    Currency Gokei() const { return gokei_; }

    QLabel *Title;
    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> F6;
    ControlArray<QComboBox> cbox;      // 0 branch, 1 district
    ControlArray<QPushButton> Command;
    QRadioButton *Kaihi, *Renmei, *Azukari, *RenmeiAzukari;
    QLabel *sNamae, *sNinsuu, *sGokei, *message;
    FlexGrid *List;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    dues::RefundSource source() const;
    void writeHeading(bool deposits);
    bool memberLookup();
    void showMember(qint32 kaiinNo);
    QString refundDateText() const;

    QDate openDate_;
    int64_t ninsuu_ = 0;   // rows marked "返金"
    Currency gokei_;       // their amounts
    // The member and the period of the rows listed.
    ListedBoxes listedMember_, listedPeriod_;
    dues::MemberBranch member_;
};

} // namespace kr
