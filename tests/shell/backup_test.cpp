// The full backup: file name, every table with its rows in a file that opens
// with the database key, no earlier backup replaced, failures reported, and
// the program's end.

#include "shell_fixture.h"

#include "shell/backup_frm.h"

#include "shared/db/workfolder.h"
#include "shared/ui/progress_window.h"
#include "support/connection_state.h"
#include "support/list_items.h"
#include "support/crash_child.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kr;
using namespace kr::shelltest;
namespace answer = kr::test::answer;

namespace {

class BackupTest : public ShellTest {
protected:
    BackupTest()
    {
        Database &d = tdb.db();
        d.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, Kana) VALUES (1, '山田 太郎', 'ヤマダ タロウ'), (2, '鈴木 花子', 'スズキ ハナコ')"));
        d.exec(QStringLiteral("INSERT INTO Zip (Yubin, Ken, KuSiGun, Machi) VALUES ('1000001', '東京都', '千代田区', '千代田')"));
        d.exec(QStringLiteral("INSERT INTO LogIn (Code, UserName, \"In\") VALUES (1, 'YAMADA', '2006-11-10 09:00:00')"));
        d.exec(QStringLiteral("INSERT INTO zSysFunc (Code, contents) VALUES (1, '1.2')"));
    }
    QDir backupDir() const { return QDir(QDir(tdb.dir()).filePath(QStringLiteral("BackUp"))); }
    QStringList backups() const { return backupDir().entryList({QStringLiteral("*.MDB")}, QDir::Files, QDir::Name); }
    test::ScriptedInteraction script;
};

TEST(BackupFileName, StampWithoutLeadingZeros)
{
    const struct {
        QDateTime at;
        const char *name;
    } cases[] = {
        {QDateTime(QDate(2006, 11, 10), QTime(9, 5, 7)), "KR20061110957.MDB"},
        {QDateTime(QDate(2007, 1, 1), QTime(0, 0, 0)), "KR200711000.MDB"},
        {QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59)), "KR20061231235959.MDB"},
        {QDateTime(QDate(2006, 1, 11), QTime(1, 1, 1)), "KR2006111111.MDB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FullBackupFileName(c.at), QString::fromLatin1(c.name));
}

TEST_F(BackupTest, HoldsEveryTableWithItsRowsUnderTheDatabaseKey)
{
    const QString path = FullBackup(tdb.db(), tdb.dir(), QDateTime(QDate(2006, 11, 10), QTime(9, 5, 7)), test::TempDb::key());
    EXPECT_EQ(path, backupDir().filePath(QStringLiteral("KR20061110957.MDB")));

    auto copy = Database::open(path, test::TempDb::key());
    QStringList tables;
    {
        Statement st(tdb.db(), QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        while (st.next())
            tables << st.value(0).toString();
    }
    ASSERT_GT(tables.size(), 20);
    for (const QString &t : tables) {
        SCOPED_TRACE(t.toStdString());
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t);
        EXPECT_EQ(copy->scalar(sql).toInt(), tdb.db().scalar(sql).toInt());
    }
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo = 2")).toString(), QStringLiteral("鈴木 花子"));
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM UserOP")).toInt(), 2);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT contents FROM zSysFunc WHERE Code = 1")).toString(), QStringLiteral("1.2"));
    copy.reset();

    // Encrypted like KR.MDB: no plain database file, and no opening without the key.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_NE(f.read(15), QByteArray("SQLite format 3"));
    f.close();
    EXPECT_THROW(Database::open(path, QByteArray()), DbError);
    EXPECT_THROW(Database::open(path, QByteArrayLiteral("ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100")),
                 DbError);
}

