// The amounts of the minutes and of the expense screen: a typed amount past
// eleven digits is refused naming the row and the column, as the budget and
// voucher screens refuse it; every total they and the consumption-rate list
// show is the true sum of the lines, stored amounts past the limit included.

#include "minutes_fixture.h"

#include "minutes/attendee_grid.h"
#include "minutes/budget/keihi_list_frm.h"
#include "minutes/budget_grid.h"
#include "minutes/gijiroku_frm.h"
#include "minutes/keihi_giji_frm.h"
#include "minutes/queries/attendee_lines.h"

#include "shared/settings.h"
#include "shared/text/typed_number.h"

#include <QLabel>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

// Fixture for the amount tests: it pins KaikeiYear to 2006 and seeds one minutes record with Code
// 1 and BuCode1 1.
class MinutesAmounts : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        // KaikeiYear is shared state, so its value is kept here and restored in TearDown before
        // the base fixture tears down.
        savedYear_ = KaikeiYear;
        KaikeiYear = 2006;
        exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, BuCode1, DelFlag) VALUES"
             " (1, '理事会', '2006-05-10', '2006-06-01', 1, 0)");
    }
    void TearDown() override
    {
        KaikeiYear = savedYear_;
        MinutesScreens::TearDown();
    }
    // Reads one stored column as text, for comparing values before and after a save.
    QString value(const char *sql) { return scalar(QString::fromUtf8(sql)).toString(); }
    int16_t savedYear_ = 0;
};

const char *const kOneAttendee =
    "INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Nitou, Koen, Tomari, Rei, Kosi, Kondan, Yaku)"
    " VALUES (1, 1, 0, '来賓', 1, 1000, 0, 0, 0, 0, 0, 2, 9);"
    "INSERT INTO GKeihi (Code, Eda, Hizuke, Tekiyo, Gaku) VALUES (1, 2, '2006-05-10', '会場', 8000);"
    "INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun, Kotuhi, Nitou, Koen, Tomari, Rei, Kosi, Kondan, Yaku)"
    " VALUES (1, 1, 101, 1, 1000, 0, 0, 0, 0, 0, 2, 9);"
    "INSERT INTO GijirokuYosan (Code, Eda, Hizuke, Tekiyo, Gaku) VALUES (1, 2, '2006-05-10', '会場', 8000);";

