// Pictures of the member card with a Japanese member, one for each of its
// seven tabs, and of the corporate-details screen, taken under a virtual X
// server to look at by eye (scripts/screenshot-members keeps them).

#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/hojin_frm.h"
#include "members/kaiin_frm.h"
#include "members/rireki_frm.h"
#include "shared/ui/flexgrid.h"

#include "shared/settings.h"
#include "shared/ui/fonts.h"
#include "shell/help_kanji_frm.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// The base names of the twelve pictures the first test saves: kaiin-0 to kaiin-6 from its tab
// loop, then the corporate screen, the two history grids, the typed reason and the history viewer.
// They are handed to expectTextDrawn only when the pictures were taken.
const QStringList kKaiinPictures = {QStringLiteral("kaiin-0"), QStringLiteral("kaiin-1"), QStringLiteral("kaiin-2"),
                               QStringLiteral("kaiin-3"), QStringLiteral("kaiin-4"), QStringLiteral("kaiin-5"),
                               QStringLiteral("kaiin-6"), QStringLiteral("hojin"), QStringLiteral("kaiin-4-grid"),
                               QStringLiteral("kaiin-6-grid"), QStringLiteral("kaiin-6-typed"), QStringLiteral("rireki")};

// Each test gets a fresh instance of this fixture, so a new TempDb. SetUp fills it with member 101
// (KanriNo 'A-101') and with every table his card reads, so that each of the seven tabs has rows
// to draw.
class KaiinScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        KaikeiYear = 2024;
        auto &db = tdb.db();
        // Code 1 in each table matches the member's SibuCode 1 and SikakuCode 1; branch 2 exists
        // only to give the branch list a second entry.
        db.exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部'), (2, '北支部')"));
        db.exec(QStringLiteral("INSERT INTO Sikaku (Code, Namae) VALUES (1, '行政書士')"));
        // Member 101 is not deleted (DelFlag 0) and is entered with Kojin 0 and Hojin 1. His
        // office, home and head-office columns are all filled, so every address field on the card
        // carries text; oAddr3 is a single blank rather than empty.
        db.exec(QStringLiteral(
                "INSERT INTO Kaiin (DelFlag, KanriNo, KaiinNo, Kana, Namae, NyukaiBi, TorokuBi, BirthDay, Sex, SibuCode,"
                " Kojin, Hojin, Syain, Siyonin, SendFlag, PrtFlag, KosinBi, EditFlag, SyokiToroku, yubin, Addr1, Addr2,"
                " Addr3, Tel, Fax, oNamae, oYubin, oAddr1, oAddr2, oAddr3, oTel, oFax, Url, EMAIL, Fnet, ID, Pass,"
                " Kirikae, SikakuCode, Bikou, hYubin, Honseki, MainNamae, MainYubin, MainAddr, MainTel, MainFax)"
                " VALUES (0, 'A-101', 101, 'ﾔﾏﾀﾞ ﾀﾛｳ', '山田太郎', '2006-04-01', '2006-04-01', '1950-05-05', 1, 1,"
                " 0, 1, 1, 0, 1, 0, '2011-04-01', 0, '2006-04-10', '100-0001', '東京都千代田区千代田', '1-1-1',"
                " 'カルメドビル3階', '03-1111-2222', '03-1111-2223', '山田行政書士事務所', '100-0002',"
                " '東京都千代田区皇居外苑', '2-2-2', ' ', '03-3333-4444', '03-3333-4445', 'https://yamada.example.jp',"
                " 'info@yamada.example.jp', '1234', 'YMD001', 'pw-yamada', 1, 1, '前任地より転入予定',"
                " '100-0001', '東京都千代田区千代田1番', '山田行政書士事務所', '100-0002', '東京都千代田区皇居外苑2番',"
                " '03-3333-4444', '03-3333-4445')"));
        // The note is keyed by member number alone, 101.
        db.exec(QStringLiteral("INSERT INTO Bikou (KaiinNo, Bikou) VALUES (101, '会費は口座振替')"));
        // Lists, posts, histories and an assistant, so that every tab holds data.
        db.exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (1, '総務部会'), (2, '研修部会'), (3, '広報部会'), (4, '業務部会')"));
        // Three of the four committees (1, 3, 4) and two of the three qualifications (1, 2) are
        // given to him. Each row repeats both his KanriNo 'A-101' and his number 101.
        db.exec(QStringLiteral("INSERT INTO EtcSikaku (Code, Namae) VALUES (1, '宅地建物取引士'), (2, '社会保険労務士'), (3, '税理士')"));
        db.exec(QStringLiteral("INSERT INTO BukaiData (KanriNo, KaiinNo, BukaiCode) VALUES ('A-101', 101, 1), ('A-101', 101, 3), ('A-101', 101, 4)"));
        db.exec(QStringLiteral("INSERT INTO EtcSikakuData (KanriNo, KaiinNo, EtcSikakuCode) VALUES ('A-101', 101, 1), ('A-101', 101, 2)"));
        db.exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae) VALUES (1, '会長'), (2, '副会長'), (3, '理事')"));
        // Two back-to-back post terms, 2006-04-01 to 2008-03-31 and 2008-04-01 to 2010-03-31. The
        // second has an empty YakusyokuNamae, so that row shows only its post code 3.
        db.exec(QStringLiteral("INSERT INTO YakuinData (KanriNo, KaiinNo, stKikan, edKikan, Namae, YakusyokuNamae, YakuinCode)"
                               " VALUES ('A-101', 101, '2006-04-01', '2008-03-31', '山田太郎', '総務担当副会長', 2),"
                               " ('A-101', 101, '2008-04-01', '2010-03-31', '山田太郎', '', 3)"));
        db.exec(QStringLiteral("INSERT INTO HaigyouRiyu (Code, Namae) VALUES (1, '死亡'), (2, '転出'), (3, '廃業届')"));
        // Two change records under Eda 1 and 2 for member 101, with the later date on Eda 2.
        db.exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES"
                               " (101, 1, '2005-04-01', '事務所移転'), (101, 2, '2007-10-01', '氏名変更（婚姻）')"));
        // One discipline record with both of its dates, and one reissue whose suspension period,
        // 2008-04-01 to 2008-06-30, ends before its issue date.
        db.exec(QStringLiteral("INSERT INTO KaiinSyobunData (KaiinNo, Eda, Syobun1Bi, Syobun2Bi) VALUES (101, 1, '2008-01-15', '2008-02-15')"));
        db.exec(QStringLiteral("INSERT INTO KaiinSaihakouData (KaiinNo, Eda, HakouBi, stTeisiBi, edTeisiBi) VALUES"
                               " (101, 1, '2008-07-01', '2008-04-01', '2008-06-30')"));
        // Assistant 3601 of member 101, born on a leap day (1980-02-29). The test later types 3601
        // into box 29 to show him.
        db.exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, KanriNo, Kana, Namae, yubin, Addr1, Tel, BirthDay, DelFlag)"
                               " VALUES (3601, 101, 'A-101', 'ｻﾄｳ ﾊﾅｺ', '佐藤花子', '100-0001', '東京都千代田区千代田',"
                               " '03-5555-6666', '1980-02-29', 0)"));
        // His setup, change and renewal histories, each keyed by assistant code 3601 with Eda
        // numbering.
        db.exec(QStringLiteral("INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (3601, 1, '2024-04-01'), (3601, 2, '2024-04-10')"));
        db.exec(QStringLiteral("INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) VALUES (3601, 1, '2025-01-10', '住所変更')"));
        db.exec(QStringLiteral("INSERT INTO HojoKosinData (Code, Eda, KosinBi, Riyuu) VALUES (3601, 1, '2028-01-10', '変更による更新')"));
        // A domicile row with two addresses; only the first has phone and fax.
        db.exec(QStringLiteral("INSERT INTO KaiinHonsekiData (KaiinNo, Yubin1, Addr1, Tel1, Fax1, Yubin2, Addr2)"
                               " VALUES (101, '200-0001', '神奈川県横浜市西区1番', '045-111-2222', '045-111-2223',"
                               " '300-0001', '茨城県水戸市2番')"));
    }
    // The temporary database the rows go into. It belongs to this fixture instance, so it is not
    // shared between tests.
    TempDb tdb;
};

