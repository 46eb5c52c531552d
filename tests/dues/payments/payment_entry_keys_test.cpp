// The entry boxes of the payment and year-data screens, key by key: where
// Enter, Up, F6 and the other keys take the focus and what they do to the
// boxes on the way; and the box laid over the grid.

#include "dues/payments/entry_key_pins.h"
#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "dues/payments/new_syoki_frm.h"
#include "dues/payments/payment_entry_form.h"
#include "dues/register/queries/calendar.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kr::test {
namespace {

// The notice expected when Enter in the member box meets 999, a number with neither a member row
// nor a registration.
const QString kUnknownMember = QStringLiteral("会員では有りません。");

// Seeds the 2006 rates, two named members, three registrations, two districts of branch 3 and one
// association calendar row. The pins below read these rows.
class PaymentKeyPins : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500)"));
        // Member 300 gets no row here, only a registration, so its name lookup finds nothing while
        // its branch still reads as code 2.
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (123, '山田太郎', 3), (200, '鈴木', 1)"));
        // Member 300 has a live registration but no member row: no name.
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei) VALUES "
                            "(123, 3, '2000-01-01', 1), (200, 1, '2000-01-01', 1), (300, 2, '2000-01-01', 0)"));
        // Both districts belong to branch 3. The branch pin expects exactly these, after an empty
        // first entry.
        exec(QStringLiteral("INSERT INTO Chiku (SibuCode, KuSiGun) VALUES (3, '岡崎市'), (3, '額田郡')"));
        // This is the only calendar row before any listing. It gives aprilRow its one listed month
        // for member 123.
        SeedCalendarRow(tdb.db(), dues::Calendar::Association, 123, 2006, 3, {-1});
    }
};

// April 2006 of member 123 listed, the box open over a cell of it.
std::function<void(PaymentEntryForm &)> aprilRow(int col)
{
    // The lambda captures col by value, so it stays valid after aprilRow returns. It types 2006/4
    // into both ends of the period, so one month is listed.
    return [col](PaymentEntryForm &f) {
        f.ebox(4)->setText(QStringLiteral("2006"));
        f.ebox(5)->setText(QStringLiteral("4"));
        f.ebox(6)->setText(QStringLiteral("2006"));
        f.ebox(7)->setText(QStringLiteral("4"));
        f.DisplayList();
        // An ASSERT inside a void lambda returns from the lambda only. A failed listing therefore
        // skips the click rather than ending the test.
        ASSERT_EQ(f.List->rows(), 2);
        // Row 1 is the first data row, below the header. Column 0 is the mark column, which never
        // opens the box (see PaymentGridBoxShowsEveryColumnButTheMark).
        f.ClickCell(1, col);
    };
}

// The year rows of 2006 created and shown, the editor over a cell.
std::function<void(NewSyoki_frm &)> yearRows(bool federation, int row, int col)
{
    // The lambda captures federation, row and col by value for the same reason as aprilRow.
    return [=](NewSyoki_frm &f) {
        f.ebox(0)->setText(QStringLiteral("2006"));
        f.ebox(1)->setText(QStringLiteral("2006"));
        // The two choices are set opposite to each other, so CreateYearData sees one calendar
        // chosen.
        f.Renmei->setChecked(federation);
        f.Kaihi->setChecked(!federation);
        {
            // The association rows of 2006 exist in part: keep them.
            ScriptedInteraction s;
            // Only the association calendar already holds a 2006 row, from SetUp, so only it asks
            // a question. Choice 1 keeps that row; the federation path scripts no answer.
            if (!federation)
                s.then(answer::choose(1));
            // The ScriptedInteraction ends with this block, so its answer cannot reach Display or
            // the click below.
            f.CreateYearData();
        }
        f.Display();
        // This guards ClickCell against a row the created data did not produce.
        ASSERT_GT(f.List->rows(), row);
        f.ClickCell(row, col);
    };
}

} // namespace

