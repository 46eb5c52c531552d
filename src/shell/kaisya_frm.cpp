#include "kaisya_frm.h"

#include "program.h"

#include "shared/dates/dates.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/number_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace kr {

Kaisya_frm::Kaisya_frm()
{
    setDesign(QStringLiteral("会社マスター"), 7200, 7200);
    setReturnsToMenu(true);
    Title = addLabel(QStringLiteral("会社設定"), {300, 150, 3000, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    auto row = [](int i) { return 900 + 390 * i; };
    const char *labels[] = {"会社名", "電話番号", "FAX番号", "郵便番号", "住所1"};
    for (int i = 0; i < 5; ++i)
        addLabel(QString::fromUtf8(labels[i]), {300, row(i) + 15, 1500, 285}, cap);
    const int widths[6] = {4500, 1950, 1950, 1200, 4500, 4500};
    const int maxLen[6] = {30, 12, 12, 8, 30, 30};
    for (int i = 0; i < 6; ++i) {
        const Ime ime = (i >= 1 && i <= 3) ? Ime::Off : Ime::Hiragana;
        ebox.set(i, addTextBox({1920, row(i), widths[i], 315}, i, {.maxLength = maxLen[i], .ime = ime, .narrow = i == 3}));
    }
    ebox(5)->setAccessibleName(QStringLiteral("住所2"));   // the second line has no caption of its own
    addLabel(QStringLiteral("請求締日"), {300, row(6) + 15, 1500, 285}, cap);
    addLabel(QStringLiteral("支払日"), {300, row(7) + 15, 1500, 285}, cap);
    for (int i = 6; i < 8; ++i) {
        ebox.set(i, addTextBox({1920, row(i), 450, 315}, i, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight}));
        addLabel(QStringLiteral("日"), {2430, row(i) + 15, 300, 285});
    }
    const char *comboLabels[] = {"税区分", "端数処理ﾀｲﾌﾟ", "端数処理"};
    for (int i = 0; i < 3; ++i) {
        addLabel(QString::fromUtf8(comboLabels[i]), {300, row(8 + i) + 15, 1500, 285}, cap);
        cbox.set(i, addComboBox({1920, row(8 + i), 1800, 315}, 8 + i));
    }
    const int y = row(11);
    addLabel(QStringLiteral("消費税率"), {300, y + 15, 1500, 285}, cap);
    ebox.set(8, addTextBox({1920, y, 630, 315}, 11, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("年"), {2580, y + 15, 270, 285});
    ebox.set(9, addTextBox({2850, y, 420, 315}, 12, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("月"), {3300, y + 15, 270, 285});
    ebox.set(10, addTextBox({3570, y, 420, 315}, 13, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("日"), {4020, y + 15, 270, 285});
    weekday = addLabel(QString(), {4320, y + 15, 630, 285});
    addLabel(QStringLiteral("迄は"), {4980, y + 15, 600, 285});
    const int y2 = row(12);
    ebox.set(11, addTextBox({1920, y2, 630, 315}, 14, {.maxLength = 3, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("% 以降は"), {2580, y2 + 15, 1050, 285});
    ebox.set(12, addTextBox({3630, y2, 630, 315}, 15, {.maxLength = 3, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("%"), {4290, y2 + 15, 300, 285});
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {300, row(13) + 15, 4500, 285});
    Command.set(0, addButton(QStringLiteral("メニューに戻る(Esc)"), {300, 6450, 1920, 435}, 16));
    Command.set(1, addButton(QStringLiteral("保存(F10)"), {4500, 6450, 1920, 435}, 17));

    // The second address line goes by the name it carries (住所2), in a
    // refused save as in a refused paste.
    const char *const textColumns[6] = {"Kaisya", "Tel", "Fax", "yubin", "Addr1", "Addr2"};
    for (int i = 0; i < 6; ++i)
        fields_.append({.column = QString::fromLatin1(textColumns[i]), .kind = FieldKind::Text, .box = ebox(i),
                        .caption = i < 5 ? QString::fromUtf8(labels[i]) : QString()});
    fields_ += FieldBindings{
        {.column = QStringLiteral("Sime"), .kind = FieldKind::Number, .box = ebox(6), .format = QStringLiteral("##"), .caption = QStringLiteral("請求締日")},
        {.column = QStringLiteral("Siharai"), .kind = FieldKind::Number, .box = ebox(7), .format = QStringLiteral("##"), .caption = QStringLiteral("支払日")},
        {.column = QStringLiteral("Zeituuchi"), .kind = FieldKind::Combo, .box = cbox(0), .caption = QString::fromUtf8(comboLabels[0])},
        {.column = QStringLiteral("HsuType"), .kind = FieldKind::Combo, .box = cbox(1), .caption = QString::fromUtf8(comboLabels[1])},
        {.column = QStringLiteral("Hsu"), .kind = FieldKind::Combo, .box = cbox(2), .caption = QString::fromUtf8(comboLabels[2])},
        {.column = QStringLiteral("ZeiHizuke"), .kind = FieldKind::Date, .box = ebox(8), .month = ebox(9), .day = ebox(10), .caption = QStringLiteral("消費税率の日付"), .dateKind = DateKind::Ahead},
        // The two rates share the caption of their line: each is named by
        // the side of the date it holds, as the line reads (迄は / 以降は).
        {.column = QStringLiteral("Zeiritu1"), .kind = FieldKind::Amount, .box = ebox(11), .format = QStringLiteral("#0.00"), .caption = QStringLiteral("日付迄の消費税率")},
        {.column = QStringLiteral("Zeiritu2"), .kind = FieldKind::Amount, .box = ebox(12), .format = QStringLiteral("#0.00"), .caption = QStringLiteral("日付以降の消費税率")},
    };

    DeclareNumberFields(db(), QStringLiteral("Com"), fields_, Qt::Key_F10);
    // The weekday of the date as typed, not of the one last stored.
    ui::ShowWeekdayOfDate(weekday, ebox(8), ebox(9), ebox(10));
    // Telephone and fax numbers are text of digits.
    DeclareDigitsBox(ebox(1));
    DeclareDigitsBox(ebox(2));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { onCommand(0); }},
        {1, Qt::Key_F10, [this] { onCommand(1); }},
    });
}

void Kaisya_frm::onCommand(int index)
{
    // A refused save throws before the close: the screen stays with the typing.
    if (index == 1)
        Save();
    close();
}

void Kaisya_frm::init()
{
    setKeyPreview(true);
    FillClosingUnitCombo(cbox(0));
    FillRoundingUnitCombo(cbox(1));
    FillRoundingModeCombo(cbox(2));
    Display();
    SelectAllText(ebox(0));
}

bool Kaisya_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // No company name, no moving on.
    if (field == ebox(0) && key == Qt::Key_Return && !HasText(ebox(0)->text()))
        return true;
    return Form::fieldKeyDown(field, key, mods);
}

void Kaisya_frm::Display()
{
    Recordset rs(db(), QStringLiteral("SELECT * FROM Com"));
    if (rs.eof()) {
        ClearFields(fields_);
        shown_.takeNone(rs, fields_);
        return;
    }
    ShowFields(rs, fields_);
    shown_.take(rs, fields_);
    rs.close();
}

void Kaisya_frm::Save()
{
    // Nothing is stored without a name, and the office is told so rather
    // than seeing the screen close as after a save.
    if (TrimBlanks(ebox(0)->text()).isEmpty())
        throw RefusedInput(QStringLiteral("会社名が入力されていません。保存しませんでした。"), ebox(0));
    Recordset rs(db(), QStringLiteral("SELECT * FROM Com"));
    const bool adding = rs.eof();
    if (adding)
        rs.addNew();
    else
        rs.edit();
    WriteFieldsOrRefuse(rs, fields_, &shown_);
    try {
        rs.update();
    } catch (...) {
        shown_.dropPending();
        throw;
    }
    // What was stored counts as shown for a later save.
    if (adding)
        shown_.take(rs, fields_);
    else
        shown_.written(rs);
    rs.close();
}

} // namespace kr