// The work tables are tables of the database too: they go into the backup
// with the rows this workstation holds in them.
TEST_F(BackupTest, HoldsTheWorkTablesWithTheirRows)
{
    Database &d = tdb.db();
    d.exec(QStringLiteral("INSERT INTO TempKaiin (\"会員番号\", \"氏名\") VALUES (1, '山田 太郎'), (2, '鈴木 花子')"));
    d.exec(QStringLiteral("INSERT INTO TempJoken (KaiinNo) VALUES (2)"));
    QStringList work;
    {
        Statement st(d, QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'table'"));
        while (st.next())
            work << st.value(0).toString();
    }
    ASSERT_TRUE(work.contains(QStringLiteral("TempKaiin")));

    const QString path = FullBackup(d, tdb.dir(), QDateTime(QDate(2006, 11, 10), QTime(9, 5, 7)), test::TempDb::key());
    auto copy = Database::open(path, test::TempDb::key());
    for (const QString &t : work) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND name = ?"), {t})
                      .toInt(),
                  1);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM main.\"%1\"").arg(t);
        EXPECT_EQ(copy->scalar(sql).toInt(), d.scalar(QStringLiteral("SELECT COUNT(*) FROM temp.\"%1\"").arg(t)).toInt());
    }
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT \"氏名\" FROM main.TempKaiin WHERE \"会員番号\" = 2")).toString(),
              QStringLiteral("鈴木 花子"));
}

// The copy is made of the file's pages: what another workstation committed
// is in it (a table the schema does not know included), the engine's own
// statistics are not, and it opens under the key alone.
TEST_F(BackupTest, HoldsWhatAnotherWorkstationCommittedAndNoEngineTables)
{
    auto other = tdb.openAnother();
    other->exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, Kana) VALUES (3, '他端末 三郎', 'タタンマツ サブロウ')"));
    other->execScript(QStringLiteral("CREATE TABLE Extra (Code LONG, Memo TEXT(20)); INSERT INTO Extra VALUES (1, '追加');"));
    tdb.db().execScript(QStringLiteral("ANALYZE;"));
    ASSERT_GE(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE name LIKE 'sqlite_stat%'")).toInt(), 1);

    const QString path = FullBackup(tdb.db(), tdb.dir(), QDateTime(QDate(2006, 11, 10), QTime(9, 5, 7)), test::TempDb::key());
    auto copy = Database::open(path, test::TempDb::key());
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo = 3")).toString(), QStringLiteral("他端末 三郎"));
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT Memo FROM Extra WHERE Code = 1")).toString(), QStringLiteral("追加"));
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name LIKE 'sqlite%'"))
                  .toInt(),
              0);
    EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // No journal or other file beside it.
    EXPECT_EQ(backups(), QStringList{QFileInfo(path).fileName()});
    EXPECT_EQ(backupDir().entryList(QDir::Files).size(), 1);
}

