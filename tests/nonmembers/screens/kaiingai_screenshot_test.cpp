// Pictures of the non-member card with a record shown and of the selection
// screen with counts and a list, taken under a virtual X server to look at
// by eye (scripts/screenshot-nonmembers keeps them).

#include "nonmembers_fixture.h"

#include "support/screenshot.h"

#include "nonmembers/kaiingai_frm.h"
#include "nonmembers/kaiingaijoken_frm.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"

#include <QDir>
#include <QTableView>
#include <QTest>

namespace kr::test {
namespace {

class KaiinGaiScreenshot : public NonMembersTest {
protected:
    void SetUp() override
    {
        nonMember(1, u8("愛知県行政書士政治連盟"), 2, 1, 0, u8("名古屋市中区丸の内一丁目"), u8("会長"));
        nonMember(2, u8("名古屋市役所 市民課"), 1, 2, 0, u8("名古屋市中区三の丸三丁目"));
        nonMember(3, u8("中部経済連合会"), 2, 1, 0, u8("名古屋市東区泉一丁目"));
        nonMember(4, u8("分類なしの宛先"), 0, 1, 0, u8("豊橋市今橋町"));
        // Only code 1 gets kana and filled second and third address lines, in place of the single
        // spaces nonMember stores, so the card captured below shows every address line with text.
        exec(QStringLiteral("UPDATE KaiinGai SET Kana = 'ｱｲﾁｹﾝ ｾｲｼﾞﾚﾝﾒｲ', Addr2 = '1番1号', Addr3 = '行政書士会館3階'"
                            " WHERE Code = 1"));
    }
};

TEST_F(KaiinGaiScreenshot, CardAndSelectionUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // take runs the lambda with the folder the pictures go into. Its result decides below whether
    // the pictures are checked for drawn text.
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        {
            // The card lives in its own block, so it is destroyed before the selection screen is
            // built.
            KaiinGai_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            // Typing 1 and Return in the first box loads code 1. NewRecord being false confirms an
            // existing row was found rather than a blank new record being opened.
            enter(f.ebox(0), QStringLiteral("1"));
            ASSERT_FALSE(f.NewRecord);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("kaiingai.png"))));
            f.close();
        }
        KaiinGaiJoken_frm j;
        ScaleForm(j);
        showActive(j);
        j.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
        // F10 fills the count list. Clicking its last row, the total, lists every counted row, and
        // clicking member row 2 then clears that row's mark, so the picture shows one unmarked row
        // among marked ones.
        press(j.ebox(0), Qt::Key_F10);
        QTableView *t = j.List->table();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          t->visualRect(t->model()->index(j.List->rows() - 1, 1)).center());
        QTableView *m = j.ListMeibo->table();
        QTest::mouseClick(m->viewport(), Qt::LeftButton, {}, m->visualRect(m->model()->index(2, 1)).center());
        ASSERT_TRUE(SaveWindow(&j, dir.filePath(QStringLiteral("kaiingaijoken.png"))));
        j.close();
    });
    // The check runs only when the pictures were taken, and it names them by the file names used
    // with SaveWindow.
    if (taken)
        shots.expectTextDrawn({QStringLiteral("kaiingai"), QStringLiteral("kaiingaijoken")});
}

} // namespace
} // namespace kr::test
