#pragma once
// The specialist-section roster "専門部会会員設定": which members belong to
// which section. The grid is a working copy: listed with F10 (all, one
// section or one member), members appended from the entry, sections and
// numbers changed in place, rows marked "×" for removal, saved with F9.

#include "roster_common.h"

#include "shared/db/shown_rows.h"

namespace kr {

class BukaiKaiin_frm : public RosterScreen {
    Q_OBJECT
public:
    BukaiKaiin_frm();

    void ClearScreen() override;
    void ShowList() override;
    bool SaveList() override;
    void AddMemberRow();
    bool IsMemberRegistered(const QString &text) const;
    void ShowSectionEditor();

    // ---- controls as designed: cbox(0) 専門部会, ebox(0) 会員番号, F6(0) member search
    QLabel *sNamae;
    QComboBox *Bukaicbox;   // the section editor over a cell

protected:
    void cellClicked(int row, int col) override;
    QString memberColumnCaption(int col) const override;
    void memberEditorEnter() override;
    void writeComboCell() override;
    bool entryKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;

private:
    ShownRows shown_;   // the stored rows the grid was listed from
    void enterMember();
    void searchMember();
};

} // namespace kr
