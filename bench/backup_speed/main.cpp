// Speed of the full backup (BackUp/KR<stamp>.MDB: every table with every row
// under the database key, the work tables with this workstation's rows)
// against a plain copy of KR.MDB's bytes: read, written to a new file and
// flushed to the disk, as the backup's last commit flushes it. The work
// tables hold the members' list, as after a list screen. Each run works on a
// fresh copy of the generated folder; median of 3.
#include "shell/backup_frm.h"
#include "shared/db/workfolder.h"

#include "../support/generated_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kr;

namespace {


// The file's bytes into a new file, flushed to the disk.
bool plainCopy(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return false;
    }
    return out.flush() && ::fsync(out.handle()) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto folder = bench::GeneratedFolderOf(argc, argv);
    if (!folder)
        return 2;
    const QString &source = folder->path;
    const QByteArray &key = folder->key;
    std::vector<double> copyS, backupS;
    qint64 bytes = 0, workRows = 0;
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("BackUp"));
        for (const char *name : {"KR.MDB", "KR.key"})
            QFile::copy(QDir(source).filePath(QString::fromLatin1(name)), QDir(dir.path()).filePath(QString::fromLatin1(name)));
        const QString mdb = QDir(dir.path()).filePath(QStringLiteral("KR.MDB"));
        bytes = QFileInfo(mdb).size();
        // The fresh copy settles on disk first, untimed: its write-back
        // would otherwise land on the timed flushes.
        ::sync();

        // Copied plainly before any connection opens the file: a descriptor
        // closed beside a connection would drop its locks.
        QElapsedTimer t;
        t.start();
        if (!plainCopy(mdb, QDir(dir.path()).filePath(QStringLiteral("plain.MDB")))) {
            std::fprintf(stderr, "the plain copy failed\n");
            return 1;
        }
        copyS.push_back(t.nsecsElapsed() / 1e9);
        QFile::remove(QDir(dir.path()).filePath(QStringLiteral("plain.MDB")));

        auto db = OpenWorkDatabase(mdb, key);
        db->exec(QStringLiteral("INSERT INTO TempKaiin (\"会員番号\", \"氏名\", \"フリガナ\") SELECT KaiinNo, Namae, Kana FROM Kaiin"));
        workRows = db->scalar(QStringLiteral("SELECT count(*) FROM TempKaiin")).toInt64();
        ::sync();

        t.restart();
        QString made;
        try {
            made = FullBackup(*db, dir.path(), QDateTime::currentDateTime(), key);
        } catch (const DbError &e) {
            std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
            return 1;
        }
        backupS.push_back(t.nsecsElapsed() / 1e9);
        // The backup must hold what KR.MDB holds.
        auto copy = Database::open(made, key);
        for (const char *table : {"Kaiin", "Nyukin", "NyukinData"}) {
            const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table));
            if (copy->scalar(sql).toInt64() != db->scalar(sql).toInt64()) {
                std::fprintf(stderr, "the backup lacks rows of %s\n", table);
                return 1;
            }
        }
        if (copy->scalar(QStringLiteral("SELECT count(*) FROM TempKaiin")).toInt64() != workRows) {
            std::fprintf(stderr, "the backup lacks the work rows\n");
            return 1;
        }
    }
    const double copy = bench::Median(copyS), backup = bench::Median(backupS);
    std::printf("KR.MDB %.1f MB, %lld work rows: plain copy %.3f s, full backup %.3f s, %.2f times the copy\n",
                bytes / 1e6, static_cast<long long>(workRows), copy, backup, copy > 0 ? backup / copy : 0.0);
    return 0;
}