TEST_F(KaiinScreenshot, MemberCardTabsAndCorporateDetailsUnderAVirtualXServer)
{
    // take runs the lambda with a folder to save into and returns whether pictures were taken. The
    // text check below runs only in that case.
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        // Called before the first form is created in the lambda.
        ui::InstallFontSubstitutions();
        // Kept alive for the whole lambda, so any window the card opens meets it. No steps are
        // queued here.
        ScriptedInteraction script;
        Kaiin_frm f;
        ScaleForm(f);
        showActive(f);
        f.init();
        // A fatal assertion inside the lambda returns from the lambda only, so every later picture
        // is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        // Box 1 takes the member number, and Enter on it loads the member. newFlag false proves
        // 101 was found rather than a blank card opened for a new member.
        f.ebox(1)->setText(QStringLiteral("101"));
        f.ebox(1)->setFocus();
        pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(1));
        ASSERT_FALSE(f.newFlag());
        // The assistant code is put in box 29 and HojoDisp is called directly, not through a key.
        f.ebox(29)->setText(QStringLiteral("3601"));
        f.HojoDisp();
        // Indices 0 to 6 give the files kaiin-0.png to kaiin-6.png, one per tab.
        for (int t = 0; t < 7; ++t) {
            f.SSTab1->setCurrentIndex(t);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("kaiin-%1.png").arg(t))));
        }
        // The history grids loaded by their lookups, the box on the first row.
        f.SSTab1->setCurrentIndex(4);
        f.F6(5)->click();
        ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("kaiin-4-grid.png"))));
        f.SSTab1->setCurrentIndex(6);
        f.F6(7)->click();
        ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("kaiin-6-grid.png"))));
        // A reason typed in the entry and the box left: the row of its record shows it too.
        typeOver(clickInto(f.boxWidget(48)), QStringLiteral("箱で訂正"));
        clickInto(f.boxWidget(42));
        ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("kaiin-6-typed.png"))));
        // The history viewer is opened from tab 0. Rireki_frm::current returns it, and the
        // assertion stops the lambda if none was opened.
        f.SSTab1->setCurrentIndex(0);
        f.F6(2)->click();
        Rireki_frm *viewer = Rireki_frm::current();
        ASSERT_TRUE(viewer);
        ScaleForm(*viewer);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
        ASSERT_TRUE(SaveWindow(viewer, dir.filePath(QStringLiteral("rireki.png"))));
        // The viewer is closed before the corporate screen is built.
        viewer->close();
        // The corporate screen is initialised from the card's boxes 0, 1 and 3, which hold the
        // member as loaded: his KanriNo, number and name.
        Hojin_frm h;
        h.init(f.ebox(0)->text(), f.ebox(1)->text(), f.ebox(3)->text());
        ScaleForm(h);
        h.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
        ASSERT_TRUE(SaveWindow(&h, dir.filePath(QStringLiteral("hojin.png"))));
        h.close();
        f.close();
        // Unloaded at the end so no search window is left over for the next test.
        HelpKanji_frm::unload();
    });
    if (taken)
        shots.expectTextDrawn(kKaiinPictures);
}

