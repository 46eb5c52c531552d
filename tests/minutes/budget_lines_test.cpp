// The cost lines of the minutes screen's 予算 page and of the expense
// screen's その他経費: a line typed into by clicks alone is marked and
// stored, a line unmarked by a click stays dropped, and the total beside the
// grid is the sum of what the save stores.

#include "minutes_fixture.h"

#include "minutes/budget_grid.h"
#include "minutes/gijiroku_frm.h"
#include "minutes/keihi_giji_frm.h"
#include "minutes/rules/minutes_rules.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <type_traits>

namespace kr::test {
namespace {

using namespace minutes;

struct LinesScreen {
    const char *name;
    const char *table;   // where the lines are stored
    // Opens the screen on record 2 with its lines shown.
    std::function<std::unique_ptr<Form>()> open;
    std::function<BudgetGrid &(Form &)> grid;
    std::function<QLabel *(Form &)> total;   // the lines' total beside the grid
    std::function<QWidget *(Form &)> codeBox;
};

class BudgetLines : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, eHizuke, Hizuke, Jikan, Fun, DelFlag)"
             " VALUES (2, '理事会', '2024-05-10', '2024-05-10', '2024-06-01', 13, 0, 0)");
        exec("INSERT INTO GijirokuYosan (Code, Eda, Hizuke, Tekiyo, Gaku) VALUES (2, 1, '2024-05-10', '会場', 10000)");
    }
    template <class Screen>
    static std::unique_ptr<Form> opened(int page)
    {
        auto f = std::make_unique<Screen>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        typeOver(f->ebox(0), QStringLiteral("2"));
        pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(0));
        if constexpr (std::is_same_v<Screen, Gijiroku_frm>)
            f->SSTab1->setCurrentIndex(page);
        return f;
    }
    static QList<LinesScreen> screens()
    {
        return {
            {"議事録 予算", "GijirokuYosan", [] { return opened<Gijiroku_frm>(2); },
             [](Form &f) -> BudgetGrid & { return *static_cast<Gijiroku_frm &>(f).budget; },
             [](Form &f) { return static_cast<Gijiroku_frm &>(f).budget->sEtc; },
             [](Form &f) -> QWidget * { return static_cast<Gijiroku_frm &>(f).ebox(0); }},
            {"議事録経費入力 その他経費", "GKeihi", [] { return opened<KeihiGiji_frm>(0); },
             [](Form &f) -> BudgetGrid & { return *static_cast<KeihiGiji_frm &>(f).yosan; },
             [](Form &f) { return static_cast<KeihiGiji_frm &>(f).sEtc; },
             [](Form &f) -> QWidget * { return static_cast<KeihiGiji_frm &>(f).ebox(0); }},
        };
    }
    QString stored(const char *table)
    {
        return scalar(QStringLiteral("SELECT group_concat(x, ',') FROM (SELECT Eda || COALESCE(Tekiyo, '') || ':' || Gaku AS x FROM %1"
                                     " WHERE Code = 2 ORDER BY Eda)")
                          .arg(QString::fromLatin1(table)))
            .toString();
    }
    qint64 storedSum(const char *table)
    {
        return scalar(QStringLiteral("SELECT COALESCE(SUM(Gaku), 0) FROM %1 WHERE Code = 2").arg(QString::fromLatin1(table)))
            .toInt64();
    }
};

