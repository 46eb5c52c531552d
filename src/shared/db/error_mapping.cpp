// Database errors: the engine's result codes translated into the error
// numbers that screens test (a lock to retry, a duplicate key, a file that is
// not ours) with a message for the user.

#include "database_internal.h"
#include "progress.h"

#include <QDir>
#include <QStringList>

namespace kr {

DbError::DbError(int number, QString description, QString source, int engineCode)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(description).toStdString()),
      number_(number), description_(std::move(description)), source_(std::move(source)), engineCode_(engineCode)
{
}

namespace {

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
    return files.isEmpty() ? QStringLiteral("ファイル") : QLatin1Char('\'') + files.join(QStringLiteral("'、'")) + QLatin1Char('\'');
}

} // namespace

[[noreturn]] void Database::raise(int rc, const QString &context) const
{
    const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int primary = rc & 0xff;
    // Only a statement that its StatementTicks asked to stop is interrupted.
    if (primary == SQLITE_INTERRUPT)
        throw WorkCancelled();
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
    } else if (primary == SQLITE_FULL) {
        number = dberr::DiskFull;
        text = QStringLiteral("ディスクの空き容量が足りないため、%1 に書き込めませんでした。").arg(filesOf(db_));
    } else if (primary == SQLITE_IOERR) {
        number = dberr::DiskIo;
        text = QStringLiteral("ディスクまたはネットワークのエラーのため、%1 を読み書きできませんでした。").arg(filesOf(db_));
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
