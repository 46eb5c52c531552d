// The expense vouchers, driven offscreen.

#include "minutes/minutes_fixture.h"
#include "support/list_items.h"
#include "support/qstring.h"

#include "minutes/budget/keihi_frm.h"

#include <QPushButton>

#include <limits>
#include <memory>

namespace kr::test {
namespace {

class Vouchers : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku) VALUES"
             " (5, 101, 1, 2, '2006-05-01', '交通費', 1000), (5, 101, 2, 2, NULL, '会議費', 2500)");
    }
    std::unique_ptr<Keihi_frm> open()
    {
        auto f = std::make_unique<Keihi_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
    QStringList stored(int code)
    {
        QStringList out;
        Statement st(tdb.db(), "SELECT KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku FROM Keihi WHERE Code = ? ORDER BY Eda",
                     {Value(code)});
        while (st.next())
            out << QStringLiteral("%1/%2/%3/%4/%5/%6")
                       .arg(st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                            st.value(3).toString(), st.value(4).toString(), st.value(5).toString());
        return out;
    }
    // Types into the edit box and confirms with Enter.
    static void cell(Keihi_frm &f, const QString &text)
    {
        EXPECT_TRUE(f.tBox->isVisible());
        f.tBox->selectAll();
        if (text.isEmpty())
            pressKey(Qt::Key_Backspace, Qt::NoModifier, f.tBox);
        typeText(text, f.tBox);
        pressKey(Qt::Key_Return, Qt::NoModifier, f.tBox);
    }
    static void enter(QLineEdit *box, const QString &text)
    {
        typeOver(box, text);
        pressKey(Qt::Key_Return, Qt::NoModifier, box);
    }
    static QStringList line(const Keihi_frm &f, int r)
    {
        return {f.List->textMatrix(r, 0), f.List->textMatrix(r, 1), f.List->textMatrix(r, 2), f.List->textMatrix(r, 3)};
    }
};

TEST_F(Vouchers, NewVoucherLineEntryAndSave)
{
    auto f = open();
    EXPECT_EQ(f->ebox(0)->text(), "6");
    EXPECT_EQ(f->ebox(0)->selectedText(), "6");
    enter(f->ebox(0), "99");   // no such voucher: the next free code comes back
    EXPECT_EQ(f->ebox(0)->text(), "6");
    enter(f->ebox(1), "102");
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員102"));
    ASSERT_EQ(f->List->rows(), 2);
    EXPECT_EQ(f->List->row(), 1);
    EXPECT_EQ(f->List->col(), 0);

    const QString today = QDate::currentDate().toString("yyyy/MM/dd");
    cell(*f, "");   // an empty date becomes today
    EXPECT_EQ(f->List->textMatrix(1, 0), today);
    EXPECT_EQ(f->List->col(), 1);
    cell(*f, QStringLiteral("タクシー代"));
    {
        // An amount with a letter is no amount: refused, naming the line.
        ScriptedInteraction script;
        script.then(answer::ok());
        cell(*f, QStringLiteral("1,500円"));
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("1行目の金額は数値で入力してください。")});
        EXPECT_EQ(f->List->col(), 2);
        EXPECT_EQ(f->tBox->text(), QStringLiteral("1,500円"));
    }
    cell(*f, QStringLiteral("￥1,500"));
    EXPECT_EQ(f->sGokei->text(), "1,500");
    ASSERT_EQ(f->List->rows(), 3);
    EXPECT_EQ(f->List->row(), 2);
    EXPECT_EQ(f->List->col(), 0);
    {
        // A text that is no date is refused naming the line, the typing kept.
        ScriptedInteraction script;
        script.then(answer::ok());
        cell(*f, "2006/13/40");
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("2行目の日付は正しい日付ではありません。")});
        EXPECT_EQ(f->List->col(), 0);
        EXPECT_EQ(f->tBox->text(), "2006/13/40");
        EXPECT_EQ(f->List->textMatrix(2, 0), "");
    }
    cell(*f, "2006/12/1");   // mended
    EXPECT_EQ(f->List->textMatrix(2, 0), "2006/12/1");
    cell(*f, "");
    cell(*f, "0");   // 0 on the last line: no new line, the box stays
    EXPECT_EQ(f->List->rows(), 3);
    EXPECT_EQ(f->List->col(), 2);
    // Left and Up write what the editor holds as they leave the cell.
    typeText("777", f->tBox);
    pressKey(Qt::Key_Left, Qt::NoModifier, f->tBox);
    EXPECT_EQ(f->List->col(), 1);
    EXPECT_EQ(f->List->textMatrix(2, 2), "777");
    pressKey(Qt::Key_Up, Qt::NoModifier, f->tBox);
    pressKey(Qt::Key_Up, Qt::NoModifier, f->tBox);   // line 1 stays
    EXPECT_EQ(f->List->row(), 1);
    pressKey(Qt::Key_Left, Qt::NoModifier, f->tBox);
    pressKey(Qt::Key_Left, Qt::NoModifier, f->tBox);
    EXPECT_EQ(f->List->col(), 0);
    cell(*f, "2006/6/1");
    EXPECT_EQ(f->List->textMatrix(1, 0), "2006/6/1");

    pressKey(Qt::Key_F10, Qt::NoModifier, f->tBox);
    EXPECT_EQ(stored(6), (QStringList{QStringLiteral("102/1/2/2006/06/01/タクシー代/1500"),
                                      "102/2/2/2006/12/01/ /777"}));
    EXPECT_EQ(f->ebox(0)->text(), "7");   // cleared after the save
    EXPECT_EQ(f->List->rows(), 1);
}

