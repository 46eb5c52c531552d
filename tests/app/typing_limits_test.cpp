// What a box takes when it is given more than it holds, on every screen the
// menu can open, found by what the boxes are declared to hold:
// - a box of digits in practice (a telephone or fax number) keeps a number
//   typed full-width whole, its digits and dashes narrowed, letters and kana
//   as typed; a box captioned as one and declared as none fails;
// - a number box refuses a number longer than itself that comes in one piece
//   (an input method's commit, a paste), naming the box, nothing stored;
// - every editor laid over a grid declares the text columns it writes, and
//   over each it stops taking characters at the column's size, typed key by
//   key, committed or pasted; a box of several lines stops at its length.
// Then the member card's number and the voucher's 摘要 as the office meets them.

#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"
#include "support/walk_tools.h"

#include "members/kaiin_frm.h"
#include "minutes/budget/keihi_frm.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/kana.h"
#include "shared/text/sjis.h"
#include "shared/text/typed_number.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/interaction.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kr::test {
namespace {

// How a piece of text reaches a box at once.
enum class AtOnce { Commit, Paste };

// Puts the text into the focused box as an input method commits it, or as
// Ctrl+V pastes it, then lets a notice the box gives appear.
void giveAtOnce(QLineEdit *box, const QString &text, AtOnce how)
{
    box->setFocus(Qt::OtherFocusReason);
    if (how == AtOnce::Commit) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
    } else {
        QGuiApplication::clipboard()->setText(text);
        press(box, Qt::Key_V, Qt::ControlModifier);
    }
    QApplication::processEvents();
}

QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The caption the box stands under or beside: its accessible name, else the
// nearest label on its left on the same line.
QString captionOf(const QLineEdit *box)
{
    if (!box->accessibleName().isEmpty())
        return box->accessibleName();
    const QWidget *parent = box->parentWidget();
    if (!parent)
        return {};
    const QRect r = box->geometry();
    const QLabel *best = nullptr;
    for (const QLabel *label : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect l = label->geometry();
        if (l.center().y() < r.top() || l.center().y() > r.bottom() || l.right() > r.left() + 2)
            continue;
        if (!best || l.right() > best->geometry().right())
            best = label;
    }
    return best ? best->text() : QString();
}