// The card's first tab and さがす with its results, at both scales.
TEST_F(KaiinScreenshot, FirstTabAndSearchAtTwoScalesUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        // The lambda runs once per scale, and the scale string names the files; the expected names
        // below show the two scales are "1" and "1.5".
        AtBothScales([&](const QString &scale) {
            // Unloaded at the start of each pass, so the search window of the second scale is
            // created anew.
            HelpKanji_frm::unload();
            ScriptedInteraction script;
            Kaiin_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            f.ebox(1)->setText(QStringLiteral("101"));
            pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(1));
            f.SSTab1->setCurrentIndex(0);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("kaiin-0-%1.png").arg(scale))));
            // The step is queued before the click that opens the search window and runs when that
            // window appears. The static_cast assumes the window is a HelpKanji_frm.
            script.then([&](QWidget &w) {
                auto &help = static_cast<HelpKanji_frm &>(w);
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&help));
                // 山田 is part of member 101's name, so the search has results to draw.
                help.KensakuKanji->setText(QStringLiteral("山田"));
                help.Btn_Click();
                EXPECT_TRUE(SaveWindow(&help, dir.filePath(QStringLiteral("sagasu-%1.png").arg(scale))));
                help.close();
            });
            // The button that opens the search window, run after the step above is queued.
            f.F6(0)->click();
            f.close();
        });
        HelpKanji_frm::unload();
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("kaiin-0-1"), QStringLiteral("kaiin-0-1.5"), QStringLiteral("sagasu-1"),
                               QStringLiteral("sagasu-1.5")});
}

} // namespace
} // namespace kr::test
