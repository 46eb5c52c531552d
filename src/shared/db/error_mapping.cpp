// Database errors: the engine's result codes translated into the error
// numbers that screens test (a lock to retry, a duplicate key, a file that is
// not ours) with a message for the user.

#include "database_internal.h"
#include "progress.h"

#include <QDir>
#include <QFileDevice>
#include <QStringList>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kr {

DbError::DbError(int number, QString description, QString source, int engineCode)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      number_(number), description_(std::move(description)), source_(std::move(source)), engineCode_(engineCode)
{
}

SumOverflow::SumOverflow(int engineCode)
    : DbError(dberr::Overflow, QStringLiteral("オーバーフローしました。"), QStringLiteral("KR"), engineCode)
{
}

namespace {

QString quotedFiles(const QStringList &files)
{
    return files.isEmpty() ? QStringLiteral("ファイル") : QLatin1Char('\'') + files.join(QStringLiteral("'、'")) + QLatin1Char('\'');
}

// The files of the connection (its own and those attached), for a notice
// that cannot tell which of them the engine was writing.
QString filesOf(sqlite3 *db)
{
    QStringList files;
    for (int i = 0; db; ++i) {
        const char *schema = sqlite3_db_name(db, i);
        if (!schema)
            break;
        const char *file = sqlite3_db_filename(db, schema);
        if (file && *file)
            files << QDir::toNativeSeparators(QString::fromUtf8(file));
    }
    return quotedFiles(files);
}

// What a write that failed is told as, by its error number; files quoted.
QString writeFaultText(int number, const QString &files)
{
    switch (number) {
    case dberr::DiskFull:
        return QStringLiteral("ディスクの空き容量が足りないため、%1 に書き込めませんでした。").arg(files);
    case dberr::NotUpdatable:
        return QStringLiteral("読み取り専用のため、%1 に書き込めませんでした。").arg(files);
    default:
        return QStringLiteral("ディスクまたはネットワークのエラーのため、%1 を読み書きできませんでした。").arg(files);
    }
}

// The system's codes of a place without room for the file: the disk or the
// user's quota is full, or the file would outgrow what the place allows.
bool noRoom(int systemError)
{
#ifdef Q_OS_WIN
    return systemError == ERROR_DISK_FULL || systemError == ERROR_HANDLE_DISK_FULL || systemError == ERROR_FILE_TOO_LARGE;
#else
    return systemError == ENOSPC || systemError == EFBIG
#ifdef EDQUOT
           || systemError == EDQUOT
#endif
        ;
#endif
}

// The system's codes of a place the program may not write: a read-only
// drive, folder or file, or one the user has no right to write.
bool readOnlyPlace(int systemError)
{
#ifdef Q_OS_WIN
    return systemError == ERROR_ACCESS_DENIED || systemError == ERROR_WRITE_PROTECT;
#else
    return systemError == EROFS || systemError == EACCES || systemError == EPERM;
#endif
}

int writeFaultNumber(int systemError)
{
    if (noRoom(systemError))
        return dberr::DiskFull;
    if (readOnlyPlace(systemError))
        return dberr::NotUpdatable;
    return dberr::DiskIo;
}

// The engine's codes of a failed write, as opposed to a failed read or lock.
bool engineWriteFault(int engineCode)
{
    switch (engineCode) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        return true;
    default:
        return false;
    }
}

} // namespace

int LastSystemError()
{
#ifdef Q_OS_WIN
    return int(::GetLastError());
#else
    return errno;
#endif
}

DbError FileWriteError(const QString &path, int systemError)
{
    const int number = writeFaultNumber(systemError);
    // Told with the engine's code of a failed write: it is one.
    return DbError(number, writeFaultText(number, quotedFiles({QDir::toNativeSeparators(path)})),
                   QStringLiteral("KR.Database"), SQLITE_IOERR_WRITE);
}

DbError FileWriteError(const QString &path, const QFileDevice &file)
{
    const int systemError = LastSystemError();
    if (systemError == 0 && file.error() == QFileDevice::ResourceError)
        return DbError(dberr::DiskFull, writeFaultText(dberr::DiskFull, quotedFiles({QDir::toNativeSeparators(path)})),
                       QStringLiteral("KR.Database"), SQLITE_FULL);
    return FileWriteError(path, systemError);
}

DbError AsWriteErrorOf(const DbError &e, const QString &path)
{
    const int primary = e.engineCode() & 0xff;
    const bool write = e.number() == dberr::DiskFull
                       || (e.number() == dberr::NotUpdatable && (primary == SQLITE_READONLY || primary == SQLITE_IOERR))
                       || (e.number() == dberr::DiskIo && engineWriteFault(e.engineCode()));
    if (!write)
        return e;
    return DbError(e.number(), writeFaultText(e.number(), quotedFiles({QDir::toNativeSeparators(path)})), e.source(),
                   e.engineCode());
}

[[noreturn]] void Database::raise(int rc, const QString &context) const
{
    const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int primary = rc & 0xff;
    // Only a statement that its StatementTicks asked to stop is interrupted.
    if (primary == SQLITE_INTERRUPT)
        throw WorkCancelled();
    // SUM() or arithmetic of the statement past 64 bits.
    if (primary == SQLITE_ERROR && msg.startsWith(QLatin1String("integer overflow")))
        throw SumOverflow(ext);
    // The system's code of the failed call beneath, where the engine's own
    // code does not tell a full disk or a read-only place.
    const int systemError = db_ ? sqlite3_system_errno(db_) : 0;
    int number = dberr::General;
    QString text = msg;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        number = dberr::Locked;
        text = QStringLiteral("他のユーザーがデータを使用中のため、更新できません。");
    } else if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY) {
        number = dberr::DuplicateKey;
        text = QStringLiteral("既に存在します。");
    } else if (primary == SQLITE_NOTADB) {
        number = dberr::BadPassword;
        text = QStringLiteral("データベースを開けません。パスワードが違うか、データベースではありません。");
    } else if (primary == SQLITE_CORRUPT) {
        number = dberr::UnrecognizedFormat;
        text = QStringLiteral("データベース ファイルが壊れています。");
    } else if (primary == SQLITE_FULL || (engineWriteFault(ext) && noRoom(systemError))) {
        number = dberr::DiskFull;
        text = writeFaultText(number, filesOf(db_));
    } else if (primary == SQLITE_READONLY || (engineWriteFault(ext) && readOnlyPlace(systemError))) {
        number = dberr::NotUpdatable;
        text = writeFaultText(number, filesOf(db_));
    } else if (primary == SQLITE_IOERR) {
        number = dberr::DiskIo;
        text = writeFaultText(number, filesOf(db_));
    } else if (primary == SQLITE_CANTOPEN) {
        number = dberr::FileNotFound;
        text = QStringLiteral("ファイルを開けません。");
    } else if (msg.startsWith(QLatin1String("no such table"))) {
        number = dberr::TableNotFound;
    } else if (msg.startsWith(QLatin1String("no such column"))) {
        number = dberr::FieldNotFound;
    }
    if (!context.isEmpty() && number == dberr::General)
        text += QStringLiteral(" (") + context + QLatin1Char(')');
    throw DbError(number, text, QStringLiteral("KR.Database"), ext);
}

} // namespace kr
