// The member card against a second workstation that writes the same member
// between the card's showing and its save: a change made elsewhere to another
// column stays beside the card's own, the same column changed on both is
// refused with the box named (the typing kept, nothing of the save written),
// and a member deleted elsewhere is refused as before. The other workstation
// is a second connection on the same file.

#include "support/changed_elsewhere.h"
#include "support/layout_check.h"
#include "members/card_fixture.h"
#include "support/testdb.h"
#include "support/qstring.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"

#include "shared/settings.h"
#include "shared/ui/boundary.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

class TwoCards : public ::testing::Test {
protected:
    // Every refusal this table shows is laid out and checked at scales 1 and 1.5.
    NoticesReadWhole notices;
    void SetUp() override
    {
        KaikeiYear = 2024;
        tdb.db().exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部')"));
        seedMember();
    }
    void seedMember()
    {
        tdb.db().exec(QStringLiteral("DELETE FROM Kaiin"));
        tdb.db().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Kana, Namae, Tel, Fax, Kojin, Hojin, SibuCode, "
                                     "DelFlag) VALUES (1230, 'K1230', 'ﾔﾏﾀﾞ', '山田太郎', '03-1111-1111', "
                                     "'03-2222-2222', 1, 0, 1, 0)"));
    }
    void TearDown() override { HelpKanji_frm::unload(); }

    std::unique_ptr<Kaiin_frm> openMember() { return OpenCardOn(1230); }
    QString stored(const char *column)
    {
        return tdb.db()
            .scalar(QStringLiteral("SELECT %1 FROM Kaiin WHERE KaiinNo=1230").arg(QString::fromLatin1(column)))
            .toString();
    }

    TempDb tdb;
};

// Ways the card stores its contact tab.
void SaveContactTab(Kaiin_frm &f) { f.cmdRenrakuSave->click(); }
void SaveWholeCard(Kaiin_frm &f) { press(f.boxWidget(17), Qt::Key_F10); }   // clears the card when stored

struct TwoWorkstationCase {
    const char *name;
    const char *elsewhere;                      // what the other workstation writes meanwhile
    std::function<void(Kaiin_frm &)> save;
    QStringList notices;
    QString tel, fax, namae;                   // stored afterwards
};

TEST_F(TwoCards, ChangesElsewhereStayAndTheSameFieldIsNeverOverwritten)
{
    const QString typedTel = QStringLiteral("03-9999-9999");
    const TwoWorkstationCase cases[] = {
        {"another field, tab save", "UPDATE Kaiin SET Fax='03-3333-3333' WHERE KaiinNo=1230", SaveContactTab, {},
         typedTel, QStringLiteral("03-3333-3333"), QStringLiteral("山田太郎")},
        {"another field, F10", "UPDATE Kaiin SET Fax='03-3333-3333', Namae='山田花子' WHERE KaiinNo=1230",
         SaveWholeCard, {}, typedTel, QStringLiteral("03-3333-3333"), QStringLiteral("山田花子")},
        {"same field, tab save", "UPDATE Kaiin SET Tel='03-4444-4444' WHERE KaiinNo=1230", SaveContactTab,
         {ChangedElsewhereText("自宅電話")}, QStringLiteral("03-4444-4444"), QStringLiteral("03-2222-2222"),
         QStringLiteral("山田太郎")},
        {"same field, F10", "UPDATE Kaiin SET Tel='03-4444-4444' WHERE KaiinNo=1230", SaveWholeCard,
         {ChangedElsewhereText("自宅電話")}, QStringLiteral("03-4444-4444"), QStringLiteral("03-2222-2222"),
         QStringLiteral("山田太郎")},
        {"row deleted", "DELETE FROM Kaiin WHERE KaiinNo=1230", SaveContactTab, {QStringLiteral("データが異常です。")},
         QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        seedMember();
        ScriptedInteraction script;
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        auto f = openMember();
        tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        typeOver(f->boxWidget(17), typedTel);
        c.save(*f);
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(stored("Tel"), c.tel);
        EXPECT_EQ(stored("Fax"), c.fax);
        EXPECT_EQ(stored("Namae"), c.namae);
        if (!c.notices.isEmpty())
            EXPECT_EQ(f->ebox(17)->text(), typedTel);   // a refused save keeps the typing
    }
}

TEST_F(TwoCards, WhatTheCardStoredCountsAsShownForItsNextSave)
{
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = openMember();
    typeOver(f->boxWidget(17), QStringLiteral("03-5555-5555"));
    SaveContactTab(*f);
    // Its own save is no change made elsewhere.
    typeOver(f->boxWidget(17), QStringLiteral("03-6666-6666"));
    SaveContactTab(*f);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(stored("Tel"), QStringLiteral("03-6666-6666"));
    // A change elsewhere after that save is one.
    tdb.openAnother()->exec(QStringLiteral("UPDATE Kaiin SET Tel='03-7777-7777' WHERE KaiinNo=1230"));
    typeOver(f->boxWidget(17), QStringLiteral("03-8888-8888"));
    SaveContactTab(*f);
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereText("自宅電話")});
    EXPECT_EQ(stored("Tel"), QStringLiteral("03-7777-7777"));
}

TEST_F(TwoCards, TheMemberTypeAndFlagsFollowTheSameRule)
{
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = openMember();
    // Elsewhere the member became a corporation; here only the fax switch is ticked.
    tdb.openAnother()->exec(QStringLiteral("UPDATE Kaiin SET Kojin=0, Hojin=1 WHERE KaiinNo=1230"));
    f->chkkirikae->setChecked(true);
    SaveContactTab(*f);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(stored("Hojin"), QStringLiteral("1"));
    EXPECT_EQ(stored("Kirikae"), QStringLiteral("1"));
    // Changing the type here as well is refused, naming it: the card still
    // shows the type it loaded.
    f->chkhojin->click();
    f->cmdKihonSave->click();
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereText("個人・法人")});
}

} // namespace
} // namespace kr::test