// The editor keeps full-width dates and amounts narrowed, and a description
// as typed: it stops taking one at its column's bytes, so the line is stored
// as it shows.
TEST_F(Vouchers, FullWidthDatesAndAmountsAndAnOverLongDescription)
{
    auto f = open();
    enter(f->ebox(1), "102");
    QString description;
    while (description.size() < 200)
        description += QStringLiteral("ＡＢＣ交通費");
    description.truncate(200);   // 400 bytes of a 255-byte column
    cell(*f, QStringLiteral("２００６／６／１"));
    EXPECT_EQ(f->List->textMatrix(1, 0), "2006/6/1");
    cell(*f, description);
    EXPECT_EQ(f->List->textMatrix(1, 1), description.left(127));
    cell(*f, QStringLiteral("１０００００"));
    EXPECT_EQ(f->List->textMatrix(1, 2), "100000");
    pressKey(Qt::Key_F10, Qt::NoModifier, f->tBox);
    EXPECT_EQ(stored(6), QStringList{QStringLiteral("102/1/2/2006/06/01/%1/100000").arg(description.left(127))});
}

// A voucher once stored under the largest code the column holds: the screen
// offers the lowest free code, a code taken meanwhile is said and the next
// free one offered, and the save then stores under it.
TEST_F(Vouchers, PastTheLargestCodeTheLowestFreeOneIsOffered)
{
    exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Tekiyo, Gaku) VALUES (?, 101, 1, 2, '最後', 1)",
         {Value::lng(std::numeric_limits<int32_t>::max())});
    auto f = open();
    EXPECT_EQ(f->ebox(0)->text(), "1");
    enter(f->ebox(1), "102");
    cell(*f, "2006/6/1");
    cell(*f, QStringLiteral("タクシー代"));
    cell(*f, "1500");
    exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Tekiyo, Gaku) VALUES (1, 101, 1, 2, '他の端末', 9)");
    ScriptedInteraction script;
    script.then(answer::ok());
    pressKey(Qt::Key_F10, Qt::NoModifier, f->tBox);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("他の機械で登録されました。")});
    EXPECT_EQ(f->ebox(0)->text(), "2");
    showActive(*f);   // back from the notice
    pressKey(Qt::Key_F10, Qt::NoModifier, f->focusWidget());
    EXPECT_EQ(script.texts().size(), 1);
    EXPECT_EQ(stored(2), QStringList{QStringLiteral("102/1/2/2006/06/01/タクシー代/1500")});
    EXPECT_EQ(f->ebox(0)->text(), "3");
}

