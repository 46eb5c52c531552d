// The card's history grids store a row whole: a row changed and left by any
// way but Esc (another row, Up, a box, another tab, the tab's save button,
// F10, another kind, the focus taken away) is stored as Enter in its last
// column stores it, read back from the database; a row that cannot be stored
// is refused naming the row and the column, the typing kept, and stored once
// mended. The grid never shows, after the row is left, what it did not store.

#include "members/card_fixture.h"
#include "support/cell_ways_out.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"
#include "support/window_manager.h"

#include "members/kaiin_frm.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

namespace kr::test {
namespace {

class HistoryRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        KaikeiYear = 2024;
        // Row 1 of each grid shows Eda 2 (the older), row 2 Eda 1.
        tdb.db().execScript(QStringLiteral(
            "INSERT INTO Kaiin (KaiinNo, KanriNo, Kana, Namae, Tel, Kojin, Hojin, DelFlag) "
            "  VALUES (1036, 'K1036', 'ﾔﾏﾀﾞ', '山田太郎', '03-1111-1111', 1, 0, 0);"
            "INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) "
            "  VALUES (1036, 1, '2016-09-01', '転居'), (1036, 2, '2015-01-10', '旧');"
            "INSERT INTO Hojo (Code, KaiinNo, KanriNo, Kana, Namae, Tel, DelFlag) "
            "  VALUES (3601, 1036, 'K1036', 'ﾊﾅｺ', '補助花子', '03-5', 0);"
            "INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (3601, 1, '2014-04-01');"
            "INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) "
            "  VALUES (3601, 1, '2016-09-01', '変更A'), (3601, 2, '2015-01-10', '変更前');"));
    }
    void TearDown() override { HelpKanji_frm::unload(); }
    QString stored(const QString &sql) { return tdb.db().scalar(sql).toString(); }
    TempDb tdb;
};

struct Grid {
    const char *what;
    std::function<std::unique_ptr<Kaiin_frm>()> open;
    int kindButton;            // F6(i) that shows the change history
    int otherKindButton;       // F6(i) that shows another kind
    QLineEdit *Kaiin_frm::*box;
    FlexGrid *Kaiin_frm::*grid;
    int tabBox;                // a box of the tab the grid stands on
    QPushButton *Kaiin_frm::*save;   // the tab's own save button
    const char *table, *owner;
    int entryYear, entryReason;      // the change entry beside the grid
};

const Grid kGrids[] = {
    {"member", [] { return OpenCardOnHistories(1036); },
     7, 8, &Kaiin_frm::tBoxKaiin, &Kaiin_frm::ListHenkou, 48, &Kaiin_frm::cmdHTHSave, "KaiinHenkouData", "KaiinNo=1036",
     42, 48},
    {"assistant", [] { return OpenCardOnAssistant(1036, 3601, QStringLiteral("補助花子")); }, 5, 4, &Kaiin_frm::tBox,
     &Kaiin_frm::ListHojo, 31, &Kaiin_frm::cmdHojoSave, "HojoHenkouData", "Code=3601", 94, 97},
};

// A date as its three boxes show it.
QString DateShown(Kaiin_frm &f, int year)
{
    return f.boxText(year) + u'/' + f.boxText(year + 1) + u'/' + f.boxText(year + 2);
}

void clickWidget(QWidget *w, std::source_location where = std::source_location::current())
{
    if (!w) {
        ADD_FAILURE_AT(where.file_name(), int(where.line())) << "clickWidget: no widget to click";
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    QApplication::processEvents();
}

struct Leave {
    const char *how;
    std::function<void(Kaiin_frm &, const Grid &)> leave;
    bool stillOnGrid;   // the grid shows the same kind afterwards
};

const Leave kLeaves[] = {
    {"a click on another row", [](Kaiin_frm &f, const Grid &g) { clickCell(f.*g.grid, 1, 2); }, true},
    {"Up to the row above", [](Kaiin_frm &f, const Grid &g) { pressKey(Qt::Key_Up, Qt::NoModifier, f.*g.box); }, true},
    {"a click on a box", [](Kaiin_frm &f, const Grid &g) { clickInto(f.boxWidget(g.tabBox)); }, true},
    {"a click on another tab", [](Kaiin_frm &f, const Grid &) {
         QTabBar *bar = f.SSTab1->tabBar();
         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
         QApplication::processEvents();
     },
     true},
    {"the tab's save button", [](Kaiin_frm &f, const Grid &g) { clickWidget(f.*g.save); }, true},
    // The card's save shows the member again, the grid emptied.
    {"F10", [](Kaiin_frm &f, const Grid &g) { pressKey(Qt::Key_F10, Qt::NoModifier, f.*g.box); }, false},
    {"another kind", [](Kaiin_frm &f, const Grid &g) { clickWidget(f.F6(g.otherKindButton)); }, false},
    {"the focus taken away", [](Kaiin_frm &f, const Grid &g) { f.boxWidget(g.tabBox)->setFocus(Qt::OtherFocusReason); },
     true},
};

// The grid on the change history, the editor over the date of row 2 (Eda 1).
std::unique_ptr<Kaiin_frm> OpenOnRow2(const Grid &g)
{
    auto f = g.open();
    clickWidget(f->F6(g.kindButton));
    FlexGrid *grid = (*f).*g.grid;
    EXPECT_EQ(grid->rows(), 4);
    clickCell(grid, 2, 1);
    EXPECT_TRUE(((*f).*g.box)->isVisible());
    return f;
}

TEST_F(HistoryRows, AChangedRowIsStoredHoweverItIsLeft)
{
    for (const Grid &g : kGrids) {
        for (const Leave &l : kLeaves) {
            SCOPED_TRACE(std::string(g.what) + ", left by " + l.how);
            tdb.db().exec(QStringLiteral("UPDATE %1 SET HenkouBi='2016-09-01' WHERE %2 AND Eda=1")
                              .arg(QLatin1String(g.table), QLatin1String(g.owner)));
            ScriptedInteraction script;
            auto f = OpenOnRow2(g);
            QLineEdit *box = (*f).*g.box;
            FlexGrid *grid = (*f).*g.grid;
            typeOver(box, QStringLiteral("2016/9/2"));
            // Another cell of the row: written into the grid, the row not left yet.
            clickCell(grid, 2, 2);
            EXPECT_EQ(grid->textMatrix(2, 1), QStringLiteral("2016/9/2"));
            EXPECT_EQ(stored(QStringLiteral("SELECT HenkouBi FROM %1 WHERE %2 AND Eda=1")
                                 .arg(QLatin1String(g.table), QLatin1String(g.owner))),
                      QStringLiteral("2016/09/01"));
            l.leave(*f, g);
            EXPECT_EQ(stored(QStringLiteral("SELECT HenkouBi FROM %1 WHERE %2 AND Eda=1")
                                 .arg(QLatin1String(g.table), QLatin1String(g.owner))),
                      QStringLiteral("2016/09/02"));
            if (l.stillOnGrid)
                EXPECT_EQ(grid->textMatrix(2, 1), QStringLiteral("2016/09/02"));   // shown as stored
            EXPECT_EQ(script.texts(), QStringList());
        }
    }
}

// A date that is no date and a row left without a date: refused naming the
// row and the column whichever way the row is left, the typing kept and the
// row current; mended, the same way out stores it.
TEST_F(HistoryRows, ARowThatCannotBeStoredIsRefusedNamingTheCellThenStoredOnceMended)
{
    struct Case {
        const char *what;
        int col;
        const char *typed, *notice;
        bool refusedByTheCell;   // the editor keeps the typing, not the grid
    };
    const Case cases[] = {
        {"a day the month lacks", 1, "2016/2/30", "2行目の%1が正しくありません。", true},
        {"a new row with a reason and no date", 2, "追加", "3行目の%1を入力して下さい。", false},
    };
    for (const Grid &g : kGrids) {
        for (const Case &c : cases) {
            for (const Leave &l : {kLeaves[0], kLeaves[2], kLeaves[5]}) {
                SCOPED_TRACE(std::string(g.what) + ", " + c.what + ", left by " + l.how);
                const QString rows = QStringLiteral("SELECT group_concat(Eda || ':' || HenkouBi || ':' || Riyuu, '|') "
                                                    "FROM (SELECT * FROM %1 WHERE %2 ORDER BY Eda)")
                                         .arg(QLatin1String(g.table), QLatin1String(g.owner));
                const QString before = stored(rows);
                auto f = OpenOnRow2(g);
                QLineEdit *box = (*f).*g.box;
                FlexGrid *grid = (*f).*g.grid;
                const int row = c.col == 1 ? 2 : 3;
                clickCell(grid, row, c.col);
                typeOver(box, QString::fromUtf8(c.typed));
                {
                    ScriptedInteraction script;
                    script.then(answer::ok());
                    l.leave(*f, g);
                    EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice).arg(grid->textMatrix(0, 1))});
                }
                EXPECT_EQ(stored(rows), before);
                EXPECT_EQ(grid->row(), row);
                // The typing kept: in the editor still over its cell, or in
                // the cell of the row refused.
                if (c.refusedByTheCell) {
                    ASSERT_TRUE(box->isVisible());
                    EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
                    EXPECT_EQ(grid->col(), c.col);
                } else {
                    EXPECT_EQ(grid->textMatrix(row, c.col), QString::fromUtf8(c.typed));
                    clickCell(grid, row, 1);
                }
                // Mended: the date given, the row stored by the same way out.
                ASSERT_TRUE(box->isVisible());
                typeOver(box, QStringLiteral("2016/9/3"));
                ScriptedInteraction script;
                l.leave(*f, g);
                EXPECT_EQ(script.texts(), QStringList());
                EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND HenkouBi='2016-09-03'")
                                     .arg(QLatin1String(g.table), QLatin1String(g.owner))),
                          QStringLiteral("1"));
                // Put back as seeded for the next case.
                tdb.db().exec(QStringLiteral("DELETE FROM %1 WHERE %2 AND Eda>2").arg(QLatin1String(g.table),
                                                                                  QLatin1String(g.owner)));
                tdb.db().exec(QStringLiteral("UPDATE %1 SET HenkouBi='2016-09-01' WHERE %2 AND Eda=1")
                                  .arg(QLatin1String(g.table), QLatin1String(g.owner)));
            }
        }
    }
}

