#pragma once
// The branch extraction screen: a branch is chosen, its password proved at
// 表示 (F10), its members listed with their status and counts; F3 writes the
// branch's exchange file and archive (exchange/queries/branch_exchange.h).
// Only the branch whose password was typed correctly at the last 表示, and
// which is still selected, is extracted; an extraction, F1 and a change of
// branch end that proof; another branch also empties the list and counts.

#include "shared/ui/edge_distances.h"
#include "shared/ui/form.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace kr {

class FlexGrid;

class KaiinNukidasi_frm : public Form {
    Q_OBJECT
public:
    KaiinNukidasi_frm();

    void init() override;
    // 表示: asks for the branch password and lists the branch.
    void Action();
    void ClearScreen();
    void SetMeiboGridHead();
    void ShowMeibo();
    // Empties the combo and fills it: a blank entry (item data 0), then
    // Namae with item data Code; nothing when no row.
    void FillCodeCombo(const QString &sql, QComboBox *box);
    void ExportMeibo();
    void ExtractBranch();

    // The password proved at the last 表示 and the branch it belongs to.
    QString SibuPassword;
    int provenBranch() const { return provenCode_; }
    QDate StampDate;

    QLabel *Title = nullptr;
    ControlArray<QLabel> iCaption;
    ControlArray<QComboBox> cbox;
    QCheckBox *chkKaihi = nullptr;
    QCheckBox *chkKaihiAzukari = nullptr;
    QCheckBox *chkRenmei = nullptr;
    QCheckBox *chkRenmeiAzukari = nullptr;
    QLabel *sNinSuu = nullptr;
    QLabel *sHaigyou = nullptr;
    QLabel *sDel = nullptr;
    FlexGrid *ListMeibo = nullptr;
    QLabel *message = nullptr;
    ControlArray<QPushButton> Command;   // 0 Esc, 1 F1, 2 F2, 3 F3, 10 F10

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int provenCode_ = 0;
    EdgeDistances edges_;
    QList<QWidget *> bottomRow() const;

    void endProof();
    // The proof, the rows and the counts of the branch listed go.
    void dropListing();
    void gridClicked();
};

} // namespace kr
