// The dues roster against a second workstation that writes the shown
// registration between the showing and F8: a change made elsewhere to another
// column stays beside the screen's own, the same column changed on both is
// refused naming its caption (the typing kept, nothing written), and a
// registration deleted elsewhere is refused naming it by every key of the
// screen and its month windows that would write it.

#include "dues_fixture.h"
#include "dues/month_cells.h"
#include "support/changed_elsewhere.h"
#include "support/table_rows.h"

#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"

#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace kr::test {
namespace {

class RosterTwoWorkstations : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Kana, Namae, NyukaiBi, Kojin, SibuCode) "
                            "VALUES (1, 'ﾔﾏﾀﾞ', '山田太郎', '2005-04-10', 1, 1)"));
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
    }
    void seed()
    {
        exec(QStringLiteral("DELETE FROM KaiinKaihi"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei, EinenFlag, Tel, Fax) "
                            "VALUES (1, 1, '2005-04-10', 0, 0, 0, '052-111', '052-222')"));
    }
    std::unique_ptr<KaiinKaihi_frm> openRegistration()
    {
        auto f = open<KaiinKaihi_frm>();
        show(*f);
        EXPECT_FALSE(f->NewEntry);
        return f;
    }
    void show(KaiinKaihi_frm &f)
    {
        typeOver(f.ebox(0), QStringLiteral("1"));
        press(f.ebox(0), Qt::Key_Return);
    }
    QString stored()
    {
        return scalar(QStringLiteral("SELECT Tel || '|' || Fax || '|' || DelFlag FROM KaiinKaihi "
                                     "WHERE KaiinNo=1 AND SibuCode=1"))
            .toString();
    }
};

TEST_F(RosterTwoWorkstations, ChangesElsewhereStayAndTheSameColumnIsNeverOverwritten)
{
    struct Case {
        const char *name;
        const char *elsewhere;
        QStringList notices;
        const char *stored;
    };
    const QString gone = QStringLiteral("データが異常です。");
    const Case cases[] = {
        {"another column", "UPDATE KaiinKaihi SET Fax='052-333'", {}, "052-999|052-333|0"},
        {"the same column", "UPDATE KaiinKaihi SET Tel='052-444'", {ChangedElsewhereText("電話")},
         "052-444|052-222|0"},
        {"marked deleted", "UPDATE KaiinKaihi SET DelFlag=1",
         {QStringLiteral("名古屋支部の登録（削除済み、入会 2005/04/10～）は他の端末で削除されています。保存しませんでした。\n"
                         "削除された登録には保存できません。")},
         "052-111|052-222|1"},
        {"row removed", "DELETE FROM KaiinKaihi", {gone}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        ScriptedInteraction script;
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        auto f = openRegistration();
        tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        typeOver(f->ebox(8), QStringLiteral("052-999"));
        press(f->ebox(8), Qt::Key_F8);
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        if (!c.notices.isEmpty())
            EXPECT_EQ(f->ebox(8)->text(), QStringLiteral("052-999"));   // a refused save keeps the typing
    }
}

TEST_F(RosterTwoWorkstations, WhatTheScreenStoredCountsAsShownForItsNextSave)
{
    seed();
    auto f = openRegistration();
    typeOver(f->ebox(8), QStringLiteral("052-555"));
    EXPECT_TRUE(f->SaveKaiinKaihi());
    // Its own save is no change made elsewhere.
    f->chkEinen->setChecked(true);
    typeOver(f->ebox(8), QStringLiteral("052-666"));
    EXPECT_TRUE(f->SaveKaiinKaihi());
    EXPECT_EQ(stored(), QStringLiteral("052-666|052-222|0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT EinenFlag FROM KaiinKaihi")).toInt64(), 1);
    // A change elsewhere after that save is one.
    tdb.openAnother()->exec(QStringLiteral("UPDATE KaiinKaihi SET Tel='052-777'"));
    typeOver(f->ebox(8), QStringLiteral("052-888"));
    try {
        f->SaveKaiinKaihi();
        ADD_FAILURE() << "saved over a change made elsewhere";
    } catch (const RefusedInput &e) {
        EXPECT_EQ(e.notice(), ChangedElsewhereText("電話"));
        EXPECT_EQ(e.field(), f->ebox(8));
    }
    EXPECT_EQ(stored(), QStringLiteral("052-777|052-222|0"));
}


