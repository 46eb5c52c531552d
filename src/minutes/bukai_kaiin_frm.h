#pragma once
// The specialist-section roster "専門部会会員設定": which members belong to
// which section. The grid is a working copy: listed with F10 (all, one
// section or one member), members appended from the entry, sections and
// numbers changed in place, rows marked "×" for removal, saved with F9.

#include "shared/ui/form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

class BukaiKaiin_frm : public Form {
    Q_OBJECT
public:
    BukaiKaiin_frm();

    void init() override;

    void ClearScreen();
    void ShowList();
    // F9: the grid in one transaction, then a clear screen; a refusal keeps it.
    bool SaveList();
    void AddMemberRow();
    bool IsMemberRegistered(const QString &text) const;
    void ShowMemberEditor();
    void ShowSectionEditor();

    // ---- controls as designed
    ControlArray<QComboBox> cbox;        // 0 専門部会
    ControlArray<QLineEdit> ebox;        // 0 会員番号
    ControlArray<QPushButton> F6;        // 0 member search
    ControlArray<QPushButton> Command;   // 0 ESC, 1 F1, 9 F9, 10 F10
    QLabel *sNamae;
    FlexGrid *List;
    QLineEdit *YakuinBox;
    QComboBox *Bukaicbox;
    QLabel *Title;
    QLabel *message;
    int EditRow = 0;
    int EditCol = 0;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;

private:
    void setupGrid();
    void enterMember();
    void searchMember();
    void gridClicked();
    void memberEditorEnter();
    void sectionEditorEnter();
};

} // namespace kr
