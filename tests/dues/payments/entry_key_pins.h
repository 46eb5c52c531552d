#pragma once
// Key pins of the money screens' entry boxes: a table of (box, key) and what
// follows (where the focus goes, what the boxes and labels show, which
// notices come up), each row run on a freshly opened screen.

#include "support/ui_helpers.h"

#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>

namespace kr::test {

// A box of a money screen: ebox(i), cbox(i) or the editor laid over the grid.
struct PinBox {
    enum Kind { Entry, Combo, CellBox, Grid } kind = Entry;
    int i = 0;
};
inline PinBox eb(int i) { return {PinBox::Entry, i}; }
inline PinBox cb(int i) { return {PinBox::Combo, i}; }
inline const PinBox kCellBox{PinBox::CellBox, 0};
inline const PinBox kGrid{PinBox::Grid, 0};

template <class F>
QWidget *PinWidget(F &f, PinBox b)
{
    switch (b.kind) {
    case PinBox::Entry: return f.ebox(b.i);
    case PinBox::Combo: return f.cbox(b.i);
    case PinBox::CellBox:
        if constexpr (requires { f.tBox; })
            return f.tBox;
        break;
    case PinBox::Grid:
        return f.List->focusProxy();   // the grid's table takes its focus
    }
    return nullptr;
}

template <class F>
struct KeyPin {
    const char *what;
    PinBox at;                  // the box the key is pressed in
    const char *typed;          // typed over that box first; nullptr: its text stays
    int key;
    PinBox focus;               // where the focus is afterwards
    std::function<void(F &)> before = {};   // the state the row starts from
    std::function<void(F &)> check = {};    // what else the key did
    QStringList notices = {};   // the messages that come up, each answered OK
    // The member search: the list key it opens with and the member number
    // picked there ("" leaves it without a choice); nullptr: no search opens.
    const char *searchKey = nullptr;
    const char *picked = nullptr;
};

// The search dialog as the user leaves it: with the given member picked, or
// without a choice.
inline Step PickInSearch(const QString &no, QString *listKey)
{
    return [no, listKey](QWidget &w) {
        auto &help = static_cast<HelpKanji_frm &>(w);
        *listKey = help.key();
        help.Selected = !no.isEmpty();
        help.SelKaiinNo = no;
        help.hide();
    };
}

// Opens a fresh screen with open(), sets it up, presses the row's key and
// compares; every row runs on its own screen.
template <class F>
void RunKeyPins(const std::function<std::unique_ptr<F>()> &open, std::span<const KeyPin<F>> pins)
{
    for (const KeyPin<F> &p : pins) {
        SCOPED_TRACE(p.what);
        auto f = open();
        if (p.before) {
            p.before(*f);
            // A question on the way leaves the window inactive; the user is back in it.
            if (!f->isActiveWindow())
                showActive(*f);
        }
        QWidget *at = PinWidget(*f, p.at);
        if (p.typed)
            typeOver(at, QString::fromUtf8(p.typed));
        QString listKey;
        {
            ScriptedInteraction s;
            if (p.picked)
                s.then(PickInSearch(QString::fromUtf8(p.picked), &listKey));
            for (qsizetype k = 0; k < p.notices.size(); ++k)
                s.then(answer::ok());
            press(at, p.key);
            QStringList notices;
            bool searched = false;
            for (const Shown &shown : s.shown()) {
                if (shown.kind == QStringLiteral("HelpKanji_frm"))
                    searched = true;
                else
                    notices << shown.text;
            }
            EXPECT_EQ(notices, p.notices);
            EXPECT_EQ(searched, p.picked != nullptr);
        }
        if (p.searchKey)
            EXPECT_EQ(listKey, QString::fromUtf8(p.searchKey));
        // The window's own focus: after a dialog the window need not be active again.
        EXPECT_EQ(f->focusWidget(), PinWidget(*f, p.focus));
        if (p.check)
            p.check(*f);
        f->close();
    }
    HelpKanji_frm::unload();
}

// A screen as the menu opens it, on the given day.
template <class F, class Base = F>
std::function<std::unique_ptr<Base>()> PinScreenOn(QDate today)
{
    return [today] {
        std::unique_ptr<Base> f = std::make_unique<F>();
        ScaleForm(*f);
        showActive(*f);
        f->setOpenDate(today);
        f->init();
        return f;
    };
}

// A check of the texts of ebox(i) for the boxes given.
template <class F>
std::function<void(F &)> PinBoxTexts(std::initializer_list<int> boxes, QStringList expected)
{
    return [boxes = std::vector<int>(boxes), expected](F &f) {
        QStringList got;
        for (int i : boxes)
            got << f.ebox(i)->text();
        EXPECT_EQ(got, expected);
    };
}

inline QStringList PinItems(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace kr::test