bool captionedAsDigits(const QString &caption)
{
    for (const char *word : {"電話", "ファックス", "フックス", "ﾌｧｯｸｽ", "FAX", "ＦＡＸ", "TEL", "ＴＥＬ", "Fnet"})
        if (caption.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    return false;
}

QString whereIs(const QWidget *box)
{
    return QStringLiteral("%1@%2,%3").arg(captionOf(static_cast<const QLineEdit *>(box))).arg(box->x()).arg(box->y());
}

class TypingLimits : public BoxWalkTest {
protected:
    std::unique_ptr<Form> open() { return openScreen(QString::fromStdString(GetParam())); }
};

TEST_P(TypingLimits, EveryBoxOfDigitsKeepsANumberTypedFullWidthWhole)
{
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open();
    ASSERT_NE(form, nullptr);
    QStringList undeclared;
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
        if (KeepsDigitsNarrowed(box))
            boxes << box;
        else if (!box->isReadOnly() && !KeptNarrowed(box) && !NumberBoxSpecOf(box) && captionedAsDigits(captionOf(box)))
            undeclared << whereIs(box);
    }
    EXPECT_TRUE(undeclared.isEmpty()) << "boxes of telephone numbers declared as no box of digits: "
                                      << undeclared.join(QStringLiteral(", ")).toStdString();

    const QString fax = QStringLiteral("０５４－１１１－２２２２");
    for (const QPointer<QLineEdit> &box : boxes) {
        ASSERT_TRUE(box) << "the screen closed";
        SCOPED_TRACE(whereIs(box).toStdString());
        BringPageForward(box);
        // Key by key, the kana mode's long-vowel mark for the dash too.
        for (const QString &typed : {fax, QStringLiteral("０５４ー１１１ー２２２２")}) {
            typeOver(box, typed);
            EXPECT_EQ(box->text(), QStringLiteral("054-111-2222").left(box->maxLength()));
            TruncateToMaxBytes(box.data());
            EXPECT_EQ(box->text(), QStringLiteral("054-111-2222").left(box->maxLength()))
                    << "the cut to the box's bytes shortened the number";
        }
        // Committed at once, where the box takes as many characters.
        if (box->maxLength() >= fax.size()) {
            box->clear();
            giveAtOnce(box, fax, AtOnce::Commit);
            EXPECT_EQ(box->text(), QStringLiteral("054-111-2222"));
        }
        // Letters and kana stay as typed.
        for (const QString &typed : {QStringLiteral("ＡＢ"), QStringLiteral("ｾﾝﾀｰ"), QStringLiteral("センター")}) {
            typeOver(box, typed);
            EXPECT_EQ(box->text(), typed.left(box->maxLength()));
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// Digits one more than the box holds, committed or pasted at once, are
// refused whole with the notice, the focus on the box and nothing stored;
// as many as it holds then come in whole.
void ExpectRefusedWholeThenTaken(const QPointer<QLineEdit> &box, const QString &notice, GoAheadInteraction &seam,
                                 Database &db)
{
    const int length = box->maxLength();
    for (AtOnce how : {AtOnce::Commit, AtOnce::Paste}) {
        box->clear();
        const QString before = TableRows(db);
        seam.texts.clear();
        giveAtOnce(box, FullWidthDigits(length + 1), how);
        ASSERT_TRUE(box) << "the screen closed on a refusal";
        EXPECT_TRUE(seam.texts.contains(notice)) << "shown: " << seam.texts.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(box->text(), QString()) << "a part of it was taken";
        EXPECT_EQ(QApplication::focusWidget(), box.data());
        EXPECT_EQ(TableRows(db), before) << "a refusal stored something";
        giveAtOnce(box, FullWidthDigits(length), how);
        EXPECT_EQ(box->text(), NarrowNumberText(FullWidthDigits(length)));
    }
    box->clear();
}

TEST_P(TypingLimits, EveryNumberBoxRefusesANumberLongerThanItselfGivenAtOnce)
{
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open();
    ASSERT_NE(form, nullptr);
    const QList<QLineEdit *> declared = DeclaredNumberBoxes(form.get());
    QList<QPointer<QLineEdit>> boxes(declared.begin(), declared.end());
    for (const QPointer<QLineEdit> &box : boxes) {
        ASSERT_TRUE(box) << "the screen closed";
        const int length = box->maxLength();
        if (length <= 0 || length >= 32767)
            continue;   // the box has no length to pass
        const NumberBoxSpec spec = *NumberBoxSpecOf(box);
        SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(spec.caption).arg(length).toStdString());
        BringPageForward(box);
        if (!box->isVisible() || !box->isEnabled() || box->isReadOnly())
            continue;   // the number walk fails on a box that cannot be typed into
        ExpectRefusedWholeThenTaken(box, NumberBoxNotice(spec, NumberFault::TooLarge), seam, tdb.db());
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

TEST_P(TypingLimits, EveryBoxOfADateRefusesADateLongerThanItselfGivenAtOnce)
{
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open();
    ASSERT_NE(form, nullptr);
    for (const DeclaredDate &date : DeclaredDates(form.get())) {
        const QString caption = date.spec.caption.isEmpty() ? date.year->accessibleName() : date.spec.caption;
        for (QPointer<QLineEdit> box : {date.year, date.month, date.day}) {
            if (!box || box->maxLength() <= 0 || box->maxLength() >= 32767)
                continue;
            const int length = box->maxLength();
            SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(caption).arg(length).toStdString());
            BringPageForward(box);
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly())
                continue;   // the date walk fails on a box that cannot be typed into
            ExpectRefusedWholeThenTaken(box, DateTooLongNotice(caption), seam, tdb.db());
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

TEST_P(TypingLimits, EveryCellEditorStopsAtItsTextColumnsSize)
{
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open();
    ASSERT_NE(form, nullptr);

    // The editors laid over a grid: those declared over numbers or dates, and
    // every registered box kept hidden out of the tab order for a cell.
    QSet<QLineEdit *> editors;
    for (const NumberCell &cell : DeclaredNumberCells(form.get()))
        editors.insert(cell.box);
    for (const DateCells &cells : DeclaredDateCells(form.get()))
        editors.insert(cells.box);
    for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
        if (form->control(box) && form->tabIndex(box) < 0 && box->isHidden())
            editors.insert(box);
    }
    QStringList undeclared;
    for (QLineEdit *box : editors)
        if (!IsDeclaredTextCellEditor(box))
            undeclared << whereIs(box);
    EXPECT_TRUE(undeclared.isEmpty()) << "cell editors that declare no text columns: "
                                      << undeclared.join(QStringLiteral(", ")).toStdString();

    for (const TextCells &cells : DeclaredTextCells(form.get())) {
        for (const TextCellColumn &column : cells.columns) {
            ASSERT_TRUE(cells.grid && cells.box);
            SCOPED_TRACE(QStringLiteral("column %1 of %2 bytes").arg(column.col).arg(column.bytes).toStdString());
            ASSERT_GT(column.bytes, 0);
            BringPageForward(cells.grid);
            if (cells.grid->rows() <= cells.grid->fixedRows())
                cells.grid->setRows(cells.grid->fixedRows() + 1);
            const QString typed = repeated(QStringLiteral("あ"), column.bytes / 2 + 5);
            const QString held = LeftBytes(typed, column.bytes);
            const auto openEditor = [&] {
                cells.grid->setRow(cells.grid->fixedRows());
                cells.grid->setCol(column.col);
                cells.grid->placeOverCell(cells.box);
                cells.box->show();
                cells.box->setFocus(Qt::OtherFocusReason);
                cells.box->clear();
            };
            openEditor();
            typeText(typed, cells.box);
            EXPECT_EQ(cells.box->text(), held) << "typed key by key";
            for (AtOnce how : {AtOnce::Commit, AtOnce::Paste}) {
                openEditor();
                giveAtOnce(cells.box, typed, how);
                EXPECT_EQ(cells.box->text(), held) << (how == AtOnce::Commit ? "committed" : "pasted");
            }
            // What comes in the middle of a full cell is left out; the rest stays.
            openEditor();
            cells.box->setText(held);
            cells.box->setCursorPosition(1);
            typeText(QStringLiteral("い"), cells.box);
            EXPECT_EQ(cells.box->text(), held) << "typed into a full cell";
            cells.box->hide();
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

TEST_P(TypingLimits, EveryBoxOfSeveralLinesStopsAtItsLength)
{
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open();
    ASSERT_NE(form, nullptr);
    for (QPlainTextEdit *memo : form->findChildren<QPlainTextEdit *>()) {
        if (!form->control(memo) || memo->isReadOnly())
            continue;
        const int bytes = MemoByteLimit(memo);
        SCOPED_TRACE(QStringLiteral("%1@%2,%3 of %4 bytes").arg(memo->accessibleName()).arg(memo->x()).arg(memo->y())
                             .arg(bytes).toStdString());
        ASSERT_GT(bytes, 0) << "a box of several lines with no length";
        BringPageForward(memo);
        if (!memo->isVisible() || !memo->isEnabled())
            continue;
        const QString typed = repeated(QStringLiteral("あ"), bytes / 2 + 5);
        memo->setFocus(Qt::OtherFocusReason);
        memo->clear();
        typeText(typed, memo);
        EXPECT_EQ(memo->toPlainText(), LeftBytes(typed, bytes)) << "typed key by key";
        memo->clear();
        QGuiApplication::clipboard()->setText(typed);
        memo->paste();
        EXPECT_EQ(memo->toPlainText(), LeftBytes(typed, bytes)) << "pasted";
        // A text the program shows is not cut.
        memo->clearFocus();
        memo->setPlainText(typed);
        EXPECT_EQ(memo->toPlainText(), typed);
        memo->clear();
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, TypingLimits, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

// ---------------------------------------------------------------- as the office meets them

class OfficeTyping : public DbTest {
protected:
    Currency savedScale = ScreenScale;
    ScopedCurrentDir cwd{tdb.dir()};

    OfficeTyping()
    {
        ScreenScale = Currency::fromInt(1);
        exec(QStringLiteral("DELETE FROM com"));
        exec(QStringLiteral("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2024-04-01', '2025-03-31')"));
        KaikeiStart = QDate(2024, 4, 1);
        KaikeiEnd = QDate(2025, 3, 31);
        KaikeiYear = 2024;
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部')"));
        // The member that eleven digits cut to ten would open.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) VALUES "
                            "(12, 'K12', '山田一郎', 'ﾔﾏﾀﾞ', 1, 0), (1234567890, 'K9', '誤開', 'ｺﾞｶｲ', 1, 0)"));
    }
    ~OfficeTyping() override { ScreenScale = savedScale; }

    template <class F>
    std::unique_ptr<F> openForm()
    {
        auto f = std::make_unique<F>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
};

TEST_F(OfficeTyping, ElevenDigitsGivenAtOnceToTheCardsNumberAreRefusedAndAGoodNumberOpensItsMember)
{
    GoAheadInteraction seam;
    auto card = openForm<Kaiin_frm>();
    QLineEdit *number = card->ebox(1);
    for (AtOnce how : {AtOnce::Commit, AtOnce::Paste}) {
        SCOPED_TRACE(how == AtOnce::Commit ? "committed" : "pasted");
        typeOver(number, QString());
        seam.texts.clear();
        giveAtOnce(number, QStringLiteral("１２３４５６７８９０１"), how);
        EXPECT_EQ(seam.texts, QStringList{QStringLiteral("会員番号の値が大きすぎます。")});
        EXPECT_EQ(number->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), number);
        press(number, Qt::Key_Return);
        EXPECT_EQ(card->ebox(3)->text(), QString()) << "a member was opened";

        typeOver(number, QStringLiteral("１２"));
        press(number, Qt::Key_Return);
        EXPECT_EQ(card->ebox(3)->text(), QStringLiteral("山田一郎"));
        card->KaiinClear();
    }
}

TEST_F(OfficeTyping, TheVouchersTextStopsAtItsColumnsSizeAndIsStoredAsShown)
{
    GoAheadInteraction seam;
    auto voucher = openForm<Keihi_frm>();
    const int code = int(ValDigits(voucher->ebox(0)->text()));
    typeOver(voucher->ebox(1), QStringLiteral("12"));
    press(voucher->ebox(1), Qt::Key_Return);
    QLineEdit *editor = voucher->tBox;
    const QString typed = repeated(QStringLiteral("摘"), 200);
    const QString kept = typed.left(127);   // 254 of the column's 255 bytes
    // One line typed key by key, one committed, one pasted.
    const std::function<void()> ways[] = {
        [&] { typeText(typed, editor); },
        [&] { giveAtOnce(editor, typed, AtOnce::Commit); },
        [&] { giveAtOnce(editor, typed, AtOnce::Paste); },
    };
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(editor->isVisible());
        typeText(QStringLiteral("2024/05/01"), editor);
        press(editor, Qt::Key_Return);
        ASSERT_EQ(voucher->List->col(), 1);
        ways[line]();
        EXPECT_EQ(editor->text(), kept);
        press(editor, Qt::Key_Return);
        EXPECT_EQ(voucher->List->textMatrix(line + 1, 1), kept);
        typeText(QStringLiteral("1000"), editor);
        press(editor, Qt::Key_Return);   // on to the next line
    }
    press(voucher->ebox(0), Qt::Key_F10);
    EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
    Statement stored(tdb.db(), QStringLiteral("SELECT Tekiyo FROM Keihi WHERE Code = ? ORDER BY Eda"), {Value(code)});
    QStringList texts;
    while (stored.next())
        texts << stored.value(0).toString();
    EXPECT_EQ(texts, QStringList({kept, kept, kept}));

    // Shown again, the lines are what was stored.
    typeOver(voucher->ebox(0), QString::number(code));
    press(voucher->ebox(0), Qt::Key_Return);
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(voucher->List->textMatrix(line, 1), kept);
}

} // namespace
} // namespace kr::test
