// The .lzh writer, read back with liblhasa and with Debian's `lha`.
#include "exchange/rules/lzh_archive.h"
#include "shared/db/database.h"
#include "shared/text/sjis.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kr;

namespace {

QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char(g.generate() & 0xff);
    return b;
}

// Text rows as a database page holds them: repetitive, with some variety.
QByteArray tableLike(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b;
    while (b.size() < n) {
        b += "KaiinNo=" + QByteArray::number(g.bounded(100000)) + ";Namae=山田太郎;SibuCode="
             + QByteArray::number(g.bounded(20)) + ";Gaku=" + QByteArray::number(g.bounded(50) * 1000) + '\0';
        if (g.bounded(7) == 0)
            b += QByteArray(g.bounded(300), '\0');
    }
    b.truncate(n);
    return b;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A plain (unencrypted) database file with a few thousand rows: an exchange
// file is encrypted and does not shrink, a plain one does.
QByteArray plainDatabase()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("plain.db"));
    {
        auto db = kr::Database::open(path, QByteArray(), true);
        db->execScript(QStringLiteral("CREATE TABLE Kaiin (KaiinNo INTEGER PRIMARY KEY, Namae TEXT, Addr TEXT);"));
        kr::InTransaction(*db, [&] {
            for (int i = 1; i <= 3000; ++i)
                db->exec(QStringLiteral("INSERT INTO Kaiin VALUES (?, ?, ?)"),
                         {kr::Value(i), QStringLiteral("会員%1").arg(i), QStringLiteral("静岡県浜松市中区%1番地").arg(i % 97)});
        });
    }
    return readFile(path);
}

struct ArchiveCase {
    const char *label;
    QByteArray data;
    const char *method;   // expected, or nullptr when either is right
};

} // namespace

TEST(LzhArchive, Crc16MatchesTheLhaCheckValue)
{
    EXPECT_EQ(lzh::Crc16("123456789", 9), 0xBB3D);
}

TEST(LzhArchive, ReadsBackWithLiblhasaAndLha)
{
    const bool haveLha = !QStandardPaths::findExecutable(QStringLiteral("lha")).isEmpty();
    EXPECT_TRUE(haveLha) << "lha (Debian package lhasa) is not installed";
    const QByteArray text = tableLike(300000, 1);
    const QList<ArchiveCase> cases = {
        {"empty file", QByteArray(), "-lh0-"},
        {"one byte", QByteArray("A"), "-lh0-"},
        {"incompressible data", randomBytes(100000, 7), "-lh0-"},
        {"an encrypted database, given up early", randomBytes(1 << 20, 8), "-lh0-"},
        {"database-like pages", text, "-lh5-"},
        {"a database file", plainDatabase(), "-lh5-"},
        {"one repeated byte", QByteArray(200000, 'x'), "-lh5-"},
        {"window edge - 1", text.left(8191), nullptr},
        {"window edge", text.left(8192), nullptr},
        {"window edge + 1", text.left(8193), nullptr},
        {"two windows + 3", text.left(2 * 8192 + 3), nullptr},
        {"several blocks of codes", [] {
             QRandomGenerator g(3);
             QByteArray b(400000, 'a');
             for (char &ch : b)
                 ch = char('a' + g.bounded(4));
             return b;
         }(), "-lh5-"},
        {"random then repeated", randomBytes(9000, 5) + randomBytes(9000, 5) + QByteArray(70000, '\0'), "-lh5-"},
        {"match at the longest distance", [] {
             QByteArray b = randomBytes(8191, 9);
             return b + b.left(300) + randomBytes(100, 10) + b.left(257);
         }(), nullptr},
    };
    for (const ArchiveCase &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString src = QDir(dir.path()).filePath(QStringLiteral("kr3.mdb"));
        const QString arc = QDir(dir.path()).filePath(QStringLiteral("kr3.lzh"));
        ASSERT_TRUE(writeFile(src, c.data));
        lzh::WriteArchive(arc, src);

        const QList<lzh::Member> members = lzh::ReadArchive(arc);
        ASSERT_EQ(members.size(), 1);
        EXPECT_EQ(members[0].name, QStringLiteral("kr3.mdb"));
        EXPECT_TRUE(members[0].data == c.data);
        if (c.method) {
            EXPECT_EQ(members[0].method, QLatin1String(c.method));
        }
        if (members[0].method == QLatin1String("-lh5-")) {
            EXPECT_LT(QFileInfo(arc).size(), c.data.size());
        }

        if (!haveLha)
            continue;
        QProcess test;
        test.start(QStringLiteral("lha"), {QStringLiteral("t"), arc});
        ASSERT_TRUE(test.waitForFinished(30000));
        EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().constData() << test.readAllStandardError().constData();
        const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        QProcess x;
        x.setWorkingDirectory(out);
        x.start(QStringLiteral("lha"), {QStringLiteral("xq"), arc});
        ASSERT_TRUE(x.waitForFinished(30000));
        EXPECT_EQ(x.exitCode(), 0) << x.readAllStandardError().constData();
        EXPECT_TRUE(readFile(QDir(out).filePath(QStringLiteral("kr3.mdb"))) == c.data);
    }
}

TEST(LzhArchive, NamesAreStoredInCp932)
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("支部データ～3.mdb");
    const QString src = QDir(dir.path()).filePath(name);
    const QString arc = QDir(dir.path()).filePath(QStringLiteral("a.lzh"));
    ASSERT_TRUE(writeFile(src, QByteArray("abcabcabcabc")));
    lzh::WriteArchive(arc, src);
    const QList<lzh::Member> members = lzh::ReadArchive(arc);
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members[0].rawName, ToCp932(name));
    EXPECT_EQ(members[0].name, name);
    QProcess test;
    test.start(QStringLiteral("lha"), {QStringLiteral("t"), arc});
    ASSERT_TRUE(test.waitForFinished(30000));
    EXPECT_EQ(test.exitCode(), 0);
}

TEST(LzhArchive, RefusesNamesWithAFolderPart)
{
    for (const char *bad : {"../kr3.mdb", "sub/kr3.mdb", "sub\\kr3.mdb", ".."}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(lzh::BuildArchive("x", QString::fromLatin1(bad), QDateTime::currentDateTime()), lzh::LzhError);
    }
}

TEST(LzhArchive, AFailedWriteLeavesTheOldArchive)
{
    QTemporaryDir dir;
    const QString arc = QDir(dir.path()).filePath(QStringLiteral("kr3.lzh"));
    ASSERT_TRUE(writeFile(arc, "old"));
    EXPECT_THROW(lzh::WriteArchive(arc, QDir(dir.path()).filePath(QStringLiteral("missing.mdb"))), lzh::LzhError);
    EXPECT_EQ(readFile(arc), QByteArray("old"));
}
