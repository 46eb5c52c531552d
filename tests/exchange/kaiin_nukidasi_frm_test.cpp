// The branch extraction screen offscreen: the password proof, the list, its
// counts and sorting, F1, F2 and F3.
#include "exchange/kaiin_nukidasi_frm.h"
#include "support/program_state.h"
#include "support/connection_state.h"
#include "support/qstring.h"
#include "exchange/queries/branch_exchange.h"
#include "exchange/queries/exchange_fixture.h"
#include "shared/ui/xlsx_read.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// Each test gets a fresh temporary database seeded with two branches, the current directory and
// the password variable set for it, and a freshly initialised form shown active. Members are
// destroyed in reverse order, so the form goes before the environment, the directory and the
// database it reads.
class ExtractionScreen : public ::testing::Test {
protected:
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};
    // The extraction's second connection finds KR.MDB's key as the program does.
    ScopedEnv password{"KR_DB_PASSWORD", TempDb::key()};
    // Held by pointer so the wrong-password test can put a fresh form in place of one that has
    // closed.
    std::unique_ptr<KaiinNukidasi_frm> f;

    // Seeding comes before construction and init, since init fills the branch box from the
    // database; HeadingClicksSort calls init again after adding a branch for the same reason.
    void SetUp() override
    {
        SeedTwoBranches(tdb.db());
        f = std::make_unique<KaiinNukidasi_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
    }
    // findText gives -1 for a name not in the box, and setCurrentIndex(-1) clears the choice
    // rather than failing.
    void choose(const QString &name) { f->cbox(0)->setCurrentIndex(f->cbox(0)->findText(name)); }
    // The form is made active again before each key, since a dialog from an earlier step may have
    // taken activation from it.
    void key(int k)
    {
        showActive(*f);
        pressKey(k);
    }
    // 表示 answered with the text.
    void show(const QString &answer)
    {
        // Answers the password prompt that F10 raises with the given text; the script lives only
        // for this call.
        ScriptedInteraction script;
        script.then(answer::type(answer));
        key(Qt::Key_F10);
    }
    // Starts at row 1 because row 0 is the heading row, so a list holding only headings gives an
    // empty list.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < f->ListMeibo->rows(); ++r)
            out << f->ListMeibo->textMatrix(r, col);
        return out;
    }
    // Empty strings in all three mean no list is shown.
    QStringList counts() const { return {f->sNinSuu->text(), f->sHaigyou->text(), f->sDel->text()}; }
    // Row 0 of the model is the heading row drawn inside the grid, so a click at its cell's centre
    // stands for a heading click. scrollTo comes first so that a column right of the view still
    // has a visible rectangle to click.
    void clickHeading(int col)
    {
        QTableView *t = f->ListMeibo->table();
        const QModelIndex i = t->model()->index(0, col);
        t->scrollTo(i);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(i).center());
    }
    // The default code 3 is 港支部, the branch that provenBranch reports after its password is
    // accepted.
    bool fileWritten(int code = 3) const { return QFileInfo::exists(exchange::ExchangeFilePath(tdb.dir(), code)); }
};

TEST_F(ExtractionScreen, TheRightPasswordListsTheBranch)
{
    // With 42 accepted, rows come in member-number order. Column 0 marks 削除 and 廃業, and each of
    // the three counts is 1.
    choose(u("港支部"));
    show(QStringLiteral("42"));
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(column(2), QStringList({"101", "102", "103"}));
    EXPECT_EQ(column(0), QStringList({"", u("削除"), u("廃業")}));
    EXPECT_EQ(column(3), QStringList({u("青木一郎"), u("井上次郎"), u("上田三郎")}));
    EXPECT_EQ(ItemAt(column(9), 0), u("あおきいちろう"));
    EXPECT_EQ(f->ListMeibo->textMatrix(1, 5), u("横浜市中区"));
    EXPECT_EQ(counts(), QStringList({"1", "1", "1"}));
    EXPECT_EQ(f->provenBranch(), 3);
}

