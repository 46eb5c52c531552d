#pragma once
// The officer roster "役員会員設定": the president in the entry area, the
// chains of vice president, department, head and deputy in the grid. New
// chains are built in the entry area row by row; the grid is a working copy,
// edited in place and marked "×" for removal, saved as a whole with F9 and
// listed again with F10.

#include "roster_common.h"

#include <cstdint>

namespace kr {

class YakuinKaiin_frm : public RosterScreen {
    Q_OBJECT
public:
    YakuinKaiin_frm();

    void ClearScreen() override;
    void ShowPresident();
    void ShowList() override;
    void FillRosterGrid();
    void FillRosterGridFor(int32_t vpNo, int32_t headNo);
    // F9: the president and the grid in one transaction, then a clear screen.
    bool SaveList() override;

    void AddVicePresidentRow();
    void SetLastRowHead();
    void SetLastRowDeputy();
    bool IsMemberRegistered(const QString &text) const;
    void ShowDeptEditor();

    // ---- controls as designed: ebox(0) 会長, 1 副会長, 2 部長, 3 次長; cbox(0) 部;
    // F6(0) to F6(3) the lookups beside the boxes
    QLabel *sKaicho, *sFukukaicho, *sBucho, *sJicho;
    QComboBox *Bucbox;   // the department editor over a cell

protected:
    void cellClicked(int row, int col) override;
    QString memberColumnCaption(int col) const override;
    void memberEditorEnter() override;
    void writeComboCell() override;
    bool entryKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;

private:
    minutes::ShownOfficers shown_;   // the president and the posts as shown
    // The president's number in its box as the save takes it (nothing for an
    // empty box); a change to a number no member has, or an emptied box, is
    // refused naming the box. The number shown is taken as it stands.
    std::optional<int32_t> presidentOfBox();
    // Enter in the head's (level 2) or the deputy's (3) box: refused while
    // a box above it holds a number not taken, naming that box.
    void refuseSuperiorsNotTaken(int level);
    void lookup(int i);
    void enterInBox(int i);
    QLabel *nameLabel(int i) const;
};

} // namespace kr
