// What a box takes when it is given more than it holds, on every screen the
// menu can open, found by what the boxes are declared to hold:
// - a box of digits in practice (a telephone or fax number) keeps a number
//   typed full-width whole, its digits and dashes narrowed, letters and kana
//   as typed; a box captioned as one and declared as none fails;
// - a number box refuses a number longer than itself that comes in one piece
//   (an input method's commit, a paste), naming the box, nothing stored;
// - every editor laid over a grid declares the text columns it writes, and
//   over each it stops taking characters at the column's size typed key by
//   key, and refuses a longer piece committed or pasted whole, naming the
//   column by its heading; a box of several lines holds to its length so,
//   naming itself;
// - every line box of text, on every screen and on the dialogs the screens
//   open, the box of every list that takes typing among them, says what
//   stores it (its column and its saves: keys and buttons) or that nothing
//   does; it stops at its column's size typed, full-width or half-width,
//   refuses a longer piece whole naming itself, and so a piece with a line
//   break inside (whichever character ends the line), takes one with a line
//   break after it without the break,
//   and each of its saves, pressed from inside it, stores what it shows or
//   says why it stores nothing.
// Keys, pastes and commits go to the widget that holds the keyboard focus
// after a click into the box, as on the desktop: a list that takes typing
// keeps the focus itself and hands its box what it gets.
// Then the member card's number, its assistant's address, a telephone stored
// full-width, and the voucher's 摘要 as the office meets them.

#include "app/office_2024.h"
#include "support/go_ahead_interaction.h"
#include "support/line_breaks.h"
#include "support/screen_walk.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"
#include "support/text_box_walk.h"
#include "support/walk_tools.h"

#include "dues/register/kaiin_kaihi_frm.h"
#include "members/kaiin_frm.h"
#include "minutes/budget/keihi_frm.h"
#include "nonmembers/kaiingai_frm.h"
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
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "members/hojin_frm.h"
#include "minutes/budget/help_yosan_frm.h"
#include "minutes/help_kanji_yakuin_frm.h"
#include "shared/ui/dialogs.h"
#include "shell/kaisya_frm.h"
#include "shell/pass_frm.h"
#include "shell/passset_frm.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace kr::test {
namespace {

// Clicks into the box and types the text over all it holds, key by key, into
// the widget that then holds the keyboard focus.
void typeInto(QLineEdit *box, const QString &text)
{
    QWidget *focused = clickInto(box);
    ASSERT_TRUE(focused) << "a click into the box left no widget with the focus";
    box->selectAll();
    typeText(text, focused);
}

// Half-width katakana, one CP932 byte each, the count given.
QString halfWidthKana(int count)
{
    const QString kana = QStringLiteral("ｶﾙﾒﾄﾞ");
    QString out;
    for (int i = 0; i < count; ++i)
        out += kana.at(i % kana.size());
    return out;
}

// A text of exactly the bytes given, half-width katakana then full-width:
// a box that counted a half-width katakana as two bytes would refuse it.
QString mixedOfBytes(int bytes)
{
    const int kana = std::min(bytes, 5 + bytes % 2);
    return halfWidthKana(kana) + repeated(QStringLiteral("漢"), (bytes - kana) / 2);
}

bool holdsLineBreak(const QString &text)
{
    for (QChar c : text)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029))
            return true;
    return false;
}

// The caption that names the box in a notice.
QString captionOf(const QLineEdit *box)
{
    return BoxCaption(box);
}

