#include "help_yubin_frm.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/typing_limit.h"

#include <QLineEdit>
#include <QPushButton>

namespace kr {

namespace {

const QString kSelect = QStringLiteral("SELECT Yubin, Ken, KuSiGun, Machi FROM Zip WHERE ");

using namespace colalign;
const GridColumn kCols[] = {{1000, L, "〒"}, {600, L, "県"}, {1500, L, "区･市･郡"}, {2000, L, "町名"}};

} // namespace

HelpYubin_frm::HelpYubin_frm()
{
    setDesign(QStringLiteral("さがす"), 5820, 7110);
    iCaption.set(4, addLabel(QStringLiteral("〒検索"), {285, 150, 1095, 285}));
    Yubinkensaku = addTextBox({1425, 135, 1335, 330}, 0, {.maxLength = 30, .ime = Ime::Off, .narrow = true});
    iCaption.set(5, addLabel(QStringLiteral("区市郡検索"), {300, 540, 1095, 285}));
    kensaku = addTextBox({1425, 525, 3750, 330}, 1, {.maxLength = 30, .ime = Ime::Hiragana});
    iCaption.set(0, addLabel(QStringLiteral("町検索"), {300, 960, 1095, 285}));
    machikensaku = addTextBox({1425, 945, 3750, 330}, 2, {.maxLength = 30, .ime = Ime::Hiragana});
    for (QLineEdit *box : {Yubinkensaku, kensaku, machikensaku})
        DeclareStoresNothing(box);   // what is searched for
    ClrBtn = addClickLabel(QStringLiteral("クリア"), {3480, 1440, 720, 210});
    Btn = addButton(QStringLiteral("さがす"), {4380, 1455, 1170, 375}, 3);
    addList({180, 1875, 5475, 4785}, 4, true);
    List->setFixedCols(0);
    addRowCursor(9);
    message = addLabel(QStringLiteral("クリック または　Enter で決定"), {150, 6765, 5445, 285});

    setFieldMovement(false);
    emptyList();

    connectCommand(Btn, &QPushButton::clicked, [this] { Btn_Click(); });
    connectCommand(ClrBtn, &ClickLabel::clicked, [this] {
        Yubinkensaku->clear();
        kensaku->clear();
        machikensaku->clear();
        Yubinkensaku->setFocus(Qt::OtherFocusReason);
    });
}

void HelpYubin_frm::init()
{
    setKeyPreview(true);
    Yubinkensaku->clear();
    kensaku->clear();
    machikensaku->clear();
    emptyList();
}

// The heading only, the row cursor hidden.
void HelpYubin_frm::emptyList()
{
    tBox->hide();
    List->setRows(1);
    SetGridColumns(*List, kCols);
}

// ---------------------------------------------------------------- search

void HelpYubin_frm::Btn_Click()
{
    if (!TrimBlanks(Yubinkensaku->text()).isEmpty())
        searchByCode(Yubinkensaku->text());
    else
        searchByPlace(kensaku->text(), TrimBlanks(machikensaku->text()));
    placeRowCursor();
}

// Every code that begins with the typed code, hyphens removed (other
// characters, blanks included, stay and are searched for as they are).
void HelpYubin_frm::searchByCode(const QString &text)
{
    QString code = text;
    code.remove(QLatin1Char('-'));
    if (code.isEmpty())
        return;
    fill(kSelect + QStringLiteral("InStr(Yubin, ?) = 1"), {Value::text(code)});
}

// The ward and the town text anywhere in their fields; both must hold when both are given.
void HelpYubin_frm::searchByPlace(const QString &ward, const QString &town)
{
    if (ward.isEmpty() && town.isEmpty())
        return;
    QString sql = kSelect + QStringLiteral("Yubin IS NOT NULL");
    Params params;
    if (!ward.isEmpty()) {
        sql += QStringLiteral(" AND InStr(KuSiGun, ?) > 0");
        params << Value::text(ward);
    }
    if (!town.isEmpty()) {
        sql += QStringLiteral(" AND InStr(Machi, ?) > 0");
        params << Value::text(town);
    }
    fill(sql, params);
}

void HelpYubin_frm::fill(const QString &sql, const Params &params)
{
    emptyList();
    Statement st(db(), sql, params);
    QList<QStringList> rows;
    while (st.next()) {
        const QString code = NullToStr(st.value(0));
        rows << QStringList{code.left(3) + QLatin1Char('-') + code.right(4), NullToStr(st.value(1)),
                            NullToStr(st.value(2)), NullToStr(st.value(3))};
    }
    FillGridRows(*List, rows);
}

// ---------------------------------------------------------------- choosing

// Only a result row is an address: with the cursor on the heading nothing is chosen.
void HelpYubin_frm::choose()
{
    const int row = List->row();
    if (!hasResultRow() || row < List->fixedRows())
        return;
    Selected = true;
    SelYubin = TrimBlanks(List->textMatrix(row, 0));
    SelKen = TrimBlanks(List->textMatrix(row, 1));
    SelKuSiGun = TrimBlanks(List->textMatrix(row, 2));
    SelMachi = TrimBlanks(List->textMatrix(row, 3));
    tBox->hide();
    hide();
}

void HelpYubin_frm::clearResults()
{
    Selected = false;
    SelYubin.clear();
    SelKen.clear();
    SelKuSiGun.clear();
    SelMachi.clear();
}

// ---------------------------------------------------------------- keys and events

bool HelpYubin_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && field == Yubinkensaku) {
        kensaku->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (enter && field == kensaku) {
        machikensaku->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (enter && field == machikensaku) {
        Btn->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return LookupDialog::fieldKeyDown(field, key, mods);
}

// From the heading row the cursor goes back to the code box.
void HelpYubin_frm::leaveListUpwards()
{
    SelectAllText(Yubinkensaku);
}

// A search run before the window was shown laid the cursor before the list
// had its final size; lay it again over its cell.
void HelpYubin_frm::showEvent(QShowEvent *e)
{
    LookupDialog::showEvent(e);
    if (tBox->isVisibleTo(this))
        List->placeOverCell(tBox);
}

void HelpYubin_frm::resetToDesign()
{
    init();
}

} // namespace kr