TEST_F(BudgetLines, ALineTypedIntoIsStoredAndALineUnmarkedIsNot)
{
    for (const LinesScreen &s : screens()) {
        SCOPED_TRACE(s.name);
        auto f = s.open();
        BudgetGrid &b = s.grid(*f);
        FlexGrid *g = b.ListYosan;
        const auto type = [&](int row, int col, const QString &text) {
            clickGridCell(g, row, col);
            typeText(text, b.tBoxYosan);
        };
        ASSERT_EQ(g->textMatrix(1, yosan::Mark), CheckMark());
        ASSERT_EQ(s.total(*f)->text(), "10,000");

        // Line 2 typed by clicks only, no Enter anywhere: marked as its
        // description is written, counted as its amount is.
        b.cmdYosanTuika->click();
        type(2, yosan::Tekiyo, QStringLiteral("お茶"));
        type(2, yosan::Gaku, QStringLiteral("5000"));
        EXPECT_EQ(g->textMatrix(2, yosan::Mark), CheckMark());
        b.cmdYosanTuika->click();   // the click writes the amount
        EXPECT_EQ(s.total(*f)->text(), "15,000");

        // Line 3 typed and left by Tab, then unmarked by a click: dropped,
        // out of the total; looked at again and left unchanged, still dropped.
        type(3, yosan::Tekiyo, QStringLiteral("取消分"));
        type(3, yosan::Gaku, QStringLiteral("3000"));
        pressKey(Qt::Key_Tab, Qt::NoModifier, b.tBoxYosan);
        EXPECT_EQ(s.total(*f)->text(), "18,000");
        clickGridCell(g, 3, yosan::Mark);
        EXPECT_EQ(g->textMatrix(3, yosan::Mark), QString());
        EXPECT_EQ(s.total(*f)->text(), "15,000");
        clickGridCell(g, 3, yosan::Tekiyo);
        clickGridCell(g, 3, yosan::Gaku);
        clickGridCell(g, 1, yosan::Tekiyo);
        EXPECT_EQ(g->textMatrix(3, yosan::Mark), QString());
        EXPECT_EQ(s.total(*f)->text(), "15,000");
        const QString shownTotal = s.total(*f)->text();

        // Line 4: an amount still in the editor as F10 is pressed.
        b.cmdYosanTuika->click();
        type(4, yosan::Gaku, QStringLiteral("700"));
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(stored(s.table), QStringLiteral("1会場:10000,2お茶:5000,3 :700"));
        EXPECT_EQ(FormatYen(YenSum(Currency::fromInt(storedSum(s.table) - 700)), HalfYen::AwayFromZero), shownTotal);

        // Shown again, the total is what was stored.
        typeOver(s.codeBox(*f), QStringLiteral("2"));
        pressKey(Qt::Key_Return, Qt::NoModifier, s.codeBox(*f));
        EXPECT_EQ(s.total(*f)->text(), "15,700");
        exec(QStringLiteral("DELETE FROM %1 WHERE Code = 2 AND Eda > 1").arg(QString::fromLatin1(s.table)));
    }
}

// A line dated before the first day the header takes is refused where it is
// typed, as the header refuses its dates, naming the row and the column:
// left by Enter or by the save, the typing stays in the editor and nothing is
// stored. The first day itself is taken, stored and shown again.
TEST_F(BudgetLines, ALineDatedBeforeTheHeadersFirstDayIsRefused)
{
    enum Way { Enter, Save };
    for (const LinesScreen &s : screens()) {
        for (Way way : {Enter, Save}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(s.name), way == Enter ? "Enter" : "F10").toStdString());
            const QString table = QString::fromLatin1(s.table);
            const auto storedDates = [&] {
                return scalar(QStringLiteral("SELECT group_concat(substr(Hizuke, 1, 10), ',') FROM %1 WHERE Code = 2").arg(table))
                    .toString();
            };
            const QString before = storedDates();
            auto f = s.open();
            BudgetGrid &b = s.grid(*f);
            FlexGrid *g = b.ListYosan;
            const QString shown = g->textMatrix(1, yosan::Hizuke);
            const auto leave = [&] {
                pressKey(way == Enter ? Qt::Key_Return : Qt::Key_F10, Qt::NoModifier, b.tBoxYosan);
            };
            clickGridCell(g, 1, yosan::Hizuke);
            ASSERT_TRUE(b.tBoxYosan->isVisible());
            typeOver(b.tBoxYosan, QStringLiteral("1899/12/31"));
            {
                ScriptedInteraction script;
                script.then(answer::ok());
                leave();
                EXPECT_EQ(script.texts(), QStringList{QStringLiteral("1行目の日付は1900/01/01からの日付にして下さい。")});
            }
            EXPECT_TRUE(b.tBoxYosan->isVisible());
            EXPECT_EQ(b.tBoxYosan->text(), QStringLiteral("1899/12/31"));
            EXPECT_EQ(g->textMatrix(1, yosan::Hizuke), shown);
            EXPECT_EQ(storedDates(), before);

            ScriptedInteraction quiet;
            typeOver(b.tBoxYosan, QStringLiteral("1900/01/01"));
            leave();
            if (way == Enter) {
                EXPECT_EQ(g->textMatrix(1, yosan::Hizuke), QStringLiteral("1900/01/01"));
                pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
            }
            EXPECT_EQ(quiet.texts(), QStringList{});
            EXPECT_EQ(storedDates(), QStringLiteral("1900-01-01"));
            typeOver(s.codeBox(*f), QStringLiteral("2"));
            pressKey(Qt::Key_Return, Qt::NoModifier, s.codeBox(*f));
            EXPECT_EQ(g->textMatrix(1, yosan::Hizuke), QStringLiteral("1900/01/01"));
            exec("UPDATE GijirokuYosan SET Hizuke = '2024-05-10' WHERE Code = 2");
            exec("DELETE FROM GKeihi");
        }
    }
}

} // namespace
} // namespace kr::test