// Beside each grid the tab's entry of the same kind (the latest change, Eda 1)
// with its reason typed into and not yet stored; a grid row changed, its
// record the entry's own or another, and left by a click on another row, by
// the tab's save, by F10 or by another tab. The row stored takes nothing of
// the entry: its typing stays on screen, and the tab's save (the way out
// itself, or pressed afterwards) stores it beside what the grid stored.
TEST_F(HistoryRows, TypingInTheEntryBesideTheGridOutlivesARowStoredAndIsStoredByTheTabsSave)
{
    const int reasonBoxes[] = {48, 97};   // the entry's reason, by grid
    const int tabs[] = {6, 4};
    struct Row {
        const char *what;
        int row, eda;
        const char *typed, *stored;
    };
    const Row rows[] = {{"the entry's own record", 2, 1, "2016/9/2", "2016/09/02"},
                        {"another record", 1, 2, "2015/1/11", "2015/01/11"}};
    struct Way {
        const char *how;
        std::function<void(Kaiin_frm &, const Grid &, int row)> leave;
        bool saves;   // the way out runs the tab's save itself
    };
    const Way ways[] = {
        {"a click on another row", [](Kaiin_frm &f, const Grid &g, int row) { clickCell(f.*g.grid, 3 - row, 1); }, false},
        {"the tab's save button", [](Kaiin_frm &f, const Grid &g, int) { clickWidget(f.*g.save); }, true},
        {"F10", [](Kaiin_frm &f, const Grid &g, int) { pressKey(Qt::Key_F10, Qt::NoModifier, f.*g.box); }, true},
        {"another tab", [](Kaiin_frm &f, const Grid &, int) {
             QTabBar *bar = f.SSTab1->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
             QApplication::processEvents();
         },
         false},
    };
    for (int gi = 0; gi < 2; ++gi) {
        const Grid &g = kGrids[gi];
        const QString table = QLatin1String(g.table), owner = QLatin1String(g.owner);
        auto read = [&](const char *column, int eda) {
            return stored(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND Eda=%4").arg(QLatin1String(column), table, owner).arg(eda));
        };
        for (const Row &r : rows) {
            for (const Way &w : ways) {
                SCOPED_TRACE(std::string(g.what) + ", " + r.what + ", left by " + w.how);
                tdb.db().exec(QStringLiteral("UPDATE %1 SET HenkouBi=CASE Eda WHEN 1 THEN '2016-09-01' ELSE '2015-01-10' END, "
                                             "Riyuu=CASE Eda WHEN 1 THEN ? ELSE ? END WHERE %2")
                                  .arg(table, owner),
                              {Value(gi == 0 ? QStringLiteral("転居") : QStringLiteral("変更A")),
                               Value(gi == 0 ? QStringLiteral("旧") : QStringLiteral("変更前"))});
                tdb.db().exec(QStringLiteral("DELETE FROM HojoKosinData"));
                ScriptedInteraction script;
                auto f = g.open();
                QWidget *reason = f->boxWidget(reasonBoxes[gi]);
                reason->setFocus(Qt::OtherFocusReason);
                typeOver(reason, QStringLiteral("箱で訂正"));
                clickWidget(f->F6(g.kindButton));
                FlexGrid *grid = (*f).*g.grid;
                clickCell(grid, r.row, 1);
                typeOver((*f).*g.box, QString::fromUtf8(r.typed));
                w.leave(*f, g, r.row);
                EXPECT_EQ(read("HenkouBi", r.eda), QString::fromUtf8(r.stored));
                if (!w.saves) {
                    // The typing still on screen, then stored by the tab's save.
                    EXPECT_EQ(f->boxText(reasonBoxes[gi]), QStringLiteral("箱で訂正"));
                    f->SSTab1->setCurrentIndex(tabs[gi]);
                    clickWidget((*f).*g.save);
                }
                EXPECT_EQ(script.texts(), QStringList());
                EXPECT_EQ(read("Riyuu", 1), QStringLiteral("箱で訂正"));
                EXPECT_EQ(read("HenkouBi", 1), r.eda == 1 ? QString::fromUtf8(r.stored) : QStringLiteral("2016/09/01"));
                EXPECT_EQ(read("HenkouBi", r.eda), QString::fromUtf8(r.stored));
            }
        }
    }
}

// A date the office empties in a row of the card's history grids and leaves
// by a click on another row: where its column may be empty (the row keeps
// another date) it is stored empty, read back as Null; the only date of a
// row is refused naming the row and the column, nothing stored, the cell
// left empty on screen; a date typed again is stored.
TEST_F(HistoryRows, AnEmptiedDateIsStoredEmptyOrRefusedNamingTheRowAndTheColumn)
{
    struct Case {
        const char *what;
        std::function<std::unique_ptr<Kaiin_frm>()> open;
        int kindButton;
        QLineEdit *Kaiin_frm::*box;
        FlexGrid *Kaiin_frm::*grid;
        int col;
        const char *table, *owner, *column;
        const char *notice;   // none: stored empty
    };
    auto member = [] { return OpenCardOnHistories(1036); };
    auto assistant = [] { return OpenCardOnAssistant(1036, 3601, QStringLiteral("補助花子")); };
    const Case cases[] = {
        {"処分日２", member, 20, &Kaiin_frm::tBoxKaiin, &Kaiin_frm::ListHenkou, 2, "KaiinSyobunData", "KaiinNo=1036", "Syobun2Bi", nullptr},
        {"処分日１ beside 処分日２", member, 20, &Kaiin_frm::tBoxKaiin, &Kaiin_frm::ListHenkou, 1, "KaiinSyobunData", "KaiinNo=1036", "Syobun1Bi", nullptr},
        {"停止開始", member, 21, &Kaiin_frm::tBoxKaiin, &Kaiin_frm::ListHenkou, 2, "KaiinSaihakouData", "KaiinNo=1036", "stTeisiBi", nullptr},
        {"停止終了", member, 21, &Kaiin_frm::tBoxKaiin, &Kaiin_frm::ListHenkou, 3, "KaiinSaihakouData", "KaiinNo=1036", "edTeisiBi", nullptr},
        {"変更日", member, 7, &Kaiin_frm::tBoxKaiin, &Kaiin_frm::ListHenkou, 1, "KaiinHenkouData", "KaiinNo=1036", "HenkouBi",
         "1行目の変更日を入力して下さい。"},
        {"the assistant's 変更日", assistant, 5, &Kaiin_frm::tBox, &Kaiin_frm::ListHojo, 1, "HojoHenkouData", "Code=3601",
         "HenkouBi", "1行目の変更日を入力して下さい。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tdb.db().execScript(QStringLiteral(
            "DELETE FROM KaiinSyobunData; DELETE FROM KaiinSaihakouData;"
            "INSERT INTO KaiinSyobunData (KaiinNo, Eda, Syobun1Bi, Syobun2Bi) VALUES (1036, 1, '2010-01-01', '2011-01-01');"
            "INSERT INTO KaiinSaihakouData (KaiinNo, Eda, HakouBi, stTeisiBi, edTeisiBi) "
            "  VALUES (1036, 1, '2012-01-01', '2012-02-01', '2012-03-01');"));
        const QString column = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 LIMIT 1")
                                   .arg(QLatin1String(c.column), QLatin1String(c.table), QLatin1String(c.owner));
        const QString before = stored(column);
        ScriptedInteraction script;
        if (c.notice)
            script.then(answer::ok());
        auto f = c.open();
        clickWidget(f->F6(c.kindButton));
        FlexGrid *grid = (*f).*c.grid;
        QLineEdit *box = (*f).*c.box;
        clickCell(grid, 1, c.col);
        ASSERT_TRUE(box->isVisible());
        ASSERT_FALSE(box->text().isEmpty());
        pressKey(Qt::Key_Backspace, Qt::NoModifier, box);
        ASSERT_EQ(box->text(), QString());
        clickCell(grid, 2, 1);
        if (!c.notice) {
            EXPECT_EQ(script.texts(), QStringList());
            EXPECT_TRUE(tdb.db()
                            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND Eda=1")
                                        .arg(QLatin1String(c.column), QLatin1String(c.table), QLatin1String(c.owner)))
                            .isNull());
            EXPECT_EQ(grid->textMatrix(1, c.col), QString());
            continue;
        }
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(stored(column), before);
        EXPECT_EQ(grid->row(), 1);
        EXPECT_EQ(grid->textMatrix(1, c.col), QString());
        // A date given again: stored.
        clickCell(grid, 1, 1);
        ASSERT_TRUE(box->isVisible());
        typeOver(box, QStringLiteral("2014/5/6"));
        clickCell(grid, 2, 1);
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 AND %3='2014-05-06'")
                             .arg(QLatin1String(c.table), QLatin1String(c.owner), QLatin1String(c.column))),
                  QStringLiteral("1"));
    }
}

