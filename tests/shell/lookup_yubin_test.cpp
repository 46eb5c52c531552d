// The postal-code lookup dialog and the address filling from a postal code,
// on a small postal-code table.

#include "lookup_fixture.h"
#include "shell/help_yubin_frm.h"
#include "shell/zip_to_address.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace kr;
using namespace kr::lookuptest;
using kr::test::ScriptedInteraction;

namespace {

struct Address {
    QString ken, kuSiGun, machi;
    bool operator==(const Address &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Address &a)
{
    return os << a.ken.toStdString() << "|" << a.kuSiGun.toStdString() << "|" << a.machi.toStdString();
}

class LookupYubinTest : public LookupTest<HelpYubin_frm> {
protected:
    void SetUp() override
    {
        exec("INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES"
                 " ('1000001', '東京都', '千代田区', '千代田'),"
                 " ('1234567', '北海道', '札幌市中央区', '北一条西'),"
                 " ('1234567', '北海道', '札幌市中央区', ' 北二条西 '),"
                 " ('1234567', '北海道', '札幌市中央区', '北三条西'),"
                 " ('1235000', '北海道', '札幌市北区', '北'),"
                 " ('123', '青森県', '短い市', '短'),"
                 " (NULL, '東京都', '千代田区', '番外'),"
                 " ('2000002', '千葉県', '50%市', 'A_B町'),"
                 " ('3000003', '茨城県', 'つくば市', NULL)");
    }

    static Address zip(const QString &code)
    {
        Address a{"x", "x", "x"};
        ZipToAddress(code, a.ken, a.kuSiGun, a.machi);
        return a;
    }

    // Runs a search with the three boxes; gives column 0 of the result rows.
    static QStringList search(const QString &code, const QString &ward = QString(), const QString &town = QString())
    {
        help().Yubinkensaku->setText(code);
        help().kensaku->setText(ward);
        help().machikensaku->setText(town);
        help().Btn_Click();
        return column(0);
    }
};

} // namespace

TEST_F(LookupYubinTest, OneRowIsFilledDirectlyAndMissingCodesGiveEmptyTexts)
{
    ScriptedInteraction script;   // no dialog may open
    const Address tokyo{u("東京都"), u("千代田区"), u("千代田")};
    EXPECT_EQ(zip(QStringLiteral("1000001")), tokyo);
    EXPECT_EQ(zip(QStringLiteral("100-0001")), tokyo);     // the hyphen goes
    EXPECT_EQ(zip(QStringLiteral("1-0-0-0001")), tokyo);
    EXPECT_EQ(zip(QStringLiteral("3000003")), (Address{u("茨城県"), u("つくば市"), QString()}));
    const Address none{QString(), QString(), QString()};
    EXPECT_EQ(zip(u("１０００００１")), none);               // full-width digits find nothing
    EXPECT_EQ(zip(u("100ー0001")), none);                    // only the ASCII hyphen is removed
    EXPECT_EQ(zip(QStringLiteral("100 0001")), none);
    EXPECT_EQ(zip(QStringLiteral("9999999")), none);
    EXPECT_EQ(zip(QString()), none);
    EXPECT_EQ(zip(QStringLiteral("100000")), none);          // exact, not a prefix
    EXPECT_EQ(zip(QStringLiteral("1000001' OR '1'='1")), none);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(LookupYubinTest, SeveralRowsOpenTheDialogWhereEscGivesEmptyTextsAndAChoiceThatRow)
{
    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpYubin_frm &>(w);
        // The candidates are listed when the dialog opens, the cursor on the first.
        EXPECT_EQ(h.List->rows(), 4);
        EXPECT_EQ(h.Yubinkensaku->text(), QStringLiteral("1234567"));
        EXPECT_EQ(h.List->row(), 1);
        EXPECT_TRUE(h.tBox->isVisible());
        test::pressKey(Qt::Key_Escape, Qt::NoModifier, &h);
    });
    const QString code = QStringLiteral("123-4567");
    Address a = zip(code);
    EXPECT_EQ(a, (Address{QString(), QString(), QString()}));
    EXPECT_FALSE(help().Selected);
    EXPECT_EQ(code, QStringLiteral("123-4567"));

