// Pictures of the member output screen with a search result, and with the
// assistant list, taken under a virtual X server to look at by eye
// (scripts/screenshot-member-output keeps them).

#include "fixture.h"

#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/output/kaiinjoken_frm.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

TEST(KaiinJokenScreenshot, SearchResultAndAssistantListUnderAVirtualXServer)
{
    TempDb tdb;
    SeedOutputFixture(tdb.db());
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        KaiinJoken_frm f;
        ScaleForm(f);
        showActive(f);
        f.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.cbox(0)->setCurrentIndex(f.cbox(0)->findText(QStringLiteral("中央支部")));
        f.DispJoken();
        f.List->setTextMatrix(2, 0, QString());
        ASSERT_TRUE(SaveScreen(dir.filePath(QStringLiteral("kaiinjoken.png")), f.frameGeometry()));
        f.Hojo->setChecked(true);
        f.cbox(0)->setCurrentIndex(0);
        f.DispJoken();
        ASSERT_TRUE(SaveScreen(dir.filePath(QStringLiteral("kaiinjoken-hojo.png")), f.frameGeometry()));
        f.close();
        HelpKanji_frm::unload();
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("kaiinjoken"), QStringLiteral("kaiinjoken-hojo")});
}

} // namespace
} // namespace kr::test