bool captionedAsDigits(const QString &caption)
{
    for (const char *word : {"電話", "ファックス", "フックス", "ﾌｧｯｸｽ", "FAX", "ＦＡＸ", "TEL", "ＴＥＬ", "Fnet"})
        if (caption.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    return false;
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
            typeInto(box, typed);
            EXPECT_EQ(box->text(), QStringLiteral("054-111-2222").left(ColumnByteLimit(box)));
            TruncateToMaxBytes(box.data());
            EXPECT_EQ(box->text(), QStringLiteral("054-111-2222").left(ColumnByteLimit(box)))
                    << "the cut to the box's bytes shortened the number";
        }
        // Committed at once, where the box takes as many characters.
        if (ColumnByteLimit(box) >= fax.size()) {
            box->clear();
            giveAtOnce(box, fax, AtOnce::Commit);
            EXPECT_EQ(box->text(), QStringLiteral("054-111-2222"));
        }
        // Letters and kana stay as typed.
        for (const QString &typed : {QStringLiteral("ＡＢ"), QStringLiteral("ｾﾝﾀｰ"), QStringLiteral("センター")}) {
            typeInto(box, typed);
            EXPECT_EQ(box->text(), LeftBytes(typed, ColumnByteLimit(box)));
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// Whether the caption names a code or a number typed as text (a management
// number, an ID).
bool captionedAsCode(const QString &caption)
{
    for (const char *word : {"番号", "コード", "ｺｰﾄﾞ", "No", "ＮＯ", "ID", "ＩＤ"})
        if (caption.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// Every box of the window whose caption names a code or a number and that
// holds it as text narrows it as it is typed: "１２" typed key by key is 12,
// so that it is stored, printed and found half-width.
void ExpectCodeBoxesNarrowAsTyped(QWidget &window)
{
    QStringList undeclared;
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit *box : window.findChildren<QLineEdit *>()) {
        if (box->isReadOnly() || NumberBoxSpecOf(box) || IsDeclaredDateBox(box) || IsCellEditor(box)
            || !captionedAsCode(captionOf(box)))
            continue;
        if (KeptNarrowed(box))
            boxes << box;
        else
            undeclared << whereIs(box);
    }
    EXPECT_TRUE(undeclared.isEmpty()) << "boxes of a code or number kept as typed: "
                                      << undeclared.join(QStringLiteral(", ")).toStdString();
    for (const QPointer<QLineEdit> &box : boxes) {
        ASSERT_TRUE(box) << "the window closed";
        SCOPED_TRACE(whereIs(box).toStdString());
        BringPageForward(box);
        if (!box->isVisible() || !box->isEnabled())
            continue;
        typeInto(box, QStringLiteral("１２"));
        EXPECT_EQ(box->text(), QStringLiteral("12"));
    }
}

TEST_P(TypingLimits, EveryBoxOfACodeOrANumberTypedAsTextNarrowsItAsTyped)
{
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open();
    ASSERT_NE(form, nullptr);
    ExpectCodeBoxesNarrowAsTyped(*form);
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// Digits one more than the box holds, committed or pasted at once, are
// refused whole with the notice, the focus on the box and nothing stored;
// as many as it holds then come in whole.
void ExpectRefusedWholeThenTaken(const QPointer<QLineEdit> &box, const QString &notice, GoAheadInteraction &seam,
                                 Database &db)
{
    const int length = ColumnByteLimit(box);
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
        const int length = ColumnByteLimit(box);
        if (length <= 0)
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
            if (!box || ColumnByteLimit(box) <= 0)
                continue;
            const int length = ColumnByteLimit(box);
            SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(caption).arg(length).toStdString());
            BringPageForward(box);
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly())
                continue;   // the date walk fails on a box that cannot be typed into
            ExpectRefusedWholeThenTaken(box, DateTooLongNotice(caption), seam, tdb.db());
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// A telephone, fax or Fnet box and a postal-code box narrow what comes, and
// then refuse a piece longer than themselves whole, naming the box: the
// digits one more than the box holds, full-width, are no number cut short.
TEST_P(TypingLimits, EveryBoxOfDigitsOrACodeRefusesAPieceLongerThanItselfAfterNarrowing)
{
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open();
    ASSERT_NE(form, nullptr);
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
        if (KeptNarrowed(box) && !box->isReadOnly() && !NumberBoxSpecOf(box) && !IsDeclaredDateBox(box)
            && !IsDeclaredTextCellEditor(box))
            boxes << box;
    }
    for (const QPointer<QLineEdit> &box : boxes) {
        ASSERT_TRUE(box) << "the screen closed";
        SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(whereIs(box)).arg(ColumnByteLimit(box)).toStdString());
        ASSERT_TRUE(HoldsToColumnSize(box) && ColumnByteLimit(box) > 0)
                << "a box of digits or a code with no declared size";
        BringPageForward(box);
        if (!box->isVisible() || !box->isEnabled())
            continue;
        ExpectRefusedWholeThenTaken(box, NarrowedTextTooLongNotice(BoxCaption(box), ColumnByteLimit(box)), seam, tdb.db());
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
            const QString typed = repeated(QStringLiteral("あ"), column.bytes / 2 + 5);
            const QString held = LeftBytes(typed, column.bytes);
            const QString heading = TrimBlanks(cells.grid->textMatrix(0, column.col));
            ASSERT_FALSE(heading.isEmpty()) << "a text column without a heading to name it";
            const auto openEditor = [&] {
                OpenEditorOverFirstRow(cells.grid, cells.box, column.col);
                cells.box->clear();
            };
            openEditor();
            typeText(typed, cells.box);
            EXPECT_EQ(cells.box->text(), held) << "typed key by key";
            // Given at once, a piece longer than the column is refused whole
            // naming the column, the editor keeping what it held; as much as
            // the column holds comes in whole.
            for (AtOnce how : {AtOnce::Commit, AtOnce::Paste}) {
                const char *way = how == AtOnce::Commit ? "committed" : "pasted";
                openEditor();
                cells.box->setText(QStringLiteral("駿"));
                seam.texts.clear();
                giveAtOnce(cells.box, typed, how);
                EXPECT_EQ(cells.box->text(), QStringLiteral("駿")) << way << " longer than the column";
                EXPECT_EQ(seam.texts, QStringList{TextTooLongNotice(heading, column.bytes)}) << way;
                EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(cells.box)) << "the focus is not on the editor";
                openEditor();
                seam.texts.clear();
                giveAtOnce(cells.box, held, how);
                EXPECT_EQ(cells.box->text(), held) << way << " as much as the column holds";
                EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
            }
            // What comes in the middle of a full cell is left out; the rest stays.
            openEditor();
            cells.box->setText(held);
            cells.box->setCursorPosition(1);
            typeText(QStringLiteral("い"), cells.box);
            EXPECT_EQ(cells.box->text(), held) << "typed into a full cell";
            // A piece with a line break inside is refused whole naming the
            // column by its heading, the editor keeping what it held; one with
            // a line break after it goes in without the break.
            const QString line = LeftBytes(QStringLiteral("ｶﾙﾒﾄﾞ"), column.bytes);
            for (AtOnce how : {AtOnce::Commit, AtOnce::Paste}) {
                const char *way = how == AtOnce::Commit ? "committed" : "pasted";
                for (const LineEnd &lb : LineEnds()) {
                    openEditor();
                    cells.box->setText(QStringLiteral("駿"));
                    seam.texts.clear();
                    giveAtOnce(cells.box, QStringLiteral("ｶﾙ") + lb.text + QStringLiteral("ﾒﾄﾞ"), how);
                    EXPECT_EQ(seam.texts, QStringList{LineBreakNotice(heading)}) << way << " with a " << lb.name << " inside";
                    EXPECT_EQ(cells.box->text(), QStringLiteral("駿")) << way << " with a " << lb.name << " inside";
                    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(cells.box)) << "the focus is not on the editor";
                }
                openEditor();
                seam.texts.clear();
                giveAtOnce(cells.box, line + QStringLiteral("\r\n"), how);
                EXPECT_EQ(cells.box->text(), line) << way << " with a line break after it";
                EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
            }
            cells.box->hide();
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

TEST_P(TypingLimits, EveryBoxOfSeveralLinesHoldsToItsLengthAndRefusesALongerPieceWhole)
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
        const QString caption = BoxCaption(memo);
        ASSERT_FALSE(caption.isEmpty()) << "a box of several lines without a caption to name it";
        const QString typed = repeated(QStringLiteral("あ"), bytes / 2 + 1);
        const QString held = LeftBytes(typed, bytes);
        memo->setFocus(Qt::OtherFocusReason);
        memo->clear();
        typeText(typed, memo);
        EXPECT_EQ(memo->toPlainText(), held) << "typed key by key";
        // One character more than it holds, given at once, is refused whole
        // naming the box, which keeps what it held; as much as it holds
        // comes in whole.
        for (AtOnce how : {AtOnce::Commit, AtOnce::Paste}) {
            const char *way = how == AtOnce::Commit ? "committed" : "pasted";
            memo->setPlainText(QStringLiteral("駿"));
            seam.texts.clear();
            giveAtOnce(memo, typed, how);
            EXPECT_EQ(memo->toPlainText(), QStringLiteral("駿")) << way << " longer than the box";
            EXPECT_EQ(seam.texts, QStringList{TextTooLongNotice(caption, bytes)}) << way;
            EXPECT_EQ(QApplication::focusWidget(), memo) << "the focus is not on the box";
            memo->clear();
            seam.texts.clear();
            giveAtOnce(memo, held, how);
            EXPECT_EQ(memo->toPlainText(), held) << way << " as much as the box holds";
            EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
        }
        // A text the program shows is not cut.
        memo->clearFocus();
        memo->setPlainText(typed);
        EXPECT_EQ(memo->toPlainText(), typed);
        memo->clear();
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// Full-width and half-width text one character past the box's bytes, given
// key by key, by paste and by commit into the widget that holds the focus
// after a click into the box: typing stops at the box's bytes, a piece is
// refused whole naming the box, and so is a piece with a line break inside;
// one with a line break after it comes without it. Then as much as it holds,
// pasted with a line break after it, is saved from inside the box by each
// save the box declares, and its column holds what the box showed, no
// shorter piece of it and no line break. Every box declares what stores
// it, or that nothing does; a box that stores declares its column, whose
// size is the box's length.
void WalkTextBoxes(const std::function<std::shared_ptr<Form>()> &open, GoAheadInteraction &seam, Database &db,
                   const QStringList &fatal)
{
    std::shared_ptr<Form> form = open();
    ASSERT_NE(form, nullptr);
    QPointer<Form> window = form.get();
    QStringList undeclared;
    QStringList noSave;
    QList<int> storing;   // the boxes that store, by their place among the window's boxes
    const QList<QPointer<QLineEdit>> boxes = textBoxesOf(*form);
    for (int index = 0; index < boxes.size(); ++index) {
        const QPointer<QLineEdit> &box = boxes[index];
        ASSERT_TRUE(box && window) << "the window closed";
        const int bytes = ColumnByteLimit(box);
        const QString caption = BoxCaption(box);
        SCOPED_TRACE(QStringLiteral("%1 (%2)").arg(whereIs(box)).arg(bytes).toStdString());
        if (!HoldsToColumnSize(box) || bytes <= 0 || caption.isEmpty()) {
            undeclared << whereIs(box);
            continue;
        }
        if (const int column = BoundColumnBytes(box))
            EXPECT_EQ(bytes, column) << "the box's length is not its column's size";
        // Copied: a save may rebuild what declared it.
        std::optional<TextSave> save;
        if (const TextSave *declared = TextSaveOf(box))
            save = *declared;
        if (!save && !StoresNothing(box))
            noSave << whereIs(box);
        if (save) {
            EXPECT_FALSE(save->keys.isEmpty() && save->buttons.isEmpty()) << "a box stored by no save";
            const auto [table, field] = tableAndColumn(save->column);
            const ColumnType type = db.columnType(table, field);
            EXPECT_EQ(type.type, ftype::Text) << save->column.toStdString() << " is no text column";
            EXPECT_EQ(bytes, type.size) << "the box's length is not the size of " << save->column.toStdString();
        }
        BringPageForward(box);
        if (!box->isVisible() || !box->isEnabled())
            continue;
        const int fits = bytes / 2;
        const QString held = repeated(QStringLiteral("漢"), fits);
        const QString over = held + QStringLiteral("漢");
        const QString kanaOver = halfWidthKana(bytes + 1);

        // Key by key, full-width and half-width, typing stops at the box's bytes.
        for (const QString &typed : {over, kanaOver}) {
            seam.texts.clear();
            typeInto(box, typed);
            if (!box)
                break;
            EXPECT_EQ(box->text(), LeftBytes(typed, bytes)) << "typed key by key";
            EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
        }
        // A piece longer than the box, and a piece that fits with a line
        // break inside (whichever character ends the line), is refused whole
        // naming the box; the breaks around a piece go.
        QStringList brokenInside;
        for (const LineEnd &lb : LineEnds())
            brokenInside << QStringLiteral("ｶ") + lb.text + QStringLiteral("ﾙ");
        for (AtOnce how : {AtOnce::Commit, AtOnce::Paste}) {
            const char *way = how == AtOnce::Commit ? "committed" : "pasted";
            for (const QString &given : QStringList{over, kanaOver} + brokenInside) {
                if (!box)
                    break;
                box->clear();
                seam.texts.clear();
                giveAtOnce(box, given, how);
                ASSERT_TRUE(box) << "the window closed on a refusal";
                const QString notice = brokenInside.contains(given) ? LineBreakNotice(caption)
                                       : KeptNarrowed(box) ? NarrowedTextTooLongNotice(caption, bytes)
                                                           : TextTooLongNotice(caption, bytes);
                EXPECT_EQ(seam.texts, QStringList{notice}) << way << " " << given.toStdString();
                EXPECT_EQ(box->text(), QString()) << "a part of it was taken";
                EXPECT_TRUE(hasFocus(box)) << "the focus is not on the box";
            }
            if (!box)
                break;
            const QString line = LeftBytes(QStringLiteral("ｶﾙﾒﾄﾞ"), bytes);
            box->clear();
            seam.texts.clear();
            giveAtOnce(box, line + QStringLiteral("\r\n"), how);
            EXPECT_EQ(box->text(), line) << way << " with a line break after it";
            EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
        }
        if (!box)
            continue;
        box->clear();
        giveAtOnce(box, mixedOfBytes(bytes), AtOnce::Commit);
        EXPECT_EQ(box->text(), mixedOfBytes(bytes)) << "as much as it holds, committed";
        if (save)
            storing << index;
        if (box)
            box->clear();
    }
    EXPECT_TRUE(undeclared.isEmpty()) << "text boxes without a declared size or a caption: "
                                      << undeclared.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(noSave.isEmpty()) << "text boxes that declare neither their save nor that nothing stores them: "
                                  << noSave.join(QStringLiteral(", ")).toStdString();
    form.reset();

    // Each save of each box that stores, on the window opened anew (a save
    // may clear it or move on), as much as the box holds committed first.
    for (int index : storing) {
        const TextSave save = *TextSaveOf(textBoxesOf(*open())[index]);
        const int ways = int(save.keys.size() + save.buttons.size());
        for (int way = 0; way < ways; ++way) {
            form = open();
            ASSERT_NE(form, nullptr);
            const QPointer<QLineEdit> box = textBoxesOf(*form)[index];
            const TextSave *declared = TextSaveOf(box);
            ASSERT_TRUE(declared);
            const int key = way < declared->keys.size() ? declared->keys[way] : 0;
            QWidget *button = key ? nullptr : declared->buttons[way - declared->keys.size()];
            SCOPED_TRACE(QStringLiteral("%1 saved by %2")
                                 .arg(whereIs(box), button ? nameOfButton(button) : QKeySequence(key).toString())
                                 .toStdString());
            // As much as it holds, half-width and full-width, pasted with a
            // line break after it as a spreadsheet's cell gives it.
            const QString held = mixedOfBytes(ColumnByteLimit(box));
            BringPageForward(box);
            box->clear();
            giveAtOnce(box, held + QStringLiteral("\r\n"), AtOnce::Paste);
            ASSERT_EQ(box->text(), held);
            const ColumnRows before(db, declared->column);
            ASSERT_FALSE(storedTexts(db, declared->column).contains(held));
            const bool aloneUnstored = std::any_of(declared->storedWith.begin(), declared->storedWith.end(),
                                                   [](QLineEdit *with) { return with->text().trimmed().isEmpty(); });
            seam.texts.clear();
            pressSave(box, key, button);
            const QStringList stored = storedTexts(db, declared->column);
            for (const QString &text : stored) {
                if (!text.isEmpty() && held.startsWith(text))
                    EXPECT_EQ(text, held) << "a shorter piece of what the box showed was stored";
                EXPECT_FALSE(holdsLineBreak(text)) << "a line break was stored: " << text.toStdString();
            }
            // A save that stores nothing says why, unless a box the text
            // is stored with was empty, as the declaration says.
            if (!stored.contains(held) && !aloneUnstored)
                EXPECT_FALSE(seam.texts.isEmpty()) << "nothing stored into " << declared->column.toStdString()
                                                   << " and nothing said why";
            form.reset();
            // The column as it was, for the next save to be seen to store.
            before.restore();
        }
    }
    EXPECT_TRUE(fatal.isEmpty()) << fatal.join(QStringLiteral(" / ")).toStdString();
}

TEST_P(TypingLimits, EveryTextBoxHoldsToItsColumnsSizeAndItsOwnSaveKeepsWhatItShows)
{
    GoAheadInteraction seam;
    WalkTextBoxes([&] { return std::shared_ptr<Form>(OpenWalkedScreen(QString::fromStdString(GetParam()))); }, seam,
                  tdb.db(), fatal_);
}

// ---------------------------------------------------------------- the dialogs the screens open

// A dialog a screen opens, made and shown as the screen makes it.
struct Dialog {
    const char *name;
    std::function<std::shared_ptr<Form>()> open;
};

// A dialog made anew each time, shown.
template <class F, class Init>
std::shared_ptr<Form> made(Init init)
{
    auto f = std::make_shared<F>();
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    ScaleForm(*f);
    showActive(*f);
    init(*f);
    return f;
}

// A dialog kept loaded between its uses (DefaultInstance), shown; hidden
// again when the walk lets it go.
template <class F, class Init>
std::shared_ptr<Form> loaded(Init init)
{
    F &f = F::instance();
    init(f);
    ScaleForm(f);
    showActive(f);
    return std::shared_ptr<Form>(&f, [](Form *shown) { shown->hide(); });
}

const Dialog kDialogs[] = {
    {"HelpKanji_frm", [] { return loaded<HelpKanji_frm>([](HelpKanji_frm &f) { f.init(QStringLiteral("Kaiin"), {}); }); }},
    {"HelpKanjiHojo", [] { return loaded<HelpKanji_frm>([](HelpKanji_frm &f) { f.init(QStringLiteral("Hojo"), QStringLiteral("1")); }); }},
    {"HelpYubin_frm", [] { return loaded<HelpYubin_frm>([](HelpYubin_frm &f) { f.init(); }); }},
    {"HelpChiku_frm", [] { return loaded<HelpChiku_frm>([](HelpChiku_frm &f) {
         // The caller's branch list, as the district screen hands it.
         auto *branch = f.findChild<QComboBox *>(QStringLiteral("walk_branch"));
         if (!branch) {
             branch = new QComboBox(&f);
             branch->setObjectName(QStringLiteral("walk_branch"));
             branch->hide();
         }
         f.init(branch);
     }); }},
    {"HelpSeikyu_frm", [] { return loaded<HelpSeikyu_frm>([](HelpSeikyu_frm &f) { f.init(1); }); }},
    {"Pass_frm", [] { return made<Pass_frm>([](Pass_frm &) {}); }},
    {"PassSet_frm", [] { return made<PassSet_frm>([](PassSet_frm &f) { f.init(0); }); }},
    {"Request_frm", [] { return made<Request_frm>([](Request_frm &) {}); }},
    {"HelpKaiinKaihi_frm", [] { return loaded<HelpKaiinKaihi_frm>([](HelpKaiinKaihi_frm &f) { f.init(1); }); }},
    {"HelpYosan_frm", [] {
         return loaded<HelpYosan_frm>([](HelpYosan_frm &f) { f.init(QStringLiteral("Yosan"), QStringLiteral("2024")); });
     }},
    {"HelpKanjiYakuin_frm", [] {
         return loaded<HelpKanjiYakuin_frm>([](HelpKanjiYakuin_frm &f) { f.init(QStringLiteral("Yakuin"), {}); });
     }},
    {"Keihi_frm", [] { return made<Keihi_frm>([](Keihi_frm &f) { f.init(); }); }},
    {"Hojin_frm", [] {
         return made<Hojin_frm>([](Hojin_frm &f) { f.init(QStringLiteral("K1"), QStringLiteral("1"), QStringLiteral("一郎")); });
     }},
};

std::vector<std::string> dialogNames()
{
    std::vector<std::string> names;
    for (const Dialog &d : kDialogs)
        names.push_back(d.name);
    return names;
}

class DialogTypingLimits : public BoxWalkTest {
protected:
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpYosan_frm::unload();
        HelpKanjiYakuin_frm::unload();
        BoxWalkTest::TearDown();
    }
};