// Typed into the first line, Enter: refused naming the line and the column,
// the typing kept in its editor, nothing stored; mended to the largest
// amount, the save stores it.
TEST_F(MinutesAmounts, AnAmountPastElevenDigitsIsRefusedNamingTheRowAndTheColumn)
{
    tdb.db().execScript(QString::fromUtf8(kOneAttendee));
    // Each cell gives how to open its screen, how to reach the grid and its editor, the column
    // typed into, the notice expected and the query that reads the stored value.
    struct Cell {
        const char *what;
        std::function<std::unique_ptr<Form>()> open;
        std::function<FlexGrid *(Form &)> grid;
        std::function<QLineEdit *(Form &)> editor;
        int column;
        const char *notice;
        const char *stored;
    };
    // The expense screen with record 1 loaded by entering its code.
    const auto expenses = []() -> std::unique_ptr<Form> {
        auto f = OpenShownForm<KeihiGiji_frm>();
        enter(f->ebox(0), QStringLiteral("1"));
        return f;
    };
    // The minutes screen with record 1, switched to its third tab, where the budget grid is.
    const auto minutesBudget = []() -> std::unique_ptr<Form> {
        auto f = OpenShownForm<Gijiroku_frm>();
        enter(f->ebox(0), QStringLiteral("1"));
        f->SSTab1->setCurrentIndex(2);
        return f;
    };
    const auto attendees = [](Form &f) { return static_cast<KeihiGiji_frm &>(f).meibo->ListMeibo; };
    const auto attendeeBox = [](Form &f) { return static_cast<KeihiGiji_frm &>(f).meibo->tBoxMeibo; };
    const Cell cells[] = {
        {"議事録経費入力 交通費", expenses, attendees, attendeeBox, minutes::meibo::Kotuhi,
         "1行目の交通費の値が大きすぎます。", "SELECT Kotuhi FROM GKotuhi WHERE Code = 1"},
        {"議事録経費入力 日当", expenses, attendees, attendeeBox, minutes::meibo::Nitou,
         "1行目の日当の値が大きすぎます。", "SELECT Nitou FROM GKotuhi WHERE Code = 1"},
        {"議事録経費入力 講師料", expenses, attendees, attendeeBox, minutes::meibo::Kosi,
         "1行目の講師料の値が大きすぎます。", "SELECT Kosi FROM GKotuhi WHERE Code = 1"},
        {"議事録経費入力 その他経費", expenses, [](Form &f) { return static_cast<KeihiGiji_frm &>(f).yosan->ListYosan; },
         [](Form &f) { return static_cast<KeihiGiji_frm &>(f).yosan->tBoxYosan; }, minutes::yosan::Gaku,
         "1行目の予算額の値が大きすぎます。", "SELECT Gaku FROM GKeihi WHERE Code = 1"},
        {"議事録 予算額", minutesBudget, [](Form &f) { return static_cast<Gijiroku_frm &>(f).budget->ListYosan; },
         [](Form &f) { return static_cast<Gijiroku_frm &>(f).budget->tBoxYosan; }, minutes::yosan::Gaku,
         "1行目の予算額の値が大きすぎます。", "SELECT Gaku FROM GijirokuYosan WHERE Code = 1"},
    };
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.what);
        // The stored value and the grid text are kept, so the test can show that a refused typing
        // changed neither.
        const QString before = value(c.stored);
        std::unique_ptr<Form> f = c.open();
        FlexGrid *grid = c.grid(*f);
        QLineEdit *editor = c.editor(*f);
        const QString shown = grid->textMatrix(1, c.column);
        clickGridCell(grid, 1, c.column);
        ASSERT_TRUE(editor->isVisible());
        // Full-width digits are narrowed as typed.
        for (const char *typed : {"999999999999", "９２２３３７２０３６８５４７７"}) {
            typeOver(editor, QString::fromUtf8(typed));
            // The script answers the notice with OK and records its text.
            ScriptedInteraction script;
            script.then(answer::ok());
            pressKey(Qt::Key_Return, Qt::NoModifier, editor);
            EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)}) << typed;
            EXPECT_TRUE(editor->isVisible());
            // The editor keeps the typing in its narrowed form.
            EXPECT_EQ(editor->text(), NarrowNumberText(QString::fromUtf8(typed)));
            EXPECT_EQ(grid->textMatrix(1, c.column), shown);
            EXPECT_EQ(value(c.stored), before);
        }
        showActive(*f);
        // The largest amount, typed with commas, is accepted, and F10 saves it with no notice
        // shown.
        typeOver(editor, QStringLiteral("99,999,999,999"));
        ScriptedInteraction quiet;
        pressKey(Qt::Key_Return, Qt::NoModifier, editor);
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(quiet.texts(), QStringList{});
        EXPECT_EQ(value(c.stored), QStringLiteral("99999999999"));
        // Reseeds the rows so that each cell starts from the same data.
        tdb.db().execScript(QStringLiteral("DELETE FROM GKotuhi; DELETE FROM GKeihi; DELETE FROM GijirokuKaiin;"
                                           " DELETE FROM GijirokuYosan;")
                            + QString::fromUtf8(kOneAttendee));
    }
}

