#include "help_yubin_frm.h"

#include "help_kanji_frm.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/flexgrid.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace kr {

namespace {

QPointer<HelpYubin_frm> defaultInstance;

const QString kSelect = QStringLiteral("SELECT Yubin, Ken, KuSiGun, Machi FROM Zip WHERE ");

} // namespace

HelpYubin_frm &HelpYubin_frm::instance()
{
    if (!defaultInstance)
        defaultInstance = new HelpYubin_frm;
    return *defaultInstance;
}

HelpYubin_frm *HelpYubin_frm::loaded()
{
    return defaultInstance.data();
}

void HelpYubin_frm::unload()
{
    delete defaultInstance.data();
}

HelpYubin_frm::HelpYubin_frm()
{
    setDesign(QStringLiteral("さがす"), 5820, 7110);
    iCaption.set(4, addLabel(QStringLiteral("〒検索"), {285, 150, 1095, 285}));
    Yubinkensaku = addTextBox({1425, 135, 1335, 330}, 0, {.maxLength = 30, .ime = Ime::Off});
    iCaption.set(5, addLabel(QStringLiteral("区市郡検索"), {300, 540, 1095, 285}));
    kensaku = addTextBox({1425, 525, 3750, 330}, 1, {.maxLength = 30, .ime = Ime::Hiragana});
    iCaption.set(0, addLabel(QStringLiteral("町検索"), {300, 960, 1095, 285}));
    machikensaku = addTextBox({1425, 945, 3750, 330}, 2, {.maxLength = 30, .ime = Ime::Hiragana});
    ClrBtn = addClickLabel(QStringLiteral("クリア"), {3480, 1440, 720, 210});
    Btn = addButton(QStringLiteral("さがす"), {4380, 1455, 1170, 375}, 3);
    List = addGrid({180, 1875, 5475, 4785}, 4);
    List->setFixedCols(0);
    tBox = addTextBox({0, 0, 0, 0}, 9);
    setTabStop(tBox, false);
    tBox->hide();
    message = addLabel(QStringLiteral("クリック または　Enter で決定"), {150, 6765, 5445, 285});

    setFieldMovement(false);
    List->setRows(1);
    writeHeading();

    connect(Btn, &QPushButton::clicked, this, &HelpYubin_frm::Btn_Click);
    connect(ClrBtn, &ClickLabel::clicked, this, [this] {
        Yubinkensaku->clear();
        kensaku->clear();
        machikensaku->clear();
        Yubinkensaku->setFocus(Qt::OtherFocusReason);
    });
    connect(List, &FlexGrid::clicked, this, [this] {
        // A click on the heading chooses nothing.
        if (List->mouseRow() >= 0 && List->mouseRow() < List->fixedRows())
            return;
        choose();
    });
    connect(List, &FlexGrid::scrolled, tBox, &QWidget::hide);
}

void HelpYubin_frm::init()
{
    setKeyPreview(true);
    Yubinkensaku->clear();
    kensaku->clear();
    machikensaku->clear();
    tBox->hide();
    List->setRows(1);
    writeHeading();
}

void HelpYubin_frm::writeHeading()
{
    struct Col { const char *heading; int width; };
    static const Col cols[] = {{"〒", 1000}, {"県", 600}, {"区･市･郡", 1500}, {"町名", 2000}};
    List->setCols(4);
    for (int c = 0; c < 4; ++c) {
        List->setTextMatrix(0, c, QString::fromUtf8(cols[c].heading));
        List->setColWidth(c, ScaledTwips(cols[c].width));
        List->setColAlignment(c, flexAlignLeftCenter);
    }
}

// ---------------------------------------------------------------- search

void HelpYubin_frm::Btn_Click()
{
    if (!TrimBlanks(Yubinkensaku->text()).isEmpty())
        searchByCode(Yubinkensaku->text());
    else
        searchByPlace(kensaku->text(), TrimBlanks(machikensaku->text()));
    placeCursor();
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
    tBox->hide();
    List->setRows(1);
    writeHeading();
    Statement st(db(), sql, params);
    QList<QStringList> rows;
    while (st.next()) {
        const QString code = NullToStr(st.value(0));
        rows << QStringList{code.left(3) + QLatin1Char('-') + code.right(4), NullToStr(st.value(1)),
                            NullToStr(st.value(2)), NullToStr(st.value(3))};
    }
    if (rows.isEmpty())
        return;
    List->setRedraw(false);
    List->setRows(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            List->setTextMatrix(r + 1, c, rows[r][c]);
    List->setRedraw(true);
}

void HelpYubin_frm::placeCursor()
{
    if (!hasResultRow())
        return;
    List->setRow(1);
    List->setCol(0);
    LayRowCursor(List, tBox);
}

// ---------------------------------------------------------------- choosing

bool HelpYubin_frm::hasResultRow() const
{
    return List->rows() > List->fixedRows();
}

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

void HelpYubin_frm::cancel()
{
    Selected = false;
    SelYubin.clear();
    SelKen.clear();
    SelKuSiGun.clear();
    SelMachi.clear();
    hide();
}

// ---------------------------------------------------------------- keys and events

bool HelpYubin_frm::keyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        cancel();
        return true;
    }
    return false;
}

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
    if (field == tBox) {
        if (key == Qt::Key_Down) {
            if (List->row() < List->rows() - 1) {
                List->setRow(List->row() + 1);
                LayRowCursor(List, tBox);
            }
            return true;
        }
        if (key == Qt::Key_Up) {
            if (List->row() <= 0) {
                SelectAllText(Yubinkensaku);
            } else {
                // From the first result the cursor goes onto the heading row.
                List->setRow(List->row() - 1);
                LayRowCursor(List, tBox);
            }
            return true;
        }
        if (enter) {
            choose();
            return true;
        }
        return false;
    }
    if (field == List && enter) {
        choose();
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void HelpYubin_frm::fieldLostFocus(QWidget *field)
{
    if (field == tBox) {
        tBox->hide();
        return;
    }
    Form::fieldLostFocus(field);
}

// A search run before the window was shown laid the cursor before the list
// had its final size; lay it again over its cell.
void HelpYubin_frm::showEvent(QShowEvent *e)
{
    Form::showEvent(e);
    if (tBox->isVisibleTo(this))
        List->placeOverCell(tBox);
}

void HelpYubin_frm::closeEvent(QCloseEvent *e)
{
    // The close box unloads the dialog: empty results and the design state.
    Selected = false;
    SelYubin.clear();
    SelKen.clear();
    SelKuSiGun.clear();
    SelMachi.clear();
    init();
    Form::closeEvent(e);
}

} // namespace kr
