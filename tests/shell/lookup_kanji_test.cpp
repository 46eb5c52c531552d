// The name and code search dialog: what each key lists, what a search finds,
// and what a choice, Esc and the close box hand back.

#include "lookup_fixture.h"
#include "shell/help_kanji_frm.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace kr;
using namespace kr::lookuptest;
using kr::test::ScriptedInteraction;

namespace {

class LookupKanjiTest : public LookupTest<HelpKanji_frm> {
protected:
    // Sets the key up, types the four boxes and searches; gives column col.
    static QStringList search(const QString &key, const QString &kana, const QString &name,
                              const QString &tel = QString(), const QString &fax = QString(), int col = 2,
                              const QString &extra = QString())
    {
        help().init(key, extra);
        help().KensakuKana->setText(kana);
        help().KensakuKanji->setText(name);
        help().KensakuTel->setText(tel);
        help().KensakuFax->setText(fax);
        help().Btn_Click();
        return column(col);
    }

    void seedMembers()
    {
        exec("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')");
        exec("INSERT INTO Kaiin (KaiinNo, KanriNo, SibuCode, Kana, Namae, oTel, oFax, Tel, DelFlag) VALUES"
             " (10, 'K-10', 1, 'ﾀﾅｶ ｲﾁﾛｳ', '田中　一郎', '011-111-1111', '011-111-2222', '099-999-9999', 0),"
             " (20, 'K-20', 2, 'ﾀﾅﾍﾞ ｼﾞﾛｳ', '田辺　次郎', '022-222-1111', '022-222-2222', '011-111-1111', NULL),"
             " (30, 'K-30', 1, 'ｻﾄｳ ﾊﾅｺ', '佐藤　花子', '033-333-1111', NULL, NULL, 0),"
             " (40, 'K-40', 2, 'ﾀﾅｶ ｻﾌﾞﾛｳ', '田中　三郎', '044-444-1111', NULL, NULL, 1),"   // deleted
             " (0, 'K-0', 1, 'ﾀﾅｶ', '田中　零', NULL, NULL, NULL, 0),"                       // no member number
             " (-5, 'K-5', 1, 'ﾀﾅｶ', '田中　負', NULL, NULL, NULL, 0)");
    }
};

} // namespace

TEST_F(LookupKanjiTest, ACodeKeyListsTheWholeTableWithOnlyTheNameBox)
{
    exec("INSERT INTO Sibu (Code, Namae) VALUES (3, '南'), (1, '中央'), (2, '北')");
    help().SelKaiinNo = QStringLiteral("77");
    help().init(QStringLiteral("Sibu"), QString());

    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpKanji_frm &>(w);
        EXPECT_EQ(h.iCaption(1)->text(), u("支部名称"));
        EXPECT_TRUE(h.KensakuKanji->isVisible());
        EXPECT_FALSE(h.KensakuKana->isVisible());
        EXPECT_FALSE(h.KensakuTel->isVisible());
        EXPECT_FALSE(h.KensakuFax->isVisible());
        EXPECT_FALSE(h.iCaption(0)->isVisible());
        // Row cursor on row 0, with the focus.
        EXPECT_TRUE(h.tBox->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), h.tBox);
        EXPECT_EQ(h.tBox->text(), QStringLiteral("1"));
        // It marks the row and writes nothing back: it takes no typing.
        test::typeText(QStringLiteral("9"), h.tBox);
        EXPECT_EQ(h.tBox->text(), QStringLiteral("1"));
        // The name box narrows a code list; emptied, the whole table comes back.
        h.KensakuKanji->setText(u("北"));
        h.Btn->click();
        EXPECT_EQ(listColumn(*h.List, 0), QStringList{"2"});
        h.KensakuKanji->clear();
        h.Btn->click();
        EXPECT_EQ(h.List->rows(), 3);
        test::pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);
        test::pressKey(Qt::Key_Return, Qt::NoModifier, h.tBox);
    });
    ui::ExecModal(help());

    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(1), (QStringList{u("中央"), u("北"), u("南")}));
    EXPECT_TRUE(help().Selected);
    EXPECT_EQ(help().SelCode, QStringLiteral("2"));
    EXPECT_EQ(help().SelKaiinNo, QStringLiteral("77"));   // a code key leaves it
}