// The password is asked in an empty masked box; anything but the branch's
// password, nothing typed included, closes the screen and proves nothing.
TEST_F(ExtractionScreen, AWrongPasswordClosesTheScreen)
{
    // Each value fails: a near miss, 0042 (so the match is on the text, not the number), a
    // mask-like string and nothing. A fresh form is built each round because the last one closed.
    for (const char *typed : {"41", "0042", "******", ""}) {
        SCOPED_TRACE(typed);
        f = std::make_unique<KaiinNukidasi_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        choose(u("港支部"));
        ScriptedInteraction script;
        script.then([typed](QWidget &w) {
            auto &prompt = static_cast<Request_frm &>(w);
            EXPECT_EQ(prompt.ebox->text(), QString());
            EXPECT_EQ(prompt.ebox->echoMode(), QLineEdit::Password);
            answer::type(u(typed))(w);
        });
        key(Qt::Key_F10);
        // No pending steps shows the prompt did appear and took the answer.
        EXPECT_EQ(script.pending(), 0);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->provenBranch(), 0);
    }
}

TEST_F(ExtractionScreen, AnotherBranchNeedsItsOwnPassword)
{
    choose(u("港支部"));
    show(QStringLiteral("42"));
    ASSERT_EQ(f->provenBranch(), 3);
    // Chosen by keys after the list: the proof is gone, F3 writes nothing.
    f->cbox(0)->setFocus();
    // Down moves from 港支部 to 山手支部, the next entry in the box.
    key(Qt::Key_Down);
    EXPECT_EQ(f->cbox(0)->currentText(), u("山手支部"));
    EXPECT_EQ(f->provenBranch(), 0);
    // Nothing of 港支部 stays under 山手支部.
    EXPECT_EQ(f->ListMeibo->rows(), 1);
    EXPECT_EQ(counts(), QStringList({"", "", ""}));
    {
        ScriptedInteraction script;
        script.thenMsgBox(ui::MsgOk);
        key(Qt::Key_F3);
        EXPECT_EQ(script.messageBoxes().value(0).text, u("表示(F10)でパスワードを確認して下さい。"));
    }
    // Code 5 is 山手支部, so no file appears for it either.
    EXPECT_FALSE(fileWritten(5));
    // Its password is asked for: branch 3's closes the screen.
    show(QStringLiteral("42"));
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ExtractionScreen, ABranchChosenByMouseIsAskedFor)
{
    choose(u("港支部"));
    show(QStringLiteral("42"));
    choose(u("山手支部"));   // as a click in the list does
    EXPECT_EQ(f->provenBranch(), 0);
    EXPECT_EQ(f->ListMeibo->rows(), 1);
    EXPECT_EQ(counts(), QStringList({"", "", ""}));
    // A password of 0 is accepted for 山手支部, so a zero value is a valid password.
    show(QStringLiteral("0"));
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(column(2), QStringList({"201", "202"}));
    EXPECT_EQ(counts(), QStringList({"1", "1", ""}));   // none deleted: empty, not 0
}

TEST_F(ExtractionScreen, ALogThatIsNoNumberShowsNothing)
{
    // Text, empty and fractional values each give the error message and keep the screen open with
    // an empty list. A wrong password closes it instead. The form is not rebuilt between rounds.
    for (const char *log : {"abc", "", "1.5"}) {
        SCOPED_TRACE(log);
        tdb.db().exec(QStringLiteral("UPDATE Sibu SET Log = ? WHERE Code = 3"), {u(log)});
        choose(u("港支部"));
        ScriptedInteraction script;
        script.thenMsgBox(ui::MsgOk);
        key(Qt::Key_F10);
        EXPECT_EQ(script.messageBoxes().value(0).text, u("支部のパスワードが正しく設定されていません。"));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->ListMeibo->rows(), 1);
    }
}

TEST_F(ExtractionScreen, F3WithoutAPassedDisplayWritesNothing)
{
    choose(u("港支部"));
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    key(Qt::Key_F3);
    EXPECT_EQ(script.messageBoxes().value(0).text, u("表示(F10)でパスワードを確認して下さい。"));
    EXPECT_FALSE(fileWritten());
    // The one payment the seed marks as sent is still the only one, so F3 touched nothing.
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM Nyukin WHERE SousinBi IS NOT NULL")).toInt(), 1);
}

