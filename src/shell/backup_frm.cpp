#include "backup_frm.h"

#include "program.h"

#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace kr {

namespace {

const QString kBackupFileAlias = QStringLiteral("kr_backup");

QStringList columnsOf(Database &db, const QString &schema, const QString &table)
{
    QStringList out;
    Statement st(db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, QuoteIdentifier(table)));
    const int name = st.columnIndex(QStringLiteral("name"));
    while (st.next())
        out << st.value(name).toString();
    return out;
}

QStringList tablesOf(Database &db, const QString &schema)
{
    QStringList tables;
    Statement st(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")
                         .arg(schema));
    while (st.next())
        tables << st.value(0).toString();
    return tables;
}

void copyTables(Database &db)
{
    // The work tables live in the connection's temp schema; they are tables
    // of the database all the same and go into the backup with their rows.
    QList<QPair<QString, QString>> tables;
    for (const QString &schema : {QStringLiteral("main"), QStringLiteral("temp")})
        for (const QString &table : tablesOf(db, schema))
            tables.append({schema, table});
    for (const auto &[schema, table] : tables) {
        const QString src = schema + QLatin1Char('.') + QuoteIdentifier(table);
        const QString dst = kBackupFileAlias + QLatin1Char('.') + QuoteIdentifier(table);
        const QStringList target = columnsOf(db, kBackupFileAlias, table);
        if (target.isEmpty()) {
            // A table the schema does not know: copied as it stands.
            db.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(dst, src));
            continue;
        }
        QStringList common;
        for (const QString &c : columnsOf(db, schema, table))
            if (target.contains(c, Qt::CaseInsensitive))
                common << QuoteIdentifier(c);
        if (common.isEmpty())
            continue;
        const QString cols = common.join(QStringLiteral(", "));
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(dst, cols, src));
    }
}

} // namespace

QString FullBackupFileName(const QDateTime &at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return QStringLiteral("KR%1%2%3%4%5%6.MDB")
        .arg(d.year()).arg(d.month()).arg(d.day()).arg(t.hour()).arg(t.minute()).arg(t.second());
}

QString FullBackup(Database &db, const QString &workDir, const QDateTime &at, const QByteArray &key)
{
    if (key.isEmpty())
        throw DbError(dberr::BadPassword, QStringLiteral("データベースのパスワードがありません。"));
    const QDir folder(QDir(workDir).filePath(QStringLiteral("BackUp")));
    if (!folder.exists())
        throw DbError(dberr::FileNotFound, QStringLiteral("フォルダー 'BackUp' がありません。"));
    const QString path = UnusedBackupPath(folder.path(), FullBackupFileName(at));

    CreateWorkDatabase(path, key).reset();
    try {
        db.attach(path, kBackupFileAlias, key);
        try {
            // One transaction: the copies of all tables show one moment.
            InTransaction(db, [&] { copyTables(db); });
        } catch (...) {
            try {
                db.detach(kBackupFileAlias);
            } catch (...) {
            }
            throw;
        }
        db.detach(kBackupFileAlias);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return path;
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
    try {
        made = FullBackup(db(), dir, now, DatabaseKey(dir));
    } catch (const DbError &e) {
        error = e.description();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    CloseDb();
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
        AlertBox(QStringLiteral("バックアップできませんでした。") + QLatin1Char('\n') + error);
    else   // the office has to find the copy to keep it
        AlertBox(QStringLiteral("バックアップを作成しました。") + QLatin1Char('\n') + QDir::toNativeSeparators(made));
    AlertBox(QStringLiteral("システムを一旦終了します。"));
    // The end comes without the menu's closing work: this run's LogIn row
    // keeps no log-out time.
    EndProgram(0);
}

} // namespace kr