// Esc closes the card storing nothing, and F1 clears it storing nothing:
// both throw the changed row away.
TEST_F(HistoryRows, EscAndF1StoreNothing)
{
    for (const Grid &g : kGrids) {
        for (int key : {int(Qt::Key_F1), int(Qt::Key_Escape)}) {
            SCOPED_TRACE(std::string(g.what) + (key == Qt::Key_F1 ? ", F1" : ", Esc"));
            ScriptedInteraction script;
            auto f = OpenOnRow2(g);
            typeOver((*f).*g.box, QStringLiteral("2016/9/2"));
            clickCell((*f).*g.grid, 2, 2);
            pressKey(key, Qt::NoModifier, (*f).*g.box);
            EXPECT_EQ(stored(QStringLiteral("SELECT HenkouBi FROM %1 WHERE %2 AND Eda=1")
                                 .arg(QLatin1String(g.table), QLatin1String(g.owner))),
                      QStringLiteral("2016/09/01"));
            EXPECT_EQ(script.texts(), QStringList());
        }
    }
}

// A record refused as changed or deleted elsewhere, by its grid row left
// (the typing shows in the entry beside it too) or by the entry beside the
// grid saved while the grid lists no row of it, asks the office to show it
// again; the notice says which of the two happened. Until then the tab's save
// and F10 refuse it again and store nothing. What shows a grid anew (another
// kind, the kind's button, another member looked up, F1) then shows the
// record as stored, in the entry and in the row, or where it is gone the
// latest, without a word, the refused typing thrown away; F10 then stores the
// card's other typing and leaves the record as the other workstation left it.
TEST_F(HistoryRows, ARecordRefusedAsChangedElsewhereIsShownAgainByWhatListsIt)
{
    tdb.db().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, DelFlag) VALUES (1037, 'K1037', '佐藤一郎', 0)"));
    struct Elsewhere {
        const char *what, *sql;
        const char *word;   // 変更 or 削除
        const char *rows;   // Eda:reason of the owner's records, as left elsewhere
    };
    const Elsewhere elsewheres[] = {
        {"changed", "UPDATE %1 SET Riyuu='他で' WHERE %2 AND Eda=1", "変更", "1:2016-09-01:他で|2:%3"},
        {"deleted", "DELETE FROM %1 WHERE %2 AND Eda=1", "削除", "2:%3"},
    };
    struct Back {
        const char *how;
        std::function<void(Kaiin_frm &, const Grid &)> back;
        bool sameMember;   // the card still shows member 1036, and F10 stores his typing
        bool sameKind;     // the grid lists the change history
    };
    const Back backs[] = {
        {"the kind's button", [](Kaiin_frm &f, const Grid &g) { clickWidget(f.F6(g.kindButton)); }, true, true},
        {"another kind", [](Kaiin_frm &f, const Grid &g) { clickWidget(f.F6(g.otherKindButton)); }, true, false},
        {"another member looked up", [](Kaiin_frm &f, const Grid &) {
             QWidget *box = clickInto(f.ebox(1));
             typeOver(box, QStringLiteral("1037"));
             pressKey(Qt::Key_Return, Qt::NoModifier, box);
         },
         false, false},
        {"F1", [](Kaiin_frm &f, const Grid &g) {
             QLineEdit *box = f.*g.box;
             pressKey(Qt::Key_F1, Qt::NoModifier, box->isVisible() ? box : f.ebox(3));
         },
         false, false},
    };
    for (const Grid &g : kGrids) {
        for (const Elsewhere &e : elsewheres) {
            for (bool byEntry : {false, true}) {
                for (const Back &b : backs) {
                    SCOPED_TRACE(std::string(g.what) + ", " + e.what + (byEntry ? ", refused by the entry" : ", refused by the row")
                                 + ", shown again by " + b.how);
                    tdb.db().exec(QStringLiteral("UPDATE Kaiin SET Namae='山田太郎' WHERE KaiinNo=1036"));
                    tdb.db().exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(g.table), QLatin1String(g.owner)));
                    const QString ownerColumn = QString::fromLatin1(g.owner).section(u'=', 0, 0);
                    const bool member = QLatin1String(g.table) == QLatin1String("KaiinHenkouData");
                    const QString first = member ? QStringLiteral("転居") : QStringLiteral("変更A");
                    const QString older = member ? QStringLiteral("旧") : QStringLiteral("変更前");
                    tdb.db().exec(QStringLiteral("INSERT INTO %1 (%2, Eda, HenkouBi, Riyuu) VALUES (?, 1, '2016-09-01', ?), "
                                                 "(?, 2, '2015-01-10', ?)")
                                      .arg(QLatin1String(g.table), ownerColumn),
                                  {Value(QString::fromLatin1(g.owner).section(u'=', 1).toInt()), Value(first),
                                   Value(QString::fromLatin1(g.owner).section(u'=', 1).toInt()), Value(older)});
                    const QString rows = QStringLiteral("SELECT group_concat(Eda || ':' || HenkouBi || ':' || Riyuu, '|') "
                                                        "FROM (SELECT * FROM %1 WHERE %2 ORDER BY Eda)")
                                             .arg(QLatin1String(g.table), QLatin1String(g.owner));
                    auto f = g.open();
                    // The card's other typing, before the record's.
                    typeOver(clickInto(f->ebox(3)), QStringLiteral("山田次郎"));
                    FlexGrid *grid = (*f).*g.grid;
                    QLineEdit *box = (*f).*g.box;
                    QString refused;
                    std::function<void()> leave;
                    if (byEntry) {
                        // The entry's record, the grid listing none of its kind.
                        typeOver(clickInto(f->boxWidget(g.entryReason)), QStringLiteral("訂正"));
                        refused = QStringLiteral("「変更年月日」は他の端末で%1されています。表示し直してから入力してください。")
                                      .arg(QString::fromUtf8(e.word));
                        leave = [&] { clickWidget((*f).*g.save); };
                    } else {
                        clickWidget(f->F6(g.kindButton));
                        clickCell(grid, 2, 1);
                        typeOver(box, QStringLiteral("2016/9/2"));
                        clickCell(grid, 2, 2);   // written into the grid and the entry, the row not left
                        EXPECT_EQ(f->boxText(g.entryYear + 2), QStringLiteral("2"));
                        const QString title = g.kindButton == 7 ? QStringLiteral("変更履歴") : QStringLiteral("補助者変更履歴");
                        refused = QStringLiteral("「%1」の2行目は他の端末で%2されています。表示し直してから入力してください。")
                                      .arg(title, QString::fromUtf8(e.word));
                        leave = [&] { clickCell(grid, 1, 1); };
                    }
                    tdb.openAnother()->exec(QString::fromUtf8(e.sql).arg(QLatin1String(g.table), QLatin1String(g.owner)));
                    const QString left = QString::fromUtf8(e.rows).replace(QStringLiteral("%3"), QStringLiteral("2015-01-10:") + older);
                    // Left (or saved), then F10: refused each time, nothing stored.
                    for (const auto &refusedAgain :
                         {leave, std::function<void()>([&] {
                              pressKey(Qt::Key_F10, Qt::NoModifier, byEntry ? f->ebox(g.entryYear) : static_cast<QWidget *>(box));
                          })}) {
                        ScriptedInteraction script;
                        script.then(answer::ok());
                        refusedAgain();
                        EXPECT_EQ(script.texts(), QStringList{refused});
                        if (!byEntry) {
                            EXPECT_EQ(grid->row(), 2);
                            EXPECT_EQ(grid->textMatrix(2, 1), QStringLiteral("2016/9/2"));
                        }
                        EXPECT_EQ(stored(rows), left);
                        EXPECT_EQ(stored(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo=1036")), QStringLiteral("山田太郎"));
                    }
                    showActive(*f);   // again after the notices
                    {
                        ScriptedInteraction none;
                        b.back(*f, g);
                        EXPECT_EQ(none.texts(), QStringList());
                    }
                    EXPECT_EQ(stored(rows), left);
                    if (!b.sameMember)
                        continue;
                    // Shown as stored: the record changed elsewhere, or the latest left.
                    const bool changed = e.what == std::string("changed");
                    EXPECT_EQ(DateShown(*f, g.entryYear), changed ? QStringLiteral("2016/9/1") : QStringLiteral("2015/1/10"));
                    EXPECT_EQ(f->boxText(g.entryReason), changed ? QStringLiteral("他で") : older);
                    if (b.sameKind) {
                        EXPECT_EQ(grid->rows(), changed ? 4 : 3);
                        EXPECT_EQ(grid->textMatrix(2, 1), changed ? QStringLiteral("2016/09/01") : QString());
                        EXPECT_EQ(grid->textMatrix(2, 2), changed ? QStringLiteral("他で") : QString());
                    }
                    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("山田次郎"));
                    ScriptedInteraction none;
                    press(f->ebox(3), Qt::Key_F10);
                    EXPECT_EQ(none.texts(), QStringList());
                    EXPECT_EQ(stored(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo=1036")), QStringLiteral("山田次郎"));
                    EXPECT_EQ(stored(rows), left);
                }
            }
        }
    }
}