TEST_F(LookupKanjiTest, EveryCodeKeyListsItsOwnTable)
{
    struct Case { const char *key; const char *table; const char *caption; };
    const Case cases[] = {
        {"HaigyouRiyu", "HaigyouRiyu", "廃業理由"}, {"Iin", "Iin", "委員会"}, {"Kaigi", "Kaigi", "会議"},
        {"Bu", "Bu", "部"}, {"Kubun", "Kubun", "区分"}, {"Katagaki", "Katagaki", "肩書"},
        {"Bunrui", "Bunrui", "分類"}, {"Sibu", "Sibu", "支部名称"}, {"Bukai", "Bukai", "専門部会名称"},
        {"Sikaku", "Sikaku", "資格名称"}, {"etcSikaku", "EtcSikaku", "その他資格名称"},
        {"HyosyouJoken", "HyosyouJoken", "表彰名称"}, {"Yakuin", "Yakuin", "役員名称"},
    };
    for (const auto &c : cases) {
        const QString t = QString::fromLatin1(c.table);
        exec(QStringLiteral("INSERT INTO %1 (Code, Namae) VALUES (7, '%1の七'), (5, NULL)").arg(t));
    }
    exec("UPDATE Yakuin SET Priority = 3 WHERE Code = 7");
    for (const auto &c : cases) {
        const QString t = QString::fromLatin1(c.table);
        help().init(QString::fromLatin1(c.key), QString());
        EXPECT_EQ(help().iCaption(1)->text(), u(c.caption)) << c.key;
        EXPECT_EQ(column(0), (QStringList{"5", "7"})) << c.key;
        EXPECT_EQ(column(1), (QStringList{QString(), t + u("の七")})) << c.key;
    }
    // Yakuin shows its priority as a third column.
    help().init(QStringLiteral("Yakuin"), QString());
    EXPECT_EQ(help().List->cols(), 3);
    EXPECT_EQ(column(2), (QStringList{QString(), "3"}));
    // Keys are compared exactly.
    help().init(QStringLiteral("sibu"), QString());
    EXPECT_EQ(help().List->rows(), 0);
}

