// Speed of the branch extraction: exchange file and archive of the branch
// with the most members, every kind of payment row ticked. Before each run
// the generated folder's KR.MDB and key are copied into a fresh folder and
// every payment, deposit and calendar row of the fiscal years before the
// newest one is stamped as sent (untimed), so that the newest year's rows go
// out, under the branch's own password. Median of 3; the rows per table and
// the sizes are printed.
#include "exchange/queries/branch_exchange.h"
#include "shared/db/workfolder.h"

#include "../support/generated_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kr;
using namespace kr::exchange;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto folder = bench::GeneratedFolderOf(argc, argv);
    if (!folder)
        return 2;
    const QString &source = folder->path;
    const QByteArray &key = folder->key;
    std::vector<double> seconds;
    ExtractResult last;
    int branch = 0, nendo = 0;
    qint64 fileSize = 0, archiveSize = 0;
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("送信"));
        for (const char *name : {"KR.MDB", "KR.key"})
            QFile::copy(QDir(source).filePath(QString::fromLatin1(name)), QDir(dir.path()).filePath(QString::fromLatin1(name)));
        auto db = OpenWorkDatabase(QDir(dir.path()).filePath(QStringLiteral("KR.MDB")), key);
        branch = int(db->scalar(QStringLiteral("SELECT SibuCode FROM Kaiin GROUP BY SibuCode ORDER BY count(*) DESC LIMIT 1")).toInt64());
        nendo = int(db->scalar(QStringLiteral("SELECT max(Nendo) FROM NyukinData")).toInt64());
        const Value sent = Value::text(QStringLiteral("2000-01-01"));
        const Value firstMonth(nendo * 100 + 4);
        const Value yearStart = Value::text(QStringLiteral("%1-04-01").arg(nendo));
        InTransaction(*db, [&] {
            for (const char *t : {"Nyukin", "Renmei"})
                db->exec(QStringLiteral("UPDATE %1 SET SousinBi = ? WHERE NenGetu < ?").arg(QLatin1String(t)), {sent, firstMonth});
            for (const char *t : {"NyukinData", "RenmeiData"})
                db->exec(QStringLiteral("UPDATE %1 SET SousinBi = ? WHERE Nendo < ?").arg(QLatin1String(t)), {sent, Value(nendo)});
            for (const char *t : {"KaihiAzukari", "Azukari"})
                db->exec(QStringLiteral("UPDATE %1 SET SousinBi = ? WHERE Hizuke < ?").arg(QLatin1String(t)), {sent, yearStart});
        });
        const BranchPassword pw = ReadBranchPassword(*db, branch);
        ExtractRequest r;
        r.workDir = dir.path();
        r.sibuCode = branch;
        r.password = pw.text;
        r.stampDate = QDate::currentDate();
        QElapsedTimer t;
        t.start();
        last = ExtractBranch(*db, key, r);
        seconds.push_back(t.nsecsElapsed() / 1e9);
        if (!last.ok) {
            std::fprintf(stderr, "%s\n", last.message.toUtf8().constData());
            return 1;
        }
        fileSize = QFileInfo(ExchangeFilePath(dir.path(), branch)).size();
        archiveSize = QFileInfo(ExchangeArchivePath(dir.path(), branch)).size();
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("branch %d, fiscal year %d unsent; extraction (file and archive): median %.3f s (runs %.3f %.3f %.3f)\n",
                branch, nendo, seconds[1], seconds[0], seconds[1], seconds[2]);
    std::printf("exchange file %lld bytes, archive %lld bytes\n", (long long)fileSize, (long long)archiveSize);
    for (const QString &t : ExchangeTables())
        std::printf("  %-18s %7d rows, %7d stamped at home\n", t.toUtf8().constData(), last.copied.value(t),
                    last.stamped.value(t));
    return 0;
}