TEST_P(DialogTypingLimits, EveryTextBoxHoldsToItsSizeAndSaysWhatStoresIt)
{
    GoAheadInteraction seam;
    const Dialog *dialog = nullptr;
    for (const Dialog &d : kDialogs)
        if (GetParam() == d.name)
            dialog = &d;
    ASSERT_NE(dialog, nullptr);
    WalkTextBoxes(dialog->open, seam, tdb.db(), fatal_);
}

TEST_P(DialogTypingLimits, EveryBoxOfACodeOrANumberTypedAsTextNarrowsItAsTyped)
{
    GoAheadInteraction seam;
    for (const Dialog &d : kDialogs)
        if (GetParam() == d.name) {
            const std::shared_ptr<Form> dialog = d.open();
            ASSERT_NE(dialog, nullptr);
            ExpectCodeBoxesNarrowAsTyped(*dialog);
        }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogTypingLimits, ::testing::ValuesIn(dialogNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(EveryScreen, TypingLimits, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

// ---------------------------------------------------------------- as the office meets them

class OfficeTyping : public Office2024Test {
protected:
    ScopedCurrentDir cwd{tdb.dir()};

    OfficeTyping()
    {
        // The member that eleven digits cut to ten would open.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) VALUES "
                            "(12, 'K12', '山田一郎', 'ﾔﾏﾀﾞ', 1, 0), (1234567890, 'K9', '誤開', 'ｺﾞｶｲ', 1, 0)"));
    }
    template <class F>
    std::unique_ptr<F> openForm()
    {
        return OpenShownForm<F>();
    }

    // The voucher screen on a new voucher of kind 12 (its code given back),
    // its editor on the first line.
    std::unique_ptr<Keihi_frm> openNewVoucher(int *code)
    {
        auto voucher = openForm<Keihi_frm>();
        *code = int(ValDigits(voucher->ebox(0)->text()));
        typeOver(voucher->ebox(1), QStringLiteral("12"));
        press(voucher->ebox(1), Qt::Key_Return);
        return voucher;
    }

    // A line's date entered: the editor goes on to its 摘要.
    static void enterLineDate(Keihi_frm &voucher)
    {
        ASSERT_TRUE(voucher.tBox->isVisible());
        typeText(QStringLiteral("2024/05/01"), voucher.tBox);
        press(voucher.tBox, Qt::Key_Return);
        ASSERT_EQ(voucher.List->col(), 1);
    }

    // The 摘要 stored on the voucher's lines, in their order.
    QStringList storedVoucherTexts(int code)
    {
        Statement stored(tdb.db(), QStringLiteral("SELECT Tekiyo FROM Keihi WHERE Code = ? ORDER BY Eda"), {Value(code)});
        QStringList texts;
        while (stored.next())
            texts << stored.value(0).toString();
        return texts;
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

// An address or a name one character longer than its column, typed key by
// key, stops at the column's size; saved from inside the box, what the box
// shows is what is stored and shown again when the member is opened anew.
TEST_F(OfficeTyping, AnAddressOrANameTypedPastItsColumnIsStoredAsTheBoxShowsIt)
{
    const QString address = QStringLiteral("静岡県富士宮市北町グランドメゾン富士宮");   // 19: one past 36 bytes
    const QString name = repeated(QStringLiteral("名"), 23);                            // one past 44 bytes
    struct Case {
        const char *where;
        std::function<std::unique_ptr<Form>()> open;
        QLineEdit *(*boxOf)(Form &, int);
        int numberBox, box, saveKey;
        QString typed, column;
        // What the save needs besides the box.
        std::function<void(Form &)> prepare = [](Form &) {};
    };
    const Case cases[] = {
        {"会員カードの住所", [this] { return std::unique_ptr<Form>(openForm<Kaiin_frm>()); },
         [](Form &f, int i) { return static_cast<Kaiin_frm &>(f).ebox(i); }, 1, 14, Qt::Key_F10,
         address, QStringLiteral("Addr1")},
        {"会員カードの名前", [this] { return std::unique_ptr<Form>(openForm<Kaiin_frm>()); },
         [](Form &f, int i) { return static_cast<Kaiin_frm &>(f).ebox(i); }, 1, 3, Qt::Key_F10,
         name, QStringLiteral("Namae")},
        {"会費名簿の住所", [this] { return std::unique_ptr<Form>(openForm<KaiinKaihi_frm>()); },
         [](Form &f, int i) { return static_cast<KaiinKaihi_frm &>(f).ebox(i); }, 0, 5, Qt::Key_F8,
         address, QStringLiteral("Addr1"), [](Form &f) {
             auto &roster = static_cast<KaiinKaihi_frm &>(f);
             roster.ebox(13)->setText(QStringLiteral("2020"));   // the date of entry
             roster.ebox(14)->setText(QStringLiteral("4"));
             roster.ebox(15)->setText(QStringLiteral("1"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        GoAheadInteraction seam;
        std::unique_ptr<Form> form = c.open();
        const auto box = [&](int i) { return c.boxOf(*form, i); };
        typeOver(box(c.numberBox), QStringLiteral("12"));
        press(box(c.numberBox), Qt::Key_Return);
        c.prepare(*form);
        BringPageForward(box(c.box));
        typeOver(box(c.box), c.typed);
        const QString shown = box(c.box)->text();
        EXPECT_EQ(shown, c.typed.left(c.typed.size() - 1)) << "the box took more than its column holds";
        press(box(c.box), c.saveKey);
        EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
        Statement stored(tdb.db(), QStringLiteral("SELECT %1 FROM Kaiin WHERE KaiinNo = 12").arg(c.column));
        ASSERT_TRUE(stored.next());
        EXPECT_EQ(stored.value(0).toString(), shown);

        form.reset();
        form = c.open();
        typeOver(box(c.numberBox), QStringLiteral("12"));
        press(box(c.numberBox), Qt::Key_Return);
        EXPECT_EQ(box(c.box)->text(), shown) << "opened anew";
    }
}

// The assistant's address typed one character past its 36 bytes stops at
// them; saved by the tab's own 補助者保存 and then, typed anew, by 保存(F10)
// from inside the box, the assistant shows on a card opened anew exactly
// what the box showed, and the database holds it.
TEST_F(OfficeTyping, TheAssistantsAddressTypedPastItsSizeIsStoredAsShownByTheTabsSaveAndByF10)
{
    GoAheadInteraction seam;
    const auto openMember = [this] {
        auto card = openForm<Kaiin_frm>();
        typeOver(card->ebox(1), QStringLiteral("12"));
        press(card->ebox(1), Qt::Key_Return);
        BringPageForward(card->ebox(33));
        return card;
    };
    const auto storedAddress = [this] {
        Statement stored(tdb.db(), QStringLiteral("SELECT Addr1 FROM Hojo WHERE KaiinNo = 12"));
        return stored.next() ? stored.value(0).toString() : QStringLiteral("(no assistant)");
    };
    const auto shownAnew = [&] {
        Statement code(tdb.db(), QStringLiteral("SELECT Code FROM Hojo WHERE KaiinNo = 12"));
        EXPECT_TRUE(code.next());
        auto card = openMember();
        typeOver(card->ebox(29), code.value(0).toString());
        press(card->ebox(29), Qt::Key_Return);
        return card->ebox(33)->text();
    };
    struct Way {
        const char *name;
        QString typed;   // one character past the box
        std::function<void(Kaiin_frm &)> save;
    };
    const Way ways[] = {
        {"補助者保存", QStringLiteral("静岡県富士宮市北町グランドメゾン富士宮"),
         [](Kaiin_frm &card) { QTest::mouseClick(card.cmdHojoSave, Qt::LeftButton); }},
        {"保存(F10)", QStringLiteral("浜松市中区元城町百三番地の二号館三階南側").left(19),
         [](Kaiin_frm &card) { press(card.ebox(33), Qt::Key_F10); }},
    };
    bool first = true;
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        auto card = openMember();
        if (!first) {
            // The assistant stored by the first way, shown by its code.
            Statement code(tdb.db(), QStringLiteral("SELECT Code FROM Hojo WHERE KaiinNo = 12"));
            ASSERT_TRUE(code.next());
            typeOver(card->ebox(29), code.value(0).toString());
            press(card->ebox(29), Qt::Key_Return);
        }
        first = false;
        typeOver(card->ebox(31), QStringLiteral("補助花子"));
        typeOver(card->ebox(33), way.typed);
        const QString shown = card->ebox(33)->text();
        EXPECT_EQ(shown, way.typed.left(18)) << "the box took more than its 36 bytes, or less";
        // As much as it holds, given again at once, is taken whole.
        card->ebox(33)->clear();
        giveAtOnce(card->ebox(33), shown, AtOnce::Commit);
        EXPECT_EQ(card->ebox(33)->text(), shown);
        seam.texts.clear();
        way.save(*card);
        QApplication::processEvents();
        EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(storedAddress(), shown);
        card.reset();
        EXPECT_EQ(shownAnew(), shown) << "the member opened anew";
    }
}

// A text the program shows that is longer than its box's column (a row
// brought in from a branch's data): a save never stores less than the box
// shows. Left as it is, the save refuses it naming the box and stores
// nothing; Enter cuts it to the column's size where it is seen, nothing
// stored yet; the save then stores what the box shows.
TEST_F(OfficeTyping, ATextShownLongerThanItsColumnIsCutWhereItIsSeenBeforeASaveStoresIt)
{
    GoAheadInteraction seam;
    const QString imported = repeated(QStringLiteral("住"), 20);   // 40 bytes in a column of 36
    exec(QStringLiteral("UPDATE Kaiin SET Addr1 = '%1' WHERE KaiinNo = 12").arg(imported));
    const auto stored = [this] {
        Statement st(tdb.db(), QStringLiteral("SELECT Addr1 FROM Kaiin WHERE KaiinNo = 12"));
        return st.next() ? st.value(0).toString() : QString();
    };
    auto card = openForm<Kaiin_frm>();
    typeOver(card->ebox(1), QStringLiteral("12"));
    press(card->ebox(1), Qt::Key_Return);
    QLineEdit *address = card->ebox(14);
    BringPageForward(address);
    EXPECT_EQ(address->text(), imported) << "the row is shown as stored";

    // Saved as shown, it is refused naming the box: nothing is cut behind the office's back.
    seam.texts.clear();
    address->setFocus(Qt::OtherFocusReason);
    press(address, Qt::Key_F10);
    EXPECT_EQ(seam.texts, QStringList{TextTooLongNotice(QStringLiteral("自宅住所1"), 36)});
    EXPECT_EQ(address->text(), imported);
    EXPECT_EQ(QApplication::focusWidget(), address);
    EXPECT_EQ(stored(), imported) << "a refused save stored something";

    // Enter cuts it where it is seen; nothing is stored until the save.
    address->setFocus(Qt::OtherFocusReason);
    press(address, Qt::Key_Return);
    EXPECT_EQ(address->text(), imported.left(18)) << "Enter's cut is not shown";
    EXPECT_EQ(stored(), imported) << "Enter stored something";
    seam.texts.clear();
    press(address, Qt::Key_F10);
    EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(stored(), imported.left(18));

    card.reset();
    card = openForm<Kaiin_frm>();
    typeOver(card->ebox(1), QStringLiteral("12"));
    press(card->ebox(1), Qt::Key_Return);
    EXPECT_EQ(card->ebox(14)->text(), imported.left(18)) << "opened anew";
}

// A telephone number typed full-width in the company's settings is narrowed
// as it comes, kept whole in its twelve bytes, stored and shown as typed.
TEST_F(OfficeTyping, AFullWidthTelephoneInTheCompanysSettingsIsStoredWhole)
{
    GoAheadInteraction seam;
    exec(QStringLiteral("UPDATE com SET Kaisya = 'キヴォラ事務所'"));
    auto settings = openForm<Kaisya_frm>();
    typeOver(settings->ebox(1), QStringLiteral("０３－１２３４－５６７８"));
    EXPECT_EQ(settings->ebox(1)->text(), QStringLiteral("03-1234-5678"));
    press(settings->ebox(1), Qt::Key_F10);
    EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
    Statement stored(tdb.db(), QStringLiteral("SELECT Tel FROM Com"));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("03-1234-5678"));
    settings.reset();
    settings = openForm<Kaisya_frm>();
    EXPECT_EQ(settings->ebox(1)->text(), QStringLiteral("03-1234-5678"));
}

// A telephone number an older file holds full-width, twice the bytes of its
// box, shown and left by Enter, where Enter cuts a box to its bytes: the
// box narrows it before it cuts, and shows the whole number.
TEST_F(OfficeTyping, AStoredFullWidthTelephoneIsNarrowedBeforeEnterCutsIt)
{
    const QString stored = QStringLiteral("０３－１２３４－５６７８");
    exec(QStringLiteral("UPDATE Com SET Kaisya = 'キヴォラ事務所', Tel = ?"), {Value(stored)});
    exec(QStringLiteral("UPDATE Kaiin SET Tel = ?, oTel = ?, SendFlag = 1 WHERE KaiinNo = 12"), {Value(stored), Value(stored)});
    exec(QStringLiteral("INSERT INTO KaiinGai (Code, Namae, Tel, DelFlag) VALUES (5, '外部一郎', ?, 0)"), {Value(stored)});
    struct Case {
        const char *where;
        std::function<std::unique_ptr<Form>()> open;
        // The box of the number, the row shown.
        std::function<QLineEdit *(Form &)> shown;
    };
    const auto shownBy = [](QLineEdit *number, const QString &typed) {
        typeOver(number, typed);
        press(number, Qt::Key_Return);
    };
    const Case cases[] = {
        {"会社設定の電話", [this] { return std::unique_ptr<Form>(openForm<Kaisya_frm>()); },
         [](Form &f) { return static_cast<Kaisya_frm &>(f).ebox(1); }},
        {"会員カードの電話", [this] { return std::unique_ptr<Form>(openForm<Kaiin_frm>()); },
         [&](Form &f) {
             auto &card = static_cast<Kaiin_frm &>(f);
             shownBy(card.ebox(1), QStringLiteral("12"));
             return card.ebox(17);
         }},
        {"会費名簿の電話", [this] { return std::unique_ptr<Form>(openForm<KaiinKaihi_frm>()); },
         [&](Form &f) {
             auto &roster = static_cast<KaiinKaihi_frm &>(f);
             shownBy(roster.ebox(0), QStringLiteral("12"));
             return roster.ebox(8);
         }},
        {"会員外登録の電話", [this] { return std::unique_ptr<Form>(openForm<KaiinGai_frm>()); },
         [&](Form &f) {
             auto &card = static_cast<KaiinGai_frm &>(f);
             shownBy(card.ebox(0), QStringLiteral("5"));
             return card.ebox(7);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        GoAheadInteraction seam;
        std::unique_ptr<Form> form = c.open();
        QLineEdit *box = c.shown(*form);
        BringPageForward(box);
        // Shown whole: as stored, or narrowed where the box shows stored texts narrowed.
        EXPECT_EQ(NarrowText(box->text()), NarrowText(stored)) << "the row is shown whole";
        pressKey(Qt::Key_Return, Qt::NoModifier, clickInto(box));
        EXPECT_EQ(box->text(), QStringLiteral("03-1234-5678"));
        EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
    }
}

// The voucher's 摘要 of 255 bytes: 128 full-width characters typed key by key
// stop at 127; committed or pasted they are refused whole naming the column,
// nothing taken, and the 127 then given at once come in whole. Each line
// stores what its editor showed.
TEST_F(OfficeTyping, TheVouchersTextStopsAtItsColumnsSizeAndIsStoredAsShown)
{
    GoAheadInteraction seam;
    int code = 0;
    auto voucher = openNewVoucher(&code);
    QLineEdit *editor = voucher->tBox;
    const QString typed = repeated(QStringLiteral("摘"), 128);
    const QString kept = typed.left(127);   // 254 of the column's 255 bytes
    const auto refusedThenKept = [&](AtOnce how) {
        seam.texts.clear();
        giveAtOnce(editor, typed, how);
        EXPECT_EQ(editor->text(), QString()) << "a part of the piece was taken";
        EXPECT_EQ(seam.texts, QStringList{QStringLiteral("摘要は全角127文字（半角255文字）までにして下さい。")});
        EXPECT_EQ(QApplication::focusWidget(), editor);
        seam.texts.clear();
        giveAtOnce(editor, kept, how);
    };
    // One line typed key by key, one committed, one pasted.
    const std::function<void()> ways[] = {
        [&] { typeText(typed, editor); },
        [&] { refusedThenKept(AtOnce::Commit); },
        [&] { refusedThenKept(AtOnce::Paste); },
    };
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        ASSERT_NO_FATAL_FAILURE(enterLineDate(*voucher));
        ways[line]();
        EXPECT_EQ(editor->text(), kept);
        press(editor, Qt::Key_Return);
        EXPECT_EQ(voucher->List->textMatrix(line + 1, 1), kept);
        typeText(QStringLiteral("1000"), editor);
        press(editor, Qt::Key_Return);   // on to the next line
    }
    press(voucher->ebox(0), Qt::Key_F10);
    EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(storedVoucherTexts(code), QStringList({kept, kept, kept}));

    // Shown again, the lines are what was stored.
    typeOver(voucher->ebox(0), QString::number(code));
    press(voucher->ebox(0), Qt::Key_Return);
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(voucher->List->textMatrix(line, 1), kept);
}

// A line copied from a mail into the voucher's 摘要: with a line break inside
// it is refused naming the column, the editor keeping what it held; with one
// after it, it is taken without it; the voucher stores no line break.
TEST_F(OfficeTyping, ALineBreakPastedIntoTheVouchersTextIsNeverStored)
{
    GoAheadInteraction seam;
    int code = 0;
    auto voucher = openNewVoucher(&code);
    QLineEdit *editor = voucher->tBox;
    ASSERT_NO_FATAL_FAILURE(enterLineDate(*voucher));
    for (AtOnce how : {AtOnce::Commit, AtOnce::Paste}) {
        SCOPED_TRACE(how == AtOnce::Commit ? "committed" : "pasted");
        editor->setText(QStringLiteral("駿府"));
        seam.texts.clear();
        giveAtOnce(editor, QStringLiteral("静岡市\n葵区"), how);
        EXPECT_EQ(seam.texts, QStringList{QStringLiteral("摘要に改行は入力できません。")});
        EXPECT_EQ(editor->text(), QStringLiteral("駿府"));
    }
    editor->clear();
    seam.texts.clear();
    giveAtOnce(editor, QStringLiteral(" 交通費 \r\n"), AtOnce::Paste);
    EXPECT_EQ(editor->text(), QStringLiteral("交通費"));
    press(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(voucher->List->textMatrix(1, 1), QStringLiteral("交通費"));
    typeText(QStringLiteral("1000"), editor);
    press(editor, Qt::Key_Return);
    press(voucher->ebox(0), Qt::Key_F10);
    EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(storedVoucherTexts(code), QStringList{QStringLiteral("交通費")});
}

} // namespace
} // namespace kr::test
