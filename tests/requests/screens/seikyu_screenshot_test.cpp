// Pictures of the booklet register, its lookup dialog and the booklet list
// with data, taken under a virtual X server to look at by eye
// (scripts/screenshot-requests keeps them).

#include "requests_fixture.h"

#include "support/screenshot.h"

#include "requests/seikyu_frm.h"
#include "requests/seikyu_list_frm.h"

#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"

#include <QDir>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace kr::test {
namespace {

// These names match the .png files saved below without their extension. They are the pictures
// expectTextDrawn checks.
const QStringList kSeikyuPictures = {QStringLiteral("seikyu"), QStringLiteral("help-seikyu"), QStringLiteral("seikyu-list")};

class SeikyuScreenshot : public RequestsTest {
protected:
    // Adds five members, 20 to 24, whose third value alternates 1, 2. It then adds twelve booklet
    // codes. Codes with i % 3 == 0 (i = 0, 3, 6, 9) get two branches, Eda 0 and 1, so there are 16
    // rows.
    SeikyuScreenshot()
    {
        const char *names[] = {"高橋次郎", "田中美咲", "伊藤健一", "渡辺真由美", "中村翔太"};
        for (int i = 0; i < 5; ++i)
            member(20 + i, names[i], 1 + i % 2);
        int code = 1;
        for (int i = 0; i < 12; ++i, ++code) {
            // Worked row for i = 3: Code 4, KaiinNo 13, Hizuke 2024-04-28, Dno 306 and 307, A-0301
            // to A-0350 and A-0351 to A-0400.
            const QString date = QDate(2024, 4, 1).addDays(i * 9).toString(Qt::ISODate);
            const int kaiin = 10 + i % 8;
            const int start = i * 100 + 1;
            for (int eda = 0; eda < (i % 3 == 0 ? 2 : 1); ++eda)
                exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, SeikyuNo, EdSeikyuNo, Hizuke, Flag, CHizuke)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {Value(code), Value(eda), Value(kaiin), Value(300 + i * 2 + eda),
                      Value(QStringLiteral("A-%1").arg(start + eda * 50, 4, 10, QChar('0'))),
                      Value(QStringLiteral("A-%1").arg(start + eda * 50 + 49, 4, 10, QChar('0'))), Value(date),
                      Value(i % 4 == 1 ? 1 : 0), i % 4 == 1 ? Value(QStringLiteral("2024-09-30")) : Value::null()});
        }
    }
};

TEST_F(SeikyuScreenshot, RegisterLookupAndListUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // The pictures are taken only where take runs the lambda. Its result gates the text check at
    // the end.
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        Seikyu_frm f;
        ScaleForm(f);
        showActive(f);
        f.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        // Code 1 was inserted above, so entering it loads an existing record and NewRecord stays
        // false.
        enter(f.ebox(0), QStringLiteral("1"));
        ASSERT_FALSE(f.NewRecord);
        ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("seikyu.png"))));

        HelpSeikyu_frm &help = HelpSeikyu_frm::instance();
        help.init(0);
        help.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        enter(help.ebox(2), QStringLiteral("25"));
        enter(help.ebox(2), QString());
        ASSERT_TRUE(SaveWindow(&help, dir.filePath(QStringLiteral("help-seikyu.png"))));
        help.hide();
        f.close();

        SeikyuList_frm l;
        ScaleForm(l);
        showActive(l);
        l.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
        // Checked before F10, so the load runs with the box already set.
        l.allchk->setChecked(true);
        press(l.ebox(0), Qt::Key_F10);
        // The click below targets model row 2, so the test waits up to 10 seconds for that row to
        // exist.
        ASSERT_TRUE(QTest::qWaitFor([&] { return l.List->rows() > 2; }, 10000));
        QTableView *t = l.List->table();
        // Clicking the tick cell of row 2 is expected to show tBox, so the list's picture is taken
        // with it showing.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                          t->visualRect(t->model()->index(2, SeikyuList_frm::ColTick)).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return l.tBox->isVisible(); }, 10000));
        ASSERT_TRUE(SaveWindow(&l, dir.filePath(QStringLiteral("seikyu-list.png"))));
        l.close();
    });
    if (taken)
        shots.expectTextDrawn(kSeikyuPictures);
}

} // namespace
} // namespace kr::test