TEST_F(PaymentKeyPins, AssociationPaymentScreen)
{
    using P = KeyPin<PaymentEntryForm>;
    using T = PaymentEntryForm;
    // Each entry reads, in order: its name, the widget focused, the text typed (nullptr types
    // none), the key, where the focus must land, an optional setup, an optional check, the notices
    // expected, and for F6 a table name and a member number.
    const P pins[] = {
        {"a Heisei year", eb(0), "h19", Qt::Key_Return, eb(1), {}, PinBoxTexts<T>({0}, {"2007"})},
        {"a full-width Heisei year", eb(0), "Ｈ１９", Qt::Key_Return, eb(1), {}, PinBoxTexts<T>({0}, {"2007"})},
        {"Enter narrows", eb(1), "１", Qt::Key_Return, eb(2), {}, PinBoxTexts<T>({1}, {"1"})},
        {"leaving a box narrows it", eb(2), nullptr, Qt::Key_Up, eb(1),
         [](T &f) { typeOver(f.ebox(1), QStringLiteral("１２")); }, PinBoxTexts<T>({1}, {"12"})},
        {"a day that does not exist is refused and kept", eb(2), "30", Qt::Key_Return, eb(0),
         [](T &f) { f.ebox(1)->setText(QStringLiteral("2")); }, PinBoxTexts<T>({0, 1, 2}, {"2007", "2", "30"}),
         {QStringLiteral("入金日を入れて下さい。")}},
        {"a day that exists goes on", eb(2), "２１", Qt::Key_Return, eb(3), {}, PinBoxTexts<T>({2}, {"21"})},
        {"the member box goes to the branch", eb(3), "123", Qt::Key_Return, cb(0), {},
         [](T &f) {
             // The branch combo takes its item by code 3 from member 123's registration, not by
             // list position.
             EXPECT_EQ(f.sNamae->text(), QStringLiteral("山田太郎"));
             EXPECT_EQ(ComboItemData(f.cbox(0)), 3);
         }},
        {"a member without a name stays, selected", eb(3), "300", Qt::Key_Return, eb(3), {},
         [](T &f) {
             // Focus stays with 300 selected for retyping, yet the branch is still set from the
             // registration.
             EXPECT_EQ(f.ebox(3)->selectedText(), QStringLiteral("300"));
             EXPECT_EQ(ComboItemData(f.cbox(0)), 2);
         }},
        {"an unknown member stays", eb(3), "999", Qt::Key_Return, eb(3), {}, {}, {kUnknownMember}},
        {"Enter in the branch fills the districts", cb(0), nullptr, Qt::Key_Return, cb(2),
         [](T &f) { SelectComboByItemData(f.cbox(0), Value(3)); },
         [](T &f) { EXPECT_EQ(PinItems(f.cbox(2)), (QStringList{"", "岡崎市", "額田郡"})); }},
        {"leaving the branch empties the districts", cb(0), nullptr, Qt::Key_Return, cb(2),
         [](T &f) { f.cbox(2)->addItem(QStringLiteral("古い地区")); },
         [](T &f) { EXPECT_EQ(f.cbox(2)->count(), 0); }},
        {"another key stays in the branch", cb(0), nullptr, Qt::Key_Down, cb(0)},
        {"Up in the branch goes back", cb(0), nullptr, Qt::Key_Up, eb(3)},
        {"Enter in the district goes to the period", cb(2), nullptr, Qt::Key_Return, eb(4), {},
         [](T &f) { EXPECT_EQ(f.ebox(4)->selectedText(), QStringLiteral("2007")); }},
        {"another key stays in the district", cb(2), nullptr, Qt::Key_Down, cb(2)},
        {"the first period year", eb(4), "h18", Qt::Key_Return, eb(5), {}, PinBoxTexts<T>({4, 5}, {"2006", "1"})},
        {"the last period year", eb(6), "h19", Qt::Key_Return, eb(7), {}, PinBoxTexts<T>({6}, {"2007"})},
        {"the period before the payment dates", eb(7), nullptr, Qt::Key_Return, eb(8)},
        {"the first payment year", eb(8), "h18", Qt::Key_Return, eb(9), {}, PinBoxTexts<T>({8}, {"2006"})},
        {"the last payment year", eb(11), "h18", Qt::Key_Return, eb(12), {}, PinBoxTexts<T>({11}, {"2006"})},
        {"the last box goes round", eb(13), nullptr, Qt::Key_Return, eb(0)},
        {"F6 in the year box searches the members", eb(0), nullptr, Qt::Key_F6, cb(0), {},
         [](T &f) { EXPECT_EQ(f.sNamae->text(), QStringLiteral("山田太郎")); }, {}, "Kaiin", "123"},
        {"a search for a member without a name", eb(0), nullptr, Qt::Key_F6, eb(3), {},
         [](T &f) { EXPECT_EQ(f.ebox(3)->selectedText(), QStringLiteral("300")); }, {}, "Kaiin", "300"},
        {"F6 in the member box does nothing", eb(3), nullptr, Qt::Key_F6, eb(3)},
        {"Enter in the grid box goes to the first box and writes nothing", kCellBox, "x", Qt::Key_Return, eb(0),
         aprilRow(2),
         [](T &f) {
             // The typed "x" is dropped. The cell keeps the payment date, which is derived from
             // the open date 2007/1/20 given below.
             EXPECT_FALSE(f.tBox->isVisible());
             EXPECT_EQ(f.List->textMatrix(1, 2), QStringLiteral("2007/1/20"));
         }},
        {"Up in the grid box goes to the first box", kCellBox, nullptr, Qt::Key_Up, eb(0), aprilRow(6),
         [](T &f) { EXPECT_FALSE(f.tBox->isVisible()); }},
        {"Left stays in the grid box", kCellBox, nullptr, Qt::Key_Left, kCellBox, aprilRow(6),
         [](T &f) {
             // Left keeps the box open but clears its selection. On the year-data screen, Left on
             // April keeps the selection.
             EXPECT_TRUE(f.tBox->isVisible());
             EXPECT_FALSE(f.tBox->hasSelectedText());
         }},
        {"F6 in the grid box does nothing", kCellBox, nullptr, Qt::Key_F6, kCellBox, aprilRow(1),
         [](T &f) { EXPECT_EQ(f.tBox->text(), QStringLiteral("2006/04")); }},
    };
    // The open date 2007-01-20 is why the year box reads 2007 and the date cell reads 2007/1/20.
    RunKeyPins<PaymentEntryForm>(PinScreenOn<Nyukin_frm, PaymentEntryForm>(QDate(2007, 1, 20)), pins);
}

