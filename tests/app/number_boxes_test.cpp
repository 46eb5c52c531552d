// Every number box and every number column of a cell editor of every screen
// the menu can open, typed into with texts that are numbers and texts that
// are none: a box either takes the number the text stands for, or refuses it
// with the notice naming the box, the focus on it, the typing kept (in a box
// that decides what a grid lists, the value listed shown again) and nothing
// stored. Full-width digits as many as the box's byte length takes
// in half-width, and one more, are kept narrowed and read whole, never cut
// to a shorter number. Every date box is typed a full-width date and reads
// the same date as its half-width form.
//
// The boxes are found by what they are declared to hold. A box typed
// half-width (its input method off) or shown to the right or centred that
// is declared as holding neither a number, a date nor text is a box the
// walk cannot see, and fails too.

#include "app/every_screen.h"
#include "support/go_ahead_interaction.h"
#include "support/line_breaks.h"
#include "support/screen_walk.h"
#include "support/testdb.h"
#include "support/text_box_walk.h"
#include "support/ui_helpers.h"
#include "support/walk_tools.h"

#include "dues/lists/minyukin_letters.h"
#include "members/kaiin_frm.h"
#include "requests/help_seikyu_frm.h"
#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/typed_number.h"
#include "shared/ui/boundary.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"
#include "shared/text/sjis.h"
#include "shell/help_chiku_frm.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/program.h"
#include "shell/screen_registry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kr::test {
namespace {

// What the walk types into every box.
const QStringList &walkTexts()
{
    static const QStringList texts = [] {
        QString digits400;
        while (digits400.size() < 400)
            digits400 += QStringLiteral("1234567890");
        return QStringList{QStringLiteral("abc"), QStringLiteral("12x00"), QStringLiteral("-5"), QStringLiteral("2.5"),
                           QStringLiteral("１２３"), QStringLiteral("¥1,000"), QStringLiteral("12345678901234567890"),
                           digits400};
    }();
    return texts;
}

// What the walk types into the box: the common texts, then, for a box with
// a byte length, full-width digits as many as it takes in half-width and
// one more.
QStringList textsFor(const QLineEdit *box)
{
    QStringList texts = walkTexts();
    const int limit = ColumnByteLimit(box);
    if (limit > 0)
        texts << FullWidthDigits(limit) << FullWidthDigits(limit + 1);
    return texts;
}

// What the box holds once the text was typed: narrowed as it came, and no
// more characters than the box takes.
QString heldAfterTyping(const QLineEdit *box, const QString &typed)
{
    const int limit = ColumnByteLimit(box);
    return limit > 0 ? LeftBytes(NarrowedBoxText(typed), limit) : NarrowedBoxText(typed);
}

// Every notice a refusal of the box can give.
QStringList boxNotices(const NumberBoxSpec &spec)
{
    QStringList notices;
    for (NumberFault f : {NumberFault::Blank, NumberFault::NotANumber, NumberFault::NotWhole, NumberFault::Negative,
                          NumberFault::TooSmall, NumberFault::TooLarge})
        notices << NumberBoxNotice(spec, f);
    return notices;
}

bool anyOf(const QStringList &shown, const QStringList &notices)
{
    for (const QString &t : shown) {
        if (notices.contains(t))
            return true;
    }
    return false;
}

// The first text that reads as each fault, for a cell's notices.
QStringList cellNotices(const NumberCellSpec &spec, int dataRow)
{
    QStringList notices;
    for (const QString &text : {QStringLiteral(""), QStringLiteral("abc"), QStringLiteral("2.5"), QStringLiteral("-5"),
                                QStringLiteral("-99999999999999999999"), QStringLiteral("99999999999999999999")}) {
        const QString n = NumberCellRefusal(spec, text, dataRow);
        if (!n.isEmpty())
            notices << n;
    }
    return notices;
}

class NumberBoxes : public BoxWalkTest {
protected:
    // The screen opened as the menu opens it, prepared.
    std::unique_ptr<Form> open(const QString &name) { return OpenWalkedScreen(name); }
};

TEST_P(NumberBoxes, EveryNumberBoxTakesANumberOrRefusesItNamingTheBox)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);

    // Every entry box that holds no Japanese text (typed half-width) or is
    // shown to the right or centred is declared as what it holds.
    {
        QSet<const QWidget *> declared;
        for (QLineEdit *box : DeclaredNumberBoxes(form.get()))
            declared.insert(box);
        for (const NumberCell &cell : DeclaredNumberCells(form.get()))
            declared.insert(cell.box);
        for (const DateCells &cells : DeclaredDateCells(form.get()))
            declared.insert(cells.box);
        QStringList undeclared;
        for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
            if (box->isReadOnly() || declared.contains(box) || IsDeclaredNotANumber(box) || IsDeclaredDateBox(box)
                || KeptNarrowed(box))
                continue;
            if (box->parentWidget()
                && (qobject_cast<QAbstractSpinBox *>(box->parentWidget()) || qobject_cast<QComboBox *>(box->parentWidget())))
                continue;
            const bool halfWidth = box->property("kr_ime").toInt() == int(Ime::Off)
                    || !box->testAttribute(Qt::WA_InputMethodEnabled);
            const bool aligned = box->alignment() & (Qt::AlignRight | Qt::AlignHCenter);
            if (!halfWidth && !aligned)
                continue;
            undeclared << (box->objectName().isEmpty() ? box->accessibleName() : box->objectName())
                    + QStringLiteral("@%1,%2").arg(box->x()).arg(box->y());
        }
        EXPECT_TRUE(undeclared.isEmpty()) << "entry boxes declared as holding nothing: "
                                          << undeclared.join(QStringLiteral(", ")).toStdString();
    }

    const qsizetype boxCount = DeclaredNumberBoxes(form.get()).size();
    for (qsizetype i = 0; i < boxCount; ++i) {
        // Each box from the screen as opened: a text refused in an earlier
        // box stays there and would be refused first by a key that reads both.
        if (i > 0)
            form = open(name);
        const QStringList texts = textsFor(DeclaredNumberBoxes(form.get()).at(i));
        for (const QString &typed : texts) {
            if (!form || !form->isVisible())
                form = open(name);
            ASSERT_NE(form, nullptr);
            const QList<QLineEdit *> boxes = DeclaredNumberBoxes(form.get());
            ASSERT_EQ(boxes.size(), boxCount);
            QPointer<QLineEdit> box = boxes[i];
            const NumberBoxSpec spec = *NumberBoxSpecOf(box);
            SCOPED_TRACE(QStringLiteral("%1 / %2: %3").arg(name, spec.caption, typed.left(24)).toStdString());
            BringPageForward(box);
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) {
                ADD_FAILURE() << "the box cannot be typed into";
                break;
            }
            const QString before = TableRows(tdb.db());
            // What the box names before the walk types over it: the value
            // listed beside it, where something is listed.
            const QString shown = box->text();
            const bool listing = ListedValueOf(box).has_value();
            if (listing)
                EXPECT_EQ(ListedValueOf(box).value(), shown) << "the box names another value than the one listed";
            box->setFocus(Qt::OtherFocusReason);
            typeOver(box, typed);
            const QString held = box->text();
            EXPECT_EQ(held, heldAfterTyping(box, typed)) << "the box does not hold what was typed, narrowed";
            // The cut to the box's bytes, as Enter and leaving the box make it,
            // leaves the number whole.
            TruncateToMaxBytes(box.data());
            EXPECT_EQ(box->text(), held) << "the cut to the box's bytes shortened the number";
            const TypedNumber expected = CheckNumberBox(box);
            seam.texts.clear();
            if (spec.useKey == 0)
                press(box, Qt::Key_Return);
            else
                pressKey(spec.useKey, Qt::NoModifier, box);
            if (expected.ok()) {
                EXPECT_FALSE(anyOf(seam.texts, boxNotices(spec)))
                        << "a number refused: " << seam.texts.join(QStringLiteral(" / ")).toStdString();
                continue;
            }
            EXPECT_TRUE(seam.texts.contains(NumberBoxNotice(spec, expected.fault)))
                    << "shown: " << seam.texts.join(QStringLiteral(" / ")).toStdString();
            ASSERT_TRUE(box) << "the screen closed on a refusal";
            EXPECT_EQ(QApplication::focusWidget(), box.data());
            // A box that decides what is listed beside it names the value
            // it showed as listed again; any other keeps the typing.
            EXPECT_EQ(box->text(), listing ? shown : held);
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refusal stored something";
        }
    }

    // The number columns of the cell editors, over the grid's first row of data.
    if (!form || !form->isVisible())
        form = open(name);
    const qsizetype cellCount = DeclaredNumberCells(form.get()).size();
    for (qsizetype i = 0; i < cellCount; ++i) {
        const QStringList texts = textsFor(DeclaredNumberCells(form.get()).at(i).box);
        for (const QString &typed : texts) {
            if (!form || !form->isVisible())
                form = open(name);
            ASSERT_NE(form, nullptr);
            const QList<NumberCell> cells = DeclaredNumberCells(form.get());
            ASSERT_EQ(cells.size(), cellCount);
            const NumberCell cell = cells[i];
            SCOPED_TRACE(QStringLiteral("%1 / %2: %3").arg(name, cell.spec.caption, typed.left(24)).toStdString());
            if (!cell.grid || cell.grid->rows() <= cell.grid->fixedRows())
                break;   // no row to type into on this screen as opened
            OpenEditorOverFirstRow(cell.grid, cell.box, cell.col);
            const QString before = TableRows(tdb.db());
            typeOver(cell.box, typed);
            const QString held = cell.box->text();
            EXPECT_EQ(held, heldAfterTyping(cell.box, typed)) << "the editor does not hold what was typed, narrowed";
            TruncateToMaxBytes(cell.box);
            EXPECT_EQ(cell.box->text(), held) << "the cut to the editor's bytes shortened the number";
            const QString refusal = NumberCellRefusal(cell.spec, held, 1);
            seam.texts.clear();
            press(cell.box, Qt::Key_Return);
            if (refusal.isEmpty()) {
                EXPECT_FALSE(anyOf(seam.texts, cellNotices(cell.spec, 1)))
                        << "a number refused: " << seam.texts.join(QStringLiteral(" / ")).toStdString();
                continue;
            }
            EXPECT_TRUE(seam.texts.contains(refusal)) << "shown: " << seam.texts.join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(QApplication::focusWidget(), cell.box);
            EXPECT_EQ(cell.box->text(), held);
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refusal stored something";
        }
    }

    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(ProgramEnded());
}