// Every line at the largest amount typed, and lines stored past it (older
// data): the row totals, the screens' totals and the consumption-rate list
// show the true sums, never a sum wrapped.
TEST_F(MinutesAmounts, EveryTotalIsTheTrueSumOfItsLines)
{
    struct Case {
        const char *what;
        const char *amount;        // in every cost of two attendees and in two cost lines
        const char *rowTotal;      // of each attendee row
        QStringList expenseTotals; // 交通費日当計, その他計, 経費計
        QStringList minutesTotals; // 交通費･日当, その他計, 予算計
        QStringList consumption;   // 総務部: 予算, 経費, 予算残, 消化率; 予算合計
    };
    const Case cases[] = {
        {"the largest amount typed", "99999999999", "599999999994",
         {"1,199,999,999,988", "199,999,999,998", "1,399,999,999,986"},
         {"1,199,999,999,988", "199,999,999,998", "1,399,999,999,986"},
         {"99,999,999,999", "1,399,999,999,986", "-1,299,999,999,987", "1400.0", "199,999,999,998"}},
        {"amounts stored past it", "900000000000000", "5400000000000000",
         {"10,800,000,000,000,000", "1,800,000,000,000,000", "12,600,000,000,000,000"},
         {"10,800,000,000,000,000", "1,800,000,000,000,000", "12,600,000,000,000,000"},
         {"900,000,000,000,000", "12,600,000,000,000,000", "-11,700,000,000,000,000", "1400.0",
          "1,800,000,000,000,000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty tables, the attendance and budget tables included.
        tdb.db().execScript(QStringLiteral("DELETE FROM GKotuhi; DELETE FROM GKeihi; DELETE FROM GijirokuKaiin;"
                                           " DELETE FROM GijirokuSyuseki; DELETE FROM GijirokuYosan; DELETE FROM Yosan;"));
        // The case amount is stored as a currency value in every cost column.
        const Value a = Value::currency(Currency::fromInt(QString::fromUtf8(c.amount).toLongLong()));
        for (int eda : {1, 2}) {
            // ?2 reuses the amount for all six cost columns, so each row's total is six times the
            // amount.
            exec("INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Nitou, Koen, Tomari, Rei, Kosi, Yaku)"
                 " VALUES (1, ?, 0, '来賓', 1, ?2, ?2, ?2, ?2, ?2, ?2, 9)",
                 {Value(eda), a});
            exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun, Kotuhi, Nitou, Koen, Tomari, Rei, Kosi, Yaku)"
                 " VALUES (1, ?, 100 + ?1, 1, ?2, ?2, ?2, ?2, ?2, ?2, 9)",
                 {Value(eda), a});
            // Two cost lines, Eda 3 and 4, come after the attendees, plus two 2006 Yosan rows
            // whose BuCode equals their Eda.
            exec("INSERT INTO GKeihi (Code, Eda, Tekiyo, Gaku) VALUES (1, ?, '会場', ?)", {Value(eda + 2), a});
            exec("INSERT INTO GijirokuYosan (Code, Eda, Tekiyo, Gaku) VALUES (1, ?, '会場', ?)", {Value(eda + 2), a});
            exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, ?, ?1, 0, ?)", {Value(eda), a});
        }

        auto expense = OpenShownForm<KeihiGiji_frm>();
        enter(expense->ebox(0), QStringLiteral("1"));
        // Each attendee row totals its six costs: 6 × 99,999,999,999 = 599,999,999,994.
        EXPECT_EQ(gridColumn(*expense->meibo->ListMeibo, minutes::meibo::Total),
                  (QStringList{QString::fromUtf8(c.rowTotal), QString::fromUtf8(c.rowTotal)}));
        // The attendee costs of both rows come to 12 times the amount, the other lines to twice
        // it, and the total to 14 times it.
        EXPECT_EQ((QStringList{expense->sKotuhi->text(), expense->sEtc->text(), expense->sGokei->text()}),
                  c.expenseTotals);

        auto record = OpenShownForm<Gijiroku_frm>();
        enter(record->ebox(0), QStringLiteral("1"));
        record->SSTab1->setCurrentIndex(2);
        EXPECT_EQ(gridColumn(*record->attendees->ListMeibo, minutes::meibo::Total),
                  (QStringList{QString::fromUtf8(c.rowTotal), QString::fromUtf8(c.rowTotal)}));
        EXPECT_EQ((QStringList{record->budget->sKotuhi->text(), record->budget->sEtc->text(),
                               record->budget->sYosan->text()}),
                  c.minutesTotals);

        auto list = OpenShownForm<KeihiList_frm>();
        pressKey(Qt::Key_F10, Qt::NoModifier, list->ebox(0));
        ASSERT_GE(list->List->rows(), 2);
        // Row 1 shows one Yosan row as its budget, 14 times the amount as expenses, their
        // difference as the remainder and 1400.0 as the rate; the budget total counts both Yosan
        // rows.
        EXPECT_EQ((QStringList{list->List->textMatrix(1, 2), list->List->textMatrix(1, 3), list->List->textMatrix(1, 4),
                               list->List->textMatrix(1, 5), list->sYosan->text()}),
                  c.consumption);
        // The expense total label matches the row's expense column.
        EXPECT_EQ(list->sKeihi->text(), list->List->textMatrix(1, 3));
    }
}

} // namespace
} // namespace kr::test
