// Every number box and every number column of a cell editor of every screen
// the menu can open, typed into with texts that are numbers and texts that
// are none: a box either takes the number the text stands for, or refuses it
// with the notice naming the box, the focus on it, the typing kept and
// nothing stored. A right-aligned entry box that is not declared is a number
// box the walk cannot see, and fails too.

#include "app/every_screen.h"
#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "dues/lists/minyukin_letters.h"
#include "members/kaiin_frm.h"
#include "requests/help_seikyu_frm.h"
#include "shared/ui/boundary.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"
#include "shell/help_chiku_frm.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/program.h"
#include "shell/screen_registry.h"

#include <QAbstractSpinBox>
#include <QApplication>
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

void registerAllScreens()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterShellScreens();
    RegisterEveryScreen();
}

std::vector<std::string> screenNames()
{
    registerAllScreens();
    std::vector<std::string> names;
    for (const QString &name : RegisteredScreens())
        names.push_back(name.toStdString());
    return names;
}

// Every row of every table, as text: what a refusal must leave as it was.
QString dumpTables(Database &db)
{
    QStringList tables;
    {
        Statement names(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (names.next())
            tables << names.value(0).toString();
    }
    QString dump;
    for (const QString &table : tables) {
        dump += table + u'\n';
        Statement rows(db, QStringLiteral("SELECT * FROM %1").arg(QuoteIdentifier(table)));
        while (rows.next()) {
            for (int i = 0; i < rows.columnCount(); ++i)
                dump += rows.value(i).toString() + u'\t';
            dump += u'\n';
        }
    }
    return dump;
}

// What a screen needs shown before its boxes reach their saves.
using Preparation = std::function<void(Form &)>;
Preparation preparationOf(const QString &name)
{
    if (name == QStringLiteral("Kaiin_frm")) {
        return [](Form &form) {
            auto &card = static_cast<Kaiin_frm &>(form);
            typeOver(card.boxWidget(1), QStringLiteral("1"));
            press(card.boxWidget(1), Qt::Key_Return);
        };
    }
    if (name == QStringLiteral("Yosan_frm")) {
        return [](Form &form) {   // the year offered, shown: the budget grids get their rows
            if (auto *year = qobject_cast<QLineEdit *>(form.focusWidget()))
                press(year, Qt::Key_Return);
        };
    }
    return {};
}

// Brings the page holding the box to the front, as a click on its tab does.
void showPageOf(QWidget *box)
{
    for (QWidget *w = box; w; w = w->parentWidget()) {
        auto *parent = w->parentWidget();
        if (!parent)
            break;
        if (auto *tabs = qobject_cast<QTabWidget *>(parent->parentWidget())) {
            const int index = tabs->indexOf(w);
            if (index >= 0)
                tabs->setCurrentIndex(index);
        }
    }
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

class NumberBoxes : public ScreenWalkTest<::testing::TestWithParam<std::string>> {
protected:
    void SetUp() override
    {
        ScreenWalkTest::SetUp();
        // A member and the company, for the lookups and the saves the boxes reach.
        tdb.db().exec(QStringLiteral("INSERT INTO Com (Kaisya) VALUES ('キヴォラ事務所')"));
        tdb.db().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) "
                                     "VALUES (1, 'K1', '一郎', 'ｲﾁﾛｳ', 1, 0)"));
    }

    // The screen opened as the menu opens it, prepared.
    std::unique_ptr<Form> open(const QString &name)
    {
        std::unique_ptr<QWidget> w(CreateScreen(name));
        auto *form = qobject_cast<Form *>(w.get());
        if (!form)
            return nullptr;
        w.release();
        std::unique_ptr<Form> f(form);
        ScaleForm(*f);
        showActive(*f);
        f->runInit();
        if (const Preparation prepare = preparationOf(name); prepare && f->isVisible())
            prepare(*f);
        return f;
    }
};