TEST_F(LookupKanjiTest, MembersAreFoundByReadingNameAndOfficeNumbers)
{
    seedMembers();
    struct Case { const char *kana, *name, *tel, *fax; QStringList nos; };
    const Case cases[] = {
        {"", "", "", "", {"10", "20", "30"}},                 // every live member, no number 0 or less
        {"ﾀﾅ", "", "", "", {"10", "20"}},                     // reading anywhere in Kana
        {"ｲﾁﾛｳ", "", "", "", {"10"}},
        {"", "次郎", "", "", {"20"}},                         // name
        {"ﾀﾅ", "", "111-1111", "", {"10"}},                   // both must hold; the office telephone
        {"", "", "099", "", {}},                              // the home telephone is not searched
        {"", "", "", "2222", {"10", "20"}},                   // office fax
        {"", "", "１１１－１１１１", "", {"10"}},                // numbers typed full-width
        {"", "", "", "２２２２", {"10", "20"}},
        {"  ﾀﾅｶ　", "", "", "", {"10"}},                      // typed text is trimmed
        {"ﾀﾞ", "", "", "", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(search(QStringLiteral("Kaiin"), u(c.kana), u(c.name), u(c.tel), u(c.fax)), c.nos)
            << c.kana << " / " << c.name << " / " << c.tel << " / " << c.fax;

    // The list's columns: branch name, KanriNo, number, reading, name, office telephone and fax.
    search(QStringLiteral("Kaiin"), u("ｲﾁﾛｳ"), QString());
    const QStringList row0 = {u("中央"), "K-10", "10", u("ﾀﾅｶ ｲﾁﾛｳ"), u("田中　一郎"), "011-111-1111", "011-111-2222"};
    for (int c = 0; c < row0.size(); ++c)
        EXPECT_EQ(help().List->textMatrix(0, c), row0[c]) << c;
    EXPECT_EQ(help().iCaption(1)->text(), u("会員名"));
}

TEST_F(LookupKanjiTest, DeletedMembersOnlyUnderTheirOwnKey)
{
    seedMembers();
    EXPECT_EQ(search(QStringLiteral("delKaiin"), QString(), QString()), QStringList{"40"});
    EXPECT_EQ(search(QStringLiteral("delKaiin"), u("ｻﾌﾞﾛｳ"), QString()), QStringList{"40"});
    EXPECT_EQ(search(QStringLiteral("Kaiin"), u("ｻﾌﾞﾛｳ"), QString()), QStringList{});
    EXPECT_EQ(help().iCaption(1)->text(), u("会員名"));
    help().init(QStringLiteral("delKaiin"), QString());
    EXPECT_EQ(help().iCaption(1)->text(), u("削除会員名"));
}

TEST_F(LookupKanjiTest, TypedPatternCharactersAndApostrophesAreSearchedForAsThemselves)
{
    exec("INSERT INTO Kaiin (KaiinNo, Kana, Namae, DelFlag) VALUES"
         " (1, 'ｴｰ', '50%商会', 0), (2, 'ﾋﾞｰ', 'A_B事務所', 0), (3, 'ｼｰ', 'O''Neil', 0),"
         " (4, 'ﾃﾞｨｰ', '星*印', 0), (5, 'ｲｰ', 'AxB事務所', 0), (6, 'ｴﾌ', '[A]#?', 0)");
    struct Case { const char *name; QStringList nos; };
    const Case cases[] = {
        {"%", {"1"}}, {"_", {"2"}}, {"A_B", {"2"}}, {"'", {"3"}}, {"O'N", {"3"}},
        {"*", {"4"}}, {"[A]", {"6"}}, {"#", {"6"}}, {"?", {"6"}}, {"\\", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(search(QStringLiteral("Kaiin"), QString(), u(c.name)), c.nos) << c.name;
}

// The code tables are narrowed by the name box as the person lists are: the
// typed text anywhere in the name, pattern characters and apostrophes as
// themselves.
TEST_F(LookupKanjiTest, NameBoxNarrowsCodeTablesWithTheTextAsItself)
{
    exec("INSERT INTO Bunrui (Code, Namae) VALUES (1, '50%割引'), (2, 'A_B分類'), (3, 'O''Neil'),"
         " (4, 'AxB分類'), (5, '一般'), (6, '一般会員')");
    exec("INSERT INTO Yakuin (Code, Namae, Priority) VALUES (1, '会長', 1), (2, '副会長', 2), (3, '理事', 3)");
    struct Case { const char *key, *name; QStringList codes; };
    const Case cases[] = {
        {"Bunrui", "%", {"1"}}, {"Bunrui", "_", {"2"}}, {"Bunrui", "A_B", {"2"}}, {"Bunrui", "'", {"3"}},
        {"Bunrui", "O'N", {"3"}}, {"Bunrui", "一般", {"5", "6"}}, {"Bunrui", "会員", {"6"}},
        {"Bunrui", "*", {}}, {"Bunrui", "\\", {}}, {"Bunrui", " ", {"1", "2", "3", "4", "5", "6"}},
        {"Yakuin", "会長", {"1", "2"}}, {"Yakuin", "理", {"3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.name);
        EXPECT_EQ(search(QString::fromUtf8(c.key), QString(), u(c.name), QString(), QString(), 0), c.codes);
    }
}

// The dialog opens over the window that searched, not in a corner of the desktop.
TEST_F(LookupKanjiTest, OpensCentredOverTheSearchingWindow)
{
    exec("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央')");
    QWidget opener;
    opener.setGeometry(145, 40, 500, 500);   // its middle is not the screen's
    test::showActive(opener);
    ASSERT_EQ(QApplication::activeWindow(), &opener);
    help().init(QStringLiteral("Sibu"), QString());
    QPoint middle;
    ScriptedInteraction script;
    script.then([&](QWidget &w) {
        middle = w.geometry().center();
        w.close();
    });
    ui::ExecModal(help());
    EXPECT_LE((middle - opener.geometry().center()).manhattanLength(), 2)
        << middle.x() << "," << middle.y();
}

TEST_F(LookupKanjiTest, AChoiceReturnsTheManagementAndMemberNumbersByClickOrEnter)
{
    seedMembers();
    for (const char *key : {"Kaiin", "delKaiin"}) {
        const QString k = QString::fromLatin1(key);
        help().init(k, QString());
        help().KensakuKana->setText(u("ﾀﾅ"));
        help().Btn_Click();
        const int row = help().List->rows() - 1;   // the last row found

        ScriptedInteraction script;
        script.then([row](QWidget &w) { clickCell(static_cast<HelpKanji_frm &>(w).List, row, 4); });
        ui::ExecModal(help());
        ASSERT_TRUE(help().Selected) << key;
        const QString byClickCode = help().SelCode, byClickNo = help().SelKaiinNo;

        help().init(k, QString());
        EXPECT_FALSE(help().Selected);
        EXPECT_EQ(help().SelCode, byClickCode);   // init keeps the texts
        help().KensakuKana->setText(u("ﾀﾅ"));
        help().Btn_Click();
        script.then([row](QWidget &w) {
            auto &h = static_cast<HelpKanji_frm &>(w);
            for (int i = 0; i < row; ++i)
                test::pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);
            test::pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);   // on the last row: stays
            test::pressKey(Qt::Key_Return, Qt::NoModifier, h.tBox);
        });
        ui::ExecModal(help());
        EXPECT_TRUE(help().Selected);
        EXPECT_EQ(help().SelCode, byClickCode) << key;
        EXPECT_EQ(help().SelKaiinNo, byClickNo) << key;
        if (k == QLatin1String("Kaiin")) {
            EXPECT_EQ(byClickCode, QStringLiteral("K-20"));
            EXPECT_EQ(byClickNo, QStringLiteral("20"));
        } else {
            EXPECT_EQ(byClickCode, QStringLiteral("K-40"));
            EXPECT_EQ(byClickNo, QStringLiteral("40"));
        }
    }
}

// The row cursor lies over a cell of the row it marks: a click on it, as the
// pointer delivers it (to the cursor on top of the list), chooses that row
// and closes the dialog, as a click on the row's other cells does.
TEST_F(LookupKanjiTest, AClickOnTheRowCursorChoosesItsRow)
{
    seedMembers();
    for (const int downs : {0, 1}) {
        SCOPED_TRACE(downs);
        search(QStringLiteral("Kaiin"), u("ﾀﾅ"), QString());
        ASSERT_EQ(column(2), (QStringList{"10", "20"}));
        bool closed = false;
        ScriptedInteraction script;
        script.then([downs, &closed](QWidget &w) {
            auto &h = static_cast<HelpKanji_frm &>(w);
            for (int i = 0; i < downs; ++i)
                test::pressKey(Qt::Key_Down, Qt::NoModifier, h.tBox);
            ASSERT_TRUE(h.tBox->isVisible());
            const QPoint at = h.tBox->mapTo(&h, h.tBox->rect().center());
            QWidget *under = h.childAt(at);
            ASSERT_EQ(under, h.tBox);
            QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(&h, at));
            closed = !h.isVisible();
            if (!closed)
                h.hide();
        });
        ui::ExecModal(help());
        EXPECT_TRUE(closed);
        EXPECT_TRUE(help().Selected);
        EXPECT_EQ(help().SelKaiinNo, downs == 0 ? QStringLiteral("10") : QStringLiteral("20"));
    }
}

TEST_F(LookupKanjiTest, EscAndTheCloseBoxEmptyTheResults)
{
    seedMembers();
    search(QStringLiteral("Kaiin"), QString(), QString());
    ScriptedInteraction script;
    script.then([](QWidget &w) { clickCell(static_cast<HelpKanji_frm &>(w).List, 0, 3); });
    ui::ExecModal(help());
    ASSERT_TRUE(help().Selected);
    ASSERT_EQ(help().SelKaiinNo, QStringLiteral("10"));

    // A later use ended with Esc, from a search box.
    help().init(QStringLiteral("Kaiin"), QString());
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpKanji_frm &>(w);
        EXPECT_EQ(h.focusWidget(), h.KensakuKana);   // nothing listed: the first box
        test::pressKey(Qt::Key_Escape, Qt::NoModifier, h.KensakuKana);
    });
    ui::ExecModal(help());
    EXPECT_FALSE(help().Selected);
    EXPECT_TRUE(help().SelCode.isEmpty());
    EXPECT_TRUE(help().SelKaiinNo.isEmpty());

    // The close box: empty results and the design again.
    search(QStringLiteral("Kaiin"), QString(), QString());
    script.then([](QWidget &w) { clickCell(static_cast<HelpKanji_frm &>(w).List, 1, 3); });
    ui::ExecModal(help());
    ASSERT_EQ(help().SelKaiinNo, QStringLiteral("20"));
    help().init(QStringLiteral("Sibu"), QString());
    HelpKanji_frm *before = &help();
    script.then([](QWidget &w) { w.close(); });
    ui::ExecModal(help());
    EXPECT_EQ(&help(), before);   // still there for the caller
    EXPECT_FALSE(help().Selected);
    EXPECT_TRUE(help().SelCode.isEmpty());
    EXPECT_TRUE(help().SelKaiinNo.isEmpty());
    EXPECT_EQ(help().List->rows(), 0);
    EXPECT_TRUE(help().KensakuKana->isVisibleTo(&help()));
}

TEST_F(LookupKanjiTest, RowCursorMovesWithUpAndDownAndGoesBackToTheReadingBox)
{
    seedMembers();
    help().init(QStringLiteral("Kaiin"), QString());
    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpKanji_frm &>(w);
        // Enter walks the search boxes to the button, which then searches.
        h.KensakuKana->setFocus();
        test::typeText(u("ﾀﾅ"));
        for (int i = 0; i < 4; ++i)
            test::pressKey(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), h.Btn);
        EXPECT_EQ(h.List->rows(), 0);   // not yet searched
        test::pressKey(Qt::Key_Return);
        ASSERT_EQ(h.List->rows(), 2);
        EXPECT_EQ(QApplication::focusWidget(), h.tBox);
        EXPECT_EQ(h.List->row(), 0);
        test::typeText(QStringLiteral("xyz"));   // edits only the box
        EXPECT_EQ(h.List->textMatrix(0, 0), u("中央"));
        test::pressKey(Qt::Key_Down);
        EXPECT_EQ(h.List->row(), 1);
        EXPECT_EQ(h.tBox->text(), u("北"));
        test::pressKey(Qt::Key_Up);
        EXPECT_EQ(h.List->row(), 0);
        test::pressKey(Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), h.KensakuKana);
        EXPECT_FALSE(h.tBox->isVisible());   // hidden once it lost the focus
        test::pressKey(Qt::Key_Escape);
    });
    ui::ExecModal(help());
    EXPECT_FALSE(help().Selected);
}

