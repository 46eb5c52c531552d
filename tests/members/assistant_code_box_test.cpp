// The history grid of the 補助者 tab lists the assistant its code box named
// when it was listed: while the box holds another code (another assistant of
// the member typed over him without Enter, a text that is no code, nothing),
// a row typed and left, or deleted, stores nothing into either assistant and
// says so naming the assistant listed and what the box holds, the typing
// kept. Typed back to his code, the row is stored into him; Enter on the
// other code shows that assistant, whose rows are then stored into him. The
// tab's own save (its button, F10) does not write the assistant shown over
// another of the member's assistants typed over his code.

#include "members/card_fixture.h"
#include "support/testdb.h"
#include "support/typed_over_walk.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace kr::test {
namespace {

class AssistantCodeBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        KaikeiYear = 2024;
        // Two assistants of member 1036, each with two changes: row 1 of the
        // grid shows Eda 2, row 2 Eda 1.
        tdb.db().execScript(QStringLiteral(
            "INSERT INTO Kaiin (KaiinNo, KanriNo, Kana, Namae, Kojin, Hojin, DelFlag) "
            "  VALUES (1036, 'K1036', 'ﾔﾏﾀﾞ', '山田太郎', 1, 0, 0);"
            "INSERT INTO Hojo (Code, KaiinNo, KanriNo, Kana, Namae, DelFlag) "
            "  VALUES (3601, 1036, 'K1036', 'ﾊﾅｺ', '補助花子', 0), (3602, 1036, 'K1036', 'ｼﾞﾛｳ', '補助次郎', 0);"
            "INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) "
            "  VALUES (3601, 1, '2016-09-01', '変更A'), (3601, 2, '2015-01-10', '変更前'),"
            "         (3602, 1, '2018-03-01', '変更B'), (3602, 2, '2017-05-20', '次郎前');"));
    }
    void TearDown() override { HelpKanji_frm::unload(); }
    // Each assistant's changes as stored: "Eda:date:reason", by Eda.
    QString changes(int code)
    {
        QStringList rows;
        Statement st(tdb.db(), QStringLiteral("SELECT Eda, HenkouBi, Riyuu FROM HojoHenkouData WHERE Code = ? ORDER BY Eda"),
                     {Value(code)});
        while (st.next())
            rows << st.value(0).toString() + u':' + st.value(1).toString() + u':' + st.value(2).toString();
        return rows.join(u',');
    }
    QString name(int code)
    {
        return tdb.db().scalar(QStringLiteral("SELECT Namae FROM Hojo WHERE Code = ?"), {Value(code)}).toString();
    }
    TempDb tdb;
};