// Another workstation holding the write lock as a changed row is left:
// refused naming the grid and the row, the typing kept; the lock given up,
// the same way out stores it.
TEST_F(HistoryRows, ARowLeftWhileAnotherWorkstationHoldsTheLockIsRefusedNamingIt)
{
    for (const Grid &g : kGrids) {
        SCOPED_TRACE(g.what);
        const QString date = QStringLiteral("SELECT HenkouBi FROM %1 WHERE %2 AND Eda=1")
                                 .arg(QLatin1String(g.table), QLatin1String(g.owner));
        tdb.db().exec(QStringLiteral("UPDATE %1 SET HenkouBi='2016-09-01' WHERE %2 AND Eda=1")
                          .arg(QLatin1String(g.table), QLatin1String(g.owner)));
        auto f = OpenOnRow2(g);
        FlexGrid *grid = (*f).*g.grid;
        typeOver((*f).*g.box, QStringLiteral("2016/9/3"));
        clickCell(grid, 2, 2);
        tdb.db().setBusyTimeout(300);
        auto other = tdb.openAnother();
        other->execScript(QStringLiteral("BEGIN IMMEDIATE"));
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            clickCell(grid, 1, 2);
            const QString title = g.kindButton == 7 ? QStringLiteral("変更履歴") : QStringLiteral("補助者変更履歴");
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("「%1」の2行目は他の端末が使用中のため保存できませんでした。"
                                                                 "しばらくしてからやり直してください。")
                                                      .arg(title)});
        }
        EXPECT_EQ(grid->row(), 2);
        EXPECT_EQ(grid->textMatrix(2, 1), QStringLiteral("2016/9/3"));
        other->execScript(QStringLiteral("ROLLBACK"));
        EXPECT_EQ(stored(date), QStringLiteral("2016/09/01"));
        showActive(*f);
        ScriptedInteraction none;
        clickCell(grid, 1, 2);
        EXPECT_EQ(none.texts(), QStringList());
        EXPECT_EQ(stored(date), QStringLiteral("2016/09/03"));
        tdb.db().setBusyTimeout(Database::kBusyTimeoutMs);
    }
}


// ---------------------------------------------------------------- the entry and the row of one record

// Each kind with an entry beside its grid: the entry shows the latest
// record (Eda 1), which the grid lists in row 2, below the older (Eda 2).
struct EntryKind {
    const char *what;
    bool assistant;
    int kindButton;
    int year;     // the entry's first date box
    int reason;   // its reason box; kClosureList: the closure list; kNone: no reason
    const char *table, *owner, *date, *title;
    // A date typed in the row: another year than the seeded date's (so a
    // year box left behind shows), still the latest of its kind.
    const char *typedDate, *typedDateStored;
};
constexpr int kClosureList = -1, kNone = -2;