// A box or a cell editor of a number or a date, named as its notices name
// it, and how the walk reaches it on the screen as opened.
struct NumberOrDateEntry {
    QString caption;
    std::function<QLineEdit *(Form &)> reach;   // null where it cannot be typed into
};

QList<NumberOrDateEntry> numberAndDateEntriesOf(const Form &form)
{
    QList<NumberOrDateEntry> entries;
    const auto typable = [](QLineEdit *box) {
        return box->isVisible() && box->isEnabled() && !box->isReadOnly() ? box : nullptr;
    };
    const QList<QLineEdit *> numbers = DeclaredNumberBoxes(&form);
    for (qsizetype i = 0; i < numbers.size(); ++i)
        entries.append({NumberBoxSpecOf(numbers[i])->caption, [i, typable](Form &f) {
                             QLineEdit *box = DeclaredNumberBoxes(&f).at(i);
                             BringPageForward(box);
                             return typable(box);
                         }});
    const QList<DeclaredDate> dates = DeclaredDates(&form);
    for (qsizetype i = 0; i < dates.size(); ++i) {
        const DeclaredDate &d = dates[i];
        const QString caption = d.spec.caption.isEmpty() ? d.year->accessibleName() : d.spec.caption;
        for (int part = 0; part < 3; ++part) {
            if (!(part == 0 ? d.year : part == 1 ? d.month : d.day))
                continue;
            entries.append({caption, [i, part, typable](Form &f) {
                                const DeclaredDate date = DeclaredDates(&f).at(i);
                                QLineEdit *box = part == 0 ? date.year : part == 1 ? date.month : date.day;
                                BringPageForward(box);
                                return typable(box);
                            }});
        }
    }
    // A cell editor goes by the heading of the column under it. Its grid is
    // found by its place among the window's grids: an editor declares its
    // columns anew as it opens, and the order of the declarations with it.
    const QList<FlexGrid *> grids = form.findChildren<FlexGrid *>();
    const auto overCell = [](Form &f, int gridIndex, int col) -> QLineEdit * {
        FlexGrid *grid = f.findChildren<FlexGrid *>().value(gridIndex);
        QLineEdit *editor = nullptr;
        for (const NumberCell &cell : DeclaredNumberCells(&f))
            if (cell.grid == grid && cell.col == col)
                editor = cell.box;
        for (const DateCells &cells : DeclaredDateCells(&f))
            for (const auto &[dateCol, kind] : cells.columns)
                if (cells.grid == grid && dateCol == col)
                    editor = cells.box;
        if (!editor || !grid->isEnabled())
            return nullptr;
        OpenEditorOverFirstRow(grid, editor, col);
        return editor->isVisible() ? editor : nullptr;
    };
    QList<QPair<FlexGrid *, int>> cells;
    for (const NumberCell &cell : DeclaredNumberCells(&form))
        cells.append({cell.grid, cell.col});
    for (const DateCells &dates : DeclaredDateCells(&form))
        for (const auto &[col, kind] : dates.columns)
            cells.append({dates.grid, col});
    for (const auto &[grid, col] : cells)
        entries.append({TrimBlanks(grid->textMatrix(0, col)),
                        [gridIndex = int(grids.indexOf(grid)), col, overCell](Form &f) { return overCell(f, gridIndex, col); }});
    return entries;
}