TEST_F(Vouchers, LoadAndSaveRenumbersOverAGapAndMovesToAnotherMember)
{
    auto f = open();
    enter(f->ebox(0), "5");
    EXPECT_FALSE(f->IsNewVoucher);
    EXPECT_EQ(f->ebox(1)->text(), "101");
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員101"));
    EXPECT_EQ(f->sGokei->text(), "3,500");
    ASSERT_EQ(f->List->rows(), 4);
    EXPECT_EQ(line(*f, 1), (QStringList{"2006/05/01", QStringLiteral("交通費"), "1000", "1"}));
    EXPECT_EQ(line(*f, 2), (QStringList{"", QStringLiteral("会議費"), "2500", "2"}));
    EXPECT_EQ(f->List->row(), 1);
    // Line 2 loses its amount; two lines follow on the last line.
    clickGridCell(f->List, 2, 2);
    cell(*f, "");
    clickGridCell(f->List, 3, 2);
    cell(*f, "300");
    cell(*f, "");
    cell(*f, QStringLiteral("印刷代"));
    cell(*f, "-200");
    EXPECT_EQ(f->sGokei->text(), "1,100");
    typeOver(f->ebox(1), "103");   // another member, saved without Enter
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(1));
    const QString today = QDate::currentDate().toString("yyyy/MM/dd");
    EXPECT_EQ(stored(5), (QStringList{QStringLiteral("103/1/2/2006/05/01/交通費/1000"), "103/2/2// /300",
                                      QStringLiteral("103/3/2/%1/印刷代/-200").arg(today)}));
}

// The member box of a stored voucher names its member: a refused number goes
// back to it, with its name beside it again, never another member's; and
// another member then saves.
TEST_F(Vouchers, ARefusedMemberGoesBackToTheVouchersMember)
{
    auto f = open();
    enter(f->ebox(0), "5");
    ASSERT_EQ(f->ebox(1)->text(), "101");
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員101"));
    typeOver(f->ebox(1), "103");
    EXPECT_EQ(f->sNamae->text(), QString());   // typed over: not member 103's name, nor 101's
    struct Case {
        const char *typed;
        const char *notice;
    } cases[] = {{"999", "会員では有りません。"}, {"", "会員番号を入力して下さい。"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        typeOver(f->ebox(1), QString::fromUtf8(c.typed));
        ScriptedInteraction script;
        script.then(answer::ok());
        f->Command(10)->click();
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(f->ebox(1)->text(), "101");
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員101"));   // the name of what the box holds again
        EXPECT_EQ(ItemAt(stored(5), 0), QStringLiteral("101/1/2/2006/05/01/交通費/1000"));
    }
    pressKey(Qt::Key_Return, Qt::NoModifier, f->ebox(1));
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("会員101"));
    // The next save, under another member typed over it, stores it.
    typeOver(f->ebox(1), "103");
    pressKey(Qt::Key_F10, Qt::NoModifier, f->ebox(1));
    EXPECT_EQ(ItemAt(stored(5), 0), QStringLiteral("103/1/2/2006/05/01/交通費/1000"));
}