// On the earlier federation screen, the branch and district let any key move on. The last period
// year skips box 7, since the months are not typed there. F6 looks up the Azukari table instead of
// Kaiin.
TEST_F(PaymentKeyPins, EarlierFederationPaymentScreen)
{
    using P = KeyPin<PaymentEntryForm>;
    const P pins[] = {
        {"any key in the branch goes on", cb(0), nullptr, Qt::Key_Down, cb(2)},
        {"any key in the district goes on", cb(2), nullptr, Qt::Key_Up, eb(4)},
        {"the last period year goes on to the payment dates", eb(6), nullptr, Qt::Key_Return, eb(8)},
        {"F6 in the year box searches the holders of deposits", eb(0), nullptr, Qt::Key_F6, cb(0), {},
         [](PaymentEntryForm &f) { EXPECT_EQ(f.sNamae->text(), QStringLiteral("鈴木")); }, {}, "Azukari", "200"},
    };
    RunKeyPins<PaymentEntryForm>(PinScreenOn<NewRenmeiKaihi_frm, PaymentEntryForm>(QDate(2007, 1, 20)), pins);
}

TEST_F(PaymentKeyPins, PaymentGridBoxShowsEveryColumnButTheMark)
{
    // The trailing () calls the factory PinScreenOn returns, so f is the open screen.
    auto f = PinScreenOn<Nyukin_frm, PaymentEntryForm>(QDate(2007, 1, 20))();
    // Clicking column 0 must leave the box hidden.
    aprilRow(0)(*f);
    EXPECT_FALSE(f->tBox->isVisible());
    for (int col : {1, 2, 3, 4, 5, 6}) {
        // Hiding the box first means each check sees only what this click did.
        f->tBox->hide();
        f->ClickCell(1, col);
        EXPECT_TRUE(f->tBox->isVisible()) << col;
        // The box opens with the whole cell text selected, so typing replaces it.
        EXPECT_EQ(f->tBox->selectedText(), f->List->textMatrix(1, col)) << col;
    }
    // The grid scrolled with the cell still in view: the editor stays over it.
    Q_EMIT f->List->scrolled();
    EXPECT_TRUE(f->tBox->isVisible());
}