// A number or a date copied from a spreadsheet cell comes with a line break,
// perhaps blanks, around it: pasted into any box or cell editor of a number
// or a date, it is what the number pasted bare is (the same text held, the
// same refusal of a piece longer than the box), whichever character ends the
// line. Two cells copied at once ("1⏎2") are no number: pasted or committed,
// the piece is refused at once naming the box (a cell by its column's
// heading), which keeps what it held and the focus, nothing stored.
TEST_P(NumberBoxes, ALineBreakAroundANumberIsTakenOffAndOneInsideIsRefused)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const QList<NumberOrDateEntry> entries = numberAndDateEntriesOf(*form);
    // What the box holds and what was said once the text is given over an empty box.
    const auto given = [&](QLineEdit *box, const QString &text, AtOnce how) {
        typeOver(box, QString());
        seam.texts.clear();
        giveAtOnce(box, text, how);
        return std::pair{box->text(), seam.texts};
    };
    for (const NumberOrDateEntry &entry : entries) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(name, entry.caption).toStdString());
        ASSERT_FALSE(entry.caption.isEmpty()) << "a box or a column without a name for its notices";
        if (!form || !form->isVisible())
            form = open(name);
        ASSERT_NE(form, nullptr);
        QPointer<QLineEdit> box = entry.reach(*form);
        if (!box)
            continue;   // the walks above name a box that cannot be typed into
        const QString before = TableRows(tdb.db());
        const auto bare = given(box, QStringLiteral("12"), AtOnce::Paste);
        for (const LineEnd &lb : LineEnds()) {
            SCOPED_TRACE(lb.name);
            for (const QString &clip : {QStringLiteral(" 12") + lb.text, QStringLiteral("\t１２") + lb.text}) {
                ASSERT_TRUE(box) << "the screen closed";
                EXPECT_EQ(given(box, clip, AtOnce::Paste), bare) << "around the number";
            }
            for (AtOnce how : {AtOnce::Paste, AtOnce::Commit}) {
                ASSERT_TRUE(box) << "the screen closed";
                typeOver(box, QStringLiteral("7"));
                seam.texts.clear();
                giveAtOnce(box, QStringLiteral("1") + lb.text + QStringLiteral("2"), how);
                ASSERT_TRUE(box) << "the screen closed on a refusal";
                EXPECT_EQ(box->text(), QStringLiteral("7")) << "inside the number, " << (how == AtOnce::Paste ? "pasted" : "committed");
                EXPECT_EQ(seam.texts, QStringList{LineBreakNotice(entry.caption)});
                EXPECT_EQ(QApplication::focusWidget(), box.data());
            }
        }
        if (box)
            typeOver(box, QString());
        EXPECT_EQ(TableRows(tdb.db()), before) << "a refusal stored something";
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

