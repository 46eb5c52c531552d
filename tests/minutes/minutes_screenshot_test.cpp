// Pictures of the minutes screen with an agenda, attendees and planned costs,
// both rosters listed, the picker with officers and a section, and the
// expense screen of the same meeting, taken under a virtual X server to look
// at by eye (scripts/screenshot-minutes keeps them).

#include "minutes_fixture.h"

#include "support/screenshot.h"

#include "minutes/agenda_tab.h"
#include "minutes/keihi_giji_frm.h"
#include "minutes/bukai_kaiin_frm.h"
#include "minutes/gijiroku_frm.h"
#include "minutes/yakuin_kaiin_frm.h"

#include "shared/ui/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

namespace kr::test {
namespace {

// The seven base names the script below saves as .png files; expectTextDrawn checks each listed
// picture after the run, so a picture added to the script needs its name here too.
const QStringList kMinutesPictures = {QStringLiteral("gijiroku"), QStringLiteral("yakuinkaiin"),
                               QStringLiteral("bukaikaiin"), QStringLiteral("helpkanjiyakuin"),
                               QStringLiteral("gijiroku_syusseki"), QStringLiteral("gijiroku_yosan"),
                               QStringLiteral("keihigiji")};

// Adds minutes record 1, with agenda rows, attendees, planned costs, an officer roster and section
// members, on top of the shared seed, so every screen opened on code 1 has rows to draw.
class MinutesScreenshot : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        // Index i holds the name given to member 101 + i, so the loop's bound of ten must match
        // the array's length.
        const char *names[] = {"山田太郎", "鈴木一郎", "佐藤花子", "高橋次郎", "田中三郎", "伊藤美咲", "渡辺健", "山本優子",
                               "中村誠", "小林直子"};
        for (int i = 0; i < 10; ++i)
            exec("UPDATE Kaiin SET Namae = ? WHERE KaiinNo = ?", {Value(QString::fromUtf8(names[i])), Value(101 + i)});
        // Record 1 points at Kaigi 1, Bu 1 and Bukai 1 from the shared seed; its second
        // department, second section and IinCode are 0.
        exec("INSERT INTO Gijiroku (Code, Gidai1, Gidai2, sHizuke, eHizuke, Basyo, Tekiyo, Hizuke, Jikan, Fun,"
             " KaigiCode, BuCode1, BukaiCode1, BuCode2, BukaiCode2, IinCode, DelFlag) VALUES"
             " (1, '第3回理事会', '令和6年度事業計画について', '2024-05-10', '2024-05-10', '会館3階会議室',"
             " '定足数を確認の上開会した。', '2024-05-20', 13, 30, 1, 1, 1, 0, 0, 0, 0)");
        // The fourth agenda row has a NULL Kahi, so the agenda is drawn with one row that has no
        // value there.
        exec("INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (1, 1, '令和6年度事業計画案', 1),"
             " (1, 2, '令和6年度予算案', 1), (1, 3, '会費規程の改正', 3), (1, 4, '研修会の開催', NULL)");
        // OyaKaiinNo names the member one level up: 103 and 106 under 102, 104 and 105 under 103,
        // and 108 under 107 in Bu 2, with 109 under 108.
        exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode, Yakusyoku) VALUES"
             " (1, 0, 101, 0, 0, '会長'), (2, 1, 102, 0, 1, '副会長'), (3, 2, 103, 102, 1, '部長'),"
             " (4, 3, 104, 103, 1, '次長'), (5, 3, 105, 103, 1, '次長'), (6, 2, 106, 102, 1, '部長'),"
             " (7, 1, 107, 0, 2, '副会長'), (8, 2, 108, 107, 2, '部長'), (9, 3, 109, 108, 2, '次長')");
        exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 103, 1), (2, 105, 1), (3, 108, 1),"
             " (4, 110, 2), (5, 101, 2)");
        exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun, Kotuhi, Nitou, Kondan, Yaku) VALUES"
             " (1, 1, 101, 1, 1200, 3000, 1, 0), (1, 2, 102, 1, 800, 3000, 1, 1), (1, 3, 103, 1, 2400, 3000, 2, 2),"
             " (1, 4, 104, 0, 0, 0, 0, 3), (1, 5, 108, 1, 600, 3000, 0, 9)");
        // The non-member speaker, with KaiinNo 0, takes Eda 6 and carries on the numbering from
        // the five member rows, because both tables share one counter per record.
        exec("INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Koen, Kondan, Yaku) VALUES"
             " (1, 6, 0, '講師　木村一', 1, 3500, 20000, 1, 9)");
        // Three planned lines: 15000 + 4800 + 30000 = 49800.
        exec("INSERT INTO GijirokuYosan (Code, Eda, Hizuke, Tekiyo, Gaku) VALUES"
             " (1, 1, '2024-05-10', '会議室使用料', 15000), (1, 2, '2024-05-10', '資料印刷費', 4800),"
             " (1, 3, '2024-05-10', '懇談会費用', 30000)");
    }
};

TEST_F(MinutesScreenshot, MinutesRostersAndPickerUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // take runs the lambda with the folder the pictures go into; the drawn-text check below runs
    // only when it reports that they were taken.
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        // Installed before the first form is created, so that every picture is drawn with the same
        // font substitutions.
        ui::InstallFontSubstitutions();
        // Notices raised by the forms while the pictures are taken go to this script.
        ScriptedInteraction script;
        {
            // Each form lives in its own block, so it is destroyed before the next one opens.
            Gijiroku_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            // Typing code 1 and pressing Return loads the seeded record; NewRecordMode staying
            // false shows the record was found.
            typeOver(f.ebox(0), "1");
            pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
            ASSERT_FALSE(f.NewRecordMode);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("gijiroku.png"))));
            // Tabs 1 and 2 are saved as gijiroku_syusseki and gijiroku_yosan.
            f.SSTab1->setCurrentIndex(1);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("gijiroku_syusseki.png"))));
            f.SSTab1->setCurrentIndex(2);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("gijiroku_yosan.png"))));
            f.close();
        }
        {
            KeihiGiji_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            typeOver(f.ebox(0), "1");
            pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("keihigiji.png"))));
            f.close();
        }
        {
            YakuinKaiin_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            // F10 fills the roster grid before the picture is taken.
            pressKey(Qt::Key_F10, Qt::NoModifier, &f);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("yakuinkaiin.png"))));
            f.close();
        }
        {
            BukaiKaiin_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            pressKey(Qt::Key_F10, Qt::NoModifier, &f);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("bukaikaiin.png"))));
            f.close();
        }
        // The picker is one shared instance, so it is set up through its widgets before it is
        // shown, and it is unloaded at the end of the script.
        auto &p = HelpKanjiYakuin_frm::instance();
        p.init("Kaiin", "Yakuin");
        p.bucho->click();
        p.cbox(1)->setCurrentIndex(1);
        p.Btn(0)->click();
        // Selects a cell of the result grid; clickGridCell shows the window first if it is hidden,
        // so showActive then only activates it.
        clickGridCell(p.List, 2, 4);
        showActive(p);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        ASSERT_TRUE(SaveWindow(&p, dir.filePath(QStringLiteral("helpkanjiyakuin.png"))));
        p.hide();
        // Both pickers are unloaded inside the lambda so that neither outlives the script that
        // drew them.
        HelpKanjiYakuin_frm::unload();
        HelpKanji_frm::unload();
    });
    if (taken)
        shots.expectTextDrawn(kMinutesPictures);
}

} // namespace
} // namespace kr::test
