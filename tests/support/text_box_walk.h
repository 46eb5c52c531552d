#pragma once
// What the walks over the line boxes of every screen share: how a piece of
// text reaches a box at once, which boxes of a window hold text, where a
// box's declared column is and what it holds, and a save pressed as the
// office presses it.

#include "support/screen_walk.h"
#include "support/ui_helpers.h"

#include "shared/db/database.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace kr::test {

// How a piece of text reaches a box at once.
enum class AtOnce { Commit, Paste };

// Clicks into the box and puts the text, as an input method commits it or as
// Ctrl+V pastes it, into the widget that then holds the keyboard focus (a
// list that takes typing, not its box), then lets a notice appear.
inline void giveAtOnce(QWidget *box, const QString &text, AtOnce how)
{
    QWidget *focused = clickInto(box);
    ASSERT_TRUE(focused) << "a click into the box left no widget with the focus";
    if (how == AtOnce::Commit) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(focused, &commit);
    } else {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
    }
    QApplication::processEvents();
}

// The piece, that many times over.
inline QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The box by its caption and place, for a failure's message.
inline QString whereIs(const QWidget *box)
{
    return QStringLiteral("%1@%2,%3").arg(BoxCaption(box)).arg(box->x()).arg(box->y());
}

// The boxes of text of a window: every line box the user types into that is
// neither a number nor a date box (their own walks) nor a grid's editor,
// the box of a list that takes typing among them.
inline QList<QPointer<QLineEdit>> textBoxesOf(const Form &form)
{
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit *box : form.findChildren<QLineEdit *>()) {
        // A list that takes typing has a box of text too.
        const auto *combo = qobject_cast<QComboBox *>(box->parentWidget());
        if (box->isReadOnly() || qobject_cast<QAbstractSpinBox *>(box->parentWidget()) || (combo && !combo->isEditable()))
            continue;
        if (NumberBoxSpecOf(box) || IsDeclaredDateBox(box) || IsDeclaredTextCellEditor(box))
            continue;
        boxes << box;
    }
    return boxes;
}

// The table and the column of a declared "Table.Column".
inline QPair<QString, QString> tableAndColumn(const QString &column)
{
    const int dot = column.indexOf(u'.');
    return {column.left(dot), column.mid(dot + 1)};
}

// The values of a column by row, put back as they were.
class ColumnRows {
public:
    ColumnRows(Database &db, const QString &column) : db_(db)
    {
        std::tie(table_, field_) = tableAndColumn(column);
        Statement st(db, QStringLiteral("SELECT rowid, %1 FROM %2").arg(QuoteIdentifier(field_), QuoteIdentifier(table_)));
        while (st.next())
            rows_.append({st.value(0), st.value(1)});
    }
    void restore() const
    {
        for (const auto &[rowid, value] : rows_)
            db_.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(QuoteIdentifier(table_), QuoteIdentifier(field_)),
                     {value, rowid});
        // A row a save added goes.
        QStringList kept;
        for (const auto &row : rows_)
            kept << row.first.toString();
        db_.exec(QStringLiteral("DELETE FROM %1%2").arg(QuoteIdentifier(table_),
                 kept.isEmpty() ? QString() : QStringLiteral(" WHERE rowid NOT IN (%1)").arg(kept.join(u','))));
    }

private:
    Database &db_;
    QString table_, field_;
    QList<QPair<Value, Value>> rows_;
};

// The texts stored in a column, every row.
inline QStringList storedTexts(Database &db, const QString &column)
{
    const auto [table, field] = tableAndColumn(column);
    Statement st(db, QStringLiteral("SELECT %1 FROM %2").arg(QuoteIdentifier(field), QuoteIdentifier(table)));
    QStringList texts;
    while (st.next())
        texts << st.value(0).toString();
    return texts;
}

// Whether the box has the focus: a list's box of text has it through its list.
inline bool hasFocus(const QLineEdit *box)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused == box || (focused && focused == box->parentWidget() && qobject_cast<const QComboBox *>(focused));
}

inline QString nameOfButton(const QWidget *button)
{
    const auto *b = qobject_cast<const QAbstractButton *>(button);
    return b ? b->text() : button->toolTip();
}

// Presses a save as the office does from inside the box: a key where the
// focus is after a click into the box, a button clicked (the focus going to it).
inline void pressSave(QLineEdit *box, int key, QWidget *button)
{
    if (button) {
        BringPageForward(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        pressKey(key, Qt::NoModifier, clickInto(box));
    }
    QApplication::processEvents();
}

} // namespace kr::test
