#include "testdb.h"

#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"

#include <QDir>

namespace kr::test {

TempDb::TempDb()
{
    QDir d(dir_.path());
    for (const QString &name : WorkFolderNames())
        d.mkpath(name);
    CreateWorkDatabase(path(), key()).reset();
    SetDb(OpenWorkDatabase(path(), key()));
    db_ = Db;
}

TempDb::~TempDb()
{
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

} // namespace kr::test
