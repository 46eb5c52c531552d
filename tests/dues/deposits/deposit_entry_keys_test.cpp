// The entry boxes of the deposit, transfer and refund screens, key by key:
// where Enter, Up, F6 and the other keys take the focus and what they do to
// the boxes on the way; and the editor laid over the grid.

#include "dues/payments/entry_key_pins.h"
#include "dues/listed_members.h"
#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"
#include "support/typed_over_walk.h"

#include "dues/deposits/azukari_form.h"
#include "dues/deposits/henkin_frm.h"
#include "dues/deposits/hurikae_form.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kr::test {
namespace {

// Message the screens raise when a typed member number finds no member that the screen accepts;
// pins that expect it leave the focus in the member box.
const QString kNoMember = QStringLiteral("会員では有りません。");
// Every screen below opens on this day, so an editor that offers a date for a fresh row shows
// 2007/1/20.
const QDate kPinDay(2007, 1, 20);

// Each test seeds its own rows on top of this fixture's, and the per-screen pins then run against
// that data.
class DepositKeyPins : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // Fee row for the 2006 year; the transfer editor's 3,000 amount in
        // AssociationTransferScreen matches this fee.
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500)"));
        // Two members: 123 (山田太郎) in branch 3 and 200 (鈴木) in branch 1. The member box pins expect
        // these names and branches after a lookup.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (123, '山田太郎', 3), (200, '鈴木', 1)"));
        // Member 123 lives in branch 3 (a federation member), his branch 1 registration is deleted.
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, DelFlag) VALUES "
                            "(123, 3, '2000-01-01', 1, 0), (123, 1, '2000-01-01', 1, 1), (200, 1, '2000-01-01', 0, 0)"));
        // Two districts of branch 3. The refund screen's district box is expected to list them
        // after a blank first item once branch 3 is chosen.
        exec(QStringLiteral("INSERT INTO Chiku (SibuCode, KuSiGun) VALUES (3, '岡崎市'), (3, '額田郡')"));
    }
    // The transfer screens' data: a deposit in January 2007 and three months
    // due (December to February, the months before them Null), listed for
    // member 123.
    void transferData(const char *deposits, dues::Calendar calendar)
    {
        // Seeds one deposit of 5000 for member 123, branch 3, in January 2007. The table name is
        // passed in so one helper serves any transfer screen's deposit table.
        exec(QStringLiteral("INSERT INTO ") + QString::fromUtf8(deposits)
             + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (1, 123, 3, 200701, '2007-01-05', 5000)"));
        // An empty optional stands for a Null month in the calendar row.
        const std::optional<int> none;
        // Eleven entries starting from the first month of the 2006 row: eight Nulls, then three
        // -1s that land on December to February. This gives monthRows three listed months, and the
        // grid four rows (see the assert in TransferEditorOpensOverMonthDateAndAmountOfOpenRows).
        SeedCalendarRow(tdb.db(), calendar, 123, 2006, 3, {none, none, none, none, none, none, none, none, -1, -1, -1});
    }
};

// Deposit rows of member 123, the editor open over a cell of the first.
std::function<void(AzukariForm &)> depositRows(int rows, int col)
{
    // Types 123 without pressing Enter, adds the requested number of deposit rows, then clicks one
    // cell of row 1, the first listed row. With col 0, the mark column, no editor opens.
    return [rows, col](AzukariForm &f) {
        f.ebox(3)->setText(QStringLiteral("123"));
        for (int k = 0; k < rows; ++k)
            f.AzukariAdd();
        // The click is what opens the editor over the cell; pins that start in kCellBox rely on
        // it.
        f.ClickCell(1, col);
    };
}

// Transfer counterpart of depositRows: types 123 into member box 7, lists his due months with
// HurikaeDisp and clicks one cell of the given row.
std::function<void(HurikaeForm &)> monthRows(int row, int col)
{
    return [row, col](HurikaeForm &f) {
        f.ebox(7)->setText(QStringLiteral("123"));
        f.HurikaeDisp();
        f.ClickMonth(row, col);
    };
}

} // namespace

