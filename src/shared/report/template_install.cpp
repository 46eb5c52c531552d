/*
 * Installs template workbooks into a folder without replacing files that were changed there since
 * the program wrote them. Each file's SHA-256 digest is checked against the file on disk and
 * against a list file of name, tab and hex digest per line. If the disk copy is equal, only the
 * list is updated. If it differs but equals the listed digest, it is overwritten. If it differs
 * from both, or cannot be read, it is kept. The list is rewritten, sorted by name, only when an
 * entry changed.
 */
#include "template_install.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace kr::report {

namespace {

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// name -> digest of the file as the program last wrote it.
QHash<QString, QByteArray> readList(const QString &path)
{
    QHash<QString, QByteArray> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // The last tab splits a line, so a name holding a tab keeps it; lines with no tab or an
        // empty name are skipped.
        int tab = line.lastIndexOf('\t');
        if (tab > 0)
            out.insert(QString::fromUtf8(line.left(tab)), line.mid(tab + 1).trimmed());
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous file as it
    // was.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

InstallResult InstallTemplates(const QString &prtDir, const QList<TemplateFile> &files)
{
    InstallResult result;
    QDir dir(prtDir);
    // Without the folder nothing can be written, so every file is reported failed.
    if (!dir.exists() && !QDir().mkpath(prtDir)) {
        for (const TemplateFile &t : files)
            result.failed.append(t.name);
        return result;
    }
    const QString listPath = dir.filePath(kTemplateListName);
    QHash<QString, QByteArray> list = readList(listPath);
    bool listChanged = false;

    for (const TemplateFile &t : files) {
        const QString path = dir.filePath(t.name + QStringLiteral(".xlsx"));
        const QByteArray want = digest(t.bytes);
        QFile existing(path);
        if (existing.exists()) {
            if (!existing.open(QIODevice::ReadOnly)) {
                result.kept.append(t.name);
                continue;
            }
            const QByteArray have = digest(existing.readAll());
            existing.close();
            if (have == want) {
                // Recording the digest here lets a later edit of this file be told apart from an
                // older install.
                if (list.value(t.name) != want) {
                    list.insert(t.name, want);
                    listChanged = true;
                }
                continue;
            }
            // Changed since the program wrote it (or not written by it at all).
            if (list.value(t.name) != have) {
                result.kept.append(t.name);
                continue;
            }
        }
        // Reached for a new file, or one still equal to what the list says was written.
        if (!writeFile(path, t.bytes)) {
            result.failed.append(t.name);
            continue;
        }
        list.insert(t.name, want);
        listChanged = true;
        result.installed.append(t.name);
    }

    if (listChanged) {
        QByteArray out;
        QStringList names = list.keys();
        // Sorted so that the list file comes out in the same order each time.
        names.sort();
        for (const QString &n : names)
            out += n.toUtf8() + '\t' + list.value(n) + '\n';
        writeFile(listPath, out);
    }
    return result;
}

} // namespace kr::report
