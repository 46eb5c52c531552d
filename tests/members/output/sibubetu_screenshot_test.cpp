// Pictures of the branch list screen with the counts of every branch and the
// roster of one, taken under a virtual X server to look at by eye
// (scripts/screenshot-member-output keeps them).

#include "fixture.h"

#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/output/sibubetu_frm.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"

#include <QComboBox>
#include <QDir>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

TEST(SibubetuScreenshot, CountsAndRosterUnderAVirtualXServer)
{
    TempDb tdb;
    SeedOutputFixture(tdb.db());
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        Sibubetu_frm f;
        ScaleForm(f);
        showActive(f);
        f.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.DispCount();
        QTableView *t = f.List->table();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(1, 0)).center());
        ASSERT_TRUE(SaveScreen(dir.filePath(QStringLiteral("sibubetu.png")), f.frameGeometry()));
        f.close();
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("sibubetu")});
}

} // namespace
} // namespace kr::test
