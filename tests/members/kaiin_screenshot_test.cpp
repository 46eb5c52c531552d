// Pictures of the member card with a Japanese member, one for each of its
// seven tabs, and of the corporate-details screen, taken under a virtual X
// server to look at by eye (scripts/screenshot-members keeps them).

#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/hojin_frm.h"
#include "members/kaiin_frm.h"

#include "shared/settings.h"
#include "shared/ui/fonts.h"
#include "shell/help_kanji_frm.h"

#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

const QStringList kPictures = {QStringLiteral("kaiin-0"), QStringLiteral("kaiin-1"), QStringLiteral("kaiin-2"),
                               QStringLiteral("kaiin-3"), QStringLiteral("kaiin-4"), QStringLiteral("kaiin-5"),
                               QStringLiteral("kaiin-6"), QStringLiteral("hojin")};

class KaiinScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        KaikeiYear = 2024;
        auto &db = tdb.db();
        db.exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部'), (2, '北支部')"));
        db.exec(QStringLiteral("INSERT INTO Sikaku (Code, Namae) VALUES (1, '行政書士')"));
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
        db.exec(QStringLiteral("INSERT INTO Bikou (KaiinNo, Bikou) VALUES (101, '会費は口座振替')"));
        db.exec(QStringLiteral("INSERT INTO KaiinHonsekiData (KaiinNo, Yubin1, Addr1, Tel1, Fax1, Yubin2, Addr2)"
                               " VALUES (101, '200-0001', '神奈川県横浜市西区1番', '045-111-2222', '045-111-2223',"
                               " '300-0001', '茨城県水戸市2番')"));
    }
    TempDb tdb;
};

bool grab(QWidget *w, const QString &path) { return SaveScreen(path, w->frameGeometry()); }

TEST_F(KaiinScreenshot, MemberCardTabsAndCorporateDetailsUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        Kaiin_frm f;
        ScaleForm(f);
        showActive(f);
        f.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.ebox(1)->setText(QStringLiteral("101"));
        f.ebox(1)->setFocus();
        pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(1));
        ASSERT_FALSE(f.newFlag());
        for (int t = 0; t < 7; ++t) {
            f.SSTab1->setCurrentIndex(t);
            ASSERT_TRUE(grab(&f, dir.filePath(QStringLiteral("kaiin-%1.png").arg(t))));
        }
        Hojin_frm h;
        h.init(f.ebox(0)->text(), f.ebox(1)->text(), f.ebox(3)->text());
        ScaleForm(h);
        h.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
        ASSERT_TRUE(grab(&h, dir.filePath(QStringLiteral("hojin.png"))));
        h.close();
        f.close();
        HelpKanji_frm::unload();
    });
    if (taken)
        shots.expectTextDrawn(kPictures);
}

} // namespace
} // namespace kr::test