TEST_F(PaymentKeyPins, YearDataScreen)
{
    using P = KeyPin<NewSyoki_frm>;
    using T = NewSyoki_frm;
    const P pins[] = {
        {"a Heisei year", eb(0), "h18", Qt::Key_Return, eb(1), {}, PinBoxTexts<T>({0}, {"2006"})},
        {"full-width typing is narrowed, then read as the year", eb(0), "２００６", Qt::Key_Return, eb(1), {},
         PinBoxTexts<T>({0}, {"2006"})},
        {"the last year goes to the branch", eb(1), nullptr, Qt::Key_Return, cb(0)},
        {"the branch goes to the member", cb(0), nullptr, Qt::Key_Return, eb(2)},
        {"the member's name, and round to the first box", eb(2), "123", Qt::Key_Return, eb(0), {},
         [](T &f) { EXPECT_EQ(f.sNamae->text(), QStringLiteral("山田太郎")); }},
        {"no member number: refused where it is typed", eb(2), "abc", Qt::Key_Return, eb(2), {},
         PinBoxTexts<T>({2}, {"abc"}), {QStringLiteral("会員番号は不正です。")}},
        {"F6 in the first year searches the members", eb(0), nullptr, Qt::Key_F6, eb(0), {},
         [](T &f) {
             // F6 leaves the focus in the first year box. The member picked fills box 2 and its
             // name.
             EXPECT_EQ(f.ebox(2)->text(), QStringLiteral("200"));
             EXPECT_EQ(f.sNamae->text(), QStringLiteral("鈴木"));
         },
         {}, "Kaiin", "200"},
        {"F6 in the member box does nothing", eb(2), nullptr, Qt::Key_F6, eb(2)},
        {"Up goes to the row above", kCellBox, nullptr, Qt::Key_Up, kCellBox, yearRows(false, 2, 7),
         [](T &f) {
             // Up keeps the column and reloads the editor with the cell text of the new row.
             EXPECT_EQ(f.List->row(), 1);
             EXPECT_EQ(f.List->col(), 7);
             EXPECT_EQ(f.tBox->text(), f.List->textMatrix(1, 7));
         }},
        {"Up on the first row stays", kCellBox, nullptr, Qt::Key_Up, kCellBox, yearRows(false, 1, 7),
         [](T &f) { EXPECT_EQ(f.List->row(), 1); }},
        {"Left goes to the month before", kCellBox, nullptr, Qt::Key_Left, kCellBox, yearRows(false, 1, 7),
         [](T &f) { EXPECT_EQ(f.List->col(), 6); }},
        {"Left on April stays", kCellBox, nullptr, Qt::Key_Left, kCellBox, yearRows(false, 1, 5),
         [](T &f) {
             // Column 5 is April, the first month column, so Left has nowhere to go. The text
             // stays selected.
             EXPECT_EQ(f.List->col(), 5);
             EXPECT_TRUE(f.tBox->hasSelectedText());
         }},
        {"Enter on a column that is no month", kCellBox, "9", Qt::Key_Return, kCellBox, yearRows(false, 1, 3),
         [](T &f) {
             // Column 3 holds the fiscal year, not a month. Enter neither writes the 9 into the
             // grid nor moves, and the 9 stays in the editor.
             EXPECT_EQ(f.List->textMatrix(1, 3), QStringLiteral("2006"));
             EXPECT_EQ(f.List->col(), 3);
             EXPECT_EQ(f.tBox->text(), QStringLiteral("9"));
         }},
        {"Enter on April of the association goes to May", kCellBox, "1", Qt::Key_Return, kCellBox,
         yearRows(false, 1, 5),
         [](T &f) {
             // The association calendar writes the cell and steps right to May, which is column 6.
             EXPECT_EQ(f.List->textMatrix(1, 5), QStringLiteral("1"));
             EXPECT_EQ(f.List->row(), 1);
             EXPECT_EQ(f.List->col(), 6);
         }},
        {"Enter on April of the federation saves and goes down", kCellBox, "1", Qt::Key_Return, kCellBox,
         yearRows(true, 1, 5),
         [this](T &f) {
             // The federation calendar instead saves at once and moves down a row in the same
             // column. The count confirms one RenmeiData row now holds 1 in column "4".
             EXPECT_EQ(f.List->row(), 2);
             EXPECT_EQ(f.List->col(), 5);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RenmeiData WHERE \"4\" = 1")), 1);
         }},
        {"leaving the editor hides it", eb(1), nullptr, Qt::Key_Up, eb(0), yearRows(false, 1, 5),
         [](T &f) { EXPECT_FALSE(f.tBox->isVisible()); }},
    };
    // This factory opens the year-data screen through the fixture, with no open date set.
    RunKeyPins<NewSyoki_frm>(
        [this] {
            auto f = open<NewSyoki_frm>();
            return f;
        },
        pins);
}

} // namespace kr::test
