// Pictures of the commendation conditions screen with its posts and of the
// commendation screen with a member list and with an assistant list, taken
// under a virtual X server to look at by eye (scripts/screenshot-commendations
// keeps them).

#include "support/screenshot.h"
#include "support/qstring.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "commendations/hyosyo_frm.h"
#include "commendations/hyosyoujoken_frm.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// Names of the three pictures saved below; they go to expectTextDrawn only when take reports that
// the pictures were taken.
const QStringList kHyosyoPictures = {QStringLiteral("hyosyoujoken"), QStringLiteral("hyosyo-kaiin"),
                               QStringLiteral("hyosyo-hojo")};

class HyosyoScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seeds three conditions, one for each Kubun 0, 1 and 2, with posts 1 to 3 linked to
        // condition 1. It also adds ten members who each get one assistant and one installation
        // date, and one stored award under condition 2's name for member 102.
        auto &db = tdb.db();
        db.exec(u("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部'), (2, '北支部'), (3, '南支部')"));
        db.exec(u("INSERT INTO Yakuin (Code, Namae, Priority) VALUES (1, '会長', 1), (2, '副会長', 2), (3, '理事', 3),"
                  " (4, '監事', 4), (5, '支部長', 5)"));
        db.exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, '役員永年表彰', 6, 1, 0),"
                  " (2, '会員永年表彰', 30, 1, 1), (3, '補助者永年表彰', 15, 1, 2)"));
        db.exec(u("INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (1, 1), (1, 2), (1, 3)"));
        const char *names[] = {"山田太郎", "鈴木花子", "佐藤一郎", "高橋次郎", "田中美咲", "伊藤健一", "渡辺直子",
                               "中村浩二", "小林由美", "加藤誠"};
        // Worked values for i = 1: member 102 in branch 2, admitted 1971-04-01, Kojin 0 and Hojin
        // 1, oTel '03-1111-2211'. Its assistant is 1802, installed 1986-04-01, named with the
        // entry four places on in the names list.
        for (int i = 0; i < 10; ++i) {
            db.exec(u("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, NyukaiBi, BirthDay, DelFlag, Kojin, Hojin,"
                      " oAddr1, oAddr2, oTel, oFax) VALUES (?, ?, ?, ?, ?, 0, ?, ?, '東京都千代田区千代田', ?, '03-1111-22' || ?, '03-1111-33' || ?)"),
                    {Value(101 + i), Value(1 + i % 3), u(names[i]), QDate(1970 + i, 4, 1), QDate(1930 + i, 5, 5),
                     Value(i % 2 ? 0 : 1), Value(i % 2), QStringLiteral("%1-1-1").arg(i + 1), Value(10 + i),
                     Value(10 + i)});
            db.exec(u("INSERT INTO Hojo (Code, KaiinNo, Namae, Addr1, Tel, DelFlag) VALUES (?, ?, ?, '大阪府大阪市北区', '06-1234-56' || ?, 0)"),
                    {Value(1801 + i), Value(101 + i), u("補助") + u(names[(i + 3) % 10]), Value(10 + i)});
            db.exec(u("INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (?, 1, ?)"),
                    {Value(1801 + i), QDate(1985 + i, 4, 1)});
        }
        db.exec(u("INSERT INTO HyosyouData (Code, Kubun, HyosyouCode, Namae, KaiinNo, Hizuke) VALUES (1, 1, 2, '会員永年表彰', 102, '2020-04-01')"));
    }
    // Members are built in declaration order, so tdb and its folder exist before cwd switches into
    // that folder.
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};
};

TEST_F(HyosyoScreenshot, ConditionsAndCommendationListsUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        {
            HyosyouJoken_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            // Code 1 followed by Return shows the stored condition, so newFlag must be false
            // before the picture is saved.
            f.ebox(0)->setText(QStringLiteral("1"));
            f.ebox(0)->setFocus();
            pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
            ASSERT_FALSE(f.newFlag());
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("hyosyoujoken.png"))));
            f.close();
        }
        HelpKanji_frm::unload();
        Hyosyo_frm f;
        ScaleForm(f);
        showActive(f);
        f.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        // The year, month and day boxes get 2026, 4 and 1, and the condition is chosen by its
        // shown text. Command(10) then fills List, which must hold more than two rows.
        f.ebox(0)->setText(QStringLiteral("2026"));
        f.ebox(1)->setText(QStringLiteral("4"));
        f.ebox(2)->setText(QStringLiteral("1"));
        f.cbox->setCurrentIndex(f.cbox->findText(QStringLiteral("会員永年表彰")));
        f.Command(10)->click();
        ASSERT_GT(f.List->rows(), 2);
        ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("hyosyo-kaiin.png"))));
        // Index 0 with chkHojo clicked switches to the assistant list, which is asserted to have
        // 10 columns.
        f.cbox->setCurrentIndex(0);
        f.chkHojo->click();
        f.Command(10)->click();
        ASSERT_EQ(f.List->cols(), 10);
        ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("hyosyo-hojo.png"))));
        f.close();
    });
    // Nothing is checked when take returns false.
    if (taken)
        shots.expectTextDrawn(kHyosyoPictures);
}

} // namespace
} // namespace kr::test