TEST_F(LookupKanjiTest, RosterKeyListsLiveRosterRowsOnly)
{
    seedMembers();
    exec("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, DelFlag) VALUES (10, 1, 0), (10, 2, NULL), (20, 1, 1), (30, 1, 0)");
    EXPECT_EQ(search(QStringLiteral("Azukari"), QString(), QString()), (QStringList{"10", "10", "30"}));
    EXPECT_EQ(search(QStringLiteral("Azukari"), QString(), QString(), u("033")), (QStringList{"30"}));
}

TEST_F(LookupKanjiTest, MinutesNewestFirstWithTheirTime)
{
    exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, Jikan, Fun) VALUES"
         " (1, '総会', '2023-05-01', '2023-05-01', 9, 5),"
         " (2, '理事会', '2024-02-10', '2024-02-10', 13, NULL),"
         " (3, '下書き', '2024-03-01', NULL, 10, 0)");   // no Hizuke: not listed
    exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, DelFlag) VALUES (4, '削除', '2024-04-01', '2024-04-01', 1)");
    exec("UPDATE Gijiroku SET DelFlag = 0 WHERE Code = 1");   // 0 and Null alike are live
    help().init(QStringLiteral("Gijiroku"), QString());
    EXPECT_EQ(help().iCaption(1)->text(), u("議題"));
    EXPECT_EQ(column(0), (QStringList{"2", "1"}));
    EXPECT_EQ(column(1), (QStringList{u("理事会"), u("総会")}));
    EXPECT_EQ(column(2), (QStringList{"2024/02/10", "2023/05/01"}));
    EXPECT_EQ(column(3), (QStringList{"13:00", "09:05"}));
    clickCell(help().List, 1, 0);
    EXPECT_EQ(help().SelCode, QStringLiteral("1"));
}

