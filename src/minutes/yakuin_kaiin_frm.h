#pragma once
// The officer roster "役員会員設定": the president in the entry area, the
// chains of vice president, department, head and deputy in the grid. New
// chains are built in the entry area row by row; the grid is a working copy,
// edited in place and marked "×" for removal, saved as a whole with F9 and
// listed again with F10.

#include "shared/ui/form.h"

#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

class YakuinKaiin_frm : public Form {
    Q_OBJECT
public:
    YakuinKaiin_frm();

    void init() override;

    void ClearScreen();
    void ShowPresident();
    void ShowList();
    void FillRosterGrid();
    void FillRosterGridFor(int32_t vpNo, int32_t headNo);
    // F9: the president and the grid in one transaction, then a clear screen.
    bool SaveList();

    void AddVicePresidentRow();
    void SetLastRowHead();
    void SetLastRowDeputy();
    bool IsMemberRegistered(const QString &text) const;
    void ShowMemberEditor();
    void ShowDeptEditor();

    // ---- controls as designed
    ControlArray<QLineEdit> ebox;        // 0 会長, 1 副会長, 2 部長, 3 次長
    ControlArray<QComboBox> cbox;        // 0 部
    ControlArray<QPushButton> F6;        // lookups beside ebox(0) to ebox(3)
    ControlArray<QPushButton> Command;   // 0 ESC, 1 F1, 9 F9, 10 F10
    QLabel *sKaicho, *sFukukaicho, *sBucho, *sJicho;
    FlexGrid *List;
    QLineEdit *YakuinBox;
    QComboBox *Bucbox;
    QLabel *Title;
    QLabel *message;
    int EditRow = 0;
    int EditCol = 0;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;

private:
    void setupGrid();
    void lookup(int i);
    void enterInBox(int i);
    void gridClicked();
    void memberEditorEnter();
    void deptEditorEnter();
    QLabel *nameLabel(int i) const;
};

} // namespace kr