const EntryKind kEntryKinds[] = {
    {"変更", false, 7, 42, 48, "KaiinHenkouData", "KaiinNo=1036", "HenkouBi", "変更履歴", "2017/9/4", "2017/09/04"},
    {"取消", false, 8, 49, 52, "KaiinTorikesiData", "KaiinNo=1036", "TorikesiBi", "取消履歴", "2017/9/4", "2017/09/04"},
    {"廃業", false, 9, 53, kClosureList, "KaiinHaigyouData", "KaiinNo=1036", "HaigyouBi", "廃業履歴", "2017/9/4",
     "2017/09/04"},
    {"処分", false, 20, 57, kNone, "KaiinSyobunData", "KaiinNo=1036", "Syobun1Bi", "処分履歴", "2017/9/4", "2017/09/04"},
    {"再発行", false, 21, 63, kNone, "KaiinSaihakouData", "KaiinNo=1036", "HakouBi", "再発行履歴", "2017/9/4",
     "2017/09/04"},
    {"補助者更新", true, 4, 90, 93, "HojoKosinData", "Code=3601", "KosinBi", "補助者更新履歴", "2031/4/5", "2031/04/05"},
    {"補助者変更", true, 5, 94, 97, "HojoHenkouData", "Code=3601", "HenkouBi", "補助者変更履歴", "2017/9/4", "2017/09/04"},
    {"補助者廃止", true, 6, 98, 101, "HojoHaisiData", "Code=3601", "HaisiBi", "補助者廃止履歴", "2017/9/4", "2017/09/04"},
};

class EntryAndRow : public HistoryRows {
protected:
    void SetUp() override
    {
        HistoryRows::SetUp();
        seed();
    }
    // Every kind as seeded: Eda 1 the latest, Eda 2 the older, each with a
    // reason where the kind has one (the renewal's valid-until dates ahead).
    void seed()
    {
        tdb.db().execScript(QStringLiteral(
            "DELETE FROM KaiinHenkouData; DELETE FROM KaiinTorikesiData; DELETE FROM KaiinHaigyouData;"
            "DELETE FROM KaiinSyobunData; DELETE FROM KaiinSaihakouData;"
            "DELETE FROM HojoKosinData; DELETE FROM HojoHenkouData; DELETE FROM HojoHaisiData;"
            "INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES (1036, 1, '2016-09-01', '転居'), (1036, 2, '2015-01-10', '旧');"
            "INSERT INTO KaiinTorikesiData (KaiinNo, Eda, TorikesiBi, Riyuu) VALUES (1036, 1, '2016-09-01', '申出'), (1036, 2, '2015-01-10', '旧');"
            "INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi, Riyuu) VALUES (1036, 1, '2016-09-01', '高齢'), (1036, 2, '2015-01-10', '旧');"
            "INSERT INTO KaiinSyobunData (KaiinNo, Eda, Syobun1Bi, Syobun2Bi) VALUES (1036, 1, '2016-09-01', '2016-10-01'), (1036, 2, '2015-01-10', '2015-02-10');"
            "INSERT INTO KaiinSaihakouData (KaiinNo, Eda, HakouBi, stTeisiBi, edTeisiBi) "
            "  VALUES (1036, 1, '2016-09-01', '2016-10-01', '2016-11-01'), (1036, 2, '2015-01-10', '2015-02-10', '2015-03-10');"
            "INSERT INTO HojoKosinData (Code, Eda, KosinBi, Riyuu) VALUES (3601, 1, '2030-04-01', '更新A'), (3601, 2, '2027-04-01', '更新前');"
            "INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) VALUES (3601, 1, '2016-09-01', '変更A'), (3601, 2, '2015-01-10', '変更前');"
            "INSERT INTO HojoHaisiData (Code, Eda, HaisiBi, Riyuu) VALUES (3601, 1, '2016-09-01', '廃止A'), (3601, 2, '2015-01-10', '廃止前');"));
    }
    QString column(const EntryKind &k, const char *column, int eda)
    {
        return stored(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND Eda=%4")
                          .arg(QLatin1String(column), QLatin1String(k.table), QLatin1String(k.owner))
                          .arg(eda));
    }
};

std::unique_ptr<Kaiin_frm> OpenOnKind(const EntryKind &k)
{
    auto f = k.assistant ? OpenCardOnAssistant(1036, 3601, QStringLiteral("補助花子")) : OpenCardOnHistories(1036);
    clickWidget(f->F6(k.kindButton));
    EXPECT_EQ(k.assistant ? f->sTitle->text() : f->sTitleKaiin->text(), QString::fromUtf8(k.title));
    return f;
}
FlexGrid *GridOf(Kaiin_frm &f, const EntryKind &k) { return k.assistant ? f.ListHojo : f.ListHenkou; }
QLineEdit *EditorOf(Kaiin_frm &f, const EntryKind &k) { return k.assistant ? f.tBox : f.tBoxKaiin; }
QPushButton *SaveOf(Kaiin_frm &f, const EntryKind &k) { return k.assistant ? f.cmdHojoSave : f.cmdHTHSave; }
int TabOf(const EntryKind &k) { return k.assistant ? 4 : 6; }
QWidget *ReasonBox(Kaiin_frm &f, const EntryKind &k)
{
    return k.reason == kClosureList ? static_cast<QWidget *>(f.cbox(3)->lineEdit()) : f.boxWidget(k.reason);
}
void TypeInReason(Kaiin_frm &f, const EntryKind &k, const QString &text)
{
    clickInto(ReasonBox(f, k));
    typeOver(ReasonBox(f, k), text);
}
// The seeded date of the entry's record (Eda 1).
QDate SeededDate(const EntryKind &k)
{
    return k.kindButton == 4 && k.assistant ? QDate(2030, 4, 1) : QDate(2016, 9, 1);
}
QString ReasonShown(Kaiin_frm &f, const EntryKind &k)
{
    return k.reason == kClosureList ? f.cbox(3)->currentText() : f.boxText(k.reason);
}
// Types over a cell of the grid as the office does: a click, then the typing.
void TypeInCell(Kaiin_frm &f, const EntryKind &k, int row, int col, const QString &text)
{
    clickCell(GridOf(f, k), row, col);
    ASSERT_TRUE(EditorOf(f, k)->isVisible());
    typeOver(EditorOf(f, k), text);
}

struct RecordWayOut {
    const char *how;
    std::function<void(Kaiin_frm &, const EntryKind &)> leave;
    bool saves;    // runs the tab's save (or the card's) itself
    bool clears;   // the card's save, which empties the card once stored
};
const RecordWayOut kRecordWaysOut[] = {
    {"another row", [](Kaiin_frm &f, const EntryKind &k) { clickCell(GridOf(f, k), 1, 1); }, false, false},
    {"the tab's 保存", [](Kaiin_frm &f, const EntryKind &k) { clickWidget(SaveOf(f, k)); }, true, false},
    {"F10", [](Kaiin_frm &f, const EntryKind &) { pressKey(Qt::Key_F10, Qt::NoModifier, focusedWidget()); }, true, true},
    {"another tab", [](Kaiin_frm &f, const EntryKind &) {
         QTabBar *bar = f.SSTab1->tabBar();
         QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
         QApplication::processEvents();
     },
     false, false},
};