TEST_F(ExtractionScreen, F3ExtractsOnceAfterTheProof)
{
    choose(u("港支部"));
    show(QStringLiteral("42"));
    // With this box unticked, F3 still marks today's payments, 2 of them, while Renmei rows stay
    // unmarked.
    f->chkRenmei->setChecked(false);
    {
        ScriptedInteraction script;
        script.thenMsgBox(ui::MsgOk);
        key(Qt::Key_F3);
        EXPECT_EQ(script.messageBoxes().value(0).text, u("終了\n") + QDir::toNativeSeparators(exchange::ExchangeFolder(tdb.dir()))
                                                           + u(" に kr3.mdb と kr3.lzh を作りました。"));
        EXPECT_EQ(script.messageBoxes().value(0).title, QStringLiteral("Merovan"));
    }
    EXPECT_TRUE(fileWritten());
    // After the extraction the F3 button is enabled again.
    EXPECT_TRUE(f->Command(3)->isEnabled());
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM Nyukin WHERE SousinBi = ?"),
                              {QDate::currentDate().toString(Qt::ISODate)}).toInt(), 2);
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM Renmei WHERE SousinBi IS NOT NULL")).toInt(), 0);
    // The proof is spent: a second F3 asks for 表示 again.
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    key(Qt::Key_F3);
    EXPECT_EQ(script.messageBoxes().value(0).text, u("表示(F10)でパスワードを確認して下さい。"));
}

// The branch's file in 送信 that the extraction cannot build on (keyed with
// the branch's earlier password, no database, a table or column missing) is
// no file the office chose: F3 sets it aside under the time it was written,
// names it, and makes a new pair with the branch's password; the payments
// are marked sent and the connection is left as it was.
TEST_F(ExtractionScreen, AnEarlierFileItCannotBuildOnIsSetAsideAndANewPairMade)
{
    const QString file = exchange::ExchangeFilePath(tdb.dir(), 3);
    QDir out(exchange::ExchangeFolder(tdb.dir()));
    // Builds a case that makes a valid file keyed with 42 and then changes its schema. sql is
    // copied into the inner lambda because it outlives this call; file is taken by reference and
    // lives through the loop.
    const auto changed = [&](const QString &sql) {
        return [&file, sql] {
            exchange::CreateExchangeFile(file, QStringLiteral("42"));
            Database::open(file, "42")->execScript(sql);
        };
    };
    const struct {
        const char *label;
        std::function<void()> prepare;
    } cases[] = {
        {"not a database",
         [&file] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // 8192 bytes of x, which no database engine reads as a database.
             f.write(QByteArray(8192, 'x'));
         }},
        {"the branch's earlier password", [&file] { exchange::CreateExchangeFile(file, QStringLiteral("7")); }},
        {"a missing table", changed(QStringLiteral("DROP TABLE KaiinKaihi;"))},
        {"a missing column", changed(QStringLiteral("ALTER TABLE Hojo DROP COLUMN Fax;"))},
    };
    // Taken once before the loop; every case must leave the connection exactly as it found it.
    const QString state = ConnectionState(tdb.db());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty exchange folder and with today's payment marks cleared.
        // That way the single kr3_ copy and the count of 2 belong to this case alone.
        out.removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out.path()));
        tdb.db().exec(QStringLiteral("UPDATE Nyukin SET SousinBi = NULL WHERE SousinBi = ?"),
                      {QDate::currentDate().toString(Qt::ISODate)});
        c.prepare();
        choose(u("港支部"));
        show(QStringLiteral("42"));
        ASSERT_EQ(f->provenBranch(), 3);
        ScriptedInteraction script;
        script.thenMsgBox(ui::MsgOk);
        key(Qt::Key_F3);
        // The set-aside file keeps the kr3_ prefix. The message must name exactly this one.
        const QStringList kept = out.entryList({QStringLiteral("kr3_*.mdb")}, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << out.entryList().join(u' ').toStdString();
        EXPECT_EQ(script.messageBoxes().value(0).text,
                  u("終了\n") + QDir::toNativeSeparators(out.path()) + u(" に kr3.mdb と kr3.lzh を作りました。\n前にあった kr3.mdb は ")
                      + kept.first() + u(" として残しました。"));
        EXPECT_TRUE(f->Command(3)->isEnabled());
        EXPECT_EQ(ConnectionState(tdb.db()), state);
        // The new database opens with the branch's password 42, not the password the damaged file
        // had.
        EXPECT_EQ(Database::open(file, "42")->scalar(QStringLiteral("SELECT count(*) FROM Kaiin")).toInt(), 4);
        EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM Nyukin WHERE SousinBi = ?"),
                                  {QDate::currentDate().toString(Qt::ISODate)}).toInt(), 2);
    }
}