TEST_F(LookupKanjiTest, ExpensesNonMembersAndAssistants)
{
    seedMembers();
    exec("INSERT INTO Keihi (Code, KaiinNo, Eda) VALUES (5, 20, 1), (3, 10, 1), (4, 40, 1)");   // 40 is deleted
    EXPECT_EQ(search(QStringLiteral("Keihi"), QString(), QString(), QString(), QString(), 0), (QStringList{"3", "5"}));
    EXPECT_EQ(search(QStringLiteral("Keihi"), u("ｼﾞﾛｳ"), QString(), QString(), QString(), 0), (QStringList{"5"}));
    help().SelKaiinNo.clear();
    clickCell(help().List, 0, 0);
    EXPECT_EQ(help().SelCode, QStringLiteral("5"));
    EXPECT_EQ(help().SelKaiinNo, QStringLiteral("20"));

    exec("INSERT INTO KaiinGai (Code, Kana, Namae, Tel, Fax, DelFlag) VALUES"
         " (1, 'ﾔﾏﾀﾞ', '山田商店', '055-1', '055-2', 0), (2, 'ﾔﾏｶﾜ', '山川', '066-1', NULL, 1),"
         " (3, 'ｶﾜｲ', '河合', '077-1', NULL, NULL)");
    EXPECT_EQ(search(QStringLiteral("KaiinGai"), u("ﾔﾏ"), QString(), QString(), QString(), 0), QStringList{"1"});
    EXPECT_EQ(search(QStringLiteral("KaiinGai"), QString(), QString(), u("077"), QString(), 0), QStringList{"3"});
    help().SelKaiinNo = QStringLiteral("keep");
    clickCell(help().List, 0, 0);
    EXPECT_EQ(help().SelCode, QStringLiteral("3"));
    EXPECT_EQ(help().SelKaiinNo, QStringLiteral("keep"));

    exec("INSERT INTO Hojo (Code, KaiinNo, Kana, Namae, Tel, DelFlag) VALUES"
         " (101, 10, 'ｽｽﾞｷ', '鈴木', '088-1', 0), (102, 10, 'ｽｽﾞｷ', '鈴木　二', NULL, 1),"
         " (103, 10, 'ｵｵﾉ', '大野', NULL, NULL), (104, 10, 'ﾀｶﾀﾞ', '高田', NULL, 0),"
         " (105, 20, 'ｽｽﾞｷ', '他会員の', NULL, 0)");
    exec("INSERT INTO HojoHaisiData (Code, Eda, HaisiBi) VALUES (104, 1, '2020-01-01')");
    help().init(QStringLiteral("Hojo"), QStringLiteral("10"));   // listed at once
    EXPECT_EQ(column(0), (QStringList{"101", "103"}));
    EXPECT_EQ(column(2), (QStringList{"10", "10"}));
    EXPECT_EQ(help().iCaption(1)->text(), u("補助者"));
    EXPECT_EQ(search(QStringLiteral("Hojo"), u("ｽｽﾞ"), QString(), QString(), QString(), 0, QStringLiteral("10")),
              QStringList{"101"});
    clickCell(help().List, 0, 0);
    EXPECT_EQ(help().SelCode, QStringLiteral("101"));
    EXPECT_EQ(help().SelKaiinNo, QStringLiteral("10"));
    // No member number: nothing to list.
    help().init(QStringLiteral("Hojo"), QString());
    EXPECT_EQ(help().List->rows(), 0);
    EXPECT_EQ(search(QStringLiteral("Hojo"), u("ｽｽﾞ"), QString(), QString(), QString(), 0, QStringLiteral("1 OR 1=1")),
              QStringList{});
}

