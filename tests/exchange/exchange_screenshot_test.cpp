// A picture of the branch extraction screen with a branch listed, taken under
// a virtual X server to look at by eye (scripts/screenshot-exchange keeps it).

#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "exchange/kaiin_nukidasi_frm.h"
#include "exchange/queries/exchange_fixture.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"

#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

TEST(ExchangeScreenshot, ExtractionScreenWithABranchListed)
{
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};
    SeedTwoBranches(tdb.db());
    const char *names[][2] = {{"山田太郎", "やまだたろう"}, {"鈴木花子", "すずきはなこ"}, {"佐藤一郎", "さとういちろう"},
                              {"高橋次郎", "たかはしじろう"}, {"田中美咲", "たなかみさき"}, {"伊藤健一", "いとうけんいち"},
                              {"渡辺直子", "わたなべなおこ"}, {"中村浩二", "なかむらこうじ"}};
    for (int i = 0; i < 8; ++i)
        tdb.db().exec(u("INSERT INTO Kaiin (KaiinNo, KanriNo, SibuCode, Namae, Kana, DelFlag, oYubin, oAddr1, oAddr2, oTel, oFax)"
                        " VALUES (?, ?, 3, ?, ?, 0, ?, '横浜市中区山下町', ?, '045-201-00' || ?, '045-201-10' || ?)"),
                      {Value(110 + i), QStringLiteral("K%1").arg(110 + i), u(names[i][0]), u(names[i][1]),
                       QStringLiteral("23100%1").arg(10 + i), QStringLiteral("%1-%2").arg(i + 1).arg(i + 3),
                       Value(10 + i), Value(10 + i)});
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        ui::InstallFontSubstitutions();
        KaiinNukidasi_frm f;
        ScaleForm(f);
        showActive(f);
        f.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.cbox(0)->setCurrentIndex(f.cbox(0)->findText(u("港支部")));
        {
            ScriptedInteraction script;
            script.then(answer::type(QStringLiteral("42")));
            f.Command(10)->click();
        }
        ASSERT_GT(f.ListMeibo->rows(), 5);
        ASSERT_TRUE(SaveScreen(QDir(folder).filePath(QStringLiteral("kaiin-nukidasi.png")), f.frameGeometry()));
        f.close();
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("kaiin-nukidasi")});
}

} // namespace
} // namespace kr::test
