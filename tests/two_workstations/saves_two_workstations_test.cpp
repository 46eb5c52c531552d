// Every save that writes back what a screen showed — a list's rows, a row's
// fields, a tick of a listed row — against a second workstation that writes
// the same rows between the showing and the save. One loop runs the same
// cases over every screen, each screen brought in by its adapter (open it,
// type the user's change, save):
//   another item changed elsewhere        -> both kept
//   the same item changed in both         -> refused with the notice, nothing written
//   the item deleted elsewhere            -> refused, nothing written
//   a row added elsewhere                 -> kept beside the save
//   nothing changed on the screen         -> nothing written, even over a change made elsewhere
//   the item shown empty, filled elsewhere -> refused like a change
// "Nothing written" compares every table of the database before and after
// the save. The other workstation is a second connection on the same file.

#include "support/changed_elsewhere.h"
#include "support/layout_check.h"
#include "support/qstring.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "commendations/hyosyo_frm.h"
#include "commendations/hyosyoujoken_frm.h"
#include "dues/deposits/azukari_form.h"
#include "dues/deposits/henkin_frm.h"
#include "dues/payments/new_syoki_frm.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"
#include "dues/register/kaihi_frm.h"
#include "requests/seikyu_list_frm.h"
#include "shell/help_kanji_frm.h"
#include "shell/nendkosin_frm.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

QString RowChanged(const char *caption, int row)
{
    return QStringLiteral("「%1」の%2行目は他の端末で変更されています。表示し直してから入力してください。")
        .arg(QString::fromUtf8(caption))
        .arg(row);
}

QString RowDeleted(const char *caption, int row)
{
    return QStringLiteral("「%1」の%2行目は他の端末で削除されています。表示し直してから入力してください。")
        .arg(QString::fromUtf8(caption))
        .arg(row);
}

void ClickCell(FlexGrid &g, int row, int col)
{
    QTableView *t = g.table();
    t->scrollTo(t->model()->index(row, col));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(row, col)).center());
}

template <class F>
std::unique_ptr<Form> Opened(std::unique_ptr<F> f = std::make_unique<F>())
{
    ScaleForm(*f);
    showActive(*f);
    f->init();
    return f;
}

template <class F>
std::function<void(Form &)> On(std::function<void(F &)> act)
{
    return [act](Form &f) { act(static_cast<F &>(f)); };
}

// What another workstation writes, and what the save then gives.
struct Elsewhere {
    const char *sql = nullptr;
    QString stored{};   // the probe afterwards when the save went through
    QString notice{};   // the notice when it is refused (nothing written then)
};

// One screen that writes back what it showed.
struct Adapter {
    const char *name = nullptr;
    std::string seed{};                                // its rows, run before every case
    std::function<std::unique_ptr<Form>()> open{};     // shows them
    std::function<void(Form &)> type{};                // the user's change of one item
    std::function<void(Form &)> save{};
    std::function<void(Form &)> untouched{};           // a save with nothing changed (none: the save alone)
    QStringList savedNotices{};                        // what a save that stores says
    QStringList untouchedNotices{};                    // what the save with nothing changed says
    const char *probe = nullptr;                       // SQL: the stored items as one text
    Elsewhere other{}, same{}, gone{}, added{};
    // Run before showing so that the item is shown empty (Null or blank),
    // and what then fills it elsewhere. Without emptied the item is shown
    // empty in the seed already and `same` fills it.
    const char *emptied = nullptr;
    Elsewhere filled{};
};

