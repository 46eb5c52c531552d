// Speed of the dues round trip: the branch with the most members extracts its
// newest fiscal year's payments, deposits and calendars (earlier years are
// stamped as sent first; the branch's own password protects the file); then
// its rows of that year are deleted from the
// working copy (untimed) and its archive is unpacked from 受信 and imported,
// so every row is added. A second import of the same file follows. Each run
// starts from a fresh copy of the generated KR.MDB; median of 3.
#include "exchange/queries/branch_exchange.h"
#include "exchange/queries/dues_import.h"
#include "shared/db/workfolder.h"

#include "../support/generated_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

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
    std::vector<double> extractS, importS, totalS, againS;
    DuesImportResult last;
    int branch = 0, nendo = 0;
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir dir;
        for (const char *sub : {"送信", "受信", "BackUp"})
            QDir(dir.path()).mkpath(QString::fromUtf8(sub));
        for (const char *name : {"KR.MDB", "KR.key"})
            QFile::copy(QDir(source).filePath(QString::fromLatin1(name)), QDir(dir.path()).filePath(QString::fromLatin1(name)));
        auto db = OpenWorkDatabase(QDir(dir.path()).filePath(QStringLiteral("KR.MDB")), key);
        branch = int(db->scalar(QStringLiteral("SELECT SibuCode FROM Kaiin GROUP BY SibuCode ORDER BY count(*) DESC LIMIT 1")).toInt64());
        nendo = int(db->scalar(QStringLiteral("SELECT max(Nendo) FROM NyukinData")).toInt64());
        const Value code(branch);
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
        const QString password = ReadBranchPassword(*db, branch).text;

        ExtractRequest x;
        x.workDir = dir.path();
        x.sibuCode = branch;
        x.password = password;
        x.stampDate = QDate::currentDate();
        // The fresh copy and the stamps settle on disk first, untimed: their
        // write-back would otherwise land on the timed commits.
        ::sync();
        QElapsedTimer t;
        t.start();
        const ExtractResult xr = ExtractBranch(*db, key, x);
        const double extract = t.nsecsElapsed() / 1e9;
        if (!xr.ok) {
            std::fprintf(stderr, "%s\n", xr.message.toUtf8().constData());
            return 1;
        }

        // The working copy without the branch's rows of that year (untimed).
        InTransaction(*db, [&] {
            for (const char *t : {"Nyukin", "Renmei"})
                db->exec(QStringLiteral("DELETE FROM %1 WHERE SibuCode = ? AND NenGetu >= ?").arg(QLatin1String(t)), {code, firstMonth});
            for (const char *t : {"NyukinData", "RenmeiData"})
                db->exec(QStringLiteral("DELETE FROM %1 WHERE SibuCode = ? AND Nendo = ?").arg(QLatin1String(t)), {code, Value(nendo)});
            for (const char *t : {"KaihiAzukari", "Azukari"})
                db->exec(QStringLiteral("DELETE FROM %1 WHERE SibuCode = ? AND Hizuke >= ?").arg(QLatin1String(t)), {code, yearStart});
        });
        const QString received = QDir(ReceiveFolder(dir.path())).filePath(QStringLiteral("kr%1.lzh").arg(branch));
        QFile::copy(ExchangeArchivePath(dir.path(), branch), received);
        ::sync();

        DuesImportRequest r;
        r.workDir = dir.path();
        r.password = password;
        r.sibuCode = branch;
        r.stampDate = QDate::currentDate();
        r.at = QDateTime::currentDateTime();
        t.restart();
        r.path = UnpackDuesArchive(received, ReceiveFolder(dir.path()));
        DuesImportHooks firstPhases;
        if (run == 0 && qEnvironmentVariableIsSet("KR_BENCH_PHASES")) {
            std::printf("  unpacked in %.3f s\n", t.nsecsElapsed() / 1e9);
            firstPhases.progress = [&t](const QString &text) {
                if (!text.contains(QLatin1Char('/')))
                    std::printf("    %.3f s %s\n", t.nsecsElapsed() / 1e9, text.toUtf8().constData());
            };
        }
        last = ImportDues(*db, key, r, firstPhases);
        const double import = t.nsecsElapsed() / 1e9;
        if (!last.ok) {
            std::fprintf(stderr, "%s\n", last.message.toUtf8().constData());
            return 1;
        }
        t.restart();
        DuesImportHooks phases;
        if (run == 0 && qEnvironmentVariableIsSet("KR_BENCH_PHASES")) {
            // Where the time of a second import goes, heading by heading.
            phases.progress = [&t](const QString &text) {
                if (!text.contains(QLatin1Char('/')))
                    std::printf("    %.3f s %s\n", t.nsecsElapsed() / 1e9, text.toUtf8().constData());
            };
        }
        const DuesImportResult again = ImportDues(*db, key, r, phases);
        againS.push_back(t.nsecsElapsed() / 1e9);
        if (!again.ok) {
            std::fprintf(stderr, "%s\n", again.message.toUtf8().constData());
            return 1;
        }
        int addedAgain = 0;
        for (int n : again.added)
            addedAgain += n;
        if (addedAgain != 0) {
            std::fprintf(stderr, "the second import added %d rows\n", addedAgain);
            return 1;
        }
        extractS.push_back(extract);
        importS.push_back(import);
        totalS.push_back(extract + import);
    }
    std::printf("branch %d, fiscal year %d: round trip median %.3f s (extraction %.3f s, unpacking and import %.3f s);"
                " second import %.3f s\n",
                branch, nendo, bench::Median(totalS), bench::Median(extractS), bench::Median(importS), bench::Median(againS));
    for (const QString &t : PaymentTables())
        std::printf("  %-14s %7d rows added\n", t.toUtf8().constData(), last.added.value(t));
    return 0;
}