// The association deposit screen, checked pin by pin. A Heisei year such as h18 is read as 2006,
// and a refused date keeps the text that was typed.
TEST_F(DepositKeyPins, AssociationDepositScreen)
{
    using P = KeyPin<AzukariForm>;
    // Field order as used here: label, starting widget, typed text (nullptr types nothing), key,
    // widget expected to hold the focus, setup, check, expected messages. Then, for F6, the table
    // searched and the member chosen, where an empty choice leaves the search unanswered.
    const P pins[] = {
        {"Enter in the year reads a Heisei year", eb(0), "h18", Qt::Key_Return, eb(1), {},
         PinBoxTexts<AzukariForm>({0}, {"2006"})},
        {"Enter in the year refuses other text and keeps it", eb(0), "2o07", Qt::Key_Return, eb(0), {},
         PinBoxTexts<AzukariForm>({0}, {"2o07"}), {QStringLiteral("預り日を正しく入れて下さい。")}},
        {"Enter in the day refuses a day that does not exist and keeps it", eb(2), "30", Qt::Key_Return, eb(0),
         [](AzukariForm &f) { f.ebox(1)->setText(QStringLiteral("2")); },
         PinBoxTexts<AzukariForm>({0, 1, 2}, {"2007", "2", "30"}), {QStringLiteral("預り日を正しく入れて下さい。")}},
        {"a full-width month is kept narrowed", eb(1), "１", Qt::Key_Return, eb(2), {}, PinBoxTexts<AzukariForm>({1}, {"1"})},
        {"Up goes back", eb(1), nullptr, Qt::Key_Up, eb(0)},
        {"Enter in the member box looks him up and goes to the branch", eb(3), "123", Qt::Key_Return, cb(0), {},
         [](AzukariForm &f) {
             // The lookup fills the name beside the box.
             EXPECT_EQ(f.sNamae->text(), QStringLiteral("山田太郎"));
             // The branch is 3, his live registration, not the deleted branch 1 row seeded for
             // him.
             EXPECT_EQ(ComboItemData(f.cbox(0)), 3);
         }},
        {"an unknown member stays, selected", eb(3), "999", Qt::Key_Return, eb(3), {},
         [](AzukariForm &f) { EXPECT_EQ(f.ebox(3)->selectedText(), QStringLiteral("999")); }, {kNoMember}},
        {"Enter in the branch goes to the first deposit date", cb(0), nullptr, Qt::Key_Return, eb(4),
         [](AzukariForm &f) { f.ebox(4)->setText(QStringLiteral("2006")); },
         [](AzukariForm &f) { EXPECT_EQ(f.ebox(4)->selectedText(), QStringLiteral("2006")); }},
        {"Up in the branch goes back", cb(0), nullptr, Qt::Key_Up, eb(3)},
        {"another key stays in the branch", cb(0), nullptr, Qt::Key_Down, cb(0)},
        {"the first period year", eb(4), "h18", Qt::Key_Return, eb(5), {}, PinBoxTexts<AzukariForm>({4}, {"2006"})},
        {"the last period year", eb(7), "h19", Qt::Key_Return, eb(8), {}, PinBoxTexts<AzukariForm>({7}, {"2007"})},
        {"the last box goes round to the first", eb(9), nullptr, Qt::Key_Return, eb(0)},
        {"F6 in the year box searches the holders of deposits", eb(0), nullptr, Qt::Key_F6, cb(0), {},
         [](AzukariForm &f) {
             // The member chosen in the search is written into member box 3, and the focus lands
             // on the branch as after Enter.
             EXPECT_EQ(f.ebox(3)->text(), QStringLiteral("123"));
             EXPECT_EQ(f.sNamae->text(), QStringLiteral("山田太郎"));
         },
         {}, "Azukari", "123"},
        {"a search left without a choice", eb(0), nullptr, Qt::Key_F6, eb(0), {},
         PinBoxTexts<AzukariForm>({3}, {""}), {}, "Azukari", ""},
        {"a search for no member", eb(0), nullptr, Qt::Key_F6, eb(3), {},
         [](AzukariForm &f) { EXPECT_EQ(f.ebox(3)->selectedText(), QStringLiteral("999")); }, {kNoMember}, "Azukari",
         "999"},
        {"F6 in the member box does nothing", eb(3), "123", Qt::Key_F6, eb(3), {},
         [](AzukariForm &f) { EXPECT_EQ(f.sNamae->text(), QString()); }},
        {"Enter on the date writes it and goes to the amount", kCellBox, "2007/1/6", Qt::Key_Return, kCellBox,
         depositRows(1, 2),
         [](AzukariForm &f) {
             // The editor skips columns 3 and 4 and reopens on column 5, the amount, with 0 in it.
             EXPECT_EQ(f.List->textMatrix(1, 2), QStringLiteral("2007/1/6"));
             EXPECT_EQ(f.List->col(), 5);
             EXPECT_EQ(f.tBox->text(), QStringLiteral("0"));
             EXPECT_TRUE(f.tBox->isVisible());
         }},
        {"Enter on the amount totals and goes to the next row's date", kCellBox, "700", Qt::Key_Return, kCellBox,
         depositRows(2, 5),
         [](AzukariForm &f) {
             // With two rows and only the first holding an amount, the total equals that amount:
             // 700.
             EXPECT_EQ(f.List->textMatrix(1, 5), QStringLiteral("700"));
             EXPECT_EQ(f.sGokei->text(), QStringLiteral("700"));
             // The move goes to row 2, column 2, and the editor offers the pinned day for the new
             // row's date.
             EXPECT_EQ(f.List->row(), 2);
             EXPECT_EQ(f.List->col(), 2);
             EXPECT_EQ(f.tBox->text(), QStringLiteral("2007/1/20"));
         }},
        {"Enter on a column of no step writes nothing", kCellBox, "X", Qt::Key_Return, kCellBox, depositRows(1, 4),
         [](AzukariForm &f) {
             // Column 4 keeps the name that the row was filled with. Nothing moves, and the editor
             // keeps the typed X.
             EXPECT_EQ(f.List->textMatrix(1, 4), QStringLiteral("山田太郎"));
             EXPECT_EQ(f.List->col(), 4);
             EXPECT_EQ(f.tBox->text(), QStringLiteral("X"));
             EXPECT_TRUE(f.tBox->isVisible());
         }},
        {"Left on the amount goes back to the date", kCellBox, nullptr, Qt::Key_Left, kCellBox, depositRows(1, 5),
         [](AzukariForm &f) {
             // Left from the amount returns to the date column with the date selected, ready to be
             // typed over.
             EXPECT_EQ(f.List->col(), 2);
             EXPECT_EQ(f.tBox->selectedText(), QStringLiteral("2007/1/20"));
         }},
        {"Left on the date moves the caret", kCellBox, nullptr, Qt::Key_Left, kCellBox, depositRows(1, 2),
         [](AzukariForm &f) {
             // On the date column, Left stays in the editor and only moves the caret, so no text
             // remains selected.
             EXPECT_EQ(f.List->col(), 2);
             EXPECT_FALSE(f.tBox->hasSelectedText());
         }},
        {"Up stays in the editor", kCellBox, nullptr, Qt::Key_Up, kCellBox, depositRows(1, 2),
         [](AzukariForm &f) { EXPECT_EQ(f.List->col(), 2); }},
        {"leaving the editor hides it", eb(1), nullptr, Qt::Key_Up, eb(0), depositRows(1, 2),
         [](AzukariForm &f) { EXPECT_FALSE(f.tBox->isVisible()); }},
    };
    // The screen factory is handed over rather than an open screen.
    RunKeyPins<AzukariForm>(PinScreenOn<Azukari_frm, AzukariForm>(kPinDay), pins);
}