class SavesTwoWorkstations : public ::testing::Test {
protected:
    // Every refusal this table shows is laid out and checked at scales 1 and 1.5.
    NoticesReadWhole notices;
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};

    void SetUp() override
    {
        exec("DELETE FROM com;"
             "INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2006-04-01', '2007-03-31');"
             "INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部'), (5, '豊田支部');"
             "INSERT INTO Yakuin (Code, Namae, Priority) VALUES (1, '会長', 1), (2, '理事', 2), (3, '監事', 3);");
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
        KaiinKaihiMeisai_frm::unload();
    }
    void exec(const char *script) { tdb.db().execScript(QString::fromUtf8(script)); }
    QString probe(const char *sql) { return tdb.db().scalar(QString::fromUtf8(sql)).toString(); }
    // Every row of every table, as stored.
    QString everything()
    {
        QStringList tables;
        {
            Statement st(tdb.db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                                  " AND name NOT LIKE 'sqlite_%' ORDER BY name"));
            while (st.next())
                tables << st.value(0).toString();
        }
        QString out;
        for (const QString &t : tables) {
            Statement st(tdb.db(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
            out += t + QLatin1Char(':');
            while (st.next()) {
                for (int i = 0; i < st.columnCount(); ++i)
                    out += (st.value(i).isNull() ? QStringLiteral("∅") : st.value(i).toString()) + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }

    enum class Case { Other, Same, Gone, Added, Untouched, Filled };

    // Seeds, shows, lets the other workstation write, types (unless
    // untouched) and saves; then checks the notices and what is stored.
    void run(const Adapter &a, Case c)
    {
        const char *names[] = {"another item elsewhere", "the same item in both", "deleted elsewhere",
                               "a row added elsewhere", "nothing changed here", "shown empty, filled elsewhere"};
        SCOPED_TRACE(std::string(a.name) + ": " + names[int(c)]);
        exec(a.seed.c_str());
        if (c == Case::Filled && a.emptied)
            exec(a.emptied);
        const Elsewhere &e = c == Case::Other   ? a.other
                             : c == Case::Gone  ? a.gone
                             : c == Case::Added ? a.added
                             : c == Case::Filled && a.emptied ? a.filled
                                                              : a.same;
        std::unique_ptr<Form> f = a.open();
        tdb.openAnother()->execScript(QString::fromUtf8(e.sql));
        const QString before = everything();
        const QStringList expected = c == Case::Untouched ? a.untouchedNotices
                                     : e.notice.isEmpty() ? a.savedNotices
                                                          : QStringList{e.notice};
        ScriptedInteraction script;
        for (qsizetype i = 0; i < expected.size(); ++i)
            script.then(answer::ok());
        if (c == Case::Untouched) {
            (a.untouched ? a.untouched : a.save)(*f);
        } else {
            a.type(*f);
            a.save(*f);
        }
        EXPECT_EQ(alerts(script), expected);
        if (c == Case::Untouched || !e.notice.isEmpty())
            EXPECT_EQ(everything(), before);
        else
            EXPECT_EQ(probe(a.probe), e.stored);
    }

    void runAll(const QList<Adapter> &adapters)
    {
        for (const Adapter &a : adapters)
            for (Case c : {Case::Other, Case::Same, Case::Gone, Case::Added, Case::Untouched, Case::Filled})
                run(a, c);
    }
};

// ---------------------------------------------------------------- the screens

// The booklet list: a booklet ticked off row by row.
Adapter BookletTicks()
{
    return {
        .name = "booklet ticks",
        .seed = "DELETE FROM Kaiin; DELETE FROM SeikyuNo;"
                "INSERT INTO Kaiin (KaiinNo, Namae, SibuCode, DelFlag) VALUES (10, '山田', 1, 0);"
                "INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, SeikyuNo, EdSeikyuNo, Hizuke, Flag, CHizuke) VALUES"
                " (1, 0, 10, 5, 'A-1', 'A-50', '2024-04-01', NULL, NULL),"
                " (2, 0, 10, 6, 'B-1', 'B-50', '2024-04-02', 1, '2024-05-01'),"
                " (3, 0, 10, 7, 'C-1', 'C-50', '2024-04-03', 0, NULL);",
        .open =
            [] {
                auto f = Opened<SeikyuList_frm>();
                auto &s = static_cast<SeikyuList_frm &>(*f);
                s.allchk->setChecked(true);
                s.ebox(3)->setText(QStringLiteral("2024"));
                s.ebox(4)->setText(QStringLiteral("6"));
                s.ebox(5)->setText(QStringLiteral("10"));
                press(s.ebox(0), Qt::Key_F10);
                return f;
            },
        // A click on the tick column of booklet 1 opens the date box.
        .type = On<SeikyuList_frm>([](SeikyuList_frm &f) { ClickCell(*f.List, 1, SeikyuList_frm::ColTick); }),
        // Enter there stores the proposed date.
        .save = On<SeikyuList_frm>([](SeikyuList_frm &f) { press(f.tBox, Qt::Key_Return); }),
        .untouched = On<SeikyuList_frm>([](SeikyuList_frm &f) { ClickCell(*f.List, 1, SeikyuList_frm::ColName); }),
        .probe = "SELECT group_concat(t, ' ') FROM (SELECT Code || ':' || COALESCE(Flag, '-') || ':'"
                 " || COALESCE(substr(CHizuke, 1, 10), '-') AS t FROM SeikyuNo ORDER BY Code)",
        .other = {"UPDATE SeikyuNo SET Flag = 1, CHizuke = '2024-06-01' WHERE Code = 3",
                  "1:1:2024-06-10 2:1:2024-05-01 3:1:2024-06-01"},
        .same = {"UPDATE SeikyuNo SET Flag = 1, CHizuke = '2024-06-01' WHERE Code = 1", {},
                 RowChanged("職務請求一覧表", 1)},
        .gone = {"DELETE FROM SeikyuNo WHERE Code = 1", {}, RowDeleted("職務請求一覧表", 1)},
        .added = {"INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, Hizuke) VALUES (4, 0, 10, 8, '2024-04-04')",
                  "1:1:2024-06-10 2:1:2024-05-01 3:0:- 4:-:-"},
        // Shown unticked with no date; the date alone filled elsewhere.
        .emptied = "UPDATE SeikyuNo SET Flag = 0 WHERE Code = 1",
        .filled = {"UPDATE SeikyuNo SET CHizuke = '2024-06-01' WHERE Code = 1", {}, RowChanged("職務請求一覧表", 1)},
    };
}

// The commendation screen: awards recorded for the ticked rows of a list.
Adapter AwardRecording()
{
    return {
        .name = "commendation awards",
        .seed = "DELETE FROM Kaiin; DELETE FROM HyosyouData;"
                "INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, NyukaiBi, DelFlag, Kojin) VALUES"
                " (1, 1, '会員1', '1980-04-01', 0, 1), (2, 1, '会員2', '1980-04-01', 0, 1),"
                " (3, 1, '会員3', '1980-04-01', 0, 1);",
        .open =
            [] {
                auto f = Opened<Hyosyo_frm>();
                auto &h = static_cast<Hyosyo_frm &>(*f);
                h.ebox(0)->setText(QStringLiteral("2006"));
                h.ebox(1)->setText(QStringLiteral("4"));
                h.ebox(2)->setText(QStringLiteral("1"));
                h.chkGyomu->click();
                press(h.ebox(0), Qt::Key_F10);
                return f;
            },
        // Members 2 and 3 unticked: member 1 is to be awarded.
        .type = On<Hyosyo_frm>([](Hyosyo_frm &f) {
            ClickCell(*f.List, 2, 0);
            ClickCell(*f.List, 3, 0);
        }),
        .save = On<Hyosyo_frm>([](Hyosyo_frm &f) { press(f.ebox(0), Qt::Key_F3); }),
        .untouched = On<Hyosyo_frm>([](Hyosyo_frm &f) {
            for (int r = 1; r <= 3; ++r)
                ClickCell(*f.List, r, 0);
            press(f.ebox(0), Qt::Key_F3);
        }),
        .savedNotices = {QStringLiteral("表彰書込み終了")},
        .untouchedNotices = {QStringLiteral("○の付いた行がないため、保存するものがありません。")},
        .probe = "SELECT group_concat(t, ' ') FROM (SELECT KaiinNo || ':' || Namae AS t FROM HyosyouData"
                 " ORDER BY KaiinNo, Code)",
        .other = {"INSERT INTO HyosyouData (Code, Kubun, HyosyouCode, Namae, KaiinNo, Hizuke)"
                  " VALUES (100, 1, 0, '業務', 2, '2006-03-01')",
                  "1:業務 2:業務"},
        // Member 1 held no award when shown: one recorded elsewhere fills that.
        .same = {"INSERT INTO HyosyouData (Code, Kubun, HyosyouCode, Namae, KaiinNo, Hizuke)"
                 " VALUES (100, 1, 0, '業務', 1, '2006-03-01')",
                 {}, RowChanged("表彰", 1)},
        .gone = {"UPDATE Kaiin SET DelFlag = 1 WHERE KaiinNo = 1", {}, RowDeleted("表彰", 1)},
        .added = {"INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, NyukaiBi, DelFlag) VALUES (9, 1, '会員9', '1980-04-01', 0)",
                  "1:業務"},
    };
}

const char *const kConditionSeed = "DELETE FROM HyosyouJoken; DELETE FROM HyosyouYakuinData;"
                                   "INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun)"
                                   " VALUES (5, '役員表彰', 3, 1, 0);"
                                   "INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (5, 1), (5, 2);";
const char *const kConditionProbe =
    "SELECT (SELECT group_concat(Code || ':' || COALESCE(Namae, '-') || ':' || NenSuu, ' ') FROM HyosyouJoken)"
    " || ' |' || COALESCE((SELECT group_concat(t, '') FROM (SELECT ' ' || Code || '-' || YakuinCode AS t"
    " FROM HyosyouYakuinData ORDER BY Code, YakuinCode)), '')";

std::unique_ptr<Form> OpenCondition5()
{
    auto f = Opened<HyosyouJoken_frm>();
    auto &h = static_cast<HyosyouJoken_frm &>(*f);
    typeOver(h.ebox(0), QStringLiteral("5"));
    press(h.ebox(0), Qt::Key_Return);
    return f;
}

// The commendation conditions: a field of the condition.
Adapter ConditionField()
{
    return {
        .name = "commendation condition, a field",
        .seed = kConditionSeed,
        .open = OpenCondition5,
        .type = On<HyosyouJoken_frm>([](HyosyouJoken_frm &f) { typeOver(f.ebox(1), QStringLiteral("理事表彰")); }),
        .save = On<HyosyouJoken_frm>([](HyosyouJoken_frm &f) { press(f.ebox(1), Qt::Key_F10); }),
        .probe = kConditionProbe,
        .other = {"UPDATE HyosyouJoken SET NenSuu = 9 WHERE Code = 5", "5:理事表彰:9 | 5-1 5-2"},
        .same = {"UPDATE HyosyouJoken SET Namae = '監事表彰' WHERE Code = 5", {}, ChangedElsewhereText("名称")},
        .gone = {"DELETE FROM HyosyouJoken WHERE Code = 5", {}, QStringLiteral("データが異常です。")},
        .added = {"INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (6, '業務', 20, 1, 1)",
                  "5:理事表彰:3 6:業務:20 | 5-1 5-2"},
        .emptied = "UPDATE HyosyouJoken SET Namae = ' ' WHERE Code = 5",
        .filled = {"UPDATE HyosyouJoken SET Namae = '監事表彰' WHERE Code = 5", {}, ChangedElsewhereText("名称")},
    };
}

// The commendation conditions: the list of counted posts, written whole.
Adapter ConditionPosts()
{
    return {
        .name = "commendation condition, the posts",
        .seed = kConditionSeed,
        .open = OpenCondition5,
        // Post 3 marked in the list of all posts and taken over.
        .type = On<HyosyouJoken_frm>([](HyosyouJoken_frm &f) {
            ClickCell(*f.ListMoto, 3, 0);
            f.cmdIns->click();
        }),
        .save = On<HyosyouJoken_frm>([](HyosyouJoken_frm &f) { press(f.ebox(1), Qt::Key_F10); }),
        .probe = kConditionProbe,
        .other = {"UPDATE HyosyouJoken SET NenSuu = 9 WHERE Code = 5", "5:役員表彰:9 | 5-1 5-2 5-3"},
        .same = {"DELETE FROM HyosyouYakuinData WHERE Code = 5 AND YakuinCode = 2", {},
                 ChangedElsewhereText("役員ﾃｰﾌﾞﾙ")},
        .gone = {"DELETE FROM HyosyouJoken WHERE Code = 5", {}, QStringLiteral("データが異常です。")},
        .added = {"INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (6, 1)", "5:役員表彰:3 | 5-1 5-2 5-3 6-1"},
        .emptied = "DELETE FROM HyosyouYakuinData",
        .filled = {"INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (5, 1)", {},
                   ChangedElsewhereText("役員ﾃｰﾌﾞﾙ")},
    };
}

// The yearly rates: the amounts of a year.
Adapter YearlyRates()
{
    return {
        .name = "yearly rates",
        .seed = "DELETE FROM Kaihi; INSERT INTO Kaihi (Nendo, Nyukaikin, Kaihi, Renmei) VALUES (2006, 10000, 3000, 500);",
        .open =
            [] {
                auto f = Opened<Kaihi_frm>();
                auto &k = static_cast<Kaihi_frm &>(*f);
                typeOver(k.ebox(0), QStringLiteral("2006"));
                press(k.ebox(0), Qt::Key_Return);
                return f;
            },
        .type = On<Kaihi_frm>([](Kaihi_frm &f) { typeOver(f.ebox(2), QStringLiteral("3500")); }),
        .save = On<Kaihi_frm>([](Kaihi_frm &f) { press(f.ebox(2), Qt::Key_F10); }),
        .probe = "SELECT group_concat(t, ' ') FROM (SELECT Nendo || ':' || COALESCE(Nyukaikin, '-') || ':'"
                 " || COALESCE(Kaihi, '-') || ':' || COALESCE(Renmei, '-') AS t FROM Kaihi ORDER BY Nendo)",
        .other = {"UPDATE Kaihi SET Renmei = 600 WHERE Nendo = 2006", "2006:10000:3500:600"},
        .same = {"UPDATE Kaihi SET Kaihi = 3200 WHERE Nendo = 2006", {}, ChangedElsewhereText("会費")},
        .gone = {"DELETE FROM Kaihi WHERE Nendo = 2006", {}, QStringLiteral("データが異常です。")},
        .added = {"INSERT INTO Kaihi (Nendo, Nyukaikin, Kaihi, Renmei) VALUES (2005, 9000, 2800, 400)",
                  "2005:9000:2800:400 2006:10000:3500:500"},
        .emptied = "UPDATE Kaihi SET Kaihi = NULL WHERE Nendo = 2006",
        .filled = {"UPDATE Kaihi SET Kaihi = 3200 WHERE Nendo = 2006", {}, ChangedElsewhereText("会費")},
    };
}

// The member whose dues the dues screens show.
const std::string kDuesMember = "DELETE FROM Kaiin; DELETE FROM KaiinKaihi;"
                                "INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (123, '山田太郎', 5);"
                                "INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, DelFlag)"
                                " VALUES (123, 5, '2000-01-01', 1, 0);";

// The association deposits: a listed deposit's amount changed in the grid.
Adapter Deposits()
{
    return {
        .name = "deposits",
        .seed = kDuesMember + "DELETE FROM KaihiAzukari;"
                "INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                " (1, 123, 5, 200604, '2006-04-01', 2000), (2, 123, 5, 200605, '2006-05-01', 3000);",
        .open =
            [] {
                auto a = std::make_unique<Azukari_frm>();
                a->setOpenDate(QDate(2007, 1, 5));
                auto f = Opened(std::move(a));
                press(static_cast<Azukari_frm &>(*f).ebox(3), Qt::Key_F10);
                return f;
            },
        .type = On<Azukari_frm>([](Azukari_frm &f) { f.List->setTextMatrix(1, 5, QStringLiteral("2500")); }),
        .save = On<Azukari_frm>([](Azukari_frm &f) { press(f.ebox(3), Qt::Key_F5); }),
        .probe = "SELECT group_concat(t, ' ') FROM (SELECT Code || ':' || COALESCE(substr(Hizuke, 1, 10), '-') || ':'"
                 " || COALESCE(Gaku, '-') AS t FROM KaihiAzukari ORDER BY Code)",
        .other = {"UPDATE KaihiAzukari SET Gaku = 100 WHERE Code = 2", "1:2006-04-01:2500 2:2006-05-01:100"},
        .same = {"UPDATE KaihiAzukari SET Gaku = 1800 WHERE Code = 1", {},
                 QStringLiteral("1行目の預かり金は他の端末で変更・削除されています。保存しませんでした。")},
        .gone = {"DELETE FROM KaihiAzukari WHERE Code = 1", {},
                 QStringLiteral("1行目の預かり金は他の端末で変更・削除されています。保存しませんでした。")},
        .added = {"INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                  " VALUES (3, 123, 5, 200606, '2006-06-01', 700)",
                  "1:2006-04-01:2500 2:2006-05-01:3000 3:2006-06-01:700"},
        .emptied = "UPDATE KaihiAzukari SET Gaku = NULL WHERE Code = 1",
        .filled = {"UPDATE KaihiAzukari SET Gaku = 1800 WHERE Code = 1", {},
                   QStringLiteral("1行目の預かり金は他の端末で変更・削除されています。保存しませんでした。")},
    };
}

// The refund screen: a listed payment marked for a refund.
Adapter Refunds()
{
    return {
        .name = "refunds",
        .seed = kDuesMember + "DELETE FROM Nyukin; DELETE FROM NyukinData;"
                "INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                " (1, 123, 5, 200604, '2006-04-01', 3000), (2, 123, 5, 200605, '2006-05-01', 3000);",
        .open =
            [] {
                auto h = std::make_unique<Henkin_frm>();
                h->setOpenDate(QDate(2007, 2, 1));
                auto f = Opened(std::move(h));
                static_cast<Henkin_frm &>(*f).HenkinDisp();
                return f;
            },
        .type = On<Henkin_frm>([](Henkin_frm &f) { f.ClickCell(1, 0); }),
        .save = On<Henkin_frm>([](Henkin_frm &f) { f.Command(4)->click(); }),
        .probe = "SELECT group_concat(t, ' ') FROM (SELECT Code || ':' || COALESCE(substr(HHizuke, 1, 10), '-') AS t"
                 " FROM Nyukin ORDER BY Code)",
        .other = {"UPDATE Nyukin SET HHizuke = '2007-01-15' WHERE Code = 2", "1:2007-02-01 2:2007-01-15"},
        // Payment 1 was shown not refunded: a refund elsewhere fills its date.
        .same = {"UPDATE Nyukin SET HHizuke = '2007-01-15' WHERE Code = 1", {}, RowChanged("返金", 1)},
        .gone = {"DELETE FROM Nyukin WHERE Code = 1", {}, RowDeleted("返金", 1)},
        .added = {"INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                  " VALUES (3, 123, 5, 200606, '2006-06-01', 3000)",
                  "1:2007-02-01 2:- 3:-"},
    };
}

// The year-data grid: a month's code of a member's year row.
Adapter YearData()
{
    return {
        .name = "year data",
        .seed = kDuesMember + "DELETE FROM NyukinData;"
                "INSERT INTO NyukinData (KaiinNo, Nendo, SibuCode, \"4\", \"5\", \"6\", \"7\", \"8\", \"9\", \"10\","
                " \"11\", \"12\", \"1\", \"2\", \"3\") VALUES (123, 2006, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);",
        .open =
            [] {
                auto f = Opened<NewSyoki_frm>();
                auto &n = static_cast<NewSyoki_frm &>(*f);
                n.ebox(0)->setText(QStringLiteral("2006"));
                n.ebox(1)->setText(QStringLiteral("2006"));
                n.cmdDisp->click();
                return f;
            },
        // April of the first row paid.
        .type = On<NewSyoki_frm>([](NewSyoki_frm &f) { f.List->setTextMatrix(1, 5, QStringLiteral("1")); }),
        .save = On<NewSyoki_frm>([](NewSyoki_frm &f) { f.SaveYearDataRow(1); }),
        .probe = "SELECT group_concat(t, ' ') FROM (SELECT KaiinNo || ':' || Nendo || ':' || COALESCE(\"4\", '-')"
                 " || ',' || COALESCE(\"5\", '-') AS t FROM NyukinData ORDER BY KaiinNo, Nendo)",
        .other = {"UPDATE NyukinData SET \"5\" = 1 WHERE KaiinNo = 123", "123:2006:1,1"},
        .same = {"UPDATE NyukinData SET \"4\" = 0 WHERE KaiinNo = 123", {}, RowChanged("年度データ", 1)},
        .gone = {"DELETE FROM NyukinData WHERE KaiinNo = 123", {}, RowDeleted("年度データ", 1)},
        .added = {"INSERT INTO NyukinData (KaiinNo, Nendo, SibuCode, \"4\", \"5\") VALUES (124, 2006, 5, 0, 0)",
                  "123:2006:1,-1 124:2006:0,0"},
        .emptied = "UPDATE NyukinData SET \"4\" = NULL WHERE KaiinNo = 123",
        .filled = {"UPDATE NyukinData SET \"4\" = -1 WHERE KaiinNo = 123", {}, RowChanged("年度データ", 1)},
    };
}

// The fiscal-year rollover: the current period moved on.
Adapter Rollover()
{
    return {
        .name = "fiscal-year rollover",
        .seed = "DELETE FROM com; INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2006-04-01', '2007-03-31');",
        .open = [] { return Opened<NendKosin_frm>(); },
        // The proposal, 2007/4/1 to 2008/3/31, typed as it stands.
        .type = On<NendKosin_frm>([](NendKosin_frm &f) {
            typeOver(f.ebox(3), QStringLiteral("2007"));
            typeOver(f.ebox(4), QStringLiteral("2007/4/1"));
            typeOver(f.ebox(5), QStringLiteral("2008/3/31"));
        }),
        .save = On<NendKosin_frm>([](NendKosin_frm &f) { press(f.ebox(5), Qt::Key_F10); }),
        // Nothing typed and no new year: the save moves nothing.
        .untouched = On<NendKosin_frm>([](NendKosin_frm &f) {
            f.ebox(3)->clear();
            press(f.ebox(5), Qt::Key_F10);
        }),
        .untouchedNotices = {QStringLiteral("新年度が入力されていません。年度更新はしませんでした。")},
        .probe = "SELECT group_concat(t, ' ') FROM (SELECT Ki || ':' || substr(stKaikei, 1, 10) || ':'"
                 " || substr(edKaikei, 1, 10) || ':' || COALESCE(Kaisya, '-') AS t FROM com ORDER BY Ki)",
        .other = {"UPDATE com SET Kaisya = 'カルメド会'", "1:2007-04-01:2008-03-31:カルメド会"},
        .same = {"UPDATE com SET stKaikei = '2007-04-01', edKaikei = '2008-03-31'", {}, ChangedElsewhereText("期間")},
        .gone = {"DELETE FROM com", {}, ChangedElsewhereText("期間")},
        .added = {"INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (0, '2005-04-01', '2006-03-31')",
                  "0:2005-04-01:2006-03-31:- 1:2007-04-01:2008-03-31:-"},
        // No period shown; one stored elsewhere meanwhile.
        .emptied = "DELETE FROM com",
        .filled = {"INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2006-04-01', '2007-03-31')", {},
                   ChangedElsewhereText("期間")},
    };
}

TEST_F(SavesTwoWorkstations, EverySaveKeepsWhatAnotherWorkstationStored)
{
    KaikeiStart = QDate(2006, 4, 1);
    KaikeiEnd = QDate(2007, 3, 31);
    KaikeiYear = 2006;
    KaikeiHeiseiYear = 18;
    runAll({BookletTicks(), AwardRecording(), ConditionField(), ConditionPosts(), YearlyRates(), Deposits(), Refunds(),
            YearData(), Rollover()});
}

// A year without rates shown blank on two copies. A blank box is stored as
// 0, so what copy B's save stores holds what copy A was shown wherever B
// typed nothing: A's own rate is stored beside it. Only the same rate typed
// with another amount on both is refused, and A stores it once shown again.
TEST_F(SavesTwoWorkstations, AYearShownWithoutRatesTakesA0StoredSinceAsShown)
{
    const QDate start = KaikeiStart, end = KaikeiEnd;
    const int16_t year = KaikeiYear, heisei = KaikeiHeiseiYear;
    struct Case {
        const char *name;
        int bBox;             // the box B types 3200 into (0: none)
        const char *stored;   // Nyukaikin:Kaihi:Renmei of 2007 after A's save
        bool refused;
    };
    const Case cases[] = {
        {"B types another rate", 1, "3200:3000:0", false},
        {"B saves with nothing typed", 0, "0:3000:0", false},
        {"B types the same rate", 2, "0:3200:0", true},
    };
    const auto opened = [] {
        auto f = Opened<Kaihi_frm>();
        EXPECT_EQ(static_cast<Kaihi_frm &>(*f).ebox(0)->text(), QStringLiteral("2007"));
        return f;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KaikeiStart = QDate(2006, 4, 1);
        exec("DELETE FROM Kaihi; INSERT INTO Kaihi (Nendo, Nyukaikin, Kaihi, Renmei) VALUES (2006, 10000, 3000, 500);"
             "DELETE FROM com; INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2006-04-01', '2007-03-31');");
        auto a = opened();
        auto b = opened();
        auto &fa = static_cast<Kaihi_frm &>(*a);
        auto &fb = static_cast<Kaihi_frm &>(*b);
        if (c.bBox)
            typeOver(fb.ebox(c.bBox), QStringLiteral("3200"));
        {
            ScriptedInteraction script;
            press(fb.ebox(1), Qt::Key_F10);
            ASSERT_TRUE(alerts(script).isEmpty());
        }
        typeOver(fa.ebox(2), QStringLiteral("3000"));
        ScriptedInteraction script;
        if (c.refused)
            script.then(answer::ok());
        press(fa.ebox(2), Qt::Key_F10);
        EXPECT_EQ(alerts(script), c.refused ? QStringList{ChangedElsewhereText("会費")} : QStringList());
        const char *probeSql = "SELECT Nyukaikin || ':' || Kaihi || ':' || Renmei FROM Kaihi WHERE Nendo = 2007";
        EXPECT_EQ(probe(probeSql), QString::fromUtf8(c.stored));
        if (!c.refused)
            continue;
        // Shown again, A's rate is stored over the one it now shows.
        typeOver(fa.ebox(0), QStringLiteral("2007"));
        press(fa.ebox(0), Qt::Key_Return);
        EXPECT_EQ(fa.ebox(2)->text(), QStringLiteral("3,200"));
        typeOver(fa.ebox(2), QStringLiteral("3000"));
        ScriptedInteraction again;
        press(fa.ebox(2), Qt::Key_F10);
        EXPECT_TRUE(alerts(again).isEmpty());
        EXPECT_EQ(probe(probeSql), QStringLiteral("0:3000:0"));
    }
    KaikeiStart = start;
    KaikeiEnd = end;
    KaikeiYear = year;
    KaikeiHeiseiYear = heisei;
}

// A month save keeps a month another workstation set meanwhile; the screen
// then shows that month as stored and holds it as shown, so that the next
// save of it, from the same screen, is no change made elsewhere.
TEST_F(SavesTwoWorkstations, AMonthSaveShowsTheMonthKeptFromElsewhere)
{
    KaikeiStart = QDate(2006, 4, 1);
    KaikeiEnd = QDate(2007, 3, 31);
    KaikeiYear = 2006;
    struct Screen {
        const char *name;
        std::function<Form *()> open;
        std::function<void(Form &, int month, const char *code)> type;   // month: 0 = April
        std::function<QString(Form &, int month)> shown;
        std::function<void(Form &)> save;
    };
    std::unique_ptr<Form> yearData;
    const Screen screens[] = {
        {"calendar month window",
         [] {
             auto &w = KaiinKaihiMeisai_frm::instance();
             ScaleForm(w);
             showActive(w);
             w.init(123, 2006, 5);
             return static_cast<Form *>(&w);
         },
         [](Form &f, int month, const char *code) {
             static_cast<KaiinKaihiMeisai_frm &>(f).List->setTextMatrix(month, 2, QString::fromUtf8(code));
         },
         [](Form &f, int month) { return static_cast<KaiinKaihiMeisai_frm &>(f).List->textMatrix(month, 2); },
         [](Form &f) { static_cast<KaiinKaihiMeisai_frm &>(f).Command(0)->click(); }},
        {"year data",
         [&yearData] {
             yearData = Opened<NewSyoki_frm>();
             auto &n = static_cast<NewSyoki_frm &>(*yearData);
             n.ebox(0)->setText(QStringLiteral("2006"));
             n.ebox(1)->setText(QStringLiteral("2006"));
             n.cmdDisp->click();
             return yearData.get();
         },
         [](Form &f, int month, const char *code) {
             static_cast<NewSyoki_frm &>(f).List->setTextMatrix(1, 5 + month, QString::fromUtf8(code));
         },
         [](Form &f, int month) { return static_cast<NewSyoki_frm &>(f).List->textMatrix(1, 5 + month); },
         [](Form &f) { static_cast<NewSyoki_frm &>(f).SaveYearDataRow(1); }},
    };
    const char *months = "SELECT \"4\" || ',' || \"5\" || ',' || \"6\" FROM NyukinData WHERE KaiinNo = 123";
    for (const Screen &sc : screens) {
        SCOPED_TRACE(sc.name);
        exec((kDuesMember + "DELETE FROM NyukinData;"
              "INSERT INTO NyukinData (KaiinNo, Nendo, SibuCode, \"4\", \"5\", \"6\", \"7\", \"8\", \"9\", \"10\","
              " \"11\", \"12\", \"1\", \"2\", \"3\") VALUES (123, 2006, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);")
                 .c_str());
        Form &f = *sc.open();
        ASSERT_EQ(sc.shown(f, 1), QStringLiteral("-1"));
        tdb.openAnother()->execScript(QStringLiteral("UPDATE NyukinData SET \"5\" = 1 WHERE KaiinNo = 123"));
        sc.type(f, 0, "1");
        ScriptedInteraction script;
        sc.save(f);
        EXPECT_TRUE(alerts(script).isEmpty());
        EXPECT_EQ(probe(months), QStringLiteral("1,1,-1"));
        EXPECT_EQ(sc.shown(f, 1), QStringLiteral("1")) << "May as stored elsewhere";
        // May saved back to due from this screen: no change made elsewhere any more.
        sc.type(f, 1, "-1");
        sc.save(f);
        EXPECT_TRUE(alerts(script).isEmpty());
        EXPECT_EQ(probe(months), QStringLiteral("1,-1,-1"));
        EXPECT_EQ(sc.shown(f, 0), QStringLiteral("1"));
    }
}

// A list save keeps a row another workstation changed meanwhile; the list
// then shows that row as stored and holds it as shown, so that the next save
// of it, from the same screen, is no change made elsewhere.
TEST_F(SavesTwoWorkstations, AListSaveShowsTheRowKeptFromElsewhere)
{
    KaikeiStart = QDate(2006, 4, 1);
    KaikeiEnd = QDate(2007, 3, 31);
    KaikeiYear = 2006;
    struct Screen {
        Adapter list;                              // its other: B's change of row X, A's save of row Y
        std::function<QString(Form &)> shownX;     // what row X shows after A's save
        QString expected;
        std::function<void(Form &)> saveX;         // A's next save, of row X
        QStringList savedNotices;
        const char *stored;                        // the probe after it
    };
    const Screen screens[] = {
        {BookletTicks(),
         [](Form &f) { return static_cast<SeikyuList_frm &>(f).List->textMatrix(3, SeikyuList_frm::ColTick); },
         QStringLiteral("済"),
         // A click on a ticked row's mark takes the tick off at once.
         On<SeikyuList_frm>([](SeikyuList_frm &f) { ClickCell(*f.List, 3, SeikyuList_frm::ColTick); }), {},
         "1:1:2024-06-10 2:1:2024-05-01 3:0:-"},
        {AwardRecording(),
         [](Form &f) {
             const FlexGrid &g = *static_cast<Hyosyo_frm &>(f).List;
             for (int r = 1; r < g.rows(); ++r)
                 if (g.textMatrix(r, 2) == QStringLiteral("2"))
                     return g.textMatrix(r, 0);
             return QString();
         },
         QStringLiteral("済"),
         On<Hyosyo_frm>([](Hyosyo_frm &f) {
             // Member 3, wherever the list now shows him.
             for (int r = 1; r < f.List->rows(); ++r)
                 if (f.List->textMatrix(r, 2) == QStringLiteral("3"))
                     ClickCell(*f.List, r, 0);
             press(f.ebox(0), Qt::Key_F3);
         }),
         {QStringLiteral("表彰書込み終了")}, "1:業務 2:業務 3:業務"},
    };
    for (const Screen &sc : screens) {
        const Adapter &a = sc.list;
        SCOPED_TRACE(a.name);
        exec(a.seed.c_str());
        std::unique_ptr<Form> f = a.open();
        tdb.openAnother()->execScript(QString::fromUtf8(a.other.sql));
        {
            ScriptedInteraction script;
            for (qsizetype i = 0; i < a.savedNotices.size(); ++i)
                script.then(answer::ok());
            a.type(*f);
            a.save(*f);
            EXPECT_EQ(alerts(script), a.savedNotices);
        }
        EXPECT_EQ(probe(a.probe), a.other.stored);
        EXPECT_EQ(sc.shownX(*f), sc.expected) << "the row as stored elsewhere";
        ScriptedInteraction script;
        for (qsizetype i = 0; i < sc.savedNotices.size(); ++i)
            script.then(answer::ok());
        sc.saveX(*f);
        EXPECT_EQ(alerts(script), sc.savedNotices);
        EXPECT_EQ(probe(a.probe), QString::fromUtf8(sc.stored));
    }
}

} // namespace
} // namespace kr::test
