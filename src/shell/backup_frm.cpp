#include "backup_frm.h"

#include "program.h"

#include "shared/db/attached_file.h"
#include "shared/db/page_copy.h"
#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/progress_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace kr {

namespace {

const QString kBackupFileAlias = QStringLiteral("kr_backup");

struct WorkTable {
    QString name;
    QString sql;   // as declared ("CREATE TABLE TempKaiin (...)", without TEMP)
};

// The work tables live in the connection's temp schema; they are tables of
// the database all the same and go into the backup with their rows.
QList<WorkTable> workTablesOf(Database &db)
{
    QList<WorkTable> out;
    Statement st(db, QStringLiteral("SELECT name, sql FROM temp.sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (st.next())
        out.append({st.value(0).toString(), st.value(1).toString()});
    return out;
}

// The copy as the backup keeps it: the engine's statistics out, the work
// tables in as tables of the file, with this workstation's rows.
void completeCopy(Database &db, const QString &path, const QByteArray &key)
{
    const QList<WorkTable> work = workTablesOf(db);
    {
        // Opening it under the key proves the copy.
        auto copy = Database::open(path, key);
        // A new file that is removed when anything fails needs no journal.
        copy->execScript(QStringLiteral("PRAGMA journal_mode = OFF;"));
        InTransaction(*copy, [&] {
            QStringList statistics;
            {
                Statement st(*copy, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                                   "AND name LIKE 'sqlite\\_stat%' ESCAPE '\\'"));
                while (st.next())
                    statistics << st.value(0).toString();
            }
            for (const QString &t : statistics)
                copy->execScript(QStringLiteral("DROP TABLE main.%1;").arg(QuoteIdentifier(t)));
            for (const WorkTable &t : work)
                copy->execScript(t.sql);
        });
    }
    bool anyRows = false;
    for (const WorkTable &t : work)
        if (!db.scalar(QStringLiteral("SELECT 1 FROM temp.%1 LIMIT 1").arg(QuoteIdentifier(t.name))).isNull())
            anyRows = true;
    if (!anyRows)
        return;
    AttachedFile copy(db, path, kBackupFileAlias, key);
    // As above: a journal would only outlive a failed write beside the
    // file that is removed.
    db.execScript(QStringLiteral("PRAGMA %1.journal_mode = OFF;").arg(kBackupFileAlias));
    // Deferred: the copy alone is written; KR.MDB's write lock is held
    // by the backup's own connection.
    InDeferredTransaction(db, [&] {
        // Made from the same statement: the same columns in the same order.
        for (const WorkTable &t : work)
            db.exec(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM temp.%2").arg(kBackupFileAlias, QuoteIdentifier(t.name)));
    });
    copy.detach();
}

} // namespace

QString FullBackupFileName(const QDateTime &at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return QStringLiteral("KR%1%2%3%4%5%6.MDB")
        .arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute()).arg(t.second());
}

QString FullBackup(Database &db, const QString &workDir, const QDateTime &at, const QByteArray &key,
                   const Progress &progress)
{
    if (key.isEmpty())
        throw DbError(dberr::BadPassword, QStringLiteral("データベースのパスワードがありません。"));
    const QDir folder(QDir(workDir).filePath(QStringLiteral("BackUp")));
    if (!folder.exists())
        throw DbError(dberr::FileNotFound, QStringLiteral("フォルダー 'BackUp' がありません。"));
    const QString name = FullBackupFileName(at);

    // KR.MDB's write lock, on a connection of its own, from before the work
    // file is made until it has its name or is removed: every backup holds
    // it so, and a work file found under it is one a killed backup left.
    const auto lock = Database::open(db.path(), key);
    Transaction held(*lock);
    RemoveLeftoverWork(folder.path());
    const QString work = BackupWorkPath(folder.path(), name);
    try {
        // The file's pages as stored, under the same key: no row is taken
        // apart and no page decrypted on the way.
        CopyDatabasePages(db, work, progress);
        completeCopy(db, work, key);
        return PlaceBackup(work, folder.path(), name);
    } catch (const DbError &e) {
        RemoveUnfinishedDatabase(work);
        // A write that failed is the backup's, not that of its work name.
        throw AsWriteErrorOf(e, folder.filePath(name));
    } catch (...) {
        RemoveUnfinishedDatabase(work);
        throw;
    }
}

// ---------------------------------------------------------------- the screen

Backup_frm::Backup_frm()
{
    setDesign(QStringLiteral("BackUp"), 4920, 2085);
    Image1 = addPicture(MessageDialog::picture(MessageDialog::Picture::Warning), {360, 390, 480, 480});
    Label1 = addLabel(QStringLiteral(" データのバックアップを行います。"), {1050, 480, 3600, 300});
    Command = addButton(QStringLiteral("開始"), {1710, 1290, 1500, 435}, 0);
    connectCommand(Command, &QPushButton::clicked, [this] { start(); });
}

bool Backup_frm::keyDown(int key, Qt::KeyboardModifiers)
{
    // Esc on the button leaves without a backup; the menu stays minimised.
    // Kept here, not bound: the key acts only where the focus is.
    if (key == Qt::Key_Escape && focusWidget() == Command) {
        close();
        return true;
    }
    return false;
}

void Backup_frm::start()
{
    const QString dir = QDir::currentPath();
    const QDateTime now = QDateTime::currentDateTime();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    QString made;
    bool cancelled = false;
    {
        ui::ProgressWindow progress(QStringLiteral("バックアップ"), ui::ProgressWindow::Cancel::Yes);
        progress.setUnit(QStringLiteral("MB"), 1 << 20);
        progress.step(QStringLiteral("データをバックアップしています･････"));
        try {
            made = FullBackup(db(), dir, now, DatabaseKey(dir), progress.progress());
        } catch (const WorkCancelled &) {
            cancelled = true;
        } catch (const DbError &e) {
            error = e.description();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
    }
    CloseDb();
    QApplication::restoreOverrideCursor();
    if (cancelled)
        AlertBox(QStringLiteral("バックアップを中止しました。バックアップ ファイルは作成していません。"));
    else if (!error.isEmpty())
        AlertBox(QStringLiteral("バックアップできませんでした。") + QLatin1Char('\n') + error);
    else   // the office has to find the copy to keep it
        AlertBox(QStringLiteral("バックアップを作成しました。") + QLatin1Char('\n') + QDir::toNativeSeparators(made));
    AlertBox(QStringLiteral("システムを一旦終了します。"));
    // The end comes without the menu's closing work: this run's LogIn row
    // keeps no log-out time.
    EndProgram(0);
}

} // namespace kr
