// The dues roster against a second workstation that writes the shown
// registration between the showing and F8: a change made elsewhere to another
// column stays beside the screen's own, the same column changed on both is
// refused naming its caption (the typing kept, nothing written), and a
// registration deleted elsewhere is refused.

#include "dues_fixture.h"
#include "support/changed_elsewhere.h"

#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"

#include "shared/ui/boundary.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>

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
        typeOver(f->ebox(0), QStringLiteral("1"));
        press(f->ebox(0), Qt::Key_Return);
        EXPECT_FALSE(f->NewEntry);
        return f;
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
        {"marked deleted", "UPDATE KaiinKaihi SET DelFlag=1", {gone}, "052-111|052-222|1"},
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

} // namespace
} // namespace kr::test
