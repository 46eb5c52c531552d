// Pictures of the yearly rates screen, the dues roster with a registered
// member and its two calendar windows, taken under a virtual X server to
// look at by eye (scripts/screenshot-dues keeps them).

#include "dues_fixture.h"

#include "support/list_items.h"
#include "support/screenshot.h"

#include "dues/register/kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"
#include "dues/register/queries/calendar.h"

#include "shared/ui/combo.h"
#include "shared/ui/fonts.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace kr::test {
namespace {

// Base names of the four pictures the first test saves, checked for drawn text once the pictures
// are taken.
const QStringList kDuesPictures = {QStringLiteral("kaihi"), QStringLiteral("kaiinkaihi"), QStringLiteral("kaiinkaihi-meisai"),
                               QStringLiteral("kaiinrenmei-meisai")};

// The roster at the screen's scale, member 101 looked up.
void showMember101(KaiinKaihi_frm &f)
{
    ScaleForm(f);
    showActive(f);
    f.init();
    // An ASSERT here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the whole test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Typing 101 into the first box and pressing Return looks the member up, so the tests below
    // start with his branch 1 registration on the roster.
    typeOver(f.ebox(0), QStringLiteral("101"));
    press(f.ebox(0), Qt::Key_Return);
}

class DuesScreenshot : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // Rates for two fiscal years, so the rates screen and the calendars have amounts to show.
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Nyukaikin, Kaihi, Renmei) VALUES (2005, 30000, 3000, 500), "
                            "(2006, 50000, 3500, 1000)"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Kana, Namae, NyukaiBi, Kojin, SibuCode, SendFlag, yubin, Addr1, "
                            "Addr2, Tel, Fax) VALUES (101, 'ﾔﾏﾀﾞ ﾀﾛｳ', '山田太郎', '2004-04-01', 1, 1, 1, '460-0008', "
                            "'愛知県名古屋市中区栄', '三丁目1番1号', '052-111-2222', '052-111-2223')"));
        exec(QStringLiteral("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi) VALUES (101, 1, '2010-03-31')"));
        // The live registration under branch 1 from 2006-06-15, with Renmei set and joined the
        // same day, on which the calendars and the deletion question rest.
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, Yubin, Addr1, Addr2, Addr3, Tel, Fax, EinenFlag, "
                            "Renmei, NyukaiBi, RenmeiNyukaiBi, DelFlag) VALUES (101, 1, '460-0008', '愛知県名古屋市中区栄', "
                            "'三丁目1番1号', 'カルメドビル5階', '052-111-2222', '052-111-2223', 0, 1, '2006-06-15', "
                            "'2006-06-15', 0)"));
        // Lays down the due months of member 101 from fiscal 2006 on both calendars before any is
        // marked; month codes are fiscal year times 100 plus month, as in the payment rules tests.
        dues::UpdateDueNyukinMonths(tdb.db(), 101, 200600, -1, 1);
        dues::UpdateDueRenmeiMonths(tdb.db(), 101, 200600, -1, 1);
        // June to August 2006 are marked on the association calendar and June alone on the
        // federation one, so each window shows some months set and others not.
        for (int m : {6, 7, 8})
            dues::SetNyukinMonth(tdb.db(), 101, 200600 + m, 1, 1);
        dues::SetRenmeiMonth(tdb.db(), 101, 200606, 1, 1);
    }
};

TEST_F(DuesScreenshot, RatesRosterAndCalendarWindowsUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // The lambda gets the folder to save into; taken tells whether pictures were made, and drawn
    // text is only checked then.
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        {
            // The rates screen lives in its own scope, so it is closed and destroyed before the
            // roster opens.
            Kaihi_frm k;
            ScaleForm(k);
            showActive(k);
            k.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&k));
            k.cmdLeft->click();
            ASSERT_TRUE(SaveWindow(&k, dir.filePath(QStringLiteral("kaihi.png"))));
            k.close();
        }
        KaiinKaihi_frm f;
        ASSERT_NO_FATAL_FAILURE(showMember101(f));
        // Member 101 already has a registration, so the roster must not be on a new entry.
        ASSERT_FALSE(f.NewEntry);
        ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("kaiinkaihi.png"))));
        // F10 in the sixth box opens both calendar windows, which are then reached through their
        // loaded() accessors.
        press(f.ebox(5), Qt::Key_F10);
        auto *assoc = KaiinKaihiMeisai_frm::loaded();
        auto *fed = KaiinRenmeiMeisai_frm::loaded();
        ASSERT_TRUE(assoc && fed);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(assoc));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fed));
        ASSERT_TRUE(SaveWindow(assoc, dir.filePath(QStringLiteral("kaiinkaihi-meisai.png"))));
        ASSERT_TRUE(SaveWindow(fed, dir.filePath(QStringLiteral("kaiinrenmei-meisai.png"))));
        f.close();
    });
    if (taken)
        shots.expectTextDrawn(kDuesPictures);
}

// The roster with both calendar windows open beside it, at both scales, in
// one picture: where the windows stand against the roster's buttons.
TEST_F(DuesScreenshot, RosterWithBothCalendarWindowsAtTwoScalesUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        AtBothScales([&](const QString &scale) {
            // Both windows are unloaded before each scale so that loaded() returns the ones this
            // pass opens, not those left from the other scale.
            KaiinKaihiMeisai_frm::unload();
            KaiinRenmeiMeisai_frm::unload();
            ScriptedInteraction script;
            KaiinKaihi_frm f;
            ASSERT_NO_FATAL_FAILURE(showMember101(f));
            press(f.ebox(5), Qt::Key_F10);
            auto *assoc = KaiinKaihiMeisai_frm::loaded();
            auto *fed = KaiinRenmeiMeisai_frm::loaded();
            ASSERT_TRUE(assoc && fed && QTest::qWaitForWindowExposed(assoc) && QTest::qWaitForWindowExposed(fed));
            // One picture over the union of the three frames shows where the calendar windows
            // stand against the roster.
            ASSERT_TRUE(SaveScreen(dir.filePath(QStringLiteral("kaiinkaihi-calendars-%1.png").arg(scale)),
                                   f.frameGeometry().united(assoc->frameGeometry()).united(fed->frameGeometry())));
            f.close();
        });
        // Unloaded after the last scale so no calendar window outlives the test.
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("kaiinkaihi-calendars-1"), QStringLiteral("kaiinkaihi-calendars-1.5")});
}