// The same reason typed in the entry and in the grid row of the entry's
// record, in both orders, and left each way: the typing of each shows in the
// other once written, the last typed is stored once, the entry and the row
// show what is stored, and nothing speaks of another workstation.
TEST_F(EntryAndRow, TheSameFieldTypedInTheEntryAndInTheRowIsOneEditStoredOnce)
{
    for (const EntryKind &k : kEntryKinds) {
        if (k.reason == kNone)
            continue;
        for (bool entryFirst : {true, false}) {
            for (const RecordWayOut &w : kRecordWaysOut) {
                SCOPED_TRACE(std::string(k.what) + (entryFirst ? ", the entry first" : ", the row first") + ", left by "
                             + w.how);
                seed();
                ScriptedInteraction script;
                auto f = OpenOnKind(k);
                FlexGrid *grid = GridOf(*f, k);
                const int reasonCol = 2;
                const QString inEntry = QStringLiteral("箱で訂正"), inRow = QStringLiteral("訂正二");
                if (entryFirst) {
                    TypeInReason(*f, k, inEntry);
                    TypeInCell(*f, k, 2, reasonCol, QString());
                    // The entry's typing shows in the row, box left.
                    EXPECT_EQ(grid->textMatrix(2, reasonCol), inEntry);
                    typeOver(EditorOf(*f, k), inRow);
                    clickCell(grid, 2, 1);   // the cell written, the row not left
                    EXPECT_EQ(ReasonShown(*f, k), inRow);
                } else {
                    TypeInCell(*f, k, 2, reasonCol, inRow);
                    clickCell(grid, 2, 1);
                    EXPECT_EQ(ReasonShown(*f, k), inRow);
                    TypeInReason(*f, k, inEntry);
                }
                const QString last = entryFirst ? inRow : inEntry;
                w.leave(*f, k);
                if (!w.saves) {
                    f->SSTab1->setCurrentIndex(TabOf(k));
                    clickWidget(SaveOf(*f, k));
                }
                EXPECT_EQ(script.texts(), QStringList());
                EXPECT_EQ(column(k, "Riyuu", 1), last);
                EXPECT_EQ(column(k, k.date, 1), SeededDate(k).toString(QStringLiteral("yyyy/MM/dd")));
                EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(k.table), QLatin1String(k.owner))),
                          QStringLiteral("2"));
                if (w.clears)
                    continue;
                EXPECT_EQ(ReasonShown(*f, k), last);
                EXPECT_EQ(grid->textMatrix(2, reasonCol), last);
            }
        }
    }
}

// The entry stored by the tab's 保存 while the grid lists its record, then
// the row of that record changed and left: stored without a word, the
// grid's copy of the record being the one the tab stored. A second
// connection's change after that is still refused as made elsewhere, and
// once listed again the office's next try is stored.
TEST_F(EntryAndRow, TheRowOfARecordTheTabStoredIsNoChangeMadeElsewhere)
{
    for (const EntryKind &k : kEntryKinds) {
        if (k.reason == kNone)
            continue;
        SCOPED_TRACE(k.what);
        seed();
        auto f = OpenOnKind(k);
        FlexGrid *grid = GridOf(*f, k);
        {
            ScriptedInteraction none;
            TypeInReason(*f, k, QStringLiteral("AAA"));
            clickWidget(SaveOf(*f, k));
            EXPECT_EQ(column(k, "Riyuu", 1), QStringLiteral("AAA"));
            EXPECT_EQ(grid->textMatrix(2, 2), QStringLiteral("AAA"));
            TypeInCell(*f, k, 2, 1, QString::fromUtf8(k.typedDate));
            clickCell(grid, 1, 1);
            EXPECT_EQ(none.texts(), QStringList());
        }
        EXPECT_EQ(column(k, k.date, 1), QString::fromUtf8(k.typedDateStored));
        EXPECT_EQ(column(k, "Riyuu", 1), QStringLiteral("AAA"));
        EXPECT_EQ(DateShown(*f, k.year), QDate::fromString(QString::fromUtf8(k.typedDateStored), QStringLiteral("yyyy/MM/dd"))
                                              .toString(QStringLiteral("yyyy/M/d")));
        // Another connection's change between the read and the store.
        tdb.openAnother()->exec(QStringLiteral("UPDATE %1 SET Riyuu='他で' WHERE %2 AND Eda=1")
                                    .arg(QLatin1String(k.table), QLatin1String(k.owner)));
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            TypeInCell(*f, k, 2, 2, QStringLiteral("BBB"));
            clickCell(grid, 1, 1);
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("「%1」の2行目は他の端末で変更されています。"
                                                                 "表示し直してから入力してください。")
                                                      .arg(QString::fromUtf8(k.title))});
        }
        EXPECT_EQ(column(k, "Riyuu", 1), QStringLiteral("他で"));
        showActive(*f);
        ScriptedInteraction none;
        clickWidget(f->F6(k.kindButton));
        EXPECT_EQ(grid->textMatrix(2, 2), QStringLiteral("他で"));
        EXPECT_EQ(ReasonShown(*f, k), QStringLiteral("他で"));
        TypeInCell(*f, k, 2, 2, QStringLiteral("BBB"));
        clickCell(grid, 1, 1);
        EXPECT_EQ(none.texts(), QStringList());
        EXPECT_EQ(column(k, "Riyuu", 1), QStringLiteral("BBB"));
        EXPECT_EQ(ReasonShown(*f, k), QStringLiteral("BBB"));
    }
}

// The entry's record typed into (its reason, else its year), then its row
// deleted in the grid after the question: the record is gone (read back) and
// its typing with it. The entry shows the latest record left, nothing speaks
// of another workstation, and the tab's 保存 or F10 adds nothing. So too the
// renewal's entry showing a later row while its save writes row 1. The
// office's next typing in the entry is then stored where the entry saves.
TEST_F(EntryAndRow, ARecordDeletedInTheGridTakesTheEntrysTypingOfItWithIt)
{
    struct Case {
        int kind;             // in kEntryKinds
        const char *later;    // a later record (Eda 3) the entry shows instead of Eda 1; else none
    };
    QList<Case> cases;
    for (int i = 0; i < int(std::size(kEntryKinds)); ++i)
        cases.append({i, nullptr});
    cases.append({5 /* 補助者更新 */, "INSERT INTO HojoKosinData (Code, Eda, KosinBi, Riyuu) VALUES (3601, 3, '2033-04-01', '更新後')"});
    for (const Case &c : cases) {
        const EntryKind &k = kEntryKinds[c.kind];
        const bool renewal = k.assistant && k.kindButton == 4;
        for (bool f10 : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (c.later ? ", a later row shown" : "")
                         + (f10 ? ", then F10" : ", then the tab's 保存"));
            seed();
            if (c.later)
                tdb.db().exec(QString::fromUtf8(c.later));
            const QString edas = QStringLiteral("SELECT group_concat(Eda, '|') FROM (SELECT * FROM %1 WHERE %2 ORDER BY Eda)")
                                     .arg(QLatin1String(k.table), QLatin1String(k.owner));
            const int latestLeft = c.later ? 3 : 2;
            const QString left = column(k, k.date, latestLeft), older = column(k, k.date, 2);
            const QString leftShown = QDate::fromString(left, QStringLiteral("yyyy/MM/dd")).toString(QStringLiteral("yyyy/M/d"));
            ScriptedInteraction script;
            script.thenMsgBox(ui::MsgOk);
            auto f = OpenOnKind(k);
            FlexGrid *grid = GridOf(*f, k);
            if (k.reason != kNone)
                TypeInReason(*f, k, QStringLiteral("訂正"));
            else
                typeOver(clickInto(f->boxWidget(k.year)), QString::number(SeededDate(k).year() + 1));
            clickCell(grid, 2, 1);   // the row of Eda 1, showing the entry's typing where the entry shows it
            ASSERT_EQ(grid->textMatrix(2, 0), QStringLiteral("1"));
            pressKey(Qt::Key_Delete, Qt::NoModifier, EditorOf(*f, k));
            EXPECT_EQ(stored(edas), c.later ? QStringLiteral("2|3") : QStringLiteral("2"));
            EXPECT_EQ(column(k, k.date, 2), older);
            EXPECT_EQ(DateShown(*f, k.year), leftShown);
            EXPECT_EQ(grid->rows(), c.later ? 4 : 3);
            if (f10) {
                pressKey(Qt::Key_F10, Qt::NoModifier, focusedWidget());
            } else {
                clickWidget(SaveOf(*f, k));
                EXPECT_EQ(DateShown(*f, k.year), leftShown);
            }
            ASSERT_EQ(script.messageBoxes().size(), 1);
            EXPECT_TRUE(ItemAt(script.messageBoxes(), 0).text.startsWith(QStringLiteral("No : 1\r\n")));
            EXPECT_EQ(script.texts().size(), 1);
            EXPECT_EQ(stored(edas), c.later ? QStringLiteral("2|3") : QStringLiteral("2"));
            EXPECT_EQ(column(k, k.date, 2), older);
            // The office types again and saves: stored, without a word, where
            // the entry saves (the renewal: a new row 1).
            if (f10) {
                f.reset();   // the card's save empties the card: the member shown again
                f = OpenOnKind(k);
            }
            const int target = renewal ? 1 : latestLeft;
            const int year = QDate::fromString(left, QStringLiteral("yyyy/MM/dd")).year() + 2;
            if (k.reason != kNone)
                TypeInReason(*f, k, QStringLiteral("次の訂正"));
            else
                typeOver(clickInto(f->boxWidget(k.year)), QString::number(year));
            clickWidget(SaveOf(*f, k));
            EXPECT_EQ(script.texts().size(), 1);
            if (k.reason != kNone)
                EXPECT_EQ(column(k, "Riyuu", target), QStringLiteral("次の訂正"));
            else
                EXPECT_EQ(column(k, k.date, target).left(4), QString::number(year));
            EXPECT_EQ(stored(edas), !renewal ? QStringLiteral("2") : c.later ? QStringLiteral("1|2|3") : QStringLiteral("1|2"));
        }
    }
}