// The federation deposit screen narrows full-width digits both on Enter and when the focus leaves
// a box. It also refuses members outside the federation.
TEST_F(DepositKeyPins, FederationDepositScreen)
{
    using P = KeyPin<AzukariForm>;
    const P pins[] = {
        {"Enter narrows", eb(1), "１", Qt::Key_Return, eb(2), {}, PinBoxTexts<AzukariForm>({1}, {"1"})},
        {"leaving a box narrows it", eb(2), nullptr, Qt::Key_Up, eb(1),
         [](AzukariForm &f) { typeOver(f.ebox(1), QStringLiteral("１２")); }, PinBoxTexts<AzukariForm>({1}, {"12"})},
        {"a day that does not exist is refused and kept", eb(2), "30", Qt::Key_Return, eb(0),
         [](AzukariForm &f) { f.ebox(1)->setText(QStringLiteral("2")); },
         PinBoxTexts<AzukariForm>({0, 1, 2}, {"2007", "2", "30"}), {QStringLiteral("預り日を正しく入れて下さい。")}},
        {"a day that exists goes on", eb(2), "２１", Qt::Key_Return, eb(3), {}, PinBoxTexts<AzukariForm>({2}, {"21"})},
        {"the member box", eb(3), "１２３", Qt::Key_Return, cb(0), {}, PinBoxTexts<AzukariForm>({3}, {"123"})},
        {"a member outside the federation", eb(3), "200", Qt::Key_Return, eb(3), {}, {}, {kNoMember}},
        {"F6 in the year box", eb(0), nullptr, Qt::Key_F6, cb(0), {}, {}, {}, "Azukari", "123"},
        {"the editor refuses a date that does not exist", kCellBox, "2007/2/30", Qt::Key_Return, kCellBox,
         depositRows(1, 2),
         [](AzukariForm &f) {
             // The refused date is not written to the cell. The column stays on the date, and the
             // editor keeps the bad text. The message names the row, here row 1.
             EXPECT_NE(f.List->textMatrix(1, 2), QStringLiteral("2007/2/30"));
             EXPECT_EQ(f.List->col(), 2);
             EXPECT_EQ(f.tBox->text(), QStringLiteral("2007/2/30"));
         },
         {QStringLiteral("1行目の預り日が日付ではありません。")}},
        {"the editor keeps a date that exists", kCellBox, "2007/1/6", Qt::Key_Return, kCellBox, depositRows(1, 2),
         [](AzukariForm &f) {
             // An existing date is written, and the editor goes on to the amount as on the
             // association screen.
             EXPECT_EQ(f.List->textMatrix(1, 2), QStringLiteral("2007/1/6"));
             EXPECT_EQ(f.List->col(), 5);
         }},
    };
    // The federation screen runs through the same form type as the association one.
    RunKeyPins<AzukariForm>(PinScreenOn<RenmeiAzukari_frm, AzukariForm>(kPinDay), pins);
}

