#include "card_layout.h"

#include "members/kaiin_frm.h"
#include "members/rules/card_fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/number_box.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kr::members {

namespace {

Ime imeOfCardBox(InputMode m)
{
    switch (m) {
    case InputMode::Off: return Ime::Off;
    case InputMode::Hiragana: return Ime::Hiragana;
    case InputMode::HalfKatakana: return Ime::HalfKatakana;
    }
    return Ime::Default;
}

} // namespace

void CardLayout::box(int i, Twips at, const QString &name)
{
    const CardField *f = FindCardField(i);
    Q_ASSERT(f && f->tab == tab_);
    // Dates centred, the assistant code to the right.
    const BoxOpts opts{.maxLength = f->maxBytes, .ime = imeOfCardBox(f->ime),
                       .align = DateGroupOf(i) ? Qt::AlignHCenter : (i == 29 ? Qt::AlignRight : Qt::AlignLeft),
                       .in = in_, .narrow = IsPostalCodeField(*f) || IsCodeField(*f)};
    // The caption the box stands under names it in a notice (and to a
    // screen reader); a box without one of its own, as an address's second
    // line, goes by the one before; one laid out with a name goes by it.
    const QString named = name.isEmpty() ? lastCaption_ : name;
    if (f->multiLine) {
        QPlainTextEdit *memo = card_.addMemoBox(at, f->order, opts);
        memo->setAccessibleName(named);
        card_.eboxMemo.set(i, memo);
    } else {
        QLineEdit *line = card_.addTextBox(at, f->order, opts);
        line->setAccessibleName(named);
        card_.ebox.set(i, line);
        // Typed half-width and neither a date, a postal code, a code (kept
        // narrowed) nor one of the card's two numbers (the member number and
        // the assistant code, declared with their readings): a telephone
        // number, kept whole with its digits narrowed, or text, an address
        // of the net or a password, kept as typed.
        if (IsDigitsField(*f))
            DeclareDigitsBox(line);
        else if (f->ime == InputMode::Off && !DateGroupOf(i) && !IsPostalCodeField(*f) && !IsCodeField(*f) && i != 1
                 && i != 29)
            DeclareNotANumberBox(line);
    }
}

void CardLayout::list(int i, Twips at)
{
    const CardField *f = FindCardField(i, true);
    Q_ASSERT(f && f->tab == tab_);
    QComboBox *combo = card_.addComboBox(at, f->order, {.in = in_});
    combo->setAccessibleName(lastCaption_);
    card_.cbox.set(i, combo);
}

void CardLayout::lookup(int i, int left, int top)
{
    auto *b = card_.addLookupButton({left, top, 420, 330}, -1, {.in = in_});
    b->setFocusPolicy(Qt::NoFocus);
    card_.F6.set(i, b);
}

QLabel *CardLayout::caption(const QString &text, int left, int top, int width)
{
    lastCaption_ = text;
    return card_.addLabel(text, {left, top + 30, width, 285}, {.caption = true, .in = in_});
}

void CardLayout::textBox(const char *caption, int box, int left, int top, int width, const QString &name)
{
    if (caption)
        this->caption(QString::fromUtf8(caption), left, top);
    this->box(box, {left + 1350, top, width, 315}, name);
}

void CardLayout::phoneAndFax(int tel, int fax, int top, const QString &faxCaption, const QString &owner)
{
    const QString telCaption = QStringLiteral("電話");
    textBox("電話", tel, 150, top, 1700, owner.isEmpty() ? QString() : owner + telCaption);
    caption(faxCaption, 3350, top, 1100);
    box(fax, {4450, top, 1700, 315}, owner.isEmpty() ? QString() : owner + faxCaption);
}

void CardLayout::dateBoxes(const char *caption, int year, int left, int top, DateKind kind,
                           QString (*noDate)(const QString &), const char *name)
{
    if (caption)
        this->caption(QString::fromUtf8(caption), left, top);
    const int x = left + 1350;
    box(year, {x, top, 700, 315});
    label(QStringLiteral("年"), {x + 720, top + 30, 240, 285});
    box(year + 1, {x + 980, top, 450, 315});
    label(QStringLiteral("月"), {x + 1450, top + 30, 240, 285});
    box(year + 2, {x + 1710, top, 450, 315});
    label(QStringLiteral("日"), {x + 2180, top + 30, 240, 285});
    // The card shows a day of 1900 or before as no date, and its history
    // saves take it for none: such a day is refused where it is typed.
    // What is no date the save refuses in its own order, after other boxes.
    const QString shown = QString::fromUtf8(name ? name : caption);
    DeclareDateBoxes({.kind = kind, .caption = shown, .useKeys = {Qt::Key_F10}, .earliest = FirstUsableDate(),
                      .noDate = noDate(shown), .noDateLeftToSave = true},
                     card_.ebox(year), card_.ebox(year + 1), card_.ebox(year + 2));
}

QLabel *CardLayout::label(const QString &text, Twips at)
{
    return card_.addLabel(text, at, {.in = in_});
}

QLabel *CardLayout::valueLabel(Twips at)
{
    return card_.addLabel(QString(), at, {.align = Qt::AlignRight | Qt::AlignVCenter, .in = in_});
}

QLabel *CardLayout::edaLabel(int left, int top)
{
    return valueLabel({left, top + 30, 400, 285});
}

QPushButton *CardLayout::button(const QString &caption, Twips at)
{
    return card_.addButton(caption, at, -1, {.in = in_});
}

QPushButton *CardLayout::saveButton(const char *caption)
{
    return button(QString::fromUtf8(caption), {9700, CardRow(13) - 60, 2100, 450});
}

FlexGrid *CardLayout::grid(Twips at)
{
    return card_.addGrid(at, -1, {.in = in_});
}

void CardLayout::codeLists(FlexGrid *&mine, FlexGrid *&master, QPushButton *&take, QPushButton *&drop, int top,
                           int height)
{
    mine = grid({1500, top, 3300, height});
    master = grid({5700, top, 3300, height});
    take = button(QStringLiteral("←"), {4900, top + height / 2 - 500, 700, 400});
    drop = button(QStringLiteral("→"), {4900, top + height / 2 + 100, 700, 400});
    for (FlexGrid *g : {mine, master}) {
        g->setFixedCols(0);
        g->setFixedRows(1);
    }
}

} // namespace kr::members
