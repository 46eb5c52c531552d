// The amount cells of the budget register and of the expense vouchers: an
// amount beyond what a line can hold is refused, as every other refusal of
// their grids is, naming the row and the column.

#include "minutes/minutes_fixture.h"

#include "minutes/budget/keihi_frm.h"
#include "minutes/budget/yosan_frm.h"

#include <functional>
#include <memory>

namespace kr::test {
namespace {

class AmountCells : public MinutesScreensOf2006 {
protected:
    void SetUp() override
    {
        MinutesScreensOf2006::SetUp();
        exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, 0, 100000)");
        exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku) VALUES"
             " (5, 101, 1, 2, '2006-05-01', '交通費', 1000)");
    }
    QString value(const QString &sql) { return scalar(sql).toString(); }
};

struct Opened {
    std::unique_ptr<Form> form;
    FlexGrid *grid;
    QLineEdit *editor;
};

// The screen listed by what its first box takes (the year, the voucher), its
// first line's amount being edited.
template <class F>
Opened OpenOnFirstAmount(const char *first)
{
    auto f = OpenShownForm<F>();
    enter(f->ebox(0), QString::fromUtf8(first));
    clickGridCell(f->List, 1, 2);
    FlexGrid *grid = f->List;
    QLineEdit *editor = f->tBox;
    return Opened{std::move(f), grid, editor};
}

// Typed into the first line's amount, Enter: refused naming the line and the
// column, the cell and the database keep what they held, the typing stays;
// a save then is refused alike and stores nothing; mended, the amount is
// stored.
TEST_F(AmountCells, AnAmountTooLargeIsRefusedNamingTheRowAndTheColumn)
{
    struct Screen {
        const char *what;
        std::function<Opened()> open;   // listed, its first line's amount being edited
        const char *column;
        const char *stored;
        const char *shownBefore;
        const char *shownMended;
    };
    const Screen screens[] = {
        {"予算登録", [] { return OpenOnFirstAmount<Yosan_frm>("2006"); }, "予算", "SELECT Yosan FROM Yosan WHERE Nendo = 2006 AND BuCode = 1", "100000", "4,000"},
        {"経費入力", [] { return OpenOnFirstAmount<Keihi_frm>("5"); }, "金額", "SELECT Gaku FROM Keihi WHERE Code = 5 AND Eda = 1", "1000", "4000"},
    };
    const struct {
        const char *typed;
        const char *fault;
    } amounts[] = {{"999999999999", "の値が大きすぎます。"}, {"-999999999999", "の値が小さすぎます。"}};
    for (const Screen &s : screens) {
        for (const auto &a : amounts) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(s.what), QString::fromUtf8(a.typed)).toStdString());
            const QString before = value(QString::fromUtf8(s.stored));
            const Opened o = s.open();
            Form *f = o.form.get();
            FlexGrid *grid = o.grid;
            QLineEdit *editor = o.editor;
            ASSERT_TRUE(editor->isVisible());
            const QString notice = QStringLiteral("1行目の%1%2").arg(QString::fromUtf8(s.column), QString::fromUtf8(a.fault));
            typeOver(editor, QString::fromUtf8(a.typed));
            for (const int key : {int(Qt::Key_Return), int(Qt::Key_F10)}) {
                ScriptedInteraction script;
                script.then(answer::ok());
                pressKey(key, Qt::NoModifier, editor);
                EXPECT_EQ(script.texts(), QStringList{notice});
                EXPECT_EQ(grid->textMatrix(1, 2), QString::fromUtf8(s.shownBefore));
                EXPECT_TRUE(editor->isVisible());
                EXPECT_EQ(editor->text(), QString::fromUtf8(a.typed));
                EXPECT_EQ(value(QString::fromUtf8(s.stored)), before);
            }
            showActive(*f);
            ScriptedInteraction quiet;
            enter(editor, "4000");
            EXPECT_EQ(grid->textMatrix(1, 2), QString::fromUtf8(s.shownMended));
            pressKey(Qt::Key_F10, Qt::NoModifier, f);
            EXPECT_EQ(quiet.texts(), QStringList{});
            EXPECT_EQ(value(QString::fromUtf8(s.stored)), "4000");
            exec("UPDATE Yosan SET Yosan = 100000");
            exec("UPDATE Keihi SET Gaku = 1000");
        }
    }
}

} // namespace
} // namespace kr::test
