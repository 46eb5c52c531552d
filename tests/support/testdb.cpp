/*
 * Builds a fresh working database in a temporary folder and installs it as the program's database;
 * on destruction it closes that database only while it is still the installed one. The same file
 * holds a guard that changes the current directory for a scope, and a writer for a two-row postal
 * directory file.
 */
#include "testdb.h"

#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/text/sjis.h"

#include <QDir>
#include <QFile>

namespace kr::test {

TempDb::TempDb()
{
    QDir d(dir_.path());
    for (const QString &name : WorkFolderNames())
        d.mkpath(name);
    // The connection that creates the file is dropped at once, so only the connection reopened on
    // the next line is installed.
    CreateWorkDatabase(path(), key()).reset();
    SetDb(OpenWorkDatabase(path(), key()));
    db_ = Db;
}

TempDb::~TempDb()
{
    // A test that installed another database in the meantime keeps it open.
    if (Db == db_)
        CloseDb();
}

QString TempDb::path() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("KR.MDB"));
}

std::unique_ptr<Database> TempDb::openAnother() const
{
    return OpenWorkDatabase(path(), key());
}

ScopedCurrentDir::ScopedCurrentDir(const QString &dir) : old_(QDir::currentPath())
{
    QDir::setCurrent(dir);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    QDir::setCurrent(old_);
}

QString WriteSampleKenAll(const QString &dir)
{
    const QString csv = QDir(dir).filePath(QStringLiteral("ken_all.csv"));
    QFile f(csv);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ToCp932(QStringLiteral(
        "01101,\"060  \",\"0600000\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ\",\"北海道\",\"札幌市中央区\",\"以下に掲載がない場合\",0,0,0,0,0,0\r\n"
        "13101,\"100  \",\"1000001\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"東京都\",\"千代田区\",\"千代田\",0,0,0,0,0,0\r\n")));
    return csv;
}

} // namespace kr::test