// The backup tells how far it has come in bytes of the file; stopped, it
// leaves no file.
TEST_F(BackupTest, ReportsTheBytesCopiedAndAStopLeavesNoFile)
{
    const QDateTime at(QDate(2006, 11, 10), QTime(9, 5, 7));
    qint64 lastDone = -1, lastTotal = -1;
    FullBackup(tdb.db(), tdb.dir(), at, test::TempDb::key(), [&](qint64 done, qint64 total) {
        EXPECT_GT(done, lastDone);
        lastDone = done;
        lastTotal = total;
        return true;
    });
    EXPECT_EQ(lastTotal, QFileInfo(tdb.path()).size());
    EXPECT_EQ(lastDone, lastTotal);
    ASSERT_EQ(backups().size(), 1);

    QFile::remove(backupDir().filePath(test::ItemAt(backups(), 0)));
    EXPECT_THROW(FullBackup(tdb.db(), tdb.dir(), at, test::TempDb::key(), [](qint64, qint64) { return false; }),
                 WorkCancelled);
    EXPECT_TRUE(backupDir().entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(tdb.db().inTransaction());
}

TEST_F(BackupTest, NeverReplacesAnEarlierBackup)
{
    const QDateTime at(QDate(2006, 11, 1), QTime(1, 1, 1));
    QFile earlier(backupDir().filePath(FullBackupFileName(at)));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier backup");
    earlier.close();

    const QString second = FullBackup(tdb.db(), tdb.dir(), at, test::TempDb::key());
    const QString third = FullBackup(tdb.db(), tdb.dir(), at, test::TempDb::key());
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("KR2006111111_2.MDB"));
    EXPECT_EQ(QFileInfo(third).fileName(), QStringLiteral("KR2006111111_3.MDB"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier backup"));
}

#ifdef Q_OS_LINUX
// The backup killed while it writes (the page copy, then the work tables
// added to it), or failing on a full disk at the same places: nothing under
// a backup's name, no journal. The killed one leaves its work file, which
// the next backup removes; the full disk is said in Japanese, naming the
// backup; a later backup is made as usual and leaves nothing else.
TEST_F(BackupTest, ACrashOrAFullDiskLeavesNothingUnderABackupsName)
{
    Database &d = tdb.db();
    // Enough rows in a work table that adding them grows the copy.
    d.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                          " INSERT INTO TempKaiin (\"会員番号\", \"氏名\") SELECT i, printf('%0100d', i) FROM n"));
    const qint64 size = QFileInfo(tdb.path()).size();
    const QDateTime at(QDate(2006, 11, 10), QTime(9, 5, 7));
    const QString name = FullBackupFileName(at);
    const struct {
        const char *label;
        rlim_t limit;   // bytes a file may reach
    } cases[] = {
        {"during the page copy", rlim_t(size / 2)},
        {"while the work tables are added", rlim_t(size + 8192)},
    };
    const QString state = test::ConnectionState(d);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(test::RunUntilKilled([&] { FullBackup(d, tdb.dir(), at, test::TempDb::key()); }, c.limit), SIGXFSZ);
        const QStringList killed = backupDir().entryList(QDir::Files | QDir::Hidden);
        EXPECT_TRUE(backups().isEmpty()) << killed.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(killed.filter(QStringLiteral("journal")).isEmpty()) << killed.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(killed.filter(QStringLiteral(".part")).size(), 1) << killed.join(QLatin1Char(' ')).toStdString();

        // The same limit with the signal ignored: the writes fail as on a
        // full disk, the backup says so and removes what it wrote.
        rlimit kept{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
        rlimit small = kept;
        small.rlim_cur = c.limit;
        const auto keptSignal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        try {
            FullBackup(d, tdb.dir(), at, test::TempDb::key());
        } catch (const DbError &e) {
            error = e.description();
        }
        setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, keptSignal);
        EXPECT_EQ(error, QStringLiteral("ディスクの空き容量が足りないため、'%1' に書き込めませんでした。")
                             .arg(QDir::toNativeSeparators(backupDir().filePath(name))));
        // The killed backup's work file went first, this one's after the failure.
        EXPECT_EQ(backupDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // Nothing of the failed backup stays with the connection (the copy
        // it attached to add the work tables included).
        EXPECT_EQ(test::ConnectionState(d), state);
    }
    // With room again the backup takes its own name and opens.
    const QString path = FullBackup(d, tdb.dir(), at, test::TempDb::key());
    EXPECT_EQ(QFileInfo(path).fileName(), name);
    EXPECT_EQ(backupDir().entryList(QDir::Files | QDir::Hidden), QStringList{name});
    auto copy = Database::open(path, test::TempDb::key());
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM TempKaiin")).toInt(), 3000);
    EXPECT_EQ(test::ConnectionState(d), state);
}
#endif