// Clicking columns 1 to 5 of a deposit row each opens the editor over the cell with the cell's
// text and the focus. Column 0 opens nothing.
TEST_F(DepositKeyPins, DepositEditorOpensOverEveryColumnButTheMark)
{
    auto f = PinScreenOn<Azukari_frm, AzukariForm>(kPinDay)();
    // Clicking the mark column must leave the editor hidden.
    depositRows(1, 0)(*f);
    EXPECT_FALSE(f->tBox->isVisible());
    for (int col : {1, 2, 3, 4, 5}) {
        // Hiding first makes each visibility check prove that this click, not an earlier one,
        // opened the editor.
        f->tBox->hide();
        f->ClickCell(1, col);
        EXPECT_TRUE(f->tBox->isVisible()) << col;
        // The editor starts with a copy of the cell's text.
        EXPECT_EQ(f->tBox->text(), f->List->textMatrix(1, col)) << col;
        EXPECT_EQ(focusedWidget(), f->tBox) << col;
    }
    // The grid scrolled with the cell still in view: the editor stays over it.
    Q_EMIT f->List->scrolled();
    // The scroll signal must not hide an editor whose cell is still in view.
    EXPECT_TRUE(f->tBox->isVisible());
}

// The association transfer screen: the date boxes, the member box with its branch, and the month
// grid's editor. An empty year box is read as 0 rather than refused.
TEST_F(DepositKeyPins, AssociationTransferScreen)
{
    // Gives member 123 a deposit and three due months, which the grid pins list through monthRows.
    transferData("KaihiAzukari", dues::Calendar::Association);
    using P = KeyPin<HurikaeForm>;
    const P pins[] = {
        {"an empty year becomes 0", eb(0), "", Qt::Key_Return, eb(1), {}, PinBoxTexts<HurikaeForm>({0}, {"0"})},
        {"a Heisei year", eb(3), "h18", Qt::Key_Return, eb(4), {}, PinBoxTexts<HurikaeForm>({3}, {"2006"})},
        {"other text is refused and stays", eb(3), "abc", Qt::Key_Return, eb(3), {}, PinBoxTexts<HurikaeForm>({3}, {"abc"}),
         {QStringLiteral("預り年月は西暦4桁の年と1～12の月で入れて下さい。")}},
        {"the last year empty", eb(5), "", Qt::Key_Return, eb(6), {}, PinBoxTexts<HurikaeForm>({5}, {"0"})},
        {"a month box keeps a full-width month narrowed", eb(4), "１", Qt::Key_Return, eb(5), {}, PinBoxTexts<HurikaeForm>({4}, {"1"})},
        {"the day refuses a day that does not exist", eb(2), "30", Qt::Key_Return, eb(0),
         [](HurikaeForm &f) { f.ebox(1)->setText(QStringLiteral("2")); },
         PinBoxTexts<HurikaeForm>({0, 1, 2}, {"2007", "2", "30"}), {QStringLiteral("振替日を正しく入れて下さい。")}},
        {"the month before the member", eb(6), nullptr, Qt::Key_Return, eb(7)},
        {"the member box goes to the branch", eb(7), "200", Qt::Key_Return, cb(0), {},
         [](HurikaeForm &f) {
             // Member 200 is looked up into branch 1, his only registration.
             EXPECT_EQ(f.sNamae->text(), QStringLiteral("鈴木"));
             EXPECT_EQ(ComboItemData(f.cbox(0)), 1);
         }},
        {"an unknown member stays", eb(7), "999", Qt::Key_Return, eb(7), {}, {}, {kNoMember}},
        {"Enter in the branch goes back to the member", cb(0), nullptr, Qt::Key_Return, eb(7),
         [](HurikaeForm &f) { f.ebox(7)->setText(QStringLiteral("200")); },
         [](HurikaeForm &f) { EXPECT_EQ(f.ebox(7)->selectedText(), QStringLiteral("200")); }},
        {"Up in the branch", cb(0), nullptr, Qt::Key_Up, eb(7)},
        {"another key stays in the branch", cb(0), nullptr, Qt::Key_Down, cb(0)},
        {"F6 in the member box", eb(7), nullptr, Qt::Key_F6, cb(0), {}, PinBoxTexts<HurikaeForm>({7}, {"200"}), {},
         "Azukari", "200"},
        {"F6 in the year box does nothing", eb(0), nullptr, Qt::Key_F6, eb(0)},
        {"Enter on the month writes it and goes to the date", kCellBox, "2006/11", Qt::Key_Return, kCellBox,
         monthRows(1, 1),
         [](HurikaeForm &f) {
             // After the month, the editor moves to the date column and offers the pinned day.
             EXPECT_EQ(f.List->textMatrix(1, 1), QStringLiteral("2006/11"));
             EXPECT_EQ(f.List->col(), 2);
             EXPECT_EQ(f.tBox->text(), QStringLiteral("2007/1/20"));
         }},
        {"Enter on the date goes to the amount", kCellBox, "2007/1/19", Qt::Key_Return, kCellBox, monthRows(1, 2),
         [](HurikaeForm &f) {
             // After the date, the editor skips columns 3 and 4 to the amount, which it shows as
             // 3,000.
             EXPECT_EQ(f.List->textMatrix(1, 2), QStringLiteral("2007/1/19"));
             EXPECT_EQ(f.List->col(), 5);
             EXPECT_EQ(f.tBox->text(), QStringLiteral("3,000"));
         }},
        {"Enter on the amount goes to the next row's date", kCellBox, "600", Qt::Key_Return, kCellBox,
         monthRows(1, 5),
         [](HurikaeForm &f) {
             // The amount is written, and the editor moves to the next row's date with the pinned
             // day again.
             EXPECT_EQ(f.List->textMatrix(1, 5), QStringLiteral("600"));
             EXPECT_EQ(f.List->row(), 2);
             EXPECT_EQ(f.List->col(), 2);
             EXPECT_EQ(f.tBox->text(), QStringLiteral("2007/1/20"));
         }},
        {"Enter on the last amount stays", kCellBox, "600", Qt::Key_Return, kCellBox, monthRows(3, 5),
         [](HurikaeForm &f) {
             // Row 3 is the last listed month, so Enter writes the amount and leaves the editor
             // open where it is.
             EXPECT_EQ(f.List->textMatrix(3, 5), QStringLiteral("600"));
             EXPECT_EQ(f.List->row(), 3);
             EXPECT_EQ(f.List->col(), 5);
             EXPECT_TRUE(f.tBox->isVisible());
         }},
        // The editor closes rather than stay over the row above, where a
        // further Enter would write into the posted row.
        {"a posted next row takes no editor", kCellBox, "600", Qt::Key_Return, kGrid,
         [](HurikaeForm &f) {
             // Marks row 2 as posted before Enter is pressed on row 1's amount.
             monthRows(1, 5)(f);
             f.List->setTextMatrix(2, 0, QStringLiteral("済"));
         },
         [](HurikaeForm &f) {
             // The current cell still moves to row 2, column 2, but the editor is closed and the
             // focus is on the grid. The amount typed in row 1 is still written.
             EXPECT_EQ(f.List->row(), 2);
             EXPECT_EQ(f.List->col(), 2);
             EXPECT_FALSE(f.tBox->isVisible());
             EXPECT_EQ(f.List->textMatrix(1, 5), QStringLiteral("600"));
         }},
        {"Left on the amount goes back to the date", kCellBox, nullptr, Qt::Key_Left, kCellBox, monthRows(1, 5),
         [](HurikaeForm &f) {
             // Left from the amount goes back to the date with it selected, as on the deposit
             // screen.
             EXPECT_EQ(f.List->col(), 2);
             EXPECT_EQ(f.tBox->selectedText(), QStringLiteral("2007/1/20"));
         }},
        {"Left on the month is kept", kCellBox, nullptr, Qt::Key_Left, kCellBox, monthRows(1, 1),
         [](HurikaeForm &f) {
             // On the month column, Left neither moves the column nor drops the selection.
             EXPECT_EQ(f.List->col(), 1);
             EXPECT_TRUE(f.tBox->hasSelectedText());
         }},
        {"Up stays in the editor", kCellBox, nullptr, Qt::Key_Up, kCellBox, monthRows(1, 2),
         [](HurikaeForm &f) { EXPECT_EQ(f.List->col(), 2); }},
        {"leaving the editor hides it", eb(7), nullptr, Qt::Key_F6, eb(7), monthRows(1, 2),
         [](HurikaeForm &f) { EXPECT_FALSE(f.tBox->isVisible()); }, {}, "Azukari", ""},
    };
    // The transfer screen runs through the transfer form type.
    RunKeyPins<HurikaeForm>(PinScreenOn<NewHurikae_frm, HurikaeForm>(kPinDay), pins);
}