TEST_P(NumberBoxes, EveryNumberBoxTakesANumberOrRefusesItNamingTheBox)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);

    // Every right-aligned entry box is a declared number box or a declared
    // cell editor.
    {
        QSet<const QWidget *> declared;
        for (QLineEdit *box : DeclaredNumberBoxes(form.get()))
            declared.insert(box);
        for (const NumberCell &cell : DeclaredNumberCells(form.get()))
            declared.insert(cell.box);
        QStringList undeclared;
        for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
            if (box->isReadOnly() || !(box->alignment() & Qt::AlignRight) || declared.contains(box)
                || IsDeclaredNotANumber(box))
                continue;
            if (box->parentWidget() && qobject_cast<QAbstractSpinBox *>(box->parentWidget()))
                continue;
            undeclared << (box->objectName().isEmpty() ? box->accessibleName() : box->objectName())
                    + QStringLiteral("@%1,%2").arg(box->x()).arg(box->y());
        }
        EXPECT_TRUE(undeclared.isEmpty()) << "undeclared number boxes: "
                                          << undeclared.join(QStringLiteral(", ")).toStdString();
    }

    const qsizetype boxCount = DeclaredNumberBoxes(form.get()).size();
    for (qsizetype i = 0; i < boxCount; ++i) {
        // Each box from the screen as opened: a text refused in an earlier
        // box stays there and would be refused first by a key that reads both.
        if (i > 0)
            form = open(name);
        for (const QString &typed : walkTexts()) {
            if (!form || !form->isVisible())
                form = open(name);
            ASSERT_NE(form, nullptr);
            const QList<QLineEdit *> boxes = DeclaredNumberBoxes(form.get());
            ASSERT_EQ(boxes.size(), boxCount);
            QPointer<QLineEdit> box = boxes[i];
            const NumberBoxSpec spec = *NumberBoxSpecOf(box);
            SCOPED_TRACE(QStringLiteral("%1 / %2: %3").arg(name, spec.caption, typed.left(24)).toStdString());
            showPageOf(box);
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) {
                ADD_FAILURE() << "the box cannot be typed into";
                break;
            }
            const QString before = dumpTables(tdb.db());
            box->setFocus(Qt::OtherFocusReason);
            typeOver(box, typed);
            const QString held = box->text();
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
            EXPECT_EQ(box->text(), held);
            EXPECT_EQ(dumpTables(tdb.db()), before) << "a refusal stored something";
        }
    }

    // The number columns of the cell editors, over the grid's first row of data.
    if (!form || !form->isVisible())
        form = open(name);
    const qsizetype cellCount = DeclaredNumberCells(form.get()).size();
    for (qsizetype i = 0; i < cellCount; ++i) {
        for (const QString &typed : walkTexts()) {
            if (!form || !form->isVisible())
                form = open(name);
            ASSERT_NE(form, nullptr);
            const QList<NumberCell> cells = DeclaredNumberCells(form.get());
            ASSERT_EQ(cells.size(), cellCount);
            const NumberCell cell = cells[i];
            SCOPED_TRACE(QStringLiteral("%1 / %2: %3").arg(name, cell.spec.caption, typed.left(24)).toStdString());
            if (!cell.grid || cell.grid->rows() <= cell.grid->fixedRows())
                break;   // no row to type into on this screen as opened
            const int row = cell.grid->fixedRows();
            showPageOf(cell.grid);
            cell.grid->setRow(row);
            cell.grid->setCol(cell.col);
            cell.grid->placeOverCell(cell.box);
            cell.box->show();
            cell.box->setFocus(Qt::OtherFocusReason);
            const QString before = dumpTables(tdb.db());
            typeOver(cell.box, typed);
            const QString held = cell.box->text();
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
            EXPECT_EQ(dumpTables(tdb.db()), before) << "a refusal stored something";
        }
    }

    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(ProgramEnded());
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, NumberBoxes, ::testing::ValuesIn(screenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace kr::test
