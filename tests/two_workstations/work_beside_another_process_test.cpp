// The long work of one workstation — the dues import, the branch extraction,
// the full backup — while another workstation, a process of its own, saves
// deposits one after the other. The work succeeds (or is refused whole for
// the lock); every save of the other one is stored and said stored, or
// refused for the lock and not stored; a save the other one tries while the
// work holds the lock waits for it; the file stays sound.

#include "support/other_workstation.h"
#include "support/qstring.h"
#include "support/testdb.h"

#include "exchange/queries/branch_exchange.h"
#include "exchange/queries/dues_import.h"
#include "exchange/queries/exchange_fixture.h"
#include "shell/backup_frm.h"

#include "shared/db/database.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace kr;
using namespace kr::exchange;
using kr::test::OtherWorkstation;
using kr::test::TempDb;

namespace {

// Branch 3's dues file: one new payment.
QString MakeDuesFile(const TempDb &t)
{
    const QString path = QDir(ReceiveFolder(t.dir())).filePath(QStringLiteral("kr3.mdb"));
    CreateExchangeFile(path, QStringLiteral("42"));
    auto f = Database::open(path, "42");
    f->execScript(QStringLiteral("INSERT INTO Sibu (Code, Namae, Log) VALUES (3, '港支部', 42);"
                                 "INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                                 " (11, 101, 3, 202607, '2026-07-01', 50000000);"));
    return path;
}

// A save of the other workstation: a deposit of branch 5 whose code and
// amount are the save's number.
const QString kSave = QStringLiteral("INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Gaku) VALUES (1000 + ?1, 202, 5, 202604, ?1)");
const QString kProbe = QStringLiteral("write INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, Gaku) VALUES (999, 202, 5, 1)");

struct WorkResult {
    bool ok = false;
    QString message;
};

} // namespace

TEST(WorkBesideAnotherProcess, SavesOfTheOtherWorkstationAreToldAsTheyEnded)
{
    // The work, given what runs while it holds KR.MDB's write lock.
    using Work = std::function<WorkResult(TempDb &, const std::function<void()> &underLock)>;
    struct Case {
        const char *what;
        Work work;
    };
    const Case cases[] = {
        {"dues import",
         [](TempDb &t, const std::function<void()> &underLock) {
             DuesImportRequest r;
             r.workDir = t.dir();
             r.path = MakeDuesFile(t);
             r.password = QStringLiteral("42");
             r.sibuCode = 3;
             r.stampDate = QDate(2026, 7, 20);
             r.at = QDateTime(QDate(2026, 7, 20), QTime(9, 8, 7));
             DuesImportHooks hooks;
             hooks.committing = underLock;
             const DuesImportResult res = ImportDues(t.db(), TempDb::key(), r, hooks);
             if (res.ok)
                 EXPECT_EQ(t.db().scalar(QStringLiteral("SELECT count(*) FROM Nyukin WHERE JusinBi = '2026-07-20'")).toInt(), 1);
             return WorkResult{res.ok, res.message};
         }},
        {"branch extraction",
         [](TempDb &t, const std::function<void()> &underLock) {
             ExtractRequest r;
             r.workDir = t.dir();
             r.sibuCode = 3;
             r.password = QStringLiteral("42");
             r.stampDate = QDate(2026, 6, 1);
             ExtractHooks hooks;
             hooks.committing = underLock;
             const ExtractResult res = ExtractBranch(t.db(), TempDb::key(), r, hooks);
             if (res.ok)
                 EXPECT_EQ(Database::open(ExchangeFilePath(t.dir(), 3), "42")
                               ->scalar(QStringLiteral("SELECT count(*) FROM Nyukin"))
                               .toInt(),
                           2);
             return WorkResult{res.ok, res.message};
         }},
        {"full backup",
         [](TempDb &t, const std::function<void()> &underLock) {
             bool asked = false;
             WorkResult out;
             try {
                 const QString made = FullBackup(t.db(), t.dir(), QDateTime(QDate(2026, 7, 20), QTime(9, 8, 7)), TempDb::key(),
                                                 [&](qint64, qint64) {
                                                     if (!std::exchange(asked, true))
                                                         underLock();
                                                     return true;
                                                 });
                 EXPECT_EQ(Database::open(made, TempDb::key())->scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                           QStringLiteral("ok"));
                 out.ok = true;
             } catch (const DbError &e) {
                 out.message = e.description();
             }
             EXPECT_TRUE(asked);
             return out;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDb t;
        kr::test::SeedTwoBranches(t.db());
        OtherWorkstation saver(t.path());
        OtherWorkstation prober(t.path());
        ASSERT_EQ(prober.ask(QStringLiteral("timeout 0")), QStringLiteral("ok"));
        ASSERT_EQ(saver.ask(QStringLiteral("loop ") + kSave), QStringLiteral("looping"));
        const WorkResult res = c.work(t, [&] { EXPECT_EQ(prober.ask(kProbe), QStringLiteral("busy")); });
        const OtherWorkstation::LoopReport saves = saver.stopLoop();
        // Refused whole, the work says why: the other workstation's lock.
        if (!res.ok) {
            EXPECT_TRUE(res.message.contains(QStringLiteral("他のユーザーがデータを使用中"))) << res.message.toStdString();
        }
        std::set<int> told(saves.stored.begin(), saves.stored.end()), stored;
        Statement st(t.db(), QStringLiteral("SELECT Gaku FROM KaihiAzukari WHERE Code > 1000"));
        while (st.next())
            stored.insert(int(st.value(0).toInt64()));
        EXPECT_EQ(stored, told);
        for (const auto &[save, number] : saves.refused)
            EXPECT_TRUE(number == dberr::Locked || number == dberr::RecordLocked) << "save " << save << ": " << number;
        EXPECT_FALSE(told.empty());
        EXPECT_EQ(t.db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The lock is free again: the other workstation's next save goes through.
        ASSERT_EQ(prober.ask(QStringLiteral("timeout 10000")), QStringLiteral("ok"));
        EXPECT_EQ(prober.ask(kProbe), QStringLiteral("stored"));
    }
}