TEST_F(Vouchers, RefusedSavesKeepTheLines)
{
    auto f = open();
    enter(f->ebox(1), "101");   // line entry starts
    cell(*f, "2006/4/1");
    cell(*f, "a");
    cell(*f, "10");
    typeOver(f->ebox(1), "999");   // no member, typed over without Enter
    const auto refused = [&](const QString &text) {
        SCOPED_TRACE(text.toStdString());
        ScriptedInteraction script;
        script.then(answer::ok());
        f->Command(10)->click();
        EXPECT_EQ(script.texts(), QStringList{text});
        EXPECT_EQ(f->List->textMatrix(1, 2), "10");
        EXPECT_FALSE(stored(6).join("").contains("104"));
        EXPECT_TRUE(stored(7).isEmpty());
    };
    refused(QStringLiteral("会員では有りません。"));
    f->ebox(1)->clear();
    refused(QStringLiteral("会員番号を入力して下さい。"));
    typeOver(f->ebox(1), "104");
    typeOver(f->ebox(0), "5");   // another code typed over, no Enter
    refused(QStringLiteral("データが異常です。"));
    f->ebox(0)->clear();
    refused(QStringLiteral("コードを入力して下さい。"));
    typeOver(f->ebox(0), "6");

    // A lock held by another workstation: nothing stored, the lines stay.
    {
        auto other = tdb.openAnother();
        other->exec("BEGIN IMMEDIATE");
        tdb.db().setBusyTimeout(50);
        ScriptedInteraction script;
        script.then(answer::ok());
        f->Command(10)->click();
        EXPECT_EQ(script.shown().size(), 1);
        other->exec("ROLLBACK");
        EXPECT_EQ(f->List->textMatrix(1, 2), "10");
        EXPECT_TRUE(stored(6).isEmpty());
    }

    // Another workstation stores voucher 6 meanwhile.
    exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Gaku) VALUES (6, 105, 1, 2, 1)");
    refused(QStringLiteral("他の機械で登録されました。"));
    EXPECT_EQ(f->ebox(0)->text(), "7");
    EXPECT_EQ(stored(6), QStringList{"105/1/2///1"});
    f->Command(10)->click();   // F10 again saves under the code now shown
    EXPECT_EQ(stored(7), QStringList{"104/1/2/2006/04/01/a/10"});
    EXPECT_EQ(f->List->rows(), 1);
}

TEST_F(Vouchers, LineDeletionAsksAndKeepsTheVoucher)
{
    auto f = open();
    enter(f->ebox(0), "5");
    ASSERT_EQ(f->List->rows(), 4);
    clickGridCell(f->List, 2, 1);
    {
        ScriptedInteraction script;
        script.then([](QWidget &w) {
            auto *f = qobject_cast<Keihi_frm *>(QApplication::activeWindow());
            if (f)
                EXPECT_EQ(f->List->cellBackColor(2, 0), QColor(0, 255, 255));
            answer::choose(1)(w);
        });
        pressKey(Qt::Key_F2, Qt::NoModifier, f->tBox);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("削除しますか。")});
    }
    EXPECT_EQ(f->List->rows(), 4);   // いいえ: nothing goes, the voucher stays
    EXPECT_FALSE(f->List->cellBackColor(2, 0).isValid());
    EXPECT_EQ(stored(5).size(), 2);
    {
        ScriptedInteraction script;
        script.then(answer::choose(0));
        f->Command(2)->click();
    }
    EXPECT_EQ(f->List->rows(), 3);
    EXPECT_EQ(f->ebox(0)->text(), "5");
    EXPECT_EQ(line(*f, 1)[1], QStringLiteral("交通費"));
    EXPECT_EQ(stored(5), QStringList{QStringLiteral("101/1/2/2006/05/01/交通費/1000")});
    EXPECT_EQ(f->sGokei->text(), "1,000");
    // The heading and one line: nothing to ask.
    clickGridCell(f->List, 2, 0);
    {
        ScriptedInteraction script;
        script.then(answer::choose(0));
        pressKey(Qt::Key_F2, Qt::NoModifier, f->tBox);
    }
    {
        ScriptedInteraction script;
        pressKey(Qt::Key_F2, Qt::NoModifier, f->ebox(0));
        EXPECT_TRUE(script.texts().isEmpty());
    }
    EXPECT_EQ(f->List->rows(), 2);
}