TEST_F(AssistantCodeBox, TheGridStoresNothingWhileTheCodeBoxNamesAnother)
{
    const QString first = QStringLiteral("1:2016/09/01:変更A,2:2015/01/10:変更前");
    const QString second = QStringLiteral("1:2018/03/01:変更B,2:2017/05/20:次郎前");
    // Typed over 3601 in the code box, without Enter.
    const char *const cases[] = {"3602", "12a", ""};
    enum Way { LeftByAClick, TheTabsSave, Deleted };
    for (const char *typed : cases) {
        for (const Way way : {LeftByAClick, TheTabsSave, Deleted}) {
            SCOPED_TRACE(std::string(typed) + " way " + std::to_string(int(way)));
            ScriptedInteraction script;
            auto f = OpenCardOn(1036);
            f->SSTab1->setCurrentIndex(4);
            const QString verb = way == Deleted ? QStringLiteral("削除") : QStringLiteral("保存");
            // 3601 shown with Enter and his changes listed, then the code typed over.
            ASSERT_NO_FATAL_FAILURE(TypeOverATakenMember({f->ebox(29), nullptr, nullptr}, {QStringLiteral("3601")},
                                                         QString::fromUtf8(typed), [&] {
                                                             ASSERT_EQ(f->ebox(31)->text(), QStringLiteral("補助花子"));
                                                             clickInto(f->F6(5));
                                                             ASSERT_EQ(f->ListHojo->rows(), 4);
                                                         }));
            const QString inBox = f->ebox(29)->text();
            const QString holds = inBox.isEmpty() ? QStringLiteral("コードが入力されていません。")
                                                  : QStringLiteral("コードには「%1」が入力されています。").arg(inBox);
            clickCell(f->ListHojo, 2, 1);
            ASSERT_TRUE(f->tBox->isVisible());
            if (way == Deleted) {
                script.thenMsgBox(ui::MsgOk).then(answer::ok());
                press(f->tBox, Qt::Key_Delete);
            } else {
                typeOver(f->tBox, QStringLiteral("2016/9/2"));
                script.then(answer::ok());
                if (way == LeftByAClick)
                    clickCell(f->ListHojo, 1, 2);
                else
                    clickInto(f->cmdHojoSave);
            }
            EXPECT_EQ(script.pending(), 0);
            // After the question of a deletion, the one notice.
            ASSERT_EQ(script.texts().size(), way == Deleted ? 2 : 1);
            EXPECT_EQ(LastItem(script.texts()),
                      (QStringLiteral("一覧は補助者コード3601の履歴ですが、%1\n%2しませんでした。"
                                                 "コードを3601に戻すか、Enterで表示し直して下さい。")
                          .arg(holds, verb)));
            EXPECT_EQ(changes(3601), first);
            EXPECT_EQ(changes(3602), second);
            EXPECT_EQ(f->ebox(29)->text(), inBox);
            if (way != Deleted)
                EXPECT_EQ(f->ListHojo->textMatrix(2, 1), QStringLiteral("2016/9/2"));   // the typing kept

            // Typed back to his code, the row is his again.
            typeOver(f->ebox(29), QStringLiteral("3601"));
            const int before = int(script.texts().size());
            if (way == Deleted) {
                clickCell(f->ListHojo, 2, 1);
                script.thenMsgBox(ui::MsgOk);
                press(f->tBox, Qt::Key_Delete);
                EXPECT_EQ(changes(3601), QStringLiteral("2:2015/01/10:変更前"));
            } else {
                clickCell(f->ListHojo, 2, 1);
                typeOver(f->tBox, QStringLiteral("2016/9/2"));
                clickCell(f->ListHojo, 1, 2);
                EXPECT_EQ(changes(3601), QStringLiteral("1:2016/09/02:変更A,2:2015/01/10:変更前"));
            }
            EXPECT_EQ(int(script.texts().size()), before + (way == Deleted ? 1 : 0));   // the question alone
            EXPECT_EQ(changes(3602), second);
            tdb.db().exec(QStringLiteral("DELETE FROM HojoHenkouData WHERE Code = 3601"));
            tdb.db().exec(QStringLiteral("INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) "
                                         "VALUES (3601, 1, '2016-09-01', '変更A'), (3601, 2, '2015-01-10', '変更前')"));

            // Enter on the other assistant: his rows, listed, are his.
            const int shown = int(script.texts().size());
            typeOver(f->ebox(29), QStringLiteral("3602"));
            press(f->ebox(29), Qt::Key_Return);
            ASSERT_EQ(f->ebox(31)->text(), QStringLiteral("補助次郎"));
            clickInto(f->F6(5));
            ASSERT_EQ(f->ListHojo->rows(), 4);
            clickCell(f->ListHojo, 2, 1);
            typeOver(f->tBox, QStringLiteral("2018/3/2"));
            clickCell(f->ListHojo, 1, 2);
            EXPECT_EQ(changes(3602), QStringLiteral("1:2018/03/02:変更B,2:2017/05/20:次郎前"));
            EXPECT_EQ(changes(3601), first);
            EXPECT_EQ(int(script.texts().size()), shown);
            EXPECT_EQ(script.pending(), 0);
            tdb.db().exec(QStringLiteral("UPDATE HojoHenkouData SET HenkouBi = '2018-03-01' WHERE Code = 3602 AND Eda = 1"));
        }
    }
}

TEST_F(AssistantCodeBox, TheTabsSaveWritesNoOtherAssistantTypedOverTheOneShown)
{
    const struct {
        const char *way;
        std::function<void(Kaiin_frm &)> save;
    } saves[] = {
        {"保存 of the tab", [](Kaiin_frm &f) { clickInto(f.cmdHojoSave); }},
        {"F10", [](Kaiin_frm &f) { press(f.ebox(31), Qt::Key_F10); }},
    };
    for (const auto &s : saves) {
        SCOPED_TRACE(s.way);
        ScriptedInteraction script;
        auto f = OpenCardOn(1036);
        f->SSTab1->setCurrentIndex(4);
        ASSERT_NO_FATAL_FAILURE(TypeOverATakenMember({f->ebox(29), nullptr, nullptr},
                                                     {QStringLiteral("3601")}, QStringLiteral("3602"), [&] {
                                                         ASSERT_EQ(f->ebox(31)->text(), QStringLiteral("補助花子"));
                                                         typeOver(f->ebox(31), QStringLiteral("補助花子改"));
                                                     }));
        script.then(answer::ok());
        s.save(*f);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral(
                                      "表示されているのは補助者コード3601の補助者ですが、コードには「3602」が入力されています。\n"
                                      "保存しませんでした。コードを3601に戻すか、Enterで表示し直して下さい。")});
        EXPECT_EQ(name(3601), QStringLiteral("補助花子"));
        EXPECT_EQ(name(3602), QStringLiteral("補助次郎"));
        EXPECT_EQ(f->ebox(31)->text(), QStringLiteral("補助花子改"));   // the typing kept
        // Typed back to his code, the save is his.
        typeOver(f->ebox(29), QStringLiteral("3601"));
        s.save(*f);
        EXPECT_EQ(script.texts().size(), 1);
        EXPECT_EQ(name(3601), QStringLiteral("補助花子改"));
        EXPECT_EQ(name(3602), QStringLiteral("補助次郎"));
        tdb.db().exec(QStringLiteral("UPDATE Hojo SET Namae = '補助花子' WHERE Code = 3601"));
    }
}

} // namespace
} // namespace kr::test
