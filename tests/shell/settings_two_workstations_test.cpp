// The company settings and the system-function editor against a second
// workstation that writes the shown row between the showing and the save: a
// change made elsewhere to another column stays beside the screen's own, the
// same column changed on both is refused naming the box (the typing kept,
// nothing written). A settings row deleted elsewhere is stored again from the
// screen, as a row the screen found missing always was; a row the screen found
// missing and another workstation added meanwhile counts as shown empty.

#include "shell_fixture.h"
#include "support/changed_elsewhere.h"
#include "support/other_workstation.h"
#include "support/qstring.h"

#include "shell/kaisya_frm.h"
#include "shell/sysfunc_frm.h"

#include "shared/ui/boundary.h"

#include <QLineEdit>
#include <QTest>

using namespace kr;
using namespace kr::shelltest;
using kr::test::ChangedElsewhereText;

namespace {

class SettingsTwoWorkstations : public ShellTest {
protected:
    void seed()
    {
        data().exec(QStringLiteral("UPDATE com SET Kaisya='キヴォラ事務所', Tel='03-1111-1111', Fax='03-2222-2222'"));
        data().exec(QStringLiteral("DELETE FROM zSysFunc"));
        data().exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (1, '1')"));
    }
    QString company() { return data().scalar(QStringLiteral("SELECT COALESCE(Tel, '') || '|' || COALESCE(Fax, '') FROM com")).toString(); }
    QString function1()
    {
        return data().scalar(QStringLiteral("SELECT contents FROM zSysFunc WHERE Code=1")).toString();
    }
};

TEST_F(SettingsTwoWorkstations, ChangesElsewhereStayAndTheSameColumnIsNeverOverwritten)
{
    struct Case {
        const char *name;
        bool function;   // the system-function editor, else the company settings
        const char *before;      // run before the screen shows its row
        const char *elsewhere;
        const char *typed;
        QStringList notices;
        const char *stored;
    };
    const Case cases[] = {
        {"company, another column", false, nullptr, "UPDATE com SET Fax='03-3333-3333'", "03-9999-9999", {},
         "03-9999-9999|03-3333-3333"},
        {"company, the same column", false, nullptr, "UPDATE com SET Tel='03-4444-4444'", "03-9999-9999",
         {ChangedElsewhereText("電話番号")}, "03-4444-4444|03-2222-2222"},
        {"company, row deleted", false, nullptr, "DELETE FROM com", "03-9999-9999", {}, "03-9999-9999|03-2222-2222"},
        {"company shown without a row, added elsewhere with another column", false, "DELETE FROM com",
         "INSERT INTO com (Ki, Fax) VALUES (1, '03-3333-3333')", "03-9999-9999", {}, "03-9999-9999|03-3333-3333"},
        {"company shown without a row, added elsewhere with the same column", false, "DELETE FROM com",
         "INSERT INTO com (Ki, Tel) VALUES (1, '03-4444-4444')", "03-9999-9999", {ChangedElsewhereText("電話番号")},
         "03-4444-4444|"},
        {"function, the same column", true, nullptr, "UPDATE zSysFunc SET contents='2' WHERE Code=1", "1.5",
         {ChangedElsewhereText("内容")}, "2"},
        {"function, row deleted", true, nullptr, "DELETE FROM zSysFunc", "1.5", {}, "1.5"},
        // A blank stored elsewhere (another copy's save with nothing typed) is what was shown.
        {"company shown without a row, added elsewhere with the same column blank", false, "DELETE FROM com",
         "INSERT INTO com (Ki, Tel, Fax) VALUES (1, ' ', '03-3333-3333')", "03-9999-9999", {},
         "03-9999-9999|03-3333-3333"},
        {"function shown without a row, added elsewhere blank", true, "DELETE FROM zSysFunc",
         "INSERT INTO zSysFunc (Code, contents) VALUES (1, ' ')", "1.5", {}, "1.5"},
        {"function shown without a row, added elsewhere", true, "DELETE FROM zSysFunc",
         "INSERT INTO zSysFunc (Code, contents) VALUES (1, '2')", "1.5", {ChangedElsewhereText("内容")}, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        if (c.before)
            data().exec(QString::fromUtf8(c.before));
        test::ScriptedInteraction script;
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(test::answer::ok());
        QLineEdit *box = nullptr;
        std::unique_ptr<Form> f;
        if (c.function) {
            auto s = std::make_unique<SysFunc_frm>();
            s->init();
            test::showActive(*s);
            test::typeText(QStringLiteral("1"), s->ebox(0));
            test::pressKey(Qt::Key_Return, Qt::NoModifier, s->ebox(0));
            box = s->ebox(1);
            f = std::move(s);
        } else {
            auto k = std::make_unique<Kaisya_frm>();
            k->init();
            test::showActive(*k);
            // Nothing is stored without a company name.
            if (c.before)
                k->ebox(0)->setText(QStringLiteral("キヴォラ事務所"));
            box = k->ebox(1);
            f = std::move(k);
        }
        tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        box->setText(QString::fromUtf8(c.typed));
        if (auto *s = qobject_cast<SysFunc_frm *>(f.get()))
            QTest::mouseClick(s->Btn(0), Qt::LeftButton);
        else
            static_cast<Kaisya_frm *>(f.get())->Command(1)->click();
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(c.function ? function1() : company(), QString::fromUtf8(c.stored));
        if (!c.notices.isEmpty()) {
            EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));   // a refused save keeps the typing
        }
    }
}

