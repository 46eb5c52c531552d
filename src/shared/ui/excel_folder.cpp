/*
 * Builds a path in the Excel folder under the current folder that no file holds yet, named by a
 * stem, the time of day and, where needed, a counter. SaveWorkbookForDesktop runs the steps in
 * order: check the folder, find the free path, let the caller's writer fill it, remove a failed
 * file, then open it. Each failure shows an alert box, and every path except a successful write
 * returns an empty string.
 */
#include "excel_folder.h"

#include "dialogs.h"
#include "interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kr {

QString ExcelFolderPath() { return QDir::current().filePath(QStringLiteral("Excel")); }

QString TimedWorkbookName(const QString &stem, const QTime &time)
{
    // Integers go through arg() unpadded, so stem "A" at 9:05:07 gives "A9-5-7.xlsx".
    return QStringLiteral("%1%2-%3-%4.xlsx").arg(stem).arg(time.hour()).arg(time.minute()).arg(time.second());
}

QString FreeWorkbookPath(const QString &folder, const QString &stem, const QTime &time)
{
    const QDir dir(folder);
    QString path = dir.filePath(TimedWorkbookName(stem, time));
    // Only the last suffix is dropped, so the counter is put after "A9-5-7" and before ".xlsx".
    const QString timed = QFileInfo(path).completeBaseName();
    // For example "A9-5-7.xlsx", then "A9-5-7(2).xlsx", "(3)", and so on until a name is free; the
    // name is only tested here, not reserved.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1(%2).xlsx").arg(timed).arg(n));
    return path;
}

QString SaveWorkbookForDesktop(const QString &stem, const std::function<QString(const QString &path)> &write)
{
    const QString folder = ExcelFolderPath();
    if (!QFileInfo(folder).isDir()) {
        AlertBox(QStringLiteral("Excel保存のフォルダ「Excel」がありません。Excelファイルは作れませんでした。"));
        return QString();
    }
    const QString path = FreeWorkbookPath(folder, stem, QTime::currentTime());
    const QString error = write(path);
    if (!error.isEmpty()) {
        // Removes whatever the writer left, so no part-written workbook stays under the timed
        // name.
        QFile::remove(path);
        AlertBox(QStringLiteral("Excelファイル「%1」を作れませんでした。\n%2").arg(QDir::toNativeSeparators(path), error));
        return QString();
    }
    // A file that cannot be opened still counts as saved, so its path is returned after the alert.
    if (!ui::OpenDocument(path))
        AlertBox(QStringLiteral("Excelファイルを保存しましたが、開くプログラムがありません。\n") + QDir::toNativeSeparators(path));
    return path;
}

} // namespace kr
