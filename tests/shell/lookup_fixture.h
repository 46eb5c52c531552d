#pragma once
// What the tests of the lookup dialogs and the postal-code check share: a
// fresh database at screen scale 1, a dialog's default instance unloaded
// after each test, and reading and driving a list.

#include "shared/settings.h"
#include "support/qstring.h"
#include "shared/ui/flexgrid.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::lookuptest {

// One column of a list below its heading, top to bottom.
inline QStringList listColumn(const FlexGrid &list, int col)
{
    QStringList out;
    for (int r = list.fixedRows(); r < list.rows(); ++r)
        out << list.textMatrix(r, col);
    return out;
}

// Clicks a cell of a list; a window not on screen is shown first.
inline void clickCell(FlexGrid *list, int row, int col)
{
    if (!list->window()->isVisible())
        test::showActive(*list->window());
    QTableView *t = list->table();
    const QRect r = t->visualRect(t->model()->index(row, col));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Enter in the list itself (not in its row cursor).
inline void pressEnterInList(FlexGrid *list)
{
    list->setFocus();
    test::pressKey(Qt::Key_Return, Qt::NoModifier, list->table());
}

// A fresh database, the screen scale 1 for the test's time.
class LookupDbTest : public test::DbTest {
protected:
    Currency savedScale = ScreenScale;

    LookupDbTest() { ScreenScale = Currency::fromInt(1); }
    ~LookupDbTest() override { ScreenScale = savedScale; }
};

template <class Dialog>
class LookupTest : public LookupDbTest {
protected:
    ~LookupTest() override { Dialog::unload(); }

    static Dialog &help() { return Dialog::instance(); }
    // One column of the dialog's list below its heading.
    static QStringList column(int col) { return listColumn(*help().List, col); }
};

} // namespace kr::lookuptest