#ifdef Q_OS_LINUX
// What killed backups left (this backup's kind and the dues import's) goes
// with the next backup, which leaves only itself; other files stay. The
// next backup clears them under KR.MDB's write lock, which every backup
// holds while it writes: while another workstation holds it, a backup here
// waits, and, given up, touches nothing.
TEST_F(BackupTest, TheNextBackupClearsWhatKilledBackupsLeft)
{
    const QDateTime at(QDate(2006, 11, 10), QTime(9, 5, 7));
    Database &d = tdb.db();
    const qint64 size = QFileInfo(tdb.path()).size();
    ASSERT_EQ(test::RunUntilKilled([&] { FullBackup(d, tdb.dir(), at, test::TempDb::key()); }, rlim_t(size / 2)), SIGXFSZ);
    const QStringList others = {QStringLiteral("memo.part"), QStringLiteral("KR2006111095.MDB.txt")};
    QStringList left = {QStringLiteral("20061110090507KR.MDB.0badc0de.part"), QStringLiteral("20061110090507KR.MDB.0badc0de.part-journal")};
    for (const QString &f : left + others) {
        QFile file(backupDir().filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left");
    }
    left += backupDir().entryList({QStringLiteral("KR*.part")}, QDir::Files);
    ASSERT_EQ(left.size(), 3);

    {
        // Another workstation's backup under way.
        struct GiveUp : LockWaiter {
            bool wait(qint64, qint64) override { return false; }
            void ended() override {}
        } giveUp;
        LockWaiter *before = SetLockWaiter(&giveUp);
        auto other = tdb.openAnother();
        other->begin();
        try {
            FullBackup(d, tdb.dir(), at, test::TempDb::key());
            ADD_FAILURE() << "no wait";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isLock()) << e.what();
        }
        other->rollback();
        SetLockWaiter(before);
        QStringList all = left + others;
        all.sort();
        EXPECT_EQ(backupDir().entryList(QDir::Files | QDir::Hidden, QDir::Name), all);
    }

    const QString path = FullBackup(d, tdb.dir(), at, test::TempDb::key());
    QStringList after = others;
    after << QFileInfo(path).fileName();
    after.sort();
    EXPECT_EQ(backupDir().entryList(QDir::Files | QDir::Hidden, QDir::Name), after);
}