// The notices of a save refused on the roster and on a calendar window, as
// the office reads them: F8 with another branch chosen where the member has a
// deleted registration, and a calendar window's 保存 on a registration the
// roster no longer shows, or while its member box holds another number.
TEST_F(DuesScreenshot, RefusedSavesNamingTheRegistrationUnderAVirtualXServer)
{
    // A deleted earlier registration of member 101 under branch 2, for the F8 refusal below.
    exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, TaikaiBi, DelFlag) "
                        "VALUES (101, 2, '1996-09-22', '2001-03-31', 1)"));
    VirtualXScreenshots shots;
    const bool taken = shots.take([this](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        // Each shot is a scripted answer: it waits for the notice, saves the screen under its
        // frame, then presses OK so the script can move on to the next step.
        const auto shoot = [&dir](const QString &name) {
            return [&dir, name](QWidget &w) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
                EXPECT_TRUE(SaveScreen(dir.filePath(name + QStringLiteral(".png")), w.frameGeometry()));
                answer::ok()(w);
            };
        };
        ScriptedInteraction script;
        KaiinKaihi_frm f;
        ASSERT_NO_FATAL_FAILURE(showMember101(f));
        // With branch 2 chosen, F8 meets the deleted registration and gives the first notice.
        SelectComboByItemData(f.cbox(0), Value(2));
        script.then(shoot(QStringLiteral("kaiinkaihi-other-registration")));
        press(f.ebox(5), Qt::Key_F8);
        SelectComboByItemData(f.cbox(0), Value(1));
        press(f.ebox(5), Qt::Key_F10);
        auto *assoc = KaiinKaihiMeisai_frm::loaded();
        ASSERT_TRUE(assoc && QTest::qWaitForWindowExposed(assoc));
        // The calendar window is told the roster stands on registration 102 in branch 2, not the
        // one it shows, so its 保存 is refused.
        assoc->init(101, 2006, 1, [] { return CalendarDetailForm::ScreenStand{CalendarDetailForm::Registration{102, 2}, {}}; });
        script.then(shoot(QStringLiteral("kaiinkaihi-meisai-not-shown")));
        assoc->Command(0)->click();
        // The roster still on him, its member box typed over.
        assoc->init(101, 2006, 1, [] {
            // The same registration the window shows, but with "1026" typed into the roster's
            // member box: the second refusal.
            return CalendarDetailForm::ScreenStand{CalendarDetailForm::Registration{101, 1}, QStringLiteral("1026")};
        });
        script.then(shoot(QStringLiteral("kaiinkaihi-meisai-typed-over")));
        assoc->Command(0)->click();
        // The registration shown, deleted by another workstation meanwhile.
        tdb.openAnother()->exec(QStringLiteral("UPDATE KaiinKaihi SET DelFlag = 1 WHERE KaiinNo = 101 AND SibuCode = 1"));
        script.then(shoot(QStringLiteral("kaiinkaihi-deleted-elsewhere")));
        press(f.ebox(5), Qt::Key_F8);
        // No scripted answer is left over, so each of the four refusals put up a notice.
        EXPECT_EQ(script.pending(), 0);
        f.close();
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("kaiinkaihi-other-registration"), QStringLiteral("kaiinkaihi-meisai-not-shown"),
                               QStringLiteral("kaiinkaihi-meisai-typed-over"), QStringLiteral("kaiinkaihi-deleted-elsewhere")});
}

// 削除 (F2) on the roster for member 101, whose months from June 2006 are
// billed: the question naming the months and amounts no longer billed, over
// the roster, at both scales.
TEST_F(DuesScreenshot, TheDeletionQuestionNamesWhatItForgivesUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // Only names whose picture was saved are collected, so expectTextDrawn checks files that
    // exist.
    QStringList names;
    const bool taken = shots.take([&](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        AtBothScales([&](const QString &scale) {
            KaiinKaihi_frm f;
            ASSERT_NO_FATAL_FAILURE(showMember101(f));
            ScriptedInteraction script;
            // The callback pictures the roster together with each message box while the box is up.
            script.showMessageBoxes([&](QWidget &box) {
                const QString name = QStringLiteral("kaiinkaihi-delete-question-%1").arg(scale);
                if (SaveScreen(dir.filePath(name + QStringLiteral(".png")), f.frameGeometry().united(box.frameGeometry())))
                    names << name;
            });
            // Cancel answers the question, so nothing is deleted.
            script.thenMsgBox(ui::MsgCancel);
            press(f.ebox(5), Qt::Key_F2);
            ASSERT_EQ(script.messageBoxes().size(), 1);
            EXPECT_TRUE(ItemAt(script.messageBoxes(), 0).text.contains(QStringLiteral("は請求しなくなります。")));
            // count returns DelFlag's value here, not a row count; 0 means the cancelled deletion
            // left the registration live.
            EXPECT_EQ(count(QStringLiteral("SELECT DelFlag FROM KaiinKaihi WHERE KaiinNo = 101")), 0);
            f.close();
        });
    });
    if (taken)
        shots.expectTextDrawn(names);
}

} // namespace
} // namespace kr::test