// A date is one value: the entry's year typed, then the same record's date
// changed in the grid and the row left: the grid's date is stored whole and
// the entry's three boxes show it; the other way round, the grid's date
// written and then the entry's year typed, the tab's save stores the date
// the two show.
TEST_F(EntryAndRow, ADateTypedInTheEntryAndInTheRowIsStoredWholeAndShown)
{
    for (const EntryKind &k : kEntryKinds) {
        for (bool entryFirst : {true, false}) {
            SCOPED_TRACE(std::string(k.what) + (entryFirst ? ", the entry's year first" : ", the row's date first"));
            seed();
            ScriptedInteraction none;
            auto f = OpenOnKind(k);
            FlexGrid *grid = GridOf(*f, k);
            const QDate seeded = SeededDate(k);
            const QDate typed = QDate::fromString(QString::fromUtf8(k.typedDateStored), QStringLiteral("yyyy/MM/dd"));
            const int year = seeded.year() + 3;
            QDate expected;
            if (entryFirst) {
                typeOver(clickInto(f->boxWidget(k.year)), QString::number(year));
                TypeInCell(*f, k, 2, 1, QString());
                EXPECT_EQ(grid->textMatrix(2, 1), QDate(year, seeded.month(), seeded.day()).toString(QStringLiteral("yyyy/MM/dd")));
                typeOver(EditorOf(*f, k), QString::fromUtf8(k.typedDate));
                clickCell(grid, 1, 1);
                expected = typed;
            } else {
                TypeInCell(*f, k, 2, 1, QString::fromUtf8(k.typedDate));
                clickCell(grid, 2, 2);   // written, the row not left
                EXPECT_EQ(DateShown(*f, k.year), typed.toString(QStringLiteral("yyyy/M/d")));
                typeOver(clickInto(f->boxWidget(k.year)), QString::number(year));   // the row left: stored
                clickWidget(SaveOf(*f, k));
                expected = QDate(year, typed.month(), typed.day());
            }
            EXPECT_EQ(none.texts(), QStringList());
            EXPECT_EQ(column(k, k.date, 1), expected.toString(QStringLiteral("yyyy/MM/dd")));
            EXPECT_EQ(DateShown(*f, k.year), expected.toString(QStringLiteral("yyyy/M/d")));
            EXPECT_EQ(grid->textMatrix(2, 1), expected.toString(QStringLiteral("yyyy/MM/dd")));
        }
    }
}

// An editor open over a row's reason and the grid scrolled as the office
// scrolls it (the wheel, the scroll bar): what it typed is written and the
// row stored as leaving the last cell stores it; the editor follows its cell
// with the typing, or hides once the cell leaves the view. What the office
// types next goes into that row, read back. Under a window manager too.
TEST_F(HistoryRows, TheEditorKeepsToItsCellAsTheGridScrolls)
{
    ASSERT_EQ(WhyNoWindowManagerUnderX(), QString());
    // Enough older records for the grid to scroll by more than two views.
    for (int eda = 3; eda <= 42; ++eda)
        for (const char *insert : {"INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES (1036, ?, ?, ?)",
                                   "INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) VALUES (3601, ?, ?, ?)"})
            tdb.db().exec(QString::fromUtf8(insert), {Value(eda), Value(QDate(2000, 1, 1).addDays(eda)),
                                                      Value(QStringLiteral("理由%1").arg(eda))});
    for (const Grid &g : kGrids) {
        for (int k = 0; k < WaysToScroll().size(); ++k) {
            const ScrollWay &way = WaysToScroll()[k];
            SCOPED_TRACE(std::string(g.what) + ", scrolled by " + way.how.toStdString());
            ScriptedInteraction script;
            auto f = g.open();
            clickWidget(f->F6(g.kindButton));
            QLineEdit *box = (*f).*g.box;
            FlexGrid *grid = (*f).*g.grid;
            const int col = grid->cols() - 1;
            const int row = LastRowShownWhole(grid, col);
            ASSERT_GT(row, 0);
            ClickShownPartOf(grid, row, col);
            ASSERT_TRUE(box->isVisible());
            const QString reason = QStringLiteral("SELECT Riyuu FROM %1 WHERE %2 AND Eda=%3")
                                       .arg(QLatin1String(g.table), QLatin1String(g.owner), grid->textMatrix(row, 0));
            const QString typed = QStringLiteral("事務所移転%1").arg(k);
            typeText(typed);
            way.scroll(grid, box);
            ExpectEditorKeepsToItsCell(grid, row, col, box, typed, way.cellStaysInView);
            EXPECT_EQ(stored(reason), typed);
            const QString next = GoOnTypingAfterScroll(grid, row, col, box, typed, way.cellStaysInView);
            EXPECT_EQ(stored(reason), next);
            EXPECT_EQ(grid->textMatrix(row, col), next);
            EXPECT_EQ(script.texts(), QStringList());
        }
    }
}