// A read-only BackUp: the notice says so in Japanese and names the backup,
// not its work name (a full one: the crash test above).
TEST_F(BackupTest, AReadOnlyFolderIsNamedInJapanese)
{
    const QDateTime at(QDate(2006, 11, 10), QTime(9, 5, 7));
    ASSERT_TRUE(QFile::setPermissions(backupDir().path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray said = test::RunObeyingPermissions([&] {
        try {
            FullBackup(tdb.db(), tdb.dir(), at, test::TempDb::key());
            return QByteArray("(made)");
        } catch (const DbError &e) {
            return e.description().toUtf8();
        }
    });
    QFile::setPermissions(backupDir().path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(QString::fromUtf8(said), QStringLiteral("読み取り専用のため、'%1' に書き込めませんでした。")
                                          .arg(QDir::toNativeSeparators(backupDir().filePath(FullBackupFileName(at)))));
    EXPECT_TRUE(backupDir().entryList(QDir::Files | QDir::Hidden).isEmpty());
}
#endif

// Until the copy is complete it has a name no backup has.
TEST_F(BackupTest, NoBackupsNameUntilTheCopyIsComplete)
{
    const QDateTime at(QDate(2006, 11, 10), QTime(9, 5, 7));
    QStringList seen;
    const QString path = FullBackup(tdb.db(), tdb.dir(), at, test::TempDb::key(), [&](qint64, qint64) {
        seen += backupDir().entryList(QDir::Files | QDir::Hidden);
        return true;
    });
    ASSERT_FALSE(seen.isEmpty());
    for (const QString &f : seen)
        EXPECT_TRUE(f.startsWith(FullBackupFileName(at) + QLatin1Char('.')) && f.endsWith(QStringLiteral(".part")))
            << f.toStdString();
    EXPECT_EQ(backupDir().entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

TEST_F(BackupTest, MissingFolderFailsAndLeavesNoFile)
{
    ASSERT_TRUE(backupDir().removeRecursively());
    EXPECT_THROW(FullBackup(tdb.db(), tdb.dir(), QDateTime::currentDateTime(), test::TempDb::key()), DbError);
    EXPECT_FALSE(backupDir().exists());
    EXPECT_THROW(FullBackup(tdb.db(), QDir(tdb.dir()).filePath(QStringLiteral("none")), QDateTime::currentDateTime(),
                            QByteArray()),
                 DbError);
}

TEST_F(BackupTest, ScreenBacksUpThenEndsWithoutTheLogOut)
{
    main_menu *m = logIn(kLoginPw);
    ASSERT_NE(m, nullptr);
    const int32_t mine = CurrentLogInCode();
    m->SSTab->setCurrentIndex(5);
    QTest::mouseClick(m->button(5, 7), Qt::LeftButton);
    auto *screen = findTopLevel<Backup_frm>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Label1->text(), QStringLiteral(" データのバックアップを行います。"));
    script.then(answer::ok()).then(answer::ok());
    QTest::mouseClick(screen->Command, Qt::LeftButton);

    EXPECT_TRUE(ProgramEnded());
    EXPECT_EQ(Db, nullptr);
    ASSERT_EQ(backups().size(), 1);
    // The notice names the file made, then the program ends.
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(test::ItemAt(script.texts(), 0), QStringLiteral("バックアップを作成しました。\n")
                                     + QDir::toNativeSeparators(backupDir().filePath(test::ItemAt(backups(), 0))));
    EXPECT_EQ(test::ItemAt(script.texts(), 1), QStringLiteral("システムを一旦終了します。"));
    auto copy = Database::open(backupDir().filePath(test::ItemAt(backups(), 0)), test::TempDb::key());
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin")).toInt(), 2);
    // This start's row, copied with it, and in KR.MDB: no log-out time.
    EXPECT_TRUE(data().scalar(QStringLiteral("SELECT \"Out\" FROM LogIn WHERE Code = ?"), {mine}).isNull());
    EXPECT_TRUE(copy->scalar(QStringLiteral("SELECT \"In\" FROM LogIn WHERE Code = ?"), {mine}).isDate());
}

TEST_F(BackupTest, ScreenShowsItsProgressAndAStopMakesNoFile)
{
    main_menu *m = logIn(kLoginPw);
    ASSERT_NE(m, nullptr);
    m->SSTab->setCurrentIndex(5);
    QTest::mouseClick(m->button(5, 7), Qt::LeftButton);
    auto *screen = findTopLevel<Backup_frm>();
    ASSERT_NE(screen, nullptr);
    script.then(answer::ok()).then(answer::ok());
    const int before = ui::ProgressWindow::showAfterMs();
    ui::ProgressWindow::setShowAfterMs(0);
    // Runs while the backup lets the screen repaint: the window is up.
    QString title, text;
    QTimer::singleShot(0, [&] {
        auto *w = findTopLevel<Progress_frm>();
        ASSERT_NE(w, nullptr);
        title = w->windowTitle();
        text = w->message->text();
        w->Cancel->click();
    });
    QTest::mouseClick(screen->Command, Qt::LeftButton);
    ui::ProgressWindow::setShowAfterMs(before);

    EXPECT_TRUE(title.contains(QStringLiteral("バックアップ")));
    EXPECT_EQ(text, QStringLiteral("データをバックアップしています･････"));
    EXPECT_EQ(findTopLevel<Progress_frm>(), nullptr);
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(test::ItemAt(script.texts(), 0), QStringLiteral("バックアップを中止しました。バックアップ ファイルは作成していません。"));
    EXPECT_EQ(test::ItemAt(script.texts(), 1), QStringLiteral("システムを一旦終了します。"));
    EXPECT_TRUE(ProgramEnded());
    EXPECT_TRUE(backupDir().entryList(QDir::Files).isEmpty());
}

TEST_F(BackupTest, FailedBackupSaysSoAndEnds)
{
    main_menu *m = logIn(kLoginPw);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(backupDir().removeRecursively());
    m->SSTab->setCurrentIndex(5);
    QTest::mouseClick(m->button(5, 7), Qt::LeftButton);
    auto *screen = findTopLevel<Backup_frm>();
    ASSERT_NE(screen, nullptr);
    script.then(answer::ok()).then(answer::ok());
    QTest::mouseClick(screen->Command, Qt::LeftButton);
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_TRUE(test::ItemAt(script.texts(), 0).startsWith(QStringLiteral("バックアップできませんでした。")));
    EXPECT_EQ(test::ItemAt(script.texts(), 1), QStringLiteral("システムを一旦終了します。"));
    EXPECT_TRUE(ProgramEnded());
    EXPECT_FALSE(backupDir().exists());
}

} // namespace
