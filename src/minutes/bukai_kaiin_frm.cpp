#include "bukai_kaiin_frm.h"

#include "queries/section_roster.h"
#include "roster_common.h"
#include "rules/minutes_rules.h"

#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kr {

using namespace minutes;
using namespace minutes::section;

namespace {
const QString kSectionSql = QStringLiteral("SELECT Code, Namae FROM Bukai ORDER BY Code");
} // namespace

BukaiKaiin_frm::BukaiKaiin_frm()
{
    setDesign(QStringLiteral("専門部会会員"), 7800, 8400);
    setReturnsToMenu(true);
    Title = addLabel(QStringLiteral("専門部会会員設定"), {300, 120, 4000, 450}, {.points = 14, .caption = true});
    addLabel(QStringLiteral("専門部会"), {300, 735, 1000, 285}, {.caption = true});
    cbox.set(0, addComboBox({1350, 720, 2700, 315}, 0));
    addLabel(QStringLiteral("会員番号"), {300, 1155, 1000, 285}, {.caption = true});
    ebox.set(0, addTextBox({1350, 1140, 1100, 315}, 1, {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight}));
    F6.set(0, addLookupButton({2500, 1110, 420, 375}));
    sNamae = addLabel(QString(), {3000, 1155, 2700, 285});

    List = addGrid({120, 1680, 7560, 5580});
    List->setFixedCols(0);
    const roster::CellEditors editors = roster::AddCellEditors(*this, *List);
    YakuinBox = editors.box;
    Bukaicbox = editors.combo;

    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {300, 7350, 3600, 285});
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {4080, 7320, 1750, 450}));
    Command.set(9, addButton(QStringLiteral("保存(F9)"), {5930, 7320, 1750, 450}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {4080, 7830, 1750, 450}));
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {5930, 7830, 1750, 450}));
    setupGrid();

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] {
            HelpKanji_frm::unload();
            close();
        }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }},
        {9, Qt::Key_F9, [this] { SaveList(); }},
        {10, Qt::Key_F10, [this] { ShowList(); }},
    });
    connectCommand(F6(0), &QPushButton::clicked, [this] { searchMember(); });
    connectCommand(List, &FlexGrid::clicked, [this] { gridClicked(); });
}

void BukaiKaiin_frm::setupGrid()
{
    static const GridColumn cols[] = {
        {500, flexAlignCenterCenter, "ﾁｪｯｸ"}, {1500, flexAlignLeftCenter, "専門部会"},
        {800, flexAlignRightCenter, "会員番号"}, {1500, flexAlignLeftCenter, "名前"},
        {1, flexAlignLeftCenter, "bukai"},     {1, flexAlignLeftCenter, "code"},
    };
    SetGridColumns(*List, cols);
}

void BukaiKaiin_frm::init()
{
    FillComboFromSql(kSectionSql, cbox(0));
    ClearScreen();
}

void BukaiKaiin_frm::ClearScreen()
{
    cbox(0)->setCurrentIndex(-1);
    ebox(0)->clear();
    YakuinBox->clear();
    sNamae->clear();
    List->setRows(1);
    setupGrid();
    cbox(0)->setFocus(Qt::OtherFocusReason);
}

void BukaiKaiin_frm::ShowList()
{
    YakuinBox->hide();
    Bukaicbox->hide();
    const int16_t section = cbox(0)->currentText().isEmpty() ? 0 : int16_t(ComboItemData(cbox(0)));
    List->setRows(1);
    setupGrid();
    FillGridRows(*List, SectionMembers(section, DigitsAsLong(ebox(0)->text())));
}

bool BukaiKaiin_frm::SaveList()
{
    if (!roster::SaveWithLockWait([&] { return SaveSectionRoster(db(), *List); }))
        return false;
    ClearScreen();
    return true;
}

bool BukaiKaiin_frm::IsMemberRegistered(const QString &text) const
{
    return InAnySection(DigitsAsLong(text));
}