    // Choosing the second candidate, by keys.
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpYubin_frm &>(w);
        h.tBox->setFocus();
        test::pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);
        test::pressKey(Qt::Key_Return, Qt::NoModifier, h.tBox);
    });
    EXPECT_EQ(zip(code), (Address{u("北海道"), u("札幌市中央区"), u("北二条西")}));   // trimmed
    EXPECT_EQ(help().SelYubin, QStringLiteral("123-4567"));

    // And the third by a click.
    script.then([](QWidget &w) { clickCell(static_cast<HelpYubin_frm &>(w).List, 3, 3); });
    EXPECT_EQ(zip(QStringLiteral("1234567")), (Address{u("北海道"), u("札幌市中央区"), u("北三条西")}));

    // The close box gives empty texts too.
    script.then([](QWidget &w) { w.close(); });
    EXPECT_EQ(zip(code), (Address{QString(), QString(), QString()}));
    EXPECT_EQ(script.shown().size(), 4);
    EXPECT_EQ(test::ItemAt(script.shown(), 0).caption, u(" さがす"));   // scaled, as every dialog (the blank is the mark)
}

TEST_F(LookupYubinTest, PostalCodeSearchIsAPrefixWithoutHyphensAndWinsOverThePlaceBoxes)
{
    help().init();
    struct Case { const char *code; QStringList found; };
    const Case cases[] = {
        {"123-4567", {"123-4567", "123-4567", "123-4567"}},
        {"1234567", {"123-4567", "123-4567", "123-4567"}},
        {"12-34-567", {"123-4567", "123-4567", "123-4567"}},
        {"123-", {"123-4567", "123-4567", "123-4567", "123-5000", "123-123"}},   // a short code overlaps
        {"1235", {"123-5000"}},
        {"1_3", {}}, {"1%", {}}, {"12'", {}}, {"*", {}},
        {"9", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(search(QString::fromLatin1(c.code)), c.found) << c.code;
    // The ward and town boxes are ignored while the code box has text.
    EXPECT_EQ(search(QStringLiteral("100"), u("札幌"), u("北")), QStringList{"100-0001"});
    EXPECT_EQ(column(1), QStringList{u("東京都")});
    EXPECT_EQ(column(3), QStringList{u("千代田")});
}

TEST_F(LookupYubinTest, EmptySearchesKeepTheListAndNoMatchShowsOnlyTheHeading)
{
    help().init();
    EXPECT_EQ(help().List->rows(), 1);
    EXPECT_EQ(help().List->textMatrix(0, 0), u("〒"));
    EXPECT_EQ(help().List->textMatrix(0, 1), u("県"));
    EXPECT_EQ(help().List->textMatrix(0, 2), u("区･市･郡"));
    EXPECT_EQ(help().List->textMatrix(0, 3), u("町名"));
    search(QStringLiteral("1000001"));
    EXPECT_EQ(search(QStringLiteral("---")), QStringList{"100-0001"});   // only hyphens: nothing done
    EXPECT_EQ(search(QString(), QString(), QStringLiteral("  ")), QStringList{"100-0001"});
    EXPECT_EQ(search(QStringLiteral("8")), QStringList{});
    EXPECT_EQ(help().List->rows(), 1);
    EXPECT_FALSE(help().tBox->isVisibleTo(&help()));
}

TEST_F(LookupYubinTest, PlaceSearchMatchesWardAndTownAnywhereAndNeverANullCode)
{
    help().init();
    EXPECT_EQ(search(QString(), u("千代田")), QStringList{"100-0001"});                 // not the Null code
    EXPECT_EQ(search(QString(), QString(), u("番外")), QStringList{});
    EXPECT_EQ(search(QString(), QString(), u("条西")), (QStringList{"123-4567", "123-4567", "123-4567"}));
    EXPECT_EQ(search(QString(), u("中央"), u("一条")), QStringList{"123-4567"});
    EXPECT_EQ(search(QString(), u("札幌"), QString()).size(), 4);
    // Typed characters are searched for as themselves.
    EXPECT_EQ(search(QString(), u("%"), QString()), QStringList{"200-0002"});
    EXPECT_EQ(search(QString(), QString(), u("_")), QStringList{"200-0002"});
    EXPECT_EQ(search(QString(), u("'"), QString()), QStringList{});
    EXPECT_EQ(search(QString(), u("*"), QString()), QStringList{});
}

TEST_F(LookupYubinTest, TheHeadingRowIsNeverReturnedAsAnAddress)
{
    help().init();
    help().Selected = true;
    help().SelKen = QStringLiteral("before");
    search(QStringLiteral("1000001"));
    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpYubin_frm &>(w);
        h.tBox->setFocus();
        ASSERT_EQ(h.List->row(), 1);
        test::pressKey(Qt::Key_Up, Qt::NoModifier, h.tBox);     // onto the heading row
        EXPECT_EQ(h.List->row(), 0);
        EXPECT_TRUE(h.tBox->isVisible());
        test::pressKey(Qt::Key_Return, Qt::NoModifier, h.tBox); // chooses nothing
        EXPECT_TRUE(h.isVisible());
        test::pressKey(Qt::Key_Up, Qt::NoModifier, h.tBox);     // from the heading: back to the code box
        EXPECT_EQ(QApplication::focusWidget(), h.Yubinkensaku);
        clickCell(h.List, 0, 2);                                // a click on the heading chooses nothing
        EXPECT_TRUE(h.isVisible());
        pressEnterInList(h.List);   // nor Enter on it
        EXPECT_TRUE(h.isVisible());
        test::pressKey(Qt::Key_Escape, Qt::NoModifier, &h);
    });
    ui::ExecModal(help());
    EXPECT_FALSE(help().Selected);
    EXPECT_TRUE(help().SelKen.isEmpty());

    // With only the heading listed, a click or Enter chooses nothing either.
    search(QStringLiteral("8"));
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpYubin_frm &>(w);
        clickCell(h.List, 0, 1);
        pressEnterInList(h.List);
        EXPECT_TRUE(h.isVisible());
        test::pressKey(Qt::Key_Escape, Qt::NoModifier, &h);
    });
    ui::ExecModal(help());
    EXPECT_FALSE(help().Selected);
}