// A line goes only while it is the one shown: one another workstation
// changed or deleted meanwhile is refused naming its line, and stays on the
// screen; the screen's own deletion is no change elsewhere for its save.
TEST_F(Vouchers, LineDeletionOnlyOfTheLineShown)
{
    auto f = open();
    enter(f->ebox(0), "5");
    tdb.openAnother()->exec("UPDATE Keihi SET Gaku = 1100 WHERE Code = 5 AND Eda = 1");
    tdb.openAnother()->exec("DELETE FROM Keihi WHERE Code = 5 AND Eda = 2");
    for (int r : {1, 2}) {
        clickGridCell(f->List, r, 1);
        ScriptedInteraction script;
        script.then(answer::choose(0)).then(answer::ok());
        f->Command(2)->click();
        EXPECT_EQ(script.texts(),
                  (QStringList{QStringLiteral("削除しますか。"),
                               QStringLiteral("「経費」の%1行目は他の端末で%2されています。表示し直してから入力してください。")
                                   .arg(r)
                                   .arg(r == 1 ? QStringLiteral("変更") : QStringLiteral("削除"))}));
        EXPECT_FALSE(f->List->cellBackColor(r, 0).isValid());
    }
    EXPECT_EQ(f->List->rows(), 4);   // both lines stay on the screen
    EXPECT_EQ(stored(5), QStringList{QStringLiteral("101/1/2/2006/05/01/交通費/1100")});

    exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Tekiyo, Gaku) VALUES (6, 101, 1, 2, 'a', 1), (6, 101, 2, 2, 'b', 2)");
    enter(f->ebox(0), "6");
    clickGridCell(f->List, 1, 1);
    {
        ScriptedInteraction script;
        script.then(answer::choose(0));
        f->Command(2)->click();
    }
    clickGridCell(f->List, 1, 2);
    cell(*f, "3");
    ScriptedInteraction script;
    pressKey(Qt::Key_F10, Qt::NoModifier, f->tBox);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(stored(6), QStringList{QStringLiteral("101/1/2//b/3")});
}

// A line's day is shown again only from the first usable date on: an earlier
// one is refused where it is typed, naming the row and the column, by Enter
// and by the save, the typing kept and nothing stored; that first day is
// stored and shown again.
TEST_F(Vouchers, ALineDatedBeforeTheFirstUsableDayIsRefused)
{
    for (const bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "F10" : "Enter");
        exec("UPDATE Keihi SET Hizuke = '2006-05-01' WHERE Code = 5 AND Eda = 1");
        auto f = open();
        enter(f->ebox(0), "5");
        ASSERT_TRUE(f->tBox->isVisible());
        ASSERT_EQ(f->List->row(), 1);
        ASSERT_EQ(f->List->col(), 0);
        const auto leave = [&] { pressKey(bySave ? Qt::Key_F10 : Qt::Key_Return, Qt::NoModifier, f->tBox); };
        typeOver(f->tBox, "1900/12/31");
        {
            ScriptedInteraction script;
            script.then(answer::ok());
            leave();
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("1行目の日付は1901/01/01からの日付にして下さい。")});
        }
        EXPECT_EQ(f->tBox->text(), "1900/12/31");
        EXPECT_EQ(f->List->textMatrix(1, 0), "2006/05/01");
        EXPECT_EQ(ItemAt(stored(5), 0), QStringLiteral("101/1/2/2006/05/01/交通費/1000"));

        ScriptedInteraction quiet;
        typeOver(f->tBox, "1901/01/01");
        leave();
        if (!bySave)
            pressKey(Qt::Key_F10, Qt::NoModifier, f->tBox);
        EXPECT_EQ(quiet.texts(), QStringList{});
        EXPECT_EQ(ItemAt(stored(5), 0), QStringLiteral("101/1/2/1901/01/01/交通費/1000"));
        enter(f->ebox(0), "5");
        EXPECT_EQ(f->List->textMatrix(1, 0), "1901/01/01");
    }
}

} // namespace
} // namespace kr::test
