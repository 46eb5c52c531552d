#pragma once
// Putting the program's report templates into the working folder's Prt/.
// A template the office has edited is never replaced: the folder keeps a
// list of what was installed, and only a file still equal to what the
// program put there is brought up to date.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kr::report {

struct TemplateFile {
    QString name;        // report name, without ".xlsx"
    QByteArray bytes;
};

struct InstallResult {
    QStringList installed;   // new or brought up to date
    QStringList kept;        // edited by the office, left as they are
    QStringList failed;      // could not be written
};

// The list of installed files inside Prt/.
inline const QString kTemplateListName = QStringLiteral(".kr-templates");

// Installs into prtDir (made when missing).
InstallResult InstallTemplates(const QString &prtDir, const QList<TemplateFile> &files);

} // namespace kr::report