// The list's columns follow the screen scale, the dialog itself does not;
// it widens only as far as the columns need to be seen whole, and a list
// that fits gives it its designed size back.
TEST_F(LookupKanjiTest, TheListColumnsFollowTheScreenScaleAndTheDialogWidensToShowThem)
{
    seedMembers();
    const QSize designed = help().size();
    ScreenScale = Currency::fromDouble(1.5);
    search(QStringLiteral("Kaiin"), QString(), QString());
    EXPECT_EQ(help().List->colWidth(0), 1500);
    EXPECT_EQ(help().List->colWidth(3), 3000);
    EXPECT_EQ(help().height(), designed.height());
    EXPECT_GT(help().width(), designed.width());
    EXPECT_LE(help().List->widthShowingAllColumns(), help().List->width());
    EXPECT_EQ(help().List->headings().size(), help().List->cols());
    ScreenScale = Currency::fromDouble(0.75);
    help().init(QStringLiteral("Sibu"), QString());
    EXPECT_EQ(help().List->colWidth(0), 600);
    EXPECT_EQ(help().List->colWidth(1), 2625);
    EXPECT_EQ(help().size(), designed);
}

// Readings are stored half-width; every search by reading finds them by full-width katakana, hiragana
// and half-width alike, voiced marks included (ﾀﾞ is not ﾀ).
TEST_F(LookupKanjiTest, EverySearchByReadingFindsTheStoredReadingWhateverKanaWasTyped)
{
    exec("INSERT INTO Kaiin (KaiinNo, Kana, Namae, DelFlag) VALUES"
         " (10, 'ﾔﾏﾀﾞ ﾀﾛｳ', '山田　太郎', 0), (11, 'ﾔﾏﾀ ｲﾁﾛｳ', '山太　一郎', 0),"
         " (12, 'ｻﾄｳ ﾔﾏﾀﾞ', '佐藤　山田', NULL), (40, 'ﾔﾏﾀﾞ ｼﾞﾛｳ', '山田　次郎', 1)");
    exec("INSERT INTO KaiinKaihi (KaiinNo, DelFlag) VALUES (10, 0), (11, 0), (12, 0)");
    exec("INSERT INTO Keihi (Code, KaiinNo, Eda) VALUES (3, 10, 1), (4, 11, 1)");
    exec("INSERT INTO KaiinGai (Code, Kana, Namae, DelFlag) VALUES (1, 'ﾔﾏﾀﾞ ﾊﾅｺ', '山田　花子', 0),"
         " (2, 'ﾔﾏﾀ', '山太', 0)");
    exec("INSERT INTO Hojo (Code, KaiinNo, Kana, Namae, DelFlag) VALUES (101, 10, 'ﾔﾏﾀﾞ ｻﾌﾞﾛｳ', '山田　三郎', 0),"
         " (102, 10, 'ﾔﾏﾀ ｼﾛｳ', '山太　四郎', 0)");

    struct Search {
        const char *key;
        const char *extra;
        int column;       // of the list, that names the row
        QStringList found;
    };
    const Search searches[] = {
        {"Kaiin", "", 2, {"10", "12"}},   {"delKaiin", "", 2, {"40"}},  {"Azukari", "", 2, {"10", "12"}},
        {"Keihi", "", 0, {"3"}},          {"KaiinGai", "", 0, {"1"}},   {"Hojo", "10", 0, {"101"}},
    };
    const char *const spellings[] = {"ヤマダ", "やまだ", "ﾔﾏﾀﾞ", "　やまだ "};
    for (const Search &s : searches) {
        for (const char *typed : spellings) {
            SCOPED_TRACE(std::string(s.key) + " " + typed);
            help().init(QString::fromLatin1(s.key), QString::fromLatin1(s.extra));
            help().KensakuKana->setFocus();
            test::typeText(u(typed), help().KensakuKana);
            help().Btn_Click();
            EXPECT_EQ(column(s.column), s.found);
        }
    }
}