// The editor opens only over the month, date and amount columns (1, 2, 5) of rows that are not
// posted.
TEST_F(DepositKeyPins, TransferEditorOpensOverMonthDateAndAmountOfOpenRows)
{
    transferData("KaihiAzukari", dues::Calendar::Association);
    // A fresh screen, used outside the pin runner so one screen takes every click.
    auto f = PinScreenOn<NewHurikae_frm, HurikaeForm>(kPinDay)();
    // Lists the months by clicking the mark column, which opens no editor.
    monthRows(1, 0)(*f);
    // Four rows: one above the three due months seeded by transferData.
    ASSERT_EQ(f->List->rows(), 4);
    // Row 2 becomes posted, so none of its cells should take the editor.
    f->List->setTextMatrix(2, 0, QStringLiteral("済"));
    struct {
        int row, col;
        bool opens;
    } const clicks[] = {{1, 0, false}, {1, 1, true}, {1, 2, true}, {1, 3, false}, {1, 4, false},
                        {1, 5, true},  {2, 2, false}, {3, 2, true}};
    for (const auto &c : clicks) {
        // Each click must open the editor by itself, not find it left open.
        f->tBox->hide();
        f->ClickMonth(c.row, c.col);
        EXPECT_EQ(f->tBox->isVisible(), c.opens) << c.row << "," << c.col;
    }
    // The grid scrolled with the cell still in view: the editor stays over it.
    Q_EMIT f->List->scrolled();
    // The last click opened the editor on row 3, and scrolling must leave it there.
    EXPECT_TRUE(f->tBox->isVisible());
}