TEST_P(NumberBoxes, EveryDateBoxReadsAFullWidthDateAsItsHalfWidthForm)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const qsizetype count = DeclaredDates(form.get()).size();
    for (qsizetype i = 0; i < count; ++i) {
        if (!form || !form->isVisible())
            form = open(name);
        ASSERT_NE(form, nullptr);
        const QList<DeclaredDate> dates = DeclaredDates(form.get());
        ASSERT_EQ(dates.size(), count);
        const DeclaredDate d = dates[i];
        // The full-width typing and the half-width form of each box.
        QList<std::pair<QPointer<QLineEdit>, QString>> parts;
        switch (d.kind) {
        case DeclaredDate::Kind::OneBox:
            parts = {{d.year, QStringLiteral("２００５／６／１")}};
            break;
        case DeclaredDate::Kind::Parts:
            parts = {{d.year, QStringLiteral("２００５")}};
            if (d.month)
                parts.append({d.month, QStringLiteral("６")});
            if (d.day)
                parts.append({d.day, QStringLiteral("１")});
            break;
        }
        const QString where = d.year->accessibleName().isEmpty() ? d.year->objectName() : d.year->accessibleName();
        SCOPED_TRACE(QStringLiteral("%1 / %2@%3,%4").arg(name, where).arg(d.year->x()).arg(d.year->y()).toStdString());
        BringPageForward(d.year);
        for (const auto &[box, typed] : parts) {
            ASSERT_TRUE(box) << "the screen closed";
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) {
                ADD_FAILURE() << "the box cannot be typed into";
                break;
            }
            typeOver(box, typed);
        }
        if (parts.back().first)
            parts.back().first->clearFocus();
        QStringList held, half;
        for (const auto &[box, typed] : parts) {
            ASSERT_TRUE(box) << "the screen closed";
            held << box->text();
            half << NarrowNumberText(typed);
        }
        EXPECT_EQ(held, half) << "the boxes do not hold the date typed, narrowed";
        // Read as every date box of the program reads it.
        const auto read = [&d](const QStringList &t) -> QString {
            switch (d.kind) {
            case DeclaredDate::Kind::OneBox:
                return TextToDate(t[0]).value_or(QDate()).toString(Qt::ISODate);
            case DeclaredDate::Kind::Parts:
                return DateOfBoxes(t[0], t.value(1, QStringLiteral("1")), t.value(2, QStringLiteral("1")))
                        .value_or(QDate())
                        .toString(Qt::ISODate);
            }
            return {};
        };
        EXPECT_EQ(read(held), read(half));
        EXPECT_FALSE(read(held).isEmpty());
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, NumberBoxes, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace kr::test