// A paste too long for 会員名 is refused naming it, and the box keeps the
// focus, also when the dialog is made active again after the notice (as the
// window system does a moment later): the next typing goes into it, not into
// ﾌﾘｶﾞﾅ.
TEST_F(LookupKanjiTest, ARefusedPasteKeepsTheFocusOnTheBoxItRefused)
{
    help().init(QStringLiteral("Kaiin"), QString());
    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &h = static_cast<HelpKanji_frm &>(w);
        h.KensakuKanji->setFocus(Qt::MouseFocusReason);
        QGuiApplication::clipboard()->setText(QString(23, QChar(u'山')));   // 46 bytes in a box of 44
        test::pressKey(Qt::Key_V, Qt::ControlModifier, QApplication::focusWidget());
        QApplication::processEvents();   // the notice, answered
        EXPECT_EQ(h.focusWidget(), h.KensakuKanji);
        test::showActive(h);
        QEvent activated(QEvent::ActivationChange);
        QApplication::sendEvent(&h, &activated);
        EXPECT_EQ(QApplication::focusWidget(), h.KensakuKanji);
        test::typeText(u("田中"), QApplication::focusWidget());
        EXPECT_EQ(h.KensakuKanji->text(), u("田中"));
        EXPECT_EQ(h.KensakuKana->text(), QString());
        test::pressKey(Qt::Key_Escape, Qt::NoModifier, QApplication::focusWidget());
    }).then(test::answer::ok());
    ui::ExecModal(help());
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(test::ItemAt(script.texts(), 1), u("会員名は全角22文字（半角44文字）までにして下さい。"));
    EXPECT_EQ(script.pending(), 0);
}