// The federation transfer screen needs no transfer data. Its pins cover narrowing, an empty year
// read as 0, and the date check.
TEST_F(DepositKeyPins, FederationTransferScreen)
{
    using P = KeyPin<HurikaeForm>;
    const P pins[] = {
        {"Enter narrows", eb(4), "１", Qt::Key_Return, eb(5), {}, PinBoxTexts<HurikaeForm>({4}, {"1"})},
        {"an empty year becomes 0", eb(3), "", Qt::Key_Return, eb(4), {}, PinBoxTexts<HurikaeForm>({3}, {"0"})},
        {"leaving a box narrows it", eb(2), nullptr, Qt::Key_Up, eb(1),
         [](HurikaeForm &f) { typeOver(f.ebox(1), QStringLiteral("１２")); }, PinBoxTexts<HurikaeForm>({1}, {"12"})},
        {"a day that does not exist is refused and kept", eb(2), "30", Qt::Key_Return, eb(0),
         [](HurikaeForm &f) { f.ebox(1)->setText(QStringLiteral("2")); },
         PinBoxTexts<HurikaeForm>({0, 1, 2}, {"2007", "2", "30"}), {QStringLiteral("振替日を正しく入れて下さい。")}},
        {"the member box", eb(7), "１２３", Qt::Key_Return, cb(0), {}, PinBoxTexts<HurikaeForm>({7}, {"123"})},
    };
    // The federation transfer screen also runs through the transfer form type.
    RunKeyPins<HurikaeForm>(PinScreenOn<RenmeiHurikae_frm, HurikaeForm>(kPinDay), pins);
}

// An older transfer screen whose branch box is hidden. Enter and F6 in the member box wrap round
// to the first year box.
TEST_F(DepositKeyPins, OlderTransferScreen)
{
    using P = KeyPin<HurikaeForm>;
    const P pins[] = {
        {"the member box goes on past the hidden branch", eb(7), "123", Qt::Key_Return, eb(0), {},
         [](HurikaeForm &f) { EXPECT_EQ(f.sNamae->text(), QStringLiteral("山田太郎")); }},
        {"no member number: refused where it is typed", eb(7), "abc", Qt::Key_Return, eb(7), {},
         [](HurikaeForm &f) { EXPECT_EQ(f.ebox(7)->text(), QStringLiteral("abc")); },
         {QStringLiteral("会員番号は不正です。")}},
        {"F6 in the member box", eb(7), nullptr, Qt::Key_F6, eb(0), {},
         [](HurikaeForm &f) { EXPECT_EQ(f.sNamae->text(), QStringLiteral("鈴木")); }, {}, "Azukari", "200"},
        {"a full-width month is kept narrowed", eb(1), "１", Qt::Key_Return, eb(2), {}, PinBoxTexts<HurikaeForm>({1}, {"1"})},
    };
    // The older screen also uses the transfer form type.
    RunKeyPins<HurikaeForm>(PinScreenOn<Hurikae_frm, HurikaeForm>(kPinDay), pins);
}