TEST_F(SettingsTwoWorkstations, WhatTheScreenStoredCountsAsShownForItsNextSave)
{
    seed();
    Kaisya_frm f;
    f.init();
    f.ebox(1)->setText(QStringLiteral("03-5555-5555"));
    f.Save();
    // Its own save is no change made elsewhere.
    f.ebox(1)->setText(QStringLiteral("03-6666-6666"));
    EXPECT_NO_THROW(f.Save());
    EXPECT_EQ(company(), QStringLiteral("03-6666-6666|03-2222-2222"));
    // A change elsewhere after that save is one.
    tdb.openAnother()->exec(QStringLiteral("UPDATE com SET Tel='03-7777-7777'"));
    f.ebox(1)->setText(QStringLiteral("03-8888-8888"));
    try {
        f.Save();
        ADD_FAILURE() << "saved over a change made elsewhere";
    } catch (const RefusedInput &e) {
        EXPECT_EQ(e.notice(), ChangedElsewhereText("電話番号"));
    }
    EXPECT_EQ(company(), QStringLiteral("03-7777-7777|03-2222-2222"));
}

// Enter on another code while another workstation, a process of its own,
// holds the file: the lock notice, and the boxes stay with the code they were
// shown for. Typed and saved once the lock is given up, the contents go
// into the code typed, not compared with the other code's row.
TEST_F(SettingsTwoWorkstations, ACodeLookedUpUnderALockLeavesTheShownCodeAsItWas)
{
    seed();
    data().exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (2, '2')"));
    test::ScriptedInteraction script;
    script.then(test::answer::ok());
    SysFunc_frm f;
    f.init();
    test::showActive(f);
    test::enter(f.ebox(0), QStringLiteral("1"));
    ASSERT_EQ(f.ebox(1)->text(), QStringLiteral("1"));
    data().setBusyTimeout(20);
    {
        test::OtherWorkstation other(tdb.path());
        ASSERT_EQ(other.ask(QStringLiteral("exec BEGIN EXCLUSIVE")), QStringLiteral("ok"));
        test::enter(f.ebox(0), QStringLiteral("2"));
        EXPECT_EQ(script.texts(), QStringList{ui::LockedNotice()});
        EXPECT_EQ(f.ebox(1)->text(), QStringLiteral("1"));
        ASSERT_EQ(other.ask(QStringLiteral("exec ROLLBACK")), QStringLiteral("ok"));
    }
    data().setBusyTimeout(Database::kBusyTimeoutMs);
    test::showActive(f);
    test::typeOver(f.ebox(1), QStringLiteral("2.5"));
    QTest::mouseClick(f.Btn(0), Qt::LeftButton);
    EXPECT_EQ(script.texts(), QStringList{ui::LockedNotice()});
    EXPECT_EQ(data().scalar(QStringLiteral("SELECT group_concat(Code || ':' || contents) FROM "
                                           "(SELECT * FROM zSysFunc ORDER BY Code)")).toString(),
              QStringLiteral("1:1,2:2.5"));
}

} // namespace
