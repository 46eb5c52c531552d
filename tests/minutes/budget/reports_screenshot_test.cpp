// Pictures of the association report screens with their lists shown, taken
// under a virtual X server to look at by eye (scripts/screenshot-reports
// keeps them).

#include "report_screens_fixture.h"

#include "support/screenshot.h"

#include "minutes/budget/kaiho_frm.h"
#include "minutes/budget/kaiho_list_frm.h"

#include "shared/ui/fonts.h"

#include <QComboBox>
#include <QTest>

namespace kr::test {
namespace {

// Takes three pictures of the association report screens, each listed from five seeded meetings,
// under a virtual X server. The fixture adds the meetings after the base fixture has seeded the
// code tables. The test lists Kaiho_frm for one year, then KaihoList_frm for April to September
// 2024, and then has a month of 13 refused. kReportsPictures names every picture SaveWindow
// writes, and their drawn text is checked only once the pictures were taken.
const QStringList kReportsPictures = {QStringLiteral("kaiho"), QStringLiteral("kaiholist"),
                                       QStringLiteral("kaiholist-refused")};

class ReportsScreenshot : public ReportScreens {
protected:
    void SetUp() override
    {
        ReportScreens::SetUp();
        // Members 1 and 2 are the two members SeedCodeTables inserts, and a meeting lists them as
        // its attendees.
        const QList<int> both{1, 2};
        // Designated initializers must follow Meeting's declaration order, which is why .end and
        // .gidai2 come after .members here. Meeting 1 is the only one with three agenda items and
        // a second title.
        meeting({.code = 1, .settled = "2024-04-20", .start = "2024-04-12", .jikan = 13, .fun = 30,
                 .gidai1 = "第1回理事会", .basyo = "会館3階会議室", .tekiyo = "定足数を確認の上開会した。", .kaigi = 1,
                 .agenda = {u("令和6年度事業計画案"), u("令和6年度予算案"), u("会費規程の改正")}, .members = both,
                 .end = "2024-04-12", .gidai2 = "事業計画について"});
        meeting({.code = 2, .settled = "2024-05-10", .start = "2024-05-08", .jikan = 13, .fun = 30,
                 .gidai1 = "第2回理事会", .basyo = "会館3階会議室", .tekiyo = "前回議事録を承認した。", .kaigi = 1,
                 .agenda = {u("総会の準備")}, .members = both, .end = "2024-05-08"});
        // With no .fun this meeting is stored with 0 minutes. Its kind is code 2, the other kind
        // in Kaigi, and it has a single attendee.
        meeting({.code = 3, .settled = "2024-06-01", .start = "2024-05-25", .jikan = 10, .gidai1 = "定時総会",
                 .basyo = "市民ホール", .tekiyo = "全議案を可決した。", .kaigi = 2, .agenda = {u("決算報告"), u("役員選任")},
                 .members = {1}, .end = "2024-05-25"});
        // Has no meeting kind and is classed by department 2 and section 1 instead.
        meeting({.code = 4, .settled = "2024-07-15", .start = "2024-07-10", .jikan = 14, .gidai1 = "税務研修会",
                 .basyo = "研修室", .tekiyo = "講師を招いて実施した。", .bu1 = 2, .bukai1 = 1,
                 .agenda = {u("改正税法の説明")}, .members = {2}, .end = "2024-07-10"});
        // Is classed only by committee 1, with the start time given in hours alone.
        meeting({.code = 5, .settled = "2024-09-02", .start = "2024-08-30", .jikan = 15, .gidai1 = "綱紀委員会",
                 .basyo = "会館2階", .iin = 1, .agenda = {u("苦情案件の審査")}, .members = both, .end = "2024-08-30"});
    }
};

TEST_F(ReportsScreenshot, BothReportScreensUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    const bool taken = shots.take([this](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        {
            auto f = open<Kaiho_frm>();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
            typeInto(f->ebox(0), u("h36"));   // shown as the year listed, 2024
            // F10 fills the List grid from the year typed.
            pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(0));
            // Row 0 of a FlexGrid holds the headings, so more than one row means at least one
            // meeting was listed.
            ASSERT_GT(f->List->rows(), 1);
            ASSERT_TRUE(SaveWindow(f.get(), dir.filePath(QStringLiteral("kaiho.png"))));
            f->close();
        }
        {
            auto f = open<KaihoList_frm>();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
            // The year goes in the first box, and the first and last months go in the next two.
            typeInto(f->ebox(0), u("2024"));
            typeInto(f->ebox(1), u("4"));
            typeInto(f->ebox(2), u("9"));
            pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(2));
            ASSERT_GT(f->List->rows(), 1);
            ASSERT_TRUE(SaveWindow(f.get(), dir.filePath(QStringLiteral("kaiholist.png"))));
            // A month refused: the meetings listed and their status line stay,
            // the month box naming theirs again.
            const int rows = f->List->rows();
            {
                // Answers the notice the refused month raises with OK, so pressing the key does
                // not block.
                ScriptedInteraction script;
                script.then(answer::ok());
                // 13 lies outside 1 to 12, the months ReadReportMonth accepts.
                typeInto(f->ebox(2), u("13"));
                pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(2));
            }
            ASSERT_EQ(f->List->rows(), rows);
            ASSERT_EQ(f->ebox(2)->text(), u("9"));
            ASSERT_TRUE(SaveWindow(f.get(), dir.filePath(QStringLiteral("kaiholist-refused.png"))));
            f->close();
        }
    });
    // Text is only checked when take reports that the pictures were taken.
    if (taken)
        shots.expectTextDrawn(kReportsPictures);
}

} // namespace
} // namespace kr::test
