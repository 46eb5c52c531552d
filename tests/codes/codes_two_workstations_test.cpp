// The code-table and district screens against a second workstation that
// writes the shown row between the showing and the save: a change made
// elsewhere to another column stays beside the screen's own, the same column
// changed on both is refused naming its caption (the typing kept, nothing
// written), and a row deleted elsewhere is refused as before.

#include "codes_fixture.h"
#include "support/changed_elsewhere.h"
#include "support/layout_check.h"

#include "codes/chiku_frm.h"

#include "shared/ui/boundary.h"

namespace kr::test {
namespace {

class CodesTwoWorkstations : public CodesTest {
protected:
    // Every refusal this table shows is laid out and checked at scales 1 and 1.5.
    NoticesReadWhole notices;
    void SetUp() override { exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部'), (2, '北支部')")); }
    void seed()
    {
        exec(QStringLiteral("DELETE FROM Yakuin"));
        exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae, Priority) VALUES (4, '理事', 2)"));
        exec(QStringLiteral("DELETE FROM Chiku"));
        exec(QStringLiteral("INSERT INTO Chiku (Code, SibuCode, yubin, KuSiGun, Machi) "
                            "VALUES (5, 1, '460-0001', '中区', '三の丸')"));
    }
    // The screen with the row of the code loaded.
    std::unique_ptr<CodeEntryForm> openRow(bool district)
    {
        std::unique_ptr<CodeEntryForm> f;
        if (district)
            f = open<Chiku_frm>();
        else
            f = openTable(QStringLiteral("Yakuin_frm"));
        enterCode(*f, district ? QStringLiteral("5") : QStringLiteral("4"));
        EXPECT_FALSE(f->newFlag());
        return f;
    }
    // The row's two columns the cases look at, "" once it is gone.
    QString stored(bool district)
    {
        return scalar(district ? QStringLiteral("SELECT KuSiGun || '|' || Machi FROM Chiku WHERE Code=5")
                               : QStringLiteral("SELECT Namae || '|' || Priority FROM Yakuin WHERE Code=4"))
            .toString();
    }
};

TEST_F(CodesTwoWorkstations, ChangesElsewhereStayAndTheSameColumnIsNeverOverwritten)
{
    struct Case {
        const char *name;
        bool district;
        const char *elsewhere;
        int box;
        const char *typed;
        QStringList notices;
        const char *stored;
    };
    const QString gone = QStringLiteral("データが異常です。");
    const Case cases[] = {
        {"code table, another column", false, "UPDATE Yakuin SET Priority=9 WHERE Code=4", 1, "副会長", {},
         "副会長|9"},
        {"code table, the same name", false, "UPDATE Yakuin SET Namae='監事' WHERE Code=4", 1, "副会長",
         {ChangedElsewhereText("名称")}, "監事|2"},
        {"code table, the same number", false, "UPDATE Yakuin SET Priority=9 WHERE Code=4", 2, "3",
         {ChangedElsewhereText("優先順位")}, "理事|9"},
        {"code table, row deleted", false, "DELETE FROM Yakuin WHERE Code=4", 1, "副会長", {gone}, ""},
        {"district, another column", true, "UPDATE Chiku SET Machi='栄' WHERE Code=5", 2, "東区", {}, "東区|栄"},
        {"district, the same column", true, "UPDATE Chiku SET KuSiGun='西区' WHERE Code=5", 2, "東区",
         {ChangedElsewhereText("区・市・郡")}, "西区|三の丸"},
        {"district, row deleted", true, "DELETE FROM Chiku WHERE Code=5", 2, "東区", {gone}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        ScriptedInteraction script;
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        auto f = openRow(c.district);
        tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        typeOver(f->ebox(c.box), QString::fromUtf8(c.typed));
        press(f->ebox(c.box), Qt::Key_F10);
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(stored(c.district), QString::fromUtf8(c.stored));
        if (!c.notices.isEmpty())
            EXPECT_EQ(f->ebox(c.box)->text(), QString::fromUtf8(c.typed));   // a refused save keeps the typing
    }
}

TEST_F(CodesTwoWorkstations, WhatTheScreenStoredCountsAsShownForItsNextSave)
{
    seed();
    auto f = openRow(false);
    typeOver(f->ebox(1), QStringLiteral("副会長"));
    f->Register();
    // Its own save is no change made elsewhere.
    typeOver(f->ebox(1), QStringLiteral("会長"));
    EXPECT_NO_THROW(f->Register());
    EXPECT_EQ(stored(false), QStringLiteral("会長|2"));
    // A change elsewhere after that save is one.
    tdb.openAnother()->exec(QStringLiteral("UPDATE Yakuin SET Namae='監事' WHERE Code=4"));
    typeOver(f->ebox(1), QStringLiteral("理事長"));
    try {
        f->Register();
        ADD_FAILURE() << "saved over a change made elsewhere";
    } catch (const RefusedInput &e) {
        EXPECT_EQ(e.notice(), ChangedElsewhereText("名称"));
        EXPECT_EQ(e.field(), f->ebox(1));
    }
    EXPECT_EQ(stored(false), QStringLiteral("監事|2"));
}

} // namespace
} // namespace kr::test