// The refund screen. Here the branch passes the focus on to a district box on any key, and F6
// searches the member table rather than the deposit holders.
TEST_F(DepositKeyPins, RefundScreen)
{
    using P = KeyPin<Henkin_frm>;
    // Chooses the branch item whose data is 3, the branch that has districts seeded.
    const auto branch3 = [](Henkin_frm &f) { SelectComboByItemData(f.cbox(0), Value(3)); };
    // Unlike the deposit screens, Up in the branch goes forward. A key leaving the branch refills
    // the districts, and with no branch chosen it leaves the box empty.
    const P pins[] = {
        {"a Heisei year", eb(0), "h19", Qt::Key_Return, eb(1), {}, PinBoxTexts<Henkin_frm>({0}, {"2007"})},
        {"the day refuses a day that does not exist", eb(2), "30", Qt::Key_Return, eb(0),
         [](Henkin_frm &f) { f.ebox(1)->setText(QStringLiteral("2")); },
         PinBoxTexts<Henkin_frm>({0, 1, 2}, {"2007", "2", "30"}), {QStringLiteral("返金日を正しく入れて下さい。")}},
        {"a full-width month is kept narrowed", eb(1), "１", Qt::Key_Return, eb(2), {}, PinBoxTexts<Henkin_frm>({1}, {"1"})},
        {"the member box goes to the branch", eb(3), "123", Qt::Key_Return, cb(0), {},
         [](Henkin_frm &f) { EXPECT_EQ(f.sNamae->text(), QStringLiteral("山田太郎")); }},
        {"an unknown member stays", eb(3), "999", Qt::Key_Return, eb(3), {}, {}, {kNoMember}},
        {"Enter in the branch fills the districts", cb(0), nullptr, Qt::Key_Return, cb(1), branch3,
         [](Henkin_frm &f) { EXPECT_EQ(PinItems(f.cbox(1)), (QStringList{"", "岡崎市", "額田郡"})); }},
        {"any key in the branch goes on", cb(0), nullptr, Qt::Key_Down, cb(1), branch3,
         [](Henkin_frm &f) { EXPECT_EQ(ComboItemData(f.cbox(0)), 3); }},
        {"Up in the branch goes on too", cb(0), nullptr, Qt::Key_Up, cb(1)},
        {"leaving the branch empties the districts", cb(0), nullptr, Qt::Key_A, cb(1),
         [](Henkin_frm &f) { f.cbox(1)->addItem(QStringLiteral("古い地区")); },
         [](Henkin_frm &f) { EXPECT_EQ(f.cbox(1)->count(), 0); }},
        {"any key in the district goes to the first date", cb(1), nullptr, Qt::Key_Up, eb(4),
         [](Henkin_frm &f) { f.ebox(4)->setText(QStringLiteral("2006")); },
         [](Henkin_frm &f) { EXPECT_EQ(f.ebox(4)->selectedText(), QStringLiteral("2006")); }},
        {"the first period year", eb(4), "h18", Qt::Key_Return, eb(5), {}, PinBoxTexts<Henkin_frm>({4}, {"2006"})},
        {"the last period year", eb(7), "h19", Qt::Key_Return, eb(8), {}, PinBoxTexts<Henkin_frm>({7}, {"2007"})},
        {"the last box goes round", eb(9), nullptr, Qt::Key_Return, eb(0)},
        {"F6 in the year box searches the members", eb(0), nullptr, Qt::Key_F6, cb(0), {},
         [](Henkin_frm &f) {
             // The member chosen from the member search fills box 3 and the name, as Enter would.
             EXPECT_EQ(f.ebox(3)->text(), QStringLiteral("123"));
             EXPECT_EQ(f.sNamae->text(), QStringLiteral("山田太郎"));
         },
         {}, "Kaiin", "123"},
        {"F6 in the member box does nothing", eb(3), nullptr, Qt::Key_F6, eb(3)},
    };
    // The refund screen is its own form type, so the factory takes one template argument.
    RunKeyPins<Henkin_frm>(PinScreenOn<Henkin_frm>(kPinDay), pins);
}

