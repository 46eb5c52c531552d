#include "page_copy.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace kr {

namespace {

// The engine's lock bytes start here in every file; the page that holds them
// is never used for data (and another workstation's lock on them would
// refuse a read on some systems), so the copy writes it as zeros.
constexpr qint64 kLockBytesAt = 0x40000000;
constexpr qint64 kChunk = 1 << 20;

// Called at once after the failed call: the system's code of it tells why.
[[noreturn]] void cannotWrite(const QString &target, const QFile &out)
{
    throw FileWriteError(target, out);
}

} // namespace

qint64 CopyDatabasePages(Database &db, const QString &target, const Progress &progress)
{
    sqlite3 *h = db.handle();
    // Changes of this connection not yet committed may lie in the file
    // already: the copy would show them half made.
    if (db.inTransaction() || sqlite3_txn_state(h, nullptr) != SQLITE_TXN_NONE)
        throw DbError(dberr::General, QStringLiteral("書き込みの途中ではデータベースをコピーできません。"));
    // With a write-ahead log the file alone would lack what the log holds.
    if (db.scalar(QStringLiteral("PRAGMA main.journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        throw DbError(dberr::General, QStringLiteral("データベースのジャーナル形式のため、ページのコピーができません。"));

    QFile out(target);
    // Unbuffered: a write that fails says so at once, with its cause.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        const DbError failure = FileWriteError(target, out);
        if (QFileInfo::exists(target))
            throw DbError(dberr::General, QStringLiteral("'%1' は既に存在します。").arg(QDir::toNativeSeparators(target)));
        throw failure;
    }
    qint64 copied = 0;
    try {
        InDeferredTransaction(db, [&] {
            // The first read takes the read lock (rolling back what a
            // workstation that failed mid-commit left); until the end of
            // this transaction nobody can commit, so the file stays as it is.
            db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
            const qint64 pageSize = db.scalar(QStringLiteral("PRAGMA main.page_size")).toInt64();
            sqlite3_file *file = nullptr;
            if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
                throw DbError(dberr::General, QStringLiteral("データベース ファイルを読めません。"));
            sqlite3_int64 size = 0;
            if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
                throw DbError(dberr::General, QStringLiteral("データベース ファイルの大きさが分かりません。"));
            const auto buffer = std::make_unique<char[]>(size_t(kChunk));
            ReportProgress(progress, 0, size);
            // The bytes are read through the connection's own file handle,
            // the one that holds the lock.
            for (qint64 at = 0; at < size;) {
                const qint64 n = std::min(kChunk, qint64(size) - at);
                const int rc = file->pMethods->xRead(file, buffer.get(), int(n), at);
                if (rc != SQLITE_OK)
                    throw DbError(dberr::General, QStringLiteral("データベース ファイルを読めません (%1)。").arg(rc));
                if (at <= kLockBytesAt && kLockBytesAt < at + n)
                    std::fill_n(buffer.get() + (kLockBytesAt - at), std::min(pageSize, at + n - kLockBytesAt), char(0));
                if (out.write(buffer.get(), n) != n)
                    cannotWrite(target, out);
                at += n;
                copied = at;
                ReportProgress(progress, at, size);
            }
        });
        if (!out.flush())
            cannotWrite(target, out);
        out.close();
    } catch (...) {
        out.close();
        QFile::remove(target);
        throw;
    }
    return copied;
}

} // namespace kr
