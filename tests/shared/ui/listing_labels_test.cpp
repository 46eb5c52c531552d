// The labels beside a listing over a command of its key or its button: a
// listing that runs shows its own figures, one refused (by a throw or by a
// notice alone, before its rows went) or given up before it started leaves
// them as they were, and one that emptied its rows and then failed or
// stopped leaves none of the last listing's figures beside the empty grid.

#include "shared/ui/listing_labels.h"

#include "shared/db/database.h"
#include "shared/ui/boundary.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "support/go_ahead_interaction.h"
#include "support/ui_helpers.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace kr::test {
namespace {

// A list screen: a grid, a count and a status line, 表示 by F10 or its button.
class ListScreen : public Form {
public:
    FlexGrid *List = nullptr;
    QLabel *sNinsuu = nullptr;
    QLabel *message = nullptr;
    ControlArray<QPushButton> Command;
    std::function<void(ListScreen &)> show;

    ListScreen()
    {
        setDesign(QStringLiteral("一覧"), 6000, 4500);
        List = addGrid({100, 100, 5000, 3000});
        List->setCols(2);
        sNinsuu = addLabel(QString(), {100, 3200, 1000, 300});
        message = addLabel(QString(), {1200, 3200, 3000, 300});
        Command.set(10, addButton(QStringLiteral("表示(F10)"), {4300, 3800, 1500, 400}));
        bindCommands(Command, {{10, Qt::Key_F10, [this] { show(*this); }}});
        ui::DeclareListingLabels({{sNinsuu, message}, {Qt::Key_F10}, {Command(10)}});
    }
    void listRows(int n)
    {
        List->setRows(1);
        QList<QStringList> rows;
        for (int i = 1; i <= n; ++i)
            rows << QStringList{QString::number(i), QStringLiteral("山田")};
        List->fillRows(1, rows);
    }
    QStringList beside() const { return {sNinsuu->text(), message->text()}; }
};

TEST(ListingLabels, ARefusedListingLeavesThemAndOneThatStartsGoesWithItsRows)
{
    const struct {
        const char *what;
        std::function<void(ListScreen &)> show;
        QStringList beside;   // the count and status line afterwards
        int rows;             // of the grid afterwards, headings included
        QStringList notices;
    } cases[] = {
        {"listed",
         [](ListScreen &s) {
             s.listRows(3);
             s.sNinsuu->setText(QStringLiteral("3"));
             s.message->setText(QStringLiteral("検索終了"));
         },
         {"3", "検索終了"}, 4, {}},
        {"listed, nothing found",
         [](ListScreen &s) {
             s.listRows(0);
             s.message->setText(QStringLiteral("検索終了"));
         },
         {"", "検索終了"}, 1, {}},
        {"refused by a throw",
         [](ListScreen &) { throw RefusedInput(QStringLiteral("年度を入れて下さい。")); }, {"2", "前の検索終了"}, 3,
         {"年度を入れて下さい。"}},
        {"refused by a notice alone",
         [](ListScreen &) { AlertBox(QStringLiteral("会員番号を入れて下さい。")); }, {"2", "前の検索終了"}, 3,
         {"会員番号を入れて下さい。"}},
        {"refused after the status line said it searched",
         [](ListScreen &s) {
             s.message->setText(QStringLiteral("検索中"));
             throw RefusedInput(QStringLiteral("徴収期間が正しくありません。"));
         },
         {"2", "前の検索終了"}, 3, {"徴収期間が正しくありません。"}},
        {"a question before it answered no", [](ListScreen &) {}, {"2", "前の検索終了"}, 3, {}},
        {"failed once its rows went",
         [](ListScreen &s) {
             s.List->setRows(1);
             throw DbError(dberr::Locked, QStringLiteral("locked"));
         },
         {"", ""}, 1, {ui::LockedNotice()}},
        {"failed summing once its rows went and its status said it searched",
         [](ListScreen &s) {
             s.message->setText(QStringLiteral("検索中･････"));
             s.listRows(1);
             s.sNinsuu->setText(QStringLiteral("1"));
             RaiseSumOverflow();
         },
         {"", ""}, 2, {QStringLiteral("オーバーフローしました。")}},
        {"stopped once its rows went",
         [](ListScreen &s) {
             s.List->setRows(1);
             s.message->setText(QStringLiteral("検索を中止しました。"));
         },
         {"", "検索を中止しました。"}, 1, {}},
    };
    for (const bool byKey : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byKey ? ", F10" : ", 表示"));
            ListScreen s;
            showActive(s);
            // The last listing: two rows and their figures.
            s.listRows(2);
            s.sNinsuu->setText(QStringLiteral("2"));
            s.message->setText(QStringLiteral("前の検索終了"));
            s.show = c.show;
            GoAheadInteraction seam;
            if (byKey)
                pressKey(Qt::Key_F10, Qt::NoModifier, &s);
            else
                s.Command(10)->click();
            EXPECT_EQ(s.beside(), c.beside);
            EXPECT_EQ(s.List->rows(), c.rows);
            EXPECT_EQ(seam.texts, c.notices);
            // The next listing shows its own figures.
            s.show = [](ListScreen &l) {
                l.listRows(1);
                l.sNinsuu->setText(QStringLiteral("1"));
                l.message->setText(QStringLiteral("検索終了"));
            };
            pressKey(Qt::Key_F10, Qt::NoModifier, &s);
            EXPECT_EQ(s.beside(), (QStringList{"1", "検索終了"}));
        }
    }
}

// While the command runs, the last listing's figures are gone: none stands
// beside rows being replaced.
TEST(ListingLabels, EmptiedWhileTheCommandRuns)
{
    ListScreen s;
    showActive(s);
    s.sNinsuu->setText(QStringLiteral("2"));
    s.message->setText(QStringLiteral("前の検索終了"));
    QStringList during;
    s.show = [&during](ListScreen &l) { during = l.beside(); };
    s.Command(10)->click();
    EXPECT_EQ(during, (QStringList{"", ""}));
}

} // namespace
} // namespace kr::test