// The renewal set by a change, stored by the tab's 保存 or by a 補助者変更
// row of the grid, beside a renewal entry typed into: its date is one value,
// set whole where the office left its three boxes alone and kept whole where
// a box of it was typed, and the tab's 保存 stores the date the boxes show,
// never one nobody typed.
TEST_F(EntryAndRow, TheRenewalSetByAChangeTakesTheDateWholeOrNotAtAll)
{
    struct Case {
        const char *what;
        int box;              // the renewal box typed
        const char *typed;
        const char *shown;    // the renewal's date the boxes show once the change is stored
        const char *stored;   // the renewal's date stored by the tab's 保存
    };
    const Case cases[] = {
        {"its year typed", 90, "2019", "2019/4/1", "2019/04/01"},
        {"its reason typed", 93, "更新B", "2021/5/6", "2021/05/06"},
    };
    for (const Case &c : cases) {
        for (bool byGrid : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byGrid ? ", the change stored from the grid" : ", the change in the entry"));
            seed();
            tdb.db().exec(QStringLiteral("DELETE FROM HojoKosinData WHERE Code=3601 AND Eda=2"));
            tdb.db().exec(QStringLiteral("UPDATE HojoKosinData SET KosinBi='2017-04-01' WHERE Code=3601"));
            const QString renewal = QStringLiteral("SELECT KosinBi FROM HojoKosinData WHERE Code=3601 AND Eda=1");
            ScriptedInteraction none;
            auto f = OpenCardOnAssistant(1036, 3601, QStringLiteral("補助花子"));
            ASSERT_EQ(DateShown(*f, 90), QStringLiteral("2017/4/1"));
            typeOver(clickInto(f->boxWidget(c.box)), QString::fromUtf8(c.typed));
            // A change later than the renewal: the renewal becomes three years after it.
            QString change;
            if (byGrid) {
                clickWidget(f->F6(5));
                ASSERT_EQ(f->ListHojo->rows(), 4);
                clickCell(f->ListHojo, 3, 1);   // the new-record row
                typeOver(f->tBox, QStringLiteral("2018/5/6"));
                pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
                typeOver(f->tBox, QStringLiteral("移転"));
                pressKey(Qt::Key_Return, Qt::NoModifier, f->tBox);
                change = QStringLiteral("SELECT HenkouBi FROM HojoHenkouData WHERE Code=3601 AND Eda=3");
                // Stored with the change; the typed renewal is the entry's, whole.
                EXPECT_EQ(stored(renewal), QStringLiteral("2021/05/06"));
                EXPECT_EQ(DateShown(*f, 90), QString::fromUtf8(c.shown));
            } else {
                typeOver(clickInto(f->boxWidget(94)), QStringLiteral("2018"));
                typeOver(clickInto(f->boxWidget(95)), QStringLiteral("5"));
                typeOver(clickInto(f->boxWidget(96)), QStringLiteral("6"));
                change = QStringLiteral("SELECT HenkouBi FROM HojoHenkouData WHERE Code=3601 AND Eda=1");
            }
            clickWidget(f->cmdHojoSave);
            EXPECT_EQ(none.texts(), QStringList());
            EXPECT_EQ(stored(change), QStringLiteral("2018/05/06"));
            EXPECT_EQ(stored(renewal), QString::fromUtf8(c.stored));
            EXPECT_EQ(DateShown(*f, 90), QString::fromUtf8(c.shown));
        }
    }
}

// A stored date of a record with several dates emptied in the entry and
// saved by the tab's 保存 or by F10, or emptied in the grid row of the same
// record and the row left: stored empty (Null, read back) while the record
// keeps its other dates, without a word, and the two ways leave the screen
// alike: the row shows the date empty, and so does the entry where it still
// shows the record (a first date emptied puts the record after those with
// one, and the entry shows the latest, as after any save of the kind). An
// entry emptied of every date is no new record: nothing is stored.
TEST_F(EntryAndRow, ADateEmptiedInTheEntryIsStoredEmptyAsTheRowStoresIt)
{
    struct Case {
        const char *what;
        int kind;     // in kEntryKinds
        int date;     // the date emptied, 0 the first; -1 every date
        QList<const char *> columns;   // the kind's date columns
    };
    const QList<const char *> syobun = {"Syobun1Bi", "Syobun2Bi"}, saihakou = {"HakouBi", "stTeisiBi", "edTeisiBi"};
    const Case cases[] = {
        {"処分年月日2", 3, 1, syobun},        {"処分年月日1", 3, 0, syobun},
        {"業務停止期間", 4, 1, saihakou},     {"～", 4, 2, saihakou},
        {"再発行年月日", 4, 0, saihakou},     {"処分, every date", 3, -1, syobun},
    };
    enum Way { InTheRow, EntryAndSave, EntryAndF10 };
    for (const Case &c : cases) {
        const EntryKind &k = kEntryKinds[c.kind];
        const int year = k.year + 3 * std::max(c.date, 0);
        std::optional<QStringList> rowAfterRowWay, entryAfterRowWay;
        for (Way way : {InTheRow, EntryAndSave, EntryAndF10}) {
            if (c.date < 0 && way == InTheRow)
                continue;   // the row refuses a row without a date
            SCOPED_TRACE(std::string(c.what)
                         + (way == InTheRow ? ", in the row" : way == EntryAndSave ? ", in the entry, 保存" : ", in the entry, F10"));
            seed();
            QStringList before;
            for (const char *col : c.columns)
                before << column(k, col, 1);
            ScriptedInteraction none;
            auto f = OpenOnKind(k);
            if (way == InTheRow) {
                clickCell(GridOf(*f, k), 2, c.date + 1);
                ASSERT_TRUE(EditorOf(*f, k)->isVisible());
                pressKey(Qt::Key_Backspace, Qt::NoModifier, EditorOf(*f, k));
                ASSERT_EQ(EditorOf(*f, k)->text(), QString());
                clickCell(GridOf(*f, k), 1, 1);
            } else {
                const int first = c.date < 0 ? 0 : c.date, last = c.date < 0 ? int(c.columns.size()) - 1 : c.date;
                for (int d = first; d <= last; ++d)
                    for (int b = 0; b < 3; ++b)
                        typeOver(clickInto(f->boxWidget(k.year + 3 * d + b)), QString());
                if (way == EntryAndSave)
                    clickWidget(SaveOf(*f, k));
                else
                    pressKey(Qt::Key_F10, Qt::NoModifier, focusedWidget());
            }
            EXPECT_EQ(none.texts(), QStringList());
            QStringList after = before;
            if (c.date >= 0) {
                EXPECT_TRUE(tdb.db()
                                .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND Eda=1")
                                            .arg(QLatin1String(c.columns[c.date]), QLatin1String(k.table), QLatin1String(k.owner)))
                                .isNull());
                after[c.date] = QString();
            }
            for (int i = 0; i < c.columns.size(); ++i)
                EXPECT_EQ(column(k, c.columns[i], 1), after[i]) << c.columns[i];
            EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(k.table), QLatin1String(k.owner))),
                      QStringLiteral("2"));
            if (c.date < 0) {
                // Nothing stored: the entry keeps what the office left in it.
                if (way == EntryAndSave)
                    EXPECT_EQ(DateShown(*f, k.year), QStringLiteral("//"));
                continue;
            }
            if (way == EntryAndF10) {
                // The card's save empties the card: the member shown again.
                f.reset();
                f = OpenOnKind(k);
            }
            FlexGrid *grid = GridOf(*f, k);
            int row = 0;
            for (int r = 1; r < grid->rows(); ++r)
                if (grid->textMatrix(r, 0) == QStringLiteral("1"))
                    row = r;
            ASSERT_GT(row, 0);
            QStringList rowShown, entryShown;
            for (int i = 0; i < c.columns.size(); ++i) {
                rowShown << grid->textMatrix(row, 1 + i);
                entryShown << DateShown(*f, k.year + 3 * i);
            }
            EXPECT_EQ(rowShown, after);
            if (c.date > 0)
                EXPECT_EQ(DateShown(*f, year), QStringLiteral("//"));
            if (!rowAfterRowWay) {
                rowAfterRowWay = rowShown;
                entryAfterRowWay = entryShown;
                continue;
            }
            EXPECT_EQ(rowShown, *rowAfterRowWay);
            EXPECT_EQ(entryShown, *entryAfterRowWay);
        }
    }
}

} // namespace
} // namespace kr::test
