#pragma once
// The corporate details of a member in a corporation: the member's numbers
// and name, the representative and two grids of branches and staff. Nothing
// of it is stored: its save says so.

#include "shared/ui/form.h"

class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;

class Hojin_frm : public Form {
    Q_OBJECT
public:
    explicit Hojin_frm(QWidget *parent = nullptr);

    // The member shown: management number, member number and name as the card holds them.
    void init(const QString &kanriNo, const QString &kaiinNo, const QString &namae);

    QLabel *Title = nullptr;
    QLabel *sKanriNo = nullptr, *sKaiinNo = nullptr, *sKaiinNamae = nullptr;
    QLabel *message = nullptr;
    ControlArray<QLineEdit> ebox;        // 0: the representative
    ControlArray<QPushButton> Command;   // 3 save, 0 back
    FlexGrid *List = nullptr;            // branches
    FlexGrid *ListS = nullptr;           // partners and employees

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;

private:
    void onCommand(int index);
};

} // namespace kr