TEST_F(ExtractionScreen, CountsHaveThousandsCommas)
{
    // Adds 1233 members under code 5 to the one already there, so the first count reads 1,234.
    tdb.db().exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1233)"
        " INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, DelFlag) SELECT 1000 + i, 5, 'x', 0 FROM n"));
    choose(u("山手支部"));
    show(QStringLiteral("0"));
    EXPECT_EQ(counts(), QStringList({"1,234", "1", ""}));
}

TEST_F(ExtractionScreen, HeadingClicksSort)
{
    // Branch 7 with Log 7 takes the password 7. Its members are inserted as 10, 9, 100, and the
    // ASSERT below shows the list keeps that order before any heading click.
    tdb.db().execScript(u("INSERT INTO Sibu (Code, Namae, Log) VALUES (7, '緑支部', 7);"
                          "INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, Kana, oYubin, oAddr1, DelFlag) VALUES"
                          " (10, 7, '佐藤', 'さとう', '1000001', '東京都B', 0),"
                          " (9, 7, '加藤', 'かとう', '1000002', '東京都C', 0),"
                          " (100, 7, '安藤', 'あんどう', '1000003', '東京都A', 0);"));
    // init again so the new branch appears in the box.
    f->init();
    choose(u("緑支部"));
    show(QStringLiteral("7"));
    ASSERT_EQ(column(2), QStringList({"10", "9", "100"}));
    clickHeading(2);
    // Numeric order; a text sort would place 100 before 9.
    EXPECT_EQ(column(2), QStringList({"9", "10", "100"}));
    clickHeading(3);   // by reading, not by the name's characters
    // The order follows the kana あんどう, かとう, さとう.
    EXPECT_EQ(column(3), QStringList({u("安藤"), u("加藤"), u("佐藤")}));
    clickHeading(5);
    EXPECT_EQ(column(5), QStringList({u("東京都A"), u("東京都B"), u("東京都C")}));
    clickHeading(1);   // not a sorting column
    // The order from the previous click on column 5 is kept.
    EXPECT_EQ(column(5), QStringList({u("東京都A"), u("東京都B"), u("東京都C")}));
}

TEST_F(ExtractionScreen, F1TicksEveryBoxAndEndsTheProof)
{
    choose(u("港支部"));
    show(QStringLiteral("42"));
    // All four boxes are unticked first, so F1's ticking can be seen.
    for (QCheckBox *b : {f->chkKaihi, f->chkKaihiAzukari, f->chkRenmei, f->chkRenmeiAzukari})
        b->setChecked(false);
    key(Qt::Key_F1);
    for (QCheckBox *b : {f->chkKaihi, f->chkKaihiAzukari, f->chkRenmei, f->chkRenmeiAzukari})
        EXPECT_TRUE(b->isChecked());
    // Besides ticking, F1 clears the branch choice, the list and the counts, and drops the proof.
    EXPECT_EQ(f->cbox(0)->currentIndex(), -1);
    EXPECT_EQ(f->ListMeibo->rows(), 1);
    EXPECT_EQ(counts(), QStringList({"", "", ""}));
    EXPECT_EQ(f->provenBranch(), 0);
}

TEST_F(ExtractionScreen, F2PutsTheListIntoAWorkbook)
{
    // F2 must open exactly one workbook whether or not a list is shown. Only C7 depends on the
    // list.
    for (bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        if (listed) {
            choose(u("港支部"));
            show(QStringLiteral("42"));
        }
        // The Excel folder under the temporary folder is made before F2.
        QDir(tdb.dir()).mkpath(QStringLiteral("Excel"));
        ScriptedInteraction script;
        key(Qt::Key_F2);
        ASSERT_EQ(script.opened().size(), 1);
        XlsxSheet sheet(ItemAt(script.opened(), 0));
        ASSERT_TRUE(sheet.ok());
        QString all;
        // The cells are gathered into one string so a failure prints them all. B6 holds the 管理番号
        // heading, and C7 holds 101 only when 港支部 is listed.
        for (const QString &ref : {"A6", "B6", "C6", "A7", "B7", "C7", "B8"})
            all += ref + QLatin1Char('=') + sheet.text(ref) + QLatin1Char(' ');
        EXPECT_TRUE(all.contains(u("B6=管理番号"))) << all.toStdString();
        EXPECT_EQ(all.contains(QStringLiteral("C7=101")), listed) << all.toStdString();
        // The workbook is deleted so the second round's count of opened files is its own.
        QFile::remove(ItemAt(script.opened(), 0));
    }
}

} // namespace
} // namespace kr::test