void BukaiKaiin_frm::enterMember()
{
    sNamae->setText(GetKaiinName(DigitsAsLong(ebox(0)->text())));
    if (IsMemberRegistered(ebox(0)->text())) {
        AlertBox(QStringLiteral("既に登録されています。"));
        return;
    }
    if (!TrimBlanks(sNamae->text()).isEmpty()) {
        AddMemberRow();
        ebox(0)->clear();
        sNamae->clear();
    }
    SelectAllText(ebox(0));
}

void BukaiKaiin_frm::AddMemberRow()
{
    QStringList r(section::Count);
    r[SectionName] = cbox(0)->currentText();
    r[KaiinNo] = ebox(0)->text();
    r[Name] = sNamae->text();
    r[SectionCode] = cbox(0)->currentIndex() < 0 ? QString() : QString::number(ComboItemData(cbox(0)));
    r[Code] = QStringLiteral("0");
    List->fillRows(List->rows(), {r});
}

void BukaiKaiin_frm::searchMember()
{
    if (const auto no = roster::SearchMember()) {
        ebox(0)->setText(*no);
        enterMember();
    }
}

void BukaiKaiin_frm::gridClicked()
{
    const int r = List->mouseRow(), c = List->mouseCol();
    if (List->rows() <= 1 || r < 1 || r >= List->rows())
        return;
    List->setRow(r);
    List->setCol(c);
    if (c == section::Mark) {
        List->setTextMatrix(r, section::Mark, List->textMatrix(r, section::Mark).isEmpty() ? RemoveMark() : QString());
    } else if (c == SectionName) {
        EditRow = r;
        EditCol = c;
        ShowSectionEditor();
    } else if (c == KaiinNo) {
        EditRow = r;
        EditCol = c;
        ShowMemberEditor();
    }
}

void BukaiKaiin_frm::ShowMemberEditor()
{
    roster::ShowCellEditor(*List, YakuinBox);
}

void BukaiKaiin_frm::ShowSectionEditor()
{
    FillComboFromSql(kSectionSql, Bukaicbox);
    SelectComboByItemData(Bukaicbox, Value(DigitsAsLong(List->textMatrix(EditRow, SectionCode))));
    roster::ShowCellCombo(*List, Bukaicbox);
}

void BukaiKaiin_frm::memberEditorEnter()
{
    const int r = List->row();
    if (List->col() != KaiinNo)
        return;
    List->setTextMatrix(r, KaiinNo, YakuinBox->text());
    List->setTextMatrix(r, Name, GetKaiinName(DigitsAsLong(YakuinBox->text())));
}

void BukaiKaiin_frm::sectionEditorEnter()
{
    // Only a chosen entry changes the row: its name and code stay one section.
    if (Bukaicbox->currentIndex() >= 0) {
        List->setTextMatrix(EditRow, SectionName, Bukaicbox->currentText());
        List->setTextMatrix(EditRow, SectionCode, QString::number(ComboItemData(Bukaicbox)));
    }
    Bukaicbox->hide();
}

bool BukaiKaiin_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == YakuinBox) {
        if (key == Qt::Key_Return) {
            memberEditorEnter();
            return true;
        }
        if ((key == Qt::Key_F6 || key == Qt::Key_Help) && List->col() == KaiinNo) {
            if (const auto no = roster::SearchMember()) {
                YakuinBox->setText(*no);
                memberEditorEnter();
            }
            return true;
        }
        return key == Qt::Key_Up;
    }
    if (field == Bukaicbox && key == Qt::Key_Return) {
        sectionEditorEnter();
        return true;
    }
    if (field == ebox(0)) {
        if (key == Qt::Key_F6) {
            searchMember();
            return true;
        }
        if (key == Qt::Key_Return) {
            enterMember();
            return true;
        }
    }
    if (field == cbox(0) && key == Qt::Key_Return) {
        SelectAllText(ebox(0));
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void BukaiKaiin_frm::fieldLostFocus(QWidget *field)
{
    if (field == YakuinBox || field == Bukaicbox) {
        field->hide();
        return;
    }
    Form::fieldLostFocus(field);
}

} // namespace kr
