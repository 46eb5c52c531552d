// KR.MDB that cannot be opened: each cause is named in Japanese, and the file
// is left exactly as it was.

#include "support/other_workstation.h"
#include "support/program_state.h"
#include "support/testdb.h"

#include "shared/db/database.h"
#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace kr;
using kr::test::TempDb;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(OpenDb, EachUnopenableFileNamesItsCauseAndStaysUnchanged)
{
    struct Case {
        const char *what;
        std::function<void(const QString &dir)> prepare;
        int number;
        QString cause;
    };
    auto mdb = [](const QString &dir) { return QDir(dir).filePath(QStringLiteral("KR.MDB")); };
    auto key = [](const QString &dir) { return QDir(dir).filePath(QStringLiteral("KR.key")); };
    auto truncateTo = [&](const QString &dir, qint64 size) {
        QFile f(mdb(dir));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), size);
        ASSERT_TRUE(f.resize(size));
    };
    const Case cases[] = {
        {"empty", [&](const QString &d) { writeFile(mdb(d), QByteArray()); },
         dberr::UnrecognizedFormat, QStringLiteral("空です")},
        {"cut inside a page", [&](const QString &d) { truncateTo(d, 4096 * 3 + 100); },
         dberr::UnrecognizedFormat, QStringLiteral("壊れています")},
        {"cut at a page boundary", [&](const QString &d) { truncateTo(d, 4096 * 2); },
         dberr::UnrecognizedFormat, QStringLiteral("壊れています")},
        {"plain database",
         [&](const QString &d) {
             QFile::remove(mdb(d));
             Database::open(mdb(d), QByteArray(), true)->execScript(QStringLiteral("CREATE TABLE a (b);"));
         },
         dberr::UnrecognizedFormat, QStringLiteral("暗号化されていない")},
        {"random bytes", [&](const QString &d) { writeFile(mdb(d), QByteArray(8192, '\x5a')); },
         dberr::BadPassword, QStringLiteral("鍵が合いません")},
        {"key file missing", [&](const QString &d) { QFile::remove(key(d)); },
         dberr::BadPassword, QStringLiteral("KR.key' がありません")},
        {"wrong key", [&](const QString &d) { writeFile(key(d), QByteArray(64, 'f') + '\n'); },
         dberr::BadPassword, QStringLiteral("鍵が合いません")},
        {"no database", [&](const QString &d) { QFile::remove(mdb(d)); },
         dberr::FileNotFound, QStringLiteral("見つかりません")},
    };
    const kr::test::ScopedEnv noPassword("KR_DB_PASSWORD", std::nullopt);
    auto keep = ShowFatalMessage;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        CreateWorkDatabase(mdb(dir.path()), TempDb::key()).reset();
        writeFile(key(dir.path()), TempDb::key() + '\n');
        c.prepare(dir.path());
        const QByteArray before = readAll(mdb(dir.path()));

        kr::test::ScopedCurrentDir cd(dir.path());
        QStringList shown;
        ShowFatalMessage = [&](const QString &title, const QString &text) { shown << title + QLatin1Char('|') + text; };
        EXPECT_FALSE(OpenDb());
        EXPECT_EQ(Db, nullptr);
        ASSERT_EQ(shown.size(), 1);
        const QString head = QStringLiteral("エラー|エラー番号  %1KR.Database でエラーが発生しました。 \r").arg(c.number);
        EXPECT_TRUE(shown[0].startsWith(head)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(c.cause)) << shown[0].toStdString();
        // Nothing written: the same bytes (or still no file) and no journal left.
        EXPECT_EQ(QFile::exists(mdb(dir.path())), c.number != dberr::FileNotFound);
        EXPECT_EQ(readAll(mdb(dir.path())), before);
        EXPECT_FALSE(QFile::exists(mdb(dir.path()) + QStringLiteral("-journal")));
    }
    ShowFatalMessage = keep;
}

// The same folder with its key opens (the cases above fail for their cause only).
TEST(OpenDb, WholeFileWithItsKeyOpens)
{
    const kr::test::ScopedEnv noPassword("KR_DB_PASSWORD", std::nullopt);
    QTemporaryDir dir;
    CreateWorkDatabase(QDir(dir.path()).filePath(QStringLiteral("KR.MDB")), TempDb::key()).reset();
    writeFile(QDir(dir.path()).filePath(QStringLiteral("KR.key")), TempDb::key() + '\n');
    kr::test::ScopedCurrentDir cd(dir.path());
    ASSERT_TRUE(OpenDb());
    EXPECT_NE(Db, nullptr);
    CloseDb();
}

// A file made before an index of the schema was added gets it when it
// opens; while another workstation writes it opens without it, and gets it
// at its next opening.
TEST(OpenDb, AFileWithoutAnIndexOfTheSchemaGetsItWhenItCan)
{
    TempDb t;
    const auto indexes = [&](Database &db) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"
                                        " AND name IN ('Nyukin_Live', 'Renmei_Live')"))
            .toInt();
    };
    EXPECT_EQ(indexes(t.db()), 2);
    {
        kr::test::OtherWorkstation writer(t.path());   // opened first: it would add them itself
        EXPECT_EQ(writer.ask(QStringLiteral("value SELECT 1")), QStringLiteral("value 1"));
        t.db().exec(QStringLiteral("DROP INDEX Nyukin_Live"));
        t.db().exec(QStringLiteral("DROP INDEX Renmei_Live"));
        EXPECT_EQ(writer.ask(QStringLiteral("begin")), QStringLiteral("ok"));
        EXPECT_EQ(writer.ask(QStringLiteral("exec INSERT INTO Sibu (Code, Namae) VALUES (1, '中央')")), QStringLiteral("ok"));
        auto meanwhile = t.openAnother();
        EXPECT_EQ(indexes(*meanwhile), 0);
        EXPECT_EQ(writer.ask(QStringLiteral("commit")), QStringLiteral("ok"));
    }
    auto later = t.openAnother();
    EXPECT_EQ(indexes(*later), 2);
    EXPECT_EQ(later->scalar(QStringLiteral("SELECT Namae FROM Sibu WHERE Code = 1")).toString(), QStringLiteral("中央"));
}

} // namespace