// The deposit, transfer and refund screens list the member typed over the one
// Enter took (200, branch 1) by F10 or 表示 without Enter as Enter takes him:
// 123 under his live registration (branch 3), named beside the box, and his
// rows listed.
TEST_F(DepositKeyPins, AMemberTypedOverAnotherIsListedUnderHisOwnBranch)
{
    // Each member gets one deposit in his own branch, so the listed rows reveal which member and
    // branch the screen used.
    exec(QStringLiteral("INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                        " (1, 123, 3, 200701, '2007-01-05', 5000), (2, 200, 1, 200701, '2007-01-06', 3000)"));
    // Matching payment rows for both members.
    exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                        " (1, 123, 3, 200604, '2006-04-01', 3000), (2, 200, 1, 200604, '2006-04-02', 3000)"));
    // A calendar row for 123 in branch 3 only.
    SeedCalendarRow(tdb.db(), dues::Calendar::Association, 123, 2006, 3, {-1, -1});
    // What differs between screens: how to open one, which box holds the member number, and which
    // grid should list his rows.
    struct Screen {
        const char *name;
        std::function<std::unique_ptr<Form>()> open;
        // The member box index: 3 on the deposit and refund screens, 7 on the transfer screen.
        int memberBox;
        std::function<FlexGrid *(Form &)> rows;   // the grid that lists his rows
    };
    // On the transfer screen, his rows are checked in the deposit list rather than the month grid.
    const Screen screens[] = {
        {"会費預かり金", [] { return std::unique_ptr<Form>(PinScreenOn<Azukari_frm, AzukariForm>(kPinDay)()); }, 3,
         [](Form &f) { return static_cast<AzukariForm &>(f).List; }},
        {"会費振替", [] { return std::unique_ptr<Form>(PinScreenOn<NewHurikae_frm, HurikaeForm>(kPinDay)()); }, 7,
         [](Form &f) { return static_cast<HurikaeForm &>(f).listAzukari; }},
        {"返金", [] { return std::unique_ptr<Form>(PinScreenOn<Henkin_frm>(kPinDay)()); }, 3,
         [](Form &f) { return static_cast<Henkin_frm &>(f).List; }},
    };
    for (const Screen &sc : screens) {
        // Each screen is tried once by F10 and once by the display button.
        for (const AskedBy by : kKeyAndButton) {
            // A new screen for each pairing, so nothing left by the previous try can make the
            // check pass.
            std::unique_ptr<Form> f = sc.open();
            MemberBoxWalk box;
            QPushButton *show = nullptr;
            // A generic lambda, so one body reads the member box, name, branch and Command(10)
            // button from each form type.
            const auto sees = [&](auto *s) {
                box = MemberBoxWalk{s->ebox(sc.memberBox), s->sNamae, s->cbox(0)};
                show = s->Command(10);
            };
            // The first cast that matches picks the form type.
            if (auto *a = dynamic_cast<AzukariForm *>(f.get()))
                sees(a);
            else if (auto *h = dynamic_cast<HurikaeForm *>(f.get()))
                sees(h);
            else if (auto *r = dynamic_cast<Henkin_frm *>(f.get()))
                sees(r);
            // Stops this pairing if any widget was not found, since the walk below would otherwise
            // dereference a null pointer.
            ASSERT_TRUE(box.box && box.branch && box.name && show);
            // F10 and the button are paired as the two ways of asking for the list.
            const BoxCommand list{Qt::Key_F10, show};
            SCOPED_TRACE(std::string(sc.name) + " " + AskedByName(by, list));
            // Collects any message the screen raises so that the silence can be checked.
            ScriptedInteraction quiet;
            // Takes 200 into branch 1 by Enter, then types 123 over him and asks for the list
            // without pressing Enter.
            ASSERT_NO_FATAL_FAILURE(ListATypedOverMemberWithoutEnter(box, {QStringLiteral("200"), {}, 1},
                                                                     QStringLiteral("123"), list, by, quiet));
            // Listing a valid member must raise no message at all.
            EXPECT_EQ(quiet.texts(), QStringList{});
            // The branch switches from 200's branch 1 to 123's live branch 3.
            EXPECT_EQ(ComboItemData(box.branch), 3);
            EXPECT_EQ(box.name->text(), QStringLiteral("山田太郎"));
            // Only 123's rows are listed, not 200's.
            EXPECT_EQ(ListedMemberNumbers(*sc.rows(*f)), QStringList{QStringLiteral("123")});
        }
    }
}

} // namespace kr::test
