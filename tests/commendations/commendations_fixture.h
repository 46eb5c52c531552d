/*
 * Sets up each commendation test on a temporary database: two branches and three officer posts are
 * stored in SetUp, and the screen-specific fixtures add their rows on top, so their SetUp calls
 * this one first. The current directory points at the database folder for the test's lifetime.
 * Helpers run SQL, count rows, click a grid cell as a user would and read one grid column below
 * its row 0.
 */
#pragma once
// A fresh database with officer posts and branches, the screens loaded as
// the menu loads them, and clicks on grid cells.

#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "shared/db/database.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kr::test {

class CommendationsTest : public ::testing::Test {
protected:
    TempDb tdb;
    // Declared after tdb because members are built in declaration order, and this one needs
    // tdb.dir() to exist.
    ScopedCurrentDir cwd{tdb.dir()};

    void SetUp() override
    {
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')"));
        exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae, Priority) VALUES (1, '会長', 1), (2, '理事', 2), (3, '監事', 3)"));
    }

    template <class F>
    std::unique_ptr<F> open()
    {
        return OpenShownForm<F>();
    }
    void exec(const QString &sql, const Params &params = {}) { tdb.db().exec(sql, params); }
    Value scalar(const QString &sql, const Params &params = {}) { return tdb.db().scalar(sql, params); }
    int count(const QString &table)
    {
        return int(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt64());
    }
    static void clickCell(FlexGrid &g, int row, int col)
    {
        QTableView *t = g.table();
        // Scrolling first brings the cell into view, so that its visualRect lies inside the
        // viewport where the click lands.
        t->scrollTo(t->model()->index(row, col));
        const QPoint at = t->visualRect(t->model()->index(row, col)).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    }
    static QStringList column(const FlexGrid &g, int col)
    {
        QStringList out;
        // Starts at row 1 because row 0 is always present, even in an empty list, whose rows() is
        // then 1.
        for (int r = 1; r < g.rows(); ++r)
            out << g.textMatrix(r, col);
        return out;
    }
};

} // namespace kr::test