TEST_F(LookupYubinTest, EnterWalksTheBoxesAndClearEmptiesThemKeepingTheList)
{
    help().init();
    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpYubin_frm &>(w);
        h.Yubinkensaku->setFocus();
        test::pressKey(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), h.kensaku);
        test::typeText(u("札幌"));
        test::pressKey(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), h.machikensaku);
        test::typeText(u("北"));
        test::pressKey(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), h.Btn);
        EXPECT_EQ(h.List->rows(), 1);   // the button has not been pressed yet
        test::pressKey(Qt::Key_Return);
        EXPECT_EQ(h.List->rows(), 5);
        EXPECT_EQ(QApplication::focusWidget(), h.tBox);
        // Down moves the cursor and stops on the last row.
        for (int i = 0; i < 4; ++i)
            test::pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);
        EXPECT_EQ(h.List->row(), 4);
        EXPECT_EQ(h.tBox->text(), QStringLiteral("123-5000"));
        QTest::mouseClick(h.ClrBtn, Qt::LeftButton);
        EXPECT_TRUE(h.kensaku->text().isEmpty());
        EXPECT_TRUE(h.machikensaku->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), h.Yubinkensaku);
        EXPECT_EQ(h.List->rows(), 5);
        // Enter in the list chooses its current row.
        pressEnterInList(h.List);
    });
    ui::ExecModal(help());
    EXPECT_TRUE(help().Selected);
    EXPECT_EQ(help().SelYubin, QStringLiteral("123-5000"));
    EXPECT_EQ(help().SelMachi, u("北"));

    // A second use: the choice stands until the dialog is left again.
    help().init();
    EXPECT_TRUE(help().Selected);
    script.then([](QWidget &w) { test::pressKey(Qt::Key_Escape, Qt::NoModifier, &w); });
    ui::ExecModal(help());
    EXPECT_FALSE(help().Selected);
    EXPECT_TRUE(help().SelYubin.isEmpty());
    EXPECT_TRUE(help().SelMachi.isEmpty());
}

TEST_F(LookupYubinTest, OnlyTheListColumnsFollowTheScreenScale)
{
    const QSize designed = help().size();
    ScreenScale = Currency::fromDouble(1.5);
    help().init();
    EXPECT_EQ(help().List->colWidth(0), 1500);
    EXPECT_EQ(help().List->colWidth(1), 900);
    EXPECT_EQ(help().List->colWidth(2), 2250);
    EXPECT_EQ(help().List->colWidth(3), 3000);
    EXPECT_EQ(help().size(), designed);
}
