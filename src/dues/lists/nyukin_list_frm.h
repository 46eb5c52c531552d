#pragma once
// The yearly payment status screen (年間入金状況): the twelve months of one
// fiscal year of every registration on the dues roster, association or
// federation dues, with branch subtotals and a grand total, and its printed
// list. The grid shows the last display until the next one or a clear; the
// report prints that display with its own year, branch and kind.

#include "shared/ui/edge_distances.h"
#include "shared/ui/form.h"

#include <QDate>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kr {

class NyukinList_frm : public Form {
    Q_OBJECT
public:
    NyukinList_frm();
    void init() override;

    void ClearScreen();
    void ShowStatusList();       // 表示
    void PrintStatusReport();    // 一覧表
    void PrintOutHead(int page);
    void ClrDetail();

    QLabel *Title, *sNamae, *message;
    ControlArray<QLineEdit> ebox;       // 0 year, 1 member number
    ControlArray<QComboBox> cbox;       // 0 branch
    ControlArray<QPushButton> F6;
    ControlArray<QPushButton> Command;  // 0 close, 1 clear, 2 print, 10 display
    QRadioButton *Kaihi, *Renmei;
    FlexGrid *List;

    QDate openDate;                     // the day init ran; printed on every page

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void SetStatusListHeader();
    void FillBranchCombo();
    void BeginSearch();
    void EndSearch();
    void memberSearch();
    void showMemberName();

    // What the grid shows: the headings its report prints.
    struct Shown {
        QString year, branch, kind;
        QString member;   // the member number listed, as the box writes it; empty for every member
    } shown_;
    EdgeDistances edges_;
    QList<QWidget *> bottomRow() const;
};

} // namespace kr
