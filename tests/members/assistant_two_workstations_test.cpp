// The member card's assistant against a second workstation that writes the
// shown assistant between its showing and 補助者保存: a change made elsewhere
// to another column stays beside the card's own, the same column changed on
// both is refused naming the box (the typing kept, nothing of the save
// written), and an assistant deleted elsewhere is refused.

#include "support/changed_elsewhere.h"
#include "support/layout_check.h"
#include "members/card_fixture.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"

#include "shared/settings.h"
#include "shell/help_kanji_frm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kr::test {
namespace {

class AssistantTwoWorkstations : public ::testing::Test {
protected:
    // Every refusal this table shows is laid out and checked at scales 1 and 1.5.
    NoticesReadWhole notices;
    void SetUp() override
    {
        KaikeiYear = 2024;
        tdb.db().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Kana, Namae, DelFlag) "
                                     "VALUES (1230, 'K1230', 'ﾔﾏﾀﾞ', '山田太郎', 0)"));
    }
    void TearDown() override { HelpKanji_frm::unload(); }
    void seed()
    {
        tdb.db().exec(QStringLiteral("DELETE FROM Hojo"));
        tdb.db().exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, KanriNo, Kana, Namae, Tel, Fax, DelFlag) "
                                     "VALUES (3601, 1230, 'K1230', 'ﾊﾅｺ', '補助花子', '03-1111', '03-2222', 0)"));
    }
    // The card with the member's assistant 3601 shown on its tab.
    std::unique_ptr<Kaiin_frm> openAssistant()
    {
        return OpenCardOnAssistant(1230, 3601, QStringLiteral("補助花子"));
    }
    QString stored()
    {
        return tdb.db()
            .scalar(QStringLiteral("SELECT Tel || '|' || Fax || '|' || DelFlag FROM Hojo WHERE Code=3601"))
            .toString();
    }

    TempDb tdb;
};

TEST_F(AssistantTwoWorkstations, ChangesElsewhereStayAndTheSameColumnIsNeverOverwritten)
{
    struct Case {
        const char *name;
        const char *elsewhere;
        QStringList notices;
        const char *stored;
    };
    const Case cases[] = {
        {"another column", "UPDATE Hojo SET Fax='03-3333' WHERE Code=3601", {}, "03-9999|03-3333|0"},
        {"the same column", "UPDATE Hojo SET Tel='03-4444' WHERE Code=3601", {ChangedElsewhereText("電話")},
         "03-4444|03-2222|0"},
        {"deleted", "UPDATE Hojo SET DelFlag=1 WHERE Code=3601", {QStringLiteral("データが異常です。")},
         "03-1111|03-2222|1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        ScriptedInteraction script;
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        auto f = openAssistant();
        tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        typeOver(f->boxWidget(36), QStringLiteral("03-9999"));
        f->cmdHojoSave->click();
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        if (!c.notices.isEmpty())
            EXPECT_EQ(f->ebox(36)->text(), QStringLiteral("03-9999"));   // a refused save keeps the typing
    }
}

TEST_F(AssistantTwoWorkstations, WhatTheCardStoredCountsAsShownForItsNextSave)
{
    seed();
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = openAssistant();
    typeOver(f->boxWidget(36), QStringLiteral("03-5555"));
    f->cmdHojoSave->click();
    // Its own save is no change made elsewhere.
    typeOver(f->boxWidget(36), QStringLiteral("03-6666"));
    f->cmdHojoSave->click();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(stored(), QStringLiteral("03-6666|03-2222|0"));
    // A change elsewhere after that save is one.
    tdb.openAnother()->exec(QStringLiteral("UPDATE Hojo SET Tel='03-7777' WHERE Code=3601"));
    typeOver(f->boxWidget(36), QStringLiteral("03-8888"));
    f->cmdHojoSave->click();
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereText("電話")});
    EXPECT_EQ(stored(), QStringLiteral("03-7777|03-2222|0"));
}

} // namespace
} // namespace kr::test