// 名古屋's registration of member 1 shown (his 豊橋 one beside it, picked
// second), and both month windows open; another workstation then deletes
// 名古屋's. Each key of the roster and its windows that would write that
// registration is refused naming it, nothing stored, the typing kept; 削除
// says so without its question, or after it where the deletion came while
// it was open. Enter then shows 豊橋's, the one left, and F8 stores there.
TEST_F(RosterTwoWorkstations, ARegistrationDeletedElsewhereIsNamedByEveryKeyThatWouldWriteIt)
{
    const QString named = QStringLiteral("名古屋支部の登録（削除済み、入会 2005/04/10～）は他の端末で削除されています。");
    const QString notWritten = QStringLiteral("\n削除された登録には保存できません。");
    const QString notSaved = named + QStringLiteral("保存しませんでした。") + notWritten;
    const auto deleteElsewhere = [this] {
        tdb.openAnother()->exec(QStringLiteral("UPDATE KaiinKaihi SET DelFlag = 1 WHERE KaiinNo = 1 AND SibuCode = 1"));
    };
    // April's code typed into a month window (its first row), entered and
    // saved; the code kept on its row.
    const auto saveApril = [](CalendarDetailForm *(*window)(), const char *code) {
        return [=](KaiinKaihi_frm &) {
            typeOver(window()->tBox, QString::fromUtf8(code));
            press(window()->tBox, Qt::Key_Return);
            window()->Command(0)->click();
        };
    };
    const auto aprilKept = [](CalendarDetailForm *(*window)(), const char *code) {
        return [=](KaiinKaihi_frm &) { EXPECT_EQ(window()->List->textMatrix(0, 2), QString::fromUtf8(code)); };
    };
    CalendarDetailForm *(*const association)() = [] { return static_cast<CalendarDetailForm *>(KaiinKaihiMeisai_frm::loaded()); };
    CalendarDetailForm *(*const federation)() = [] { return static_cast<CalendarDetailForm *>(KaiinRenmeiMeisai_frm::loaded()); };
    struct Case {
        const char *what;
        std::function<void(KaiinKaihi_frm &)> act;
        QString notice;
        std::function<void(KaiinKaihi_frm &)> kept;   // the typing still on screen
        bool deletedWhileAsked = false;
    };
    const Case cases[] = {
        {"保存(F8)",
         [](KaiinKaihi_frm &f) {
             typeOver(f.ebox(8), QStringLiteral("052-999"));
             press(f.ebox(8), Qt::Key_F8);
         },
         notSaved, [](KaiinKaihi_frm &f) { EXPECT_EQ(f.ebox(8)->text(), QStringLiteral("052-999")); }},
        {"保存 beside the change date",
         [](KaiinKaihi_frm &f) {
             f.cmdSibuHenkou->click();
             typeOver(f.ebox(3), QStringLiteral("20"));
             SelectComboByItemData(f.cbox(0), Value(3));
             f.cmdOldSave->click();
         },
         named + QStringLiteral("支部変更しませんでした。") + notWritten,
         [](KaiinKaihi_frm &f) {
             EXPECT_EQ(ComboItemData(f.chbox(0)), 1);
             EXPECT_EQ(ComboItemData(f.cbox(0)), 3);
             EXPECT_EQ(f.ebox(3)->text(), QStringLiteral("20"));
         }},
        {"削除(F2)", [](KaiinKaihi_frm &f) { press(f.ebox(5), Qt::Key_F2); }, named, {}},
        {"削除(F2), deleted while asked", [](KaiinKaihi_frm &f) { press(f.ebox(5), Qt::Key_F2); }, named, {}, true},
        {"会費 window's 保存", saveApril(association, "1"), notSaved, aprilKept(association, "1")},
        {"連盟 window's 保存", saveApril(federation, "0"), notSaved, aprilKept(federation, "0")},
        {"会費 window, a year made",
         [](KaiinKaihi_frm &) {
             CalendarDetailForm &w = *KaiinKaihiMeisai_frm::loaded();
             typeOver(w.ebox(0), QStringLiteral("2007"));
             press(w.ebox(0), Qt::Key_Return);
         },
         notSaved,
         [](KaiinKaihi_frm &) {
             // The year listed is still the one named.
             EXPECT_EQ(KaiinKaihiMeisai_frm::loaded()->ebox(0)->text(), QStringLiteral("2006"));
             EXPECT_EQ(KaiinKaihiMeisai_frm::loaded()->List->rows(), 12);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        exec(QStringLiteral("UPDATE KaiinKaihi SET Renmei = 1, RenmeiNyukaiBi = '2005-04-10'"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, DelFlag, Renmei, EinenFlag) "
                            "VALUES (1, 2, '2006-04-01', 0, 0, 0)"));
        for (const dues::Calendar cal : {dues::Calendar::Association, dues::Calendar::Federation}) {
            exec(QStringLiteral("DELETE FROM ") + dues::CalendarTable(cal));
            SeedCalendarRow(tdb.db(), cal, 1, 2006, 1, CellsOf(AllMonths(-1)));
        }
        ScriptedInteraction script;
        const auto pickFirst = [](QWidget &w) {
            pressKey(Qt::Key_Return, {}, static_cast<HelpKaiinKaihi_frm &>(w).tBox);
        };
        script.then(pickFirst);
        auto f = openRegistration();
        ASSERT_EQ(f->RowSibuCode, 1);
        press(f->ebox(5), Qt::Key_F10);
        ASSERT_TRUE(KaiinKaihiMeisai_frm::loaded() && KaiinRenmeiMeisai_frm::loaded());
        ASSERT_EQ(KaiinKaihiMeisai_frm::loaded()->List->rows(), 12);
        QString before;
        if (c.deletedWhileAsked) {
            script.showMessageBoxes([&](QWidget &) {
                deleteElsewhere();
                before = TableRows(tdb.db());
            });
            script.thenMsgBox(ui::MsgOk);
        } else {
            deleteElsewhere();
            before = TableRows(tdb.db());
        }
        script.then(answer::ok());
        c.act(*f);
        EXPECT_EQ(alerts(script), QStringList{c.notice});
        EXPECT_EQ(script.messageBoxes().size(), c.deletedWhileAsked ? 1 : 0);
        EXPECT_EQ(TableRows(tdb.db()), before);
        if (c.kept)
            c.kept(*f);
        // Enter shows the registration left, and F8 stores there.
        show(*f);
        EXPECT_EQ(f->RowSibuCode, 2);
        typeOver(f->ebox(8), QStringLiteral("0532-999"));
        press(f->ebox(8), Qt::Key_F8);
        EXPECT_EQ(alerts(script).size(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT Tel FROM KaiinKaihi WHERE KaiinNo = 1 AND SibuCode = 2")).toString(),
                  QStringLiteral("0532-999"));
        EXPECT_EQ(script.pending(), 0);
    }
}

} // namespace
} // namespace kr::test
